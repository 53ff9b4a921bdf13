#pragma once
// The invoice in two copies side by side on one A4 page (one for the buyer,
// one kept): the external one names the firm with its INN and the invoice's
// number, the internal one the invoice's code, its right copy marked for the
// store. The receipt menu prints the same two layouts titled as receipts.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

enum class TwoColumnKind { External, Internal };
enum class TwoColumnTitle { Invoice, Receipt };

std::optional<PreparedForm> twoColumnInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options,
                                             TwoColumnKind kind, TwoColumnTitle title);

// The menu entries' forms.
std::optional<PreparedForm> twoColumnExternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options);
std::optional<PreparedForm> twoColumnInternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options);
std::optional<PreparedForm> twoColumnReceiptExternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options);
std::optional<PreparedForm> twoColumnReceiptInternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options);

} // namespace lv::print
