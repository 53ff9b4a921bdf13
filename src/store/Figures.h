#pragma once
// Figures over the records of one table, described as data: sums, highest
// and lowest values and counts, over every record or per values of fields,
// of the records that meet conditions (store/Conditions.h). The store
// writes the statement, which the engine keeps prepared for the next time.

#include "store/Join.h"
#include "store/Store.h"
#include "store/engine/Engine.h"
#include "store/schema/FieldKey.h"

#include <QString>
#include <functional>
#include <QStringList>
#include <QVariant>
#include <unordered_map>
#include <vector>

namespace lv::store {

struct Figure {
    enum class Of { Sum, Max, Min, Count };
    Of of = Of::Sum;
    // Numeric fields added up per record, an empty one as 0 (none for Count).
    Names fields;
    // Products of numeric fields (an empty one as 0) added to those fields
    // per record, or taken from them when `less`.
    struct Product {
        Names factors;
        bool less = false;
    };
    std::vector<Product> products;
};

struct FiguresRead {
    Db db;
    Name table;
    std::vector<Figure> figures;
    std::vector<SqlCondition> where;   // all must hold
    Names groupBy;                     // fields: one row per set of their values; none: one row
    Names orderBy;                     // groupBy fields, ordered as the table's indexes order them
    QString alias;                     // the table's own name in a read with joins (store/Join.h)
    std::vector<Join> joins;
};

struct FigureRow {
    std::vector<QVariant> group;   // the values of groupBy (storage forms)
    std::vector<double> values;    // in the order of the figures; an empty sum reads 0
};

std::vector<FigureRow> readFigures(Store& store, const FiguresRead& read);
// The same over a table whose structure the caller holds.
std::vector<FigureRow> readFigures(Store& store, const TableInfo& table, const FiguresRead& read);
// The same, each row handed to `visit` as it is read and not kept: for a
// long read whose rows the caller turns into rows of its own.
void forEachFigure(Store& store, const FiguresRead& read, const std::function<void(const FigureRow&)>& visit);

// Sums of the numeric field `field` per value of the key field `keyField`,
// over the records whose key is one of `keys`, in one grouped read (the
// key's index serves it). A key no record holds is absent.
std::unordered_map<qint64, double> sumsByKey(Store& store, Db db, const QString& table, const QString& field,
                                             const QString& keyField, const QVariantList& keys);

// The sum of one numeric field over the records that meet `where`.
double sumOf(Store& store, Db db, const QString& table, const QString& field, const std::vector<SqlCondition>& where);
// How many records meet `where`.
qint64 countOf(Store& store, const TableInfo& table, const std::vector<SqlCondition>& where);
// The highest record code of the table; 0 when it is empty.
qint64 highestCode(Store& store, Db db, const QString& table);

// The same by key.
inline std::unordered_map<qint64, double> sumsByKey(Store& store, Db db, TableKey table, FieldKey field, FieldKey keyField,
                                                    const QVariantList& keys)
{
    return sumsByKey(store, db, table.name(), field.name(), keyField.name(), keys);
}
inline double sumOf(Store& store, Db db, TableKey table, FieldKey field, const std::vector<SqlCondition>& where)
{
    return sumOf(store, db, table.name(), field.name(), where);
}
inline qint64 highestCode(Store& store, Db db, TableKey table) { return highestCode(store, db, table.name()); }

namespace read {
// The SQL of a figure over the fields as `column` names them.
QString figure(const Figure& f, const std::function<QString(const QString&)>& column);
} // namespace read

namespace where {
// The numeric fields added up, empty ones as 0, are above zero.
SqlCondition sumAboveZero(const QStringList& fields);
// The record code is below `code`.
SqlCondition codeBelow(const TableInfo& table, qint64 code);
} // namespace where

} // namespace lv::store
