#pragma once
// Binds every record rule to the views of the data module. Called once,
// after the data module is created and before its views are opened.

#include "datamodule/rules/RuleContext.h"

namespace lv::store::rules {

void bindRecordRules(RuleContext& ctx);

} // namespace lv::store::rules
