#pragma once
// Adds records to one table without a view: for an operation that adds a
// record it does not show, where a view (its range, its page, its order,
// the image it keeps) costs many times the write itself.
//
// Invariants, as for a view's post of a new record:
//  1. The store numbers the record (its key counter); other counter fields
//     are left to the file. Values are checked and converted for their
//     field as a view's setValue does; empty values are not written.
//  2. The write goes through the engine like a view's, so the store's change
//     set reports it (the open views hear of it after the commit); the new
//     record's version is noted as this program's own, and its image is kept
//     for the views that read it after the commit.
//  3. Outside a transaction of the store the write commits on its own.

#include "store/Store.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace lv::store {

class RecordInsert {
public:
    explicit RecordInsert(Store& store, const TableInfo& table);

    const TableInfo& table() const { return m_info; }

    // Sets a field of the record being made; throws for a field the table
    // does not have, a value the field cannot hold, or the key counter.
    void set(const QString& field, const QVariant& value);
    // The value set for `field` so far (empty when none).
    QVariant value(const QString& field) const;
    void set(FieldKey field, const QVariant& value) { set(field.name(), value); }
    QVariant value(FieldKey field) const { return value(field.name()); }
    // Writes the record made by set() and returns its code; the next record
    // starts empty.
    qint64 insert();
    // Forgets what set() gave for a record not written.
    void clear();

private:
    int fieldOf(const QString& name) const;

    Store& m_store;
    const TableInfo& m_info;
    int m_keyField = -1;
    std::vector<QVariant> m_values;
};

} // namespace lv::store
