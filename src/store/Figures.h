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
#include <QStringList>
#include <QVariant>
#include <vector>

namespace lv::store {

struct Figure {
    enum class Of { Sum, Max, Min, Count };
    Of of = Of::Sum;
    // Numeric fields added up per record, an empty one as 0 (none for Count).
    QStringList fields;
    // Products of numeric fields (an empty one as 0) added to those fields
    // per record, or taken from them when `less`.
    struct Product {
        QStringList factors;
        bool less = false;
    };
    std::vector<Product> products;
};

struct FiguresRead {
    Db db;
    QString table;
    std::vector<Figure> figures;
    std::vector<SqlCondition> where;   // all must hold
    QStringList groupBy;               // fields: one row per set of their values; none: one row
    QStringList orderBy;               // groupBy fields, ordered as the table's indexes order them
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

// The sum of one numeric field over the records that meet `where`.
double sumOf(Store& store, Db db, const QString& table, const QString& field, const std::vector<SqlCondition>& where);
// How many records meet `where`.
qint64 countOf(Store& store, const TableInfo& table, const std::vector<SqlCondition>& where);
// The highest record code of the table; 0 when it is empty.
qint64 highestCode(Store& store, Db db, const QString& table);

namespace where {
// The numeric fields added up, empty ones as 0, are above zero.
SqlCondition sumAboveZero(const QStringList& fields);
// The record code is below `code`.
SqlCondition codeBelow(const TableInfo& table, qint64 code);
} // namespace where

} // namespace lv::store
