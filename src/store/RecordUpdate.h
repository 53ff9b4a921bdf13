#pragma once
// Rewrites chosen fields of records of one table by their identity, without
// a view: for an operation that rewrites many records of a table in one
// transaction, where a view per record (its page, its order, the image it
// keeps) costs many times the write itself. One prepared read and one
// prepared write serve every record.
//
// Invariants, as for a view's post:
//  1. A record another program copy edits (holds its record lock) is
//     refused, never written. Inside a transaction the write only tests
//     the lock: a copy that begins to edit the record after is refused at
//     its post by the version (2). Outside one it takes the lock to write.
//  2. A write names the version read; a record changed since it was read
//     is refused, never overwritten.
//  3. Every write goes through the engine like a view's, so the store's
//     change set reports it (the open views hear of it after the commit)
//     and drops any kept image of the row; its new version is noted as
//     this program's own.
//  4. Outside a transaction of the store each write commits on its own.
//  5. A writer that reads whole records (allFields()) reads them as a view
//     does, served from the store's kept image while that holds, and keeps
//     the image of what it wrote, so the views told of the write after the
//     commit take it without reading the record again.

#include "store/Store.h"
#include "store/schema/FieldKey.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace lv::store {

class RecordUpdate {
public:
    // `read`: the fields each read() gives; `write`: the fields write() stores.
    RecordUpdate(Store& store, const TableInfo& table, const Names& read, const Names& write);
    // Every field of the table, in its order: a `read` list for a writer
    // that reads the whole record.
    static QStringList allFields(const TableInfo& table);

    const TableInfo& table() const { return m_info; }

    // Reads record `id` as stored now; false when the table has none.
    bool read(qint64 id);
    // The record last read: its `read` field `i` as a view gives it.
    const QVariant& value(int i) const { return m_values[size_t(i)]; }
    double asDouble(int i) const;
    // The record last read: the `read` field named `field`; throws for a
    // field not in the `read` list.
    const QVariant& value(const QString& field) const;
    const QVariant& value(FieldKey field) const { return value(field.name()); }
    qint64 id() const { return m_id; }

    // Stores `values`, one for each `write` field in its order, into the
    // record last read. Throws StoreError when refused (1, 2).
    void write(const QVariantList& values);

private:
    std::vector<int> fieldsOf(const QStringList& names) const;

    Store& m_store;
    const TableInfo& m_info;
    std::vector<int> m_read;
    std::vector<int> m_write;
    QString m_select;
    const QString* m_update = nullptr;   // kept by the table's structure
    std::vector<int> m_bindOrder;        // indexes into the written values, in the statement's order
    qint64 m_id = 0;                      // 0: nothing read
    qint64 m_version = 0;
    std::vector<QVariant> m_values;
    bool m_whole = false;   // `read` is every field in the table's order
};

} // namespace lv::store
