#pragma once
// A read of several tables, described as data: the read's own table and the
// tables joined to it, each matched on one field. In such a read a field is
// named "Field" for the read's own table and "Alias.Field" for a joined one,
// in the fields read, the order, the grouping and the conditions alike.

#include "store/Store.h"
#include "store/engine/Engine.h"
#include "store/schema/FieldKey.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lv::store {

// A table joined to a read: each record of the read meets the records of
// `table` whose field `key` equals the read's field `on` ("Field" of the
// read's own table, "Alias.Field" of a table joined before this one).
// A record without such a match is not read.
struct Join {
    Db db;
    Name table;
    QString alias;
    Name key;
    Name on;
};

// The column of a field as a read names it, quoted for the engine; a field
// of the read's own table is qualified by `ownAlias` when one is given.
QString columnOf(const QString& field, const QString& ownAlias = {});

namespace read {

// The tables of one read and the SQL that names them.
class Tables {
public:
    Tables(Store& store, const TableInfo& own, const QString& ownAlias, const std::vector<Join>& joins);

    // "schema"."table" [alias] JOIN ... ON ...
    const QString& from() const { return m_from; }
    // The column of `field`, checked against its table's fields.
    QString column(const QString& field) const;
    // The column as the field's table orders it (store/Conditions.h: keyEquals).
    QString ordered(const QString& field) const;

private:
    struct Named {
        QString alias;
        const TableInfo* table;
    };
    // The table a field name belongs to and the field's own name.
    std::pair<const Named*, QString> resolve(const QString& field) const;

    std::vector<Named> m_tables;   // the read's own table first
    QString m_from;
};

// " WHERE (a) AND (b)"; empty for no condition.
QString whereClause(const std::vector<SqlCondition>& where);

// Runs `sql`, kept prepared by the engine, with the conditions' values bound
// in order, and hands each row to `row`.
void run(Store& store, const QString& sql, const std::vector<SqlCondition>& where, const std::function<void(Statement&)>& row);

} // namespace read

} // namespace lv::store
