#pragma once
// The bills ("счет") made out of a sales invoice: the firm's bill with the
// prices without VAT, and the bill for a state institution.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> bill(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> stateBill(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
