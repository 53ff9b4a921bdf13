#pragma once
// Document numbers from a firm's counters record (SYSTEM, the record whose
// KOdProdavca is the firm's code). The counter is re-read and raised inside
// one write transaction, so two program copies never draw the same number.

#include "datamodule/rules/RuleContext.h"
#include "store/schema/FieldKey.h"

namespace lv::store::rules {

// Raises `counterField` of firm `firm`'s counters record by one and returns
// the new value. Throws StoreError when the firm has no counters record.
qint64 drawNumber(RuleContext& ctx, qint64 firm, const QString& counterField);
inline qint64 drawNumber(RuleContext& ctx, qint64 firm, FieldKey counterField) { return drawNumber(ctx, firm, counterField.name()); }

} // namespace lv::store::rules
