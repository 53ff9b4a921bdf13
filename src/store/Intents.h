#pragma once
// Operations that write the table files of two directories, made whole
// across a crash.
//
// The embedded engine commits a transaction atomically in each file but not
// across files: its write-ahead log commits every file on its own, so a
// crash between two commits leaves one file written and the other not.
// An operation from this file (the point's own) into another one therefore
// runs in three steps:
//   1. its intent is recorded here, in a transaction of this file alone;
//   2. the other file is written, in a transaction of that file alone;
//   3. this file is brought in line with what the other file now holds and
//      the intent removed, in one transaction of this file ("settling").
// The other file alone tells how far the operation got, so whoever meets an
// intent left by a crash (the next start, or the next operation on the same
// record) settles it as step 3 would have: finished or undone, never half.
// Settling is the operation's own step 3, so the same code runs after every
// operation and after every crash.
//
// Invariants:
//  1. An operation or a settlement runs only while its record is held (the
//     record's lock between program copies, which dies with its copy): an
//     intent whose record another copy holds belongs to a running operation
//     and is left alone; one nobody holds was left by a crash.
//  2. Where one transaction covers both files (a database server keeps every
//     directory in one database; two names on one directory share a file)
//     the operation is that one transaction and records no intent.
//  3. At most one intent stands for a record: a new operation on it settles
//     the old one first.

#include "store/schema/FieldKey.h"
#include "store/schema/TableDef.h"

#include <QString>
#include <memory>
#include <vector>

namespace lv::store {

class Store;

struct Intent {
    qint64 id = 0;
    Name table;          // the table, in this file, of the record it is about
    qint64 record = 0;   // that record's code
    QString kind;        // what is done to it, as the operation names it
    int point = 0;       // the trading point of the other file
    QString directory;   // the other file's directory, as the operation found it
};

class Intents {
public:
    // The intents of the file bound to `db`.
    explicit Intents(Store& store, Db db = Db::RedoRazuSpider);

    // True when one transaction of the store covers writes to this file and
    // to the directory reached as `otherSchema` (invariant 2).
    bool oneTransactionCovers(const QString& otherSchema) const;

    // The record held against other program copies while it lives (invariant 1).
    class Hold {
    public:
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        friend class Intents;
        Hold(Store& store, QString lockKey, qint64 record);
        Store& m_store;
        QString m_key;
        qint64 m_record;
    };
    // Nothing when another copy holds the record: its operation runs, or
    // the record is being edited there.
    std::unique_ptr<Hold> hold(const QString& table, qint64 record);
    std::unique_ptr<Hold> hold(TableKey table, qint64 record) { return hold(table.name(), record); }

    // Step 1: records the intent and commits it; returns its code. Throws
    // StoreError when it cannot be written (then nothing was recorded).
    qint64 record(const Intent& intent);
    // Within the transaction of step 3: the intent is done with.
    void remove(qint64 id);
    // The intents recorded in this file, oldest first: every one of
    // `table`, or only those of one record.
    std::vector<Intent> recorded(const QString& table, qint64 record = 0);
    std::vector<Intent> recorded(TableKey table, qint64 record = 0) { return recorded(table.name(), record); }

private:
    Store& m_store;
    Db m_db;
};

} // namespace lv::store
