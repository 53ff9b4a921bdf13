#pragma once
// New-record defaults: applied as soon as a record is inserted, before the
// caller fills in its own fields.

#include "datamodule/rules/RuleContext.h"

namespace lv::store::rules {

void bindDefaults(RuleContext& ctx);

// The defaults of a new payment record (HISTORYP when `sales`, else
// HISTORY), for code that inserts one through a view of its own.
void applyPaymentDefaults(RuleContext& ctx, View& payment, bool sales);

// The defaults of a new record of the data-module view `view` (as
// DmView::AvansKXO), for code that inserts one through a view of its own.
void applyDefaultsOf(RuleContext& ctx, DmView view, View& record);

} // namespace lv::store::rules
