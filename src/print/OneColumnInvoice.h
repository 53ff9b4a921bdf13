#pragma once
// The invoice in one column (A4 portrait): the external one for a legal
// entity, with the firm's details and the invoice's own number, and the
// internal one, numbered by the invoice's code.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

const report::ReportDef& oneColumnLayout(bool external);

std::optional<PreparedForm> oneColumnExternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options);
std::optional<PreparedForm> oneColumnInternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options);

} // namespace lv::print
