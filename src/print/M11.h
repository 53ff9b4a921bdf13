#pragma once
// The standard form M-11, the requisition invoice: every line of the
// invoice at its price without VAT.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> m11(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
