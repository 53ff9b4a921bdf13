#pragma once
// One record of a table read by its identity, for reading only: no view, no
// order, no page, no lock. What a check or a figure needs of a record it does
// not change; a record to be changed is edited through a view, which holds
// its lock and checks its version.

#include "store/View.h"

#include <QDate>
#include <QTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace lv::store {

class StoredRow {
public:
    StoredRow(Store& store, Db db, const QString& table, qint64 id);
    StoredRow(Store& store, Db db, TableKey table, qint64 id) : StoredRow(store, db, table.name(), id) {}
    StoredRow(Store& store, const TableInfo& table, qint64 id);
    bool found() const { return m_record.has_value(); }
    const TableInfo& table() const { return m_info; }
    const std::optional<View::StoredRecord>& record() const { return m_record; }
    // The field's value; empty when the record was not found. Throws naming
    // a field the table does not have.
    QVariant value(const QString& name) const;
    qint64 asInt(const QString& name) const;
    double asDouble(const QString& name) const;
    QString asString(const QString& name) const;
    QDate asDate(const QString& name) const;
    QTime asTime(const QString& name) const;
    bool asBool(const QString& name) const;
    QVariant value(FieldKey key) const { return value(key.name()); }
    qint64 asInt(FieldKey key) const { return asInt(key.name()); }
    double asDouble(FieldKey key) const { return asDouble(key.name()); }
    QString asString(FieldKey key) const { return asString(key.name()); }
    QDate asDate(FieldKey key) const { return asDate(key.name()); }
    QTime asTime(FieldKey key) const { return asTime(key.name()); }
    bool asBool(FieldKey key) const { return asBool(key.name()); }

private:
    const TableInfo& m_info;
    std::optional<View::StoredRecord> m_record;
};

} // namespace lv::store
