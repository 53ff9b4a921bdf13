#pragma once
// Locks between program copies that share a set of tables. A table's locks
// are found by a key the store takes from keyFor() once per table.
//
//  - a table is held shared while any view of it is open in this copy, and
//    exclusively for maintenance, which is refused while another copy has
//    it open;
//  - a record is held exclusively while it is being edited; a second copy
//    asking for it is refused at once, never kept waiting;
//  - a copy's locks vanish when it ends or dies.
// Within one copy every lock nests: taken twice, it is released on the
// second release.

#include <QString>

namespace lv::store {

class Locks {
public:
    virtual ~Locks() = default;

    // The key of a table's locks, the same in every copy that shares it.
    virtual QString keyFor(const QString& directory, const QString& table) const = 0;

    // A view opened or closed the table in this copy.
    virtual void openTable(const QString& key) = 0;
    virtual void closeTable(const QString& key) = 0;

    // Exclusive access for maintenance; false while another copy has the table open.
    virtual bool tryExclusive(const QString& key) = 0;
    virtual void endExclusive(const QString& key) = 0;

    // False when another copy edits the record.
    virtual bool tryLockRecord(const QString& key, qint64 id) = 0;
    virtual void unlockRecord(const QString& key, qint64 id) = 0;
    // True when another copy holds the record's lock now. Takes no lock: for
    // a writer inside a write transaction, which no copy can edit under,
    // since an edit begun after the test is refused by the record's version.
    virtual bool lockedElsewhere(const QString& key, qint64 id) = 0;
};

} // namespace lv::store
