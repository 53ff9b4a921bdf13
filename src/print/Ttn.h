#pragma once
// The standard form 1-T, the consignment note for goods carried by road:
// the goods sheet from the invoice's grouped lines, then the transport sheet,
// in one print.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> ttn(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
