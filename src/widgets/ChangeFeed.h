#pragma once
// Brings what the store tells after a commit (this copy's or another
// copy's) to what shows those tables on screen: grid models and the parts of
// a window that read a view. A subscriber names the tables it reads and is
// told, on a later turn of the event loop, which of them changed; it re-reads
// only those (a table nobody shows costs nothing). While a modal
// dialog other than the subscriber's own window is open (a question, an
// editor standing on the records) what it is told waits, and arrives when
// the dialog closes: this is the one place delivery pauses.
//
// Invariants:
//  1. A subscriber is told only of the tables it named, each at most once
//     per delivery, however many commits touched it meanwhile.
//  2. Nothing is told to a subscriber while delivery pauses for it, and
//     nothing told during a pause is lost.
//  3. A table is told with rows only when every row this copy's commits
//     wrote to it since the last delivery is among them, each with how it
//     was written over all those commits (RowChange::merge); a table written
//     by another copy, in bulk, or in more than ChangeSet::kMostRows rows
//     meanwhile is told whole.

#include "store/Store.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace lv::store {
class View;
}

namespace lv::app {

// A table the store told of, as TableInfo::storeKey names it, with the rows
// written (invariant 3), or whole when which rows is not known.
struct TableChange {
    QString key;   // "schema|TABLE"
    bool whole = true;
    std::vector<store::RowChange> rows;   // when not whole
};

// A table a subscriber reads: a view's table, or a table of a bound database.
struct ShownTable {
    ShownTable(store::View& view);
    ShownTable(store::Store& store, store::Db db, const QString& table);
    ShownTable(store::Store& store, store::Db db, store::TableKey table) : ShownTable(store, db, table.name()) {}
    QString key;
};

class ChangeSubscription {
public:
    using Handler = std::function<void(const std::vector<TableChange>&)>;
    // `owner` decides whose window a dialog may be (its window, or the
    // window of its nearest widget ancestor); the handler runs while the
    // subscription lives.
    ChangeSubscription(store::Store& store, QObject* owner, std::vector<ShownTable> tables, Handler handler);
    ~ChangeSubscription();
    ChangeSubscription(const ChangeSubscription&) = delete;
    ChangeSubscription& operator=(const ChangeSubscription&) = delete;

    // True while a modal dialog is open that is no window showing the
    // store's tables: a question or an editor that an operation may stand
    // behind, when nothing should re-read the views.
    static bool questionOpen();

private:
    class Hub;
    std::shared_ptr<Hub> m_hub;
    int m_id = 0;
};

// The tables of `names` that `db` holds (a table missing from an older
// installation is shown by nothing).
std::vector<ShownTable> existingTables(store::Store& store, store::Db db, std::initializer_list<const char*> names);

// Subscribes the tables of `views` and calls `show` once after each
// delivery that touched any of them: for a window's fields and labels that
// read a view's current record.
std::unique_ptr<ChangeSubscription> followViews(QObject* owner, std::vector<store::View*> views, std::function<void()> show);

} // namespace lv::app
