#pragma once
// The rows one transaction of this store wrote, table by table, as the
// engine reported them: what the open views are told once the outermost
// commit has succeeded. A rollback takes back what was noted since the
// point it returns to.
//
// Invariants:
//  1. A table's rows are listed once each, in the order first written, up to
//     kMostRows; past that the table is marked changed as a whole and its
//     rows are no longer listed, so a bulk change costs bounded memory.
//  2. mark() and rollbackTo() nest like savepoints: after rollbackTo(m) the
//     set holds exactly what it held when m was taken, except that a table
//     marked whole stays whole, and a row listed before m keeps how it was
//     written after m (telling a view more than changed is safe; telling it
//     less is not).
//  3. A table's `rows` name its `ids`, one for one and in the same order.
//     How a row was written only grows more telling over its writes: an
//     update stays an update only while every write was one, and then its
//     fields are all the fields any of them wrote (none known: any field).

#include "store/engine/Engine.h"

#include <QBitArray>
#include <QHash>
#include <QString>
#include <algorithm>
#include <vector>

namespace lv::store {

// How one transaction wrote one row: what a grid needs to patch the rows it
// shows instead of reading them all again.
struct RowChange {
    qint64 id = 0;
    RowWrite how = RowWrite::Unknown;
    // Updated: the table fields written, by their index in the table; empty
    // when that is not known, and then any field may have changed.
    QBitArray fields;

    bool mayHaveWritten(int field) const
    {
        return fields.isEmpty() || (field >= 0 && field < fields.size() && fields.testBit(field));
    }
    // Takes in a later write of the same row (invariant 3 of ChangeSet).
    void merge(RowWrite later, const QBitArray& laterFields);
};

class ChangeSet {
public:
    static constexpr size_t kMostRows = 256;

    struct Table {
        QString schema;
        QString name;           // as the engine names it
        std::vector<qint64> ids;   // rows written, first-written order
        std::vector<RowChange> rows;   // how each of `ids` was written
        bool whole = false;        // more rows than listed: the whole table
    };

    // `fields` (by table field index) for an update whose written fields are
    // known; empty otherwise.
    void note(const QString& schema, const QString& table, qint64 id, RowWrite how = RowWrite::Unknown,
              const QBitArray& fields = {});
    void noteWhole(const QString& schema, const QString& table);
    bool isEmpty() const { return m_log.empty() && std::none_of(m_tables.begin(), m_tables.end(), [](const Table& t) { return t.whole; }); }

    // A point to return to: the number of rows noted so far.
    struct Mark {
        size_t entries = 0;
    };
    Mark mark() const { return {m_log.size()}; }
    void rollbackTo(Mark m);
    void clear();
    // Hands over what is noted and starts empty.
    std::vector<Table> take();

private:
    Table& tableFor(const QString& schema, const QString& table);

    std::vector<Table> m_tables;
    QHash<QString, size_t> m_index;   // "schema|TABLE" → place in m_tables
    QHash<QPair<QString, QString>, size_t> m_bySpelling;   // (schema, table as spelled) → place
    // Every first noting of a row, in order, so a rollback can take it back.
    struct Entry {
        size_t table;
        qint64 id;
    };
    std::vector<Entry> m_log;
    QHash<QPair<size_t, qint64>, size_t> m_listed;   // → place in the table's ids and rows
};

} // namespace lv::store
