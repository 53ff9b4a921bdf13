#pragma once
// The tax invoice ("СЧЕТ - ФАКТУРА") of a sales invoice on the unified
// layout: "Простая" from the invoice's lines as entered, "Сводная" from the
// grouped lines, "Широкая" the grouped lines across a landscape page with
// the sales tax column.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> taxInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> taxInvoiceSummary(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> taxInvoiceWide(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
