#pragma once
// The unified form TORG-12 across an A4 landscape page, with every column of
// the official form; the following pages are headed by the document's
// number and date.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> torg12Wide(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
