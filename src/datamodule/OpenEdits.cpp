/*
 * Collects every view in Edit or Insert state and asks once whether to save or cancel. It then
 * applies that choice in data-module order.
 */
#include "datamodule/OpenEdits.h"

#include "datamodule/DataModule.h"
#include "platform/Error.h"

namespace lv::store {

std::vector<View*> viewsInEdit(DataModule& dm)
{
    std::vector<View*> out;
    for (int i = 0; i < dm.count(); ++i) {
        View& v = dm.viewAt(i);
        if (v.state() == ViewState::Edit || v.state() == ViewState::Insert) out.push_back(&v);
    }
    return out;
}

bool settleOpenEdits(DataModule& dm, platform::Prompt& prompt)
{
    // The list is taken before asking, so its states may change as earlier posts run.
    const std::vector<View*> open = viewsInEdit(dm);
    // Nothing is in edit, so no question is asked.
    if (open.empty()) return true;
    const bool save = prompt.askYesNo(QStringLiteral("Подтверждение"),
                                      QStringLiteral("Есть несохранённые изменения. Сохранить их перед выходом?"));
    for (View* v : open) {
        // A post may have settled a detail edited with its master.
        if (v->state() != ViewState::Edit && v->state() != ViewState::Insert) continue;
        try {
            if (save) v->post();
            else v->cancel();
        } catch (const lv::platform::Error& e) {
            prompt.error(QStringLiteral("Ошибка"), QStringLiteral("Изменения не сохранены: %1").arg(e.message()));
            // Stops at the first failure. Later views stay in edit, and false keeps the program
            // open.
            return false;
        }
    }
    return true;
}

} // namespace lv::store
