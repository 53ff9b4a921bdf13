#pragma once
// New-record defaults: applied as soon as a record is inserted, before the
// caller fills in its own fields.

#include "datamodule/rules/RuleContext.h"

namespace lv::store::rules {

void bindDefaults(RuleContext& ctx);

} // namespace lv::store::rules
