#pragma once
// Document numbers from the current firm's counters record (SYSTEM).
// The counter is re-read and raised inside one write transaction, so two
// program copies never draw the same number.

#include "datamodule/rules/RuleContext.h"
#include "store/schema/FieldKey.h"

namespace lv::store::rules {

// Raises `counterField` of the firm's counters record by one and returns
// the new value. Throws StoreError when the firm has no counters record.
qint64 drawNumber(RuleContext& ctx, const QString& counterField);
inline qint64 drawNumber(RuleContext& ctx, FieldKey counterField) { return drawNumber(ctx, counterField.name()); }

} // namespace lv::store::rules
