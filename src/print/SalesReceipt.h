#pragma once
// The sales receipt ("товарный чек") of a sales invoice: one receipt from
// the grouped lines, and two receipts side by side across a landscape page
// (which the person may turn into two copies of a plain invoice).

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> salesReceipt(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> salesReceiptTwice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
