/*
 * Checks the journal right, opens the journal view if needed, then runs the caller's window.
 */
#include "datamodule/JournalBrowse.h"

#include "datamodule/rules/RuleContext.h"

namespace lv::store {

bool browseJournal(rules::RuleContext& ctx, const std::function<void()>& show)
{
    if (!ctx.checkModule(kJournalRight)) return false;
    View& gurnal = ctx.dm.view(DmView::Gurnal);
    if (!gurnal.isOpen()) gurnal.open();
    show();
    return true;
}

} // namespace lv::store
