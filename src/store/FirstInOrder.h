#pragma once
// The first record of a view, in the view's order and through its filter,
// that also meets conditions (store/Conditions.h): one seek on the order's
// index where the conditions allow it, without moving the view.

#include "store/View.h"
#include "store/engine/Engine.h"

#include <vector>

namespace lv::store {

// The record code of that record; 0 when none meets them. `perLeadingValue`:
// the order's first column has few values (categories, say), and the first
// record is sought under each of them in turn, which is far cheaper than
// sorting every match when a condition matches records under all of them.
qint64 firstInOrder(View& v, const std::vector<SqlCondition>& where, bool perLeadingValue = false);

namespace where {
// The text field of `table` starts with `prefix` (case-insensitively), written
// as the range the field's index holds, so the engine seeks.
std::vector<SqlCondition> startsWith(const TableInfo& table, const QString& field, const QString& prefix);
// The numeric fields of `table` added up, empty ones as 0, are not zero.
SqlCondition sumNotZero(const TableInfo& table, const QStringList& fields);
// The numeric field `field` is at least `other`, empty ones as 0.
SqlCondition notLess(const TableInfo& table, const QString& field, const QString& other);
// The same by key.
inline std::vector<SqlCondition> startsWith(const TableInfo& table, FieldKey field, const QString& prefix)
{
    return startsWith(table, field.name(), prefix);
}
inline SqlCondition sumNotZero(const TableInfo& table, std::initializer_list<FieldKey> fields) { return sumNotZero(table, names(fields)); }
inline SqlCondition notLess(const TableInfo& table, FieldKey field, FieldKey other) { return notLess(table, field.name(), other.name()); }
} // namespace where

} // namespace lv::store
