#pragma once
// After a post or delete a view's change is already durable in its file
// (the store commits each change); what remains is to refresh the sibling
// views that show the same or a related table, as listed here.

#include "datamodule/rules/RuleContext.h"

namespace lv::store::rules {

void bindPersistence(RuleContext& ctx);

} // namespace lv::store::rules
