#pragma once
// Conditions of reads and prefilters, written by the store so that no
// subsystem writes an engine's dialect: each uses only functions every
// engine of the store defines, and a lookup by a key is written in the
// form the table's indexes keep it, so an index serves it.

#include "store/TableFile.h"
#include "store/engine/Engine.h"
#include "store/schema/FieldKey.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::store::where {

// The field of `table` equals `value`, compared as the table's indexes
// order the field (an empty number as 0, text without regard to case).
// `alias` qualifies the column when the read names the table so.
SqlCondition keyEquals(const TableInfo& table, const QString& field, const QVariant& value, const QString& alias = {});

enum class Compare { Equal, NotEqual, Less, AtMost, Greater, AtLeast };

// The same with any comparison, as the field's index orders it: an empty
// date or text is '' and comes first.
SqlCondition keyCompare(const TableInfo& table, const QString& field, Compare op, const QVariant& value, const QString& alias = {});

// The field of `table` equals one of `values`, compared as keyEquals
// compares; no values: no record meets it.
SqlCondition keyIn(const TableInfo& table, const QString& field, const QVariantList& values);

// The stored value of `field` ("Field", or "Alias.Field" in a read of several
// tables, store/Join.h) compared with `value`; an empty field meets none.
SqlCondition compare(const QString& field, Compare op, const QVariant& value);

// The stored values of two fields are equal (an empty one equals nothing).
SqlCondition same(const QString& field, const QString& other);

// The stored values of two fields differ, an empty one differing from every
// value but another empty one.
SqlCondition differ(const QString& field, const QString& other);

// The number in `field` is not the product of the numbers in `factors` (one
// factor: that number), empty ones as 0: they differ by more than
// `tolerance`, or at all when it is 0.
SqlCondition notProductOf(const QString& field, const QStringList& factors, double tolerance = 0);

// At least one of the conditions holds.
SqlCondition anyOf(const std::vector<SqlCondition>& conditions);

// No record of `other` holds in its field `field` the value of the field
// `value` ("Alias.Field") of the record read.
SqlCondition noRecordHas(const TableInfo& other, const QString& field, const QString& value);

// The text of the field `field` holds `part`, case-insensitively by the
// program's rules for every alphabet; an empty field holds nothing.
SqlCondition textContains(const QString& field, const QString& part);

// The number in the field `field`, written out, holds the digits `digits`.
SqlCondition digitsContain(const QString& field, const QString& digits);

// The same as textContains for a prefilter of a view of `table`, which the
// engine may answer from a search structure of its own kept for the field;
// for the statement run right after it.
SqlCondition textContainsSearched(Store& store, const TableInfo& table, const QString& field, const QString& part);

// The same by key, or with a name given by its key.
inline SqlCondition keyEquals(const TableInfo& table, FieldKey field, const QVariant& value, const QString& alias = {})
{
    return keyEquals(table, field.name(), value, alias);
}
inline SqlCondition keyCompare(const TableInfo& table, FieldKey field, Compare op, const QVariant& value, const QString& alias = {})
{
    return keyCompare(table, field.name(), op, value, alias);
}
inline SqlCondition keyIn(const TableInfo& table, FieldKey field, const QVariantList& values)
{
    return keyIn(table, field.name(), values);
}
inline SqlCondition compare(const Name& field, Compare op, const QVariant& value) { return compare(QString(field), op, value); }
inline SqlCondition same(const Name& field, const Name& other) { return same(QString(field), QString(other)); }
inline SqlCondition differ(const Name& field, const Name& other) { return differ(QString(field), QString(other)); }
inline SqlCondition noRecordHas(const TableInfo& other, FieldKey field, const QString& value)
{
    return noRecordHas(other, field.name(), value);
}
inline SqlCondition textContains(FieldKey field, const QString& part) { return textContains(field.name(), part); }
inline SqlCondition digitsContain(FieldKey field, const QString& digits) { return digitsContain(field.name(), digits); }
inline SqlCondition textContainsSearched(Store& store, const TableInfo& table, FieldKey field, const QString& part)
{
    return textContainsSearched(store, table, field.name(), part);
}

} // namespace lv::store::where
