#pragma once
// The event administrator "Администратор событий" ("Режимы › Просмотр
// событий", right 120): a grid over the events of serial-numbered items of
// this trading point (LOVE), ordered by serial number and the date and time
// of the event; a search that moves to the first event of the serial number
// typed (its beginning is enough, in any case); a navigator without delete
// (first, prior, next, last, refresh, and "+" for a new event of the item the
// grid stands on). The serial numbers, the kind, the note and the date and
// time of an event are corrected in the grid; the kind, the client and the
// operator show their names.

#include "store/schema/FieldKey.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QLineEdit;
class QPushButton;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class PagedGrid;

class EventAdminWindow : public QDialog {
    Q_OBJECT
public:
    explicit EventAdminWindow(store::rules::RuleContext& ctx, QWidget* parent = nullptr);
    ~EventAdminWindow() override;

    store::View& events() { return *m_events; }
    PagedGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* addButton() const { return m_add; }

    // The search box typed: the first event whose SN begins with `text`.
    void search(const QString& text);
    // "+": a new event of the item the grid stands on, made current.
    void addEvent();

private:
    QVariant display(const QString& field, const QVariant& value, int role);
    // The name of record `code` of `table` (its field `name`), read once.
    QString nameOf(QHash<qint64, QString>& cache, store::TableKey table, store::FieldKey name, qint64 code);
    void showCurrent();

    store::rules::RuleContext& m_ctx;
    std::unique_ptr<store::View> m_events;
    PagedGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QHash<qint64, QString> m_kinds, m_clients, m_users;
};

} // namespace lv::app
