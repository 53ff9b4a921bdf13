#pragma once
// The unified form TORG-13: the invoice for moving goods and packaging
// inside the firm, from its grouped lines.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> torg13(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
