#pragma once
// Conditions of reads and prefilters, written by the store so that no
// subsystem writes an engine's dialect: each uses only functions every
// engine of the store defines, and a lookup by a key is written in the
// form the table's indexes keep it, so an index serves it.

#include "store/TableFile.h"
#include "store/engine/Engine.h"

#include <QString>
#include <QVariant>

namespace lv::store::where {

// The field of `table` equals `value`, compared as the table's indexes
// order the field (an empty number as 0, text without regard to case).
// `alias` qualifies the column when the read names the table so.
SqlCondition keyEquals(const TableInfo& table, const QString& field, const QVariant& value, const QString& alias = {});

// The field of `table` equals one of `values`, compared as keyEquals
// compares; no values: no record meets it.
SqlCondition keyIn(const TableInfo& table, const QString& field, const QVariantList& values);

// The text of the field `field` holds `part`, case-insensitively by the
// program's rules for every alphabet; an empty field holds nothing.
SqlCondition textContains(const QString& field, const QString& part);

// The number in the field `field`, written out, holds the digits `digits`.
SqlCondition digitsContain(const QString& field, const QString& digits);

} // namespace lv::store::where
