#pragma once
// The forms state institutions keep for the goods they receive: the hand-out
// list (form 410), the drawing card (form 431) and the requisition invoice
// (form 434), filled from the invoice's grouped lines.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> form410(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> form431(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> form434(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
