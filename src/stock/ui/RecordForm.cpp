/*
 * Binds line edits to fields of one view's current record. Typing puts the record into edit
 * through startEditing, and each edited field joins m_dirty in the order it was typed. write()
 * takes the dirty texts into the record one by one and stops at the first refused text. That field
 * is remembered in m_refused, so leaving its edit does not refuse it again. load() shows the
 * record anew and drops everything pending.
 */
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

namespace {

// What a field of `type` takes, for the message on a text it cannot hold;
// empty where the store's own message says it better.
QString expected(store::FieldType type)
{
    // Number and Money share one hint, and Date has its own; every other type falls back to the
    // store's message.
    switch (type) {
    case store::FieldType::Number:
    case store::FieldType::Money: return QStringLiteral("нужно число, например 12,5");
    case store::FieldType::Date: return QStringLiteral("нужна дата вида 15.01.2026");
    default: return {};
    }
}

} // namespace

QLineEdit* RecordForm::bind(const QString& field, QWidget* parent, bool readOnly, const QString& label)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(field);
    e->setReadOnly(readOnly);
    const int i = m_view.fieldIndex(field);
    if (i >= 0 && i < int(m_view.info().fields.size())) {
        const auto& def = m_view.info().fields[size_t(i)];
        // Only Alpha fields are limited to the field's effective width.
        if (def.type == store::FieldType::Alpha) e->setMaxLength(store::effectiveWidth(def.type, def.width));
    }
    if (!readOnly) {
        connect(e, &QLineEdit::textEdited, this, [this, field] {
            // If the record cannot enter edit, load() puts back the record's text, so the
            // keystroke is dropped and nothing stays dirty.
            if (!startEditing()) {
                load();
                return;
            }
            // A field enters m_dirty only once, at the place of its first edit.
            if (!m_dirty.contains(field)) m_dirty << field;
            // Typing again clears the refusal, so the next time the edit is left its text is
            // written.
            m_refused.clear();
        });
        // Leaving the edit (to a button, say) takes its text in; a text just
        // refused is not refused twice for one key or click.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (m_refused.isEmpty()) write();
        });
    }
    m_fields << field;
    m_edits.insert(field, e);
    if (!label.isEmpty()) m_labels.insert(field, label);
    return e;
}

bool RecordForm::startEditing()
{
    // When the view is already editing, this returns true without emitting editStarted, so the
    // signal comes once each time editing starts.
    if (m_view.state() != ViewState::Browse) return true;
    try {
        // An empty view gets a new record instead of an edit.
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
        // Fields missing from the view, and every field when there is no record, show an empty
        // text.
        e->setText(none || m_view.fieldIndex(f) < 0 ? QString() : store::toText(m_view.value(f)));
        e->setCursorPosition(0);
    }
    m_dirty.clear();
    m_refused.clear();
}

bool RecordForm::write()
{
    // A field leaves m_dirty only after its value is set. If A and B are dirty and B is refused, A
    // is stored and m_dirty keeps only B.
    while (!m_dirty.isEmpty()) {
        const QString field = m_dirty.first();
        QLineEdit* e = m_edits.value(field);
        if (!startEditing()) return false;
        try {
            // A text that is blank or only spaces is stored as a null value; any other text is
            // passed on untrimmed.
            m_view.setValue(field, e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text()));
        } catch (const platform::Error& err) {
            m_refused = field;
            const int i = m_view.fieldIndex(field);
            const QString label = m_labels.value(field);
            const QString hint = i >= 0 ? expected(m_view.fieldType(i)) : QString();
            // The message names the field only when it has both a label and a type hint; otherwise
            // the store's own message is shown.
            m_prompt.error(QStringLiteral("Ошибка"),
                           label.isEmpty() || hint.isEmpty()
                               ? err.message()
                               : QStringLiteral("В поле «%1» нельзя записать «%2»: %3.").arg(label, e->text(), hint));
            e->setFocus();
            e->selectAll();
            return false;
        }
        m_dirty.removeFirst();
    }
    // After a full write, no refusal is pending.
    m_refused.clear();
    return true;
}

} // namespace lv::app
