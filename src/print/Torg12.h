#pragma once
// The unified form TORG-12 (narrow, A4 portrait) of a sales invoice: the
// form's layout as data, and the invoice's data bound to it.

#include "print/InvoiceLines.h"
#include "forms/PreparedForm.h"
#include "report/ReportDef.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

inline constexpr int kInvoicePrintRight = 9;

const report::ReportDef& torg12Layout();

// TORG-12 of invoice `invoice`: its lines grouped, the parties, the totals
// and the amount and the number of lines in words. None when there is no
// such invoice (said through the prompt).
std::optional<PreparedForm> torg12(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

} // namespace lv::print
