#include "stock/ui/RecordForm.h"

#include "platform/Error.h"
#include "platform/Prompt.h"
#include "store/Value.h"
#include "store/View.h"

#include <QLineEdit>

namespace lv::app {

using store::ViewState;

RecordForm::RecordForm(store::View& view, platform::Prompt& prompt, QObject* parent)
    : QObject(parent), m_view(view), m_prompt(prompt)
{
}

QLineEdit* RecordForm::bind(const QString& field, QWidget* parent, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(field);
    e->setReadOnly(readOnly);
    const int i = m_view.fieldIndex(field);
    if (i >= 0 && i < int(m_view.info().fields.size())) {
        const auto& def = m_view.info().fields[size_t(i)];
        if (def.type == store::FieldType::Alpha) e->setMaxLength(store::effectiveWidth(def.type, def.width));
    }
    if (!readOnly) {
        connect(e, &QLineEdit::textEdited, this, [this, field] {
            if (!startEditing()) {
                load();
                return;
            }
            if (!m_dirty.contains(field)) m_dirty << field;
        });
        // Leaving the edit (to a button, say) takes its text in.
        connect(e, &QLineEdit::editingFinished, this, [this] { write(); });
    }
    m_fields << field;
    m_edits.insert(field, e);
    return e;
}

bool RecordForm::startEditing()
{
    if (m_view.state() != ViewState::Browse) return true;
    try {
        if (m_view.isEmpty())
            m_view.append();
        else
            m_view.edit();
    } catch (const platform::Error& e) {
        m_prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    emit editStarted();
    return true;
}

void RecordForm::load()
{
    const bool none = !m_view.isOpen() || (m_view.state() == ViewState::Browse && m_view.isEmpty());
    for (const QString& f : m_fields) {
        QLineEdit* e = m_edits.value(f);
        e->setText(none || m_view.fieldIndex(f) < 0 ? QString() : store::toText(m_view.value(f)));
        e->setCursorPosition(0);
    }
    m_dirty.clear();
}

bool RecordForm::write()
{
    while (!m_dirty.isEmpty()) {
        const QString field = m_dirty.first();
        QLineEdit* e = m_edits.value(field);
        if (!startEditing()) return false;
        try {
            m_view.setValue(field, e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text()));
        } catch (const platform::Error& err) {
            m_prompt.error(QStringLiteral("Ошибка"), err.message());
            e->setFocus();
            e->selectAll();
            return false;
        }
        m_dirty.removeFirst();
    }
    return true;
}

} // namespace lv::app
