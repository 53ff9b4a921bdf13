#pragma once
// The invoice with purchase prices, for the shop itself: every line at the
// price charged and at the purchase price, the invoice's due and cost
// totals, and its list sum and discount.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> purchaseInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
