#pragma once
// Deletes the records of one table that meet conditions (store/Conditions.h)
// in one statement, without a view: for an operation that removes whole
// documents it does not show. The engine keeps the statement prepared and
// tells the store's change set of every row it removes, so the open views
// hear of them after the commit; outside a transaction of the store the
// delete commits on its own.

#include "store/Store.h"
#include "store/engine/Engine.h"

#include <QString>
#include <vector>

namespace lv::store {

// How many records were deleted.
int deleteRecords(Store& store, const TableInfo& table, const std::vector<SqlCondition>& where);

namespace where {
// The field of `table`, as its index keeps it, holds the code of a record of
// `other` that meets `otherWhere`.
SqlCondition keyInCodesOf(const TableInfo& table, const QString& field, const TableInfo& other,
                          const std::vector<SqlCondition>& otherWhere);
inline SqlCondition keyInCodesOf(const TableInfo& table, FieldKey field, const TableInfo& other,
                                 const std::vector<SqlCondition>& otherWhere)
{
    return keyInCodesOf(table, field.name(), other, otherWhere);
}
} // namespace where

} // namespace lv::store
