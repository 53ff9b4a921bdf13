#pragma once
// Line edits bound to fields of one view's current record, as the record
// windows of the goods catalogue show them.
//
// Invariants:
//  1. Typing into an edit puts the record into edit (a new one when the
//     view shows none); the typed text stays in the edit until write()
//     takes it into the record or load() shows the record anew.
//  2. write() (also run when an edit loses the focus) takes every typed text in; a text the field cannot hold is
//     shown with the store's message, its edit takes the focus, and nothing
//     typed is lost.

#include "store/schema/FieldKey.h"

#include <QObject>
#include <QStringList>
#include <QHash>

class QLineEdit;
class QWidget;

namespace lv::store {
class View;
}
namespace lv::platform {
class Prompt;
}

namespace lv::app {

class RecordForm : public QObject {
    Q_OBJECT
public:
    RecordForm(store::View& view, platform::Prompt& prompt, QObject* parent = nullptr);

    // An edit of `field` (its object name is the field's name); `label`
    // names the field in the message on a text it cannot hold.
    QLineEdit* bind(const QString& field, QWidget* parent, bool readOnly = false, const QString& label = {});
    QLineEdit* edit(const QString& field) const { return m_edits.value(field); }
    QLineEdit* bind(store::FieldKey field, QWidget* parent, bool readOnly = false, const QString& label = {})
    {
        return bind(field.name(), parent, readOnly, label);
    }
    QLineEdit* edit(store::FieldKey field) const { return edit(field.name()); }
    const QStringList& fields() const { return m_fields; }

    // Shows the view's current record; typed texts not yet written are dropped.
    void load();
    // Takes the typed texts into the record; false (shown) on a bad one.
    bool write();
    // True while some typed text is not yet in the record.
    bool typed() const { return !m_dirty.isEmpty(); }

signals:
    // A typed text put the record into edit (or insert).
    void editStarted();

private:
    bool startEditing();

    store::View& m_view;
    platform::Prompt& m_prompt;
    QStringList m_fields;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QString> m_labels;
    QStringList m_dirty;   // fields typed into since the last load/write, in typing order
    QString m_refused;     // the field whose text write() refused, until it is typed into again
};

} // namespace lv::app
