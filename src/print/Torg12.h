#pragma once
// The unified form TORG-12 (narrow, A4 portrait) of a sales invoice: the
// form's layout as data, and the invoice's data bound to it.

#include "print/InvoiceLines.h"
#include "report/DataSource.h"
#include "report/ReportDef.h"

#include <memory>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

inline constexpr int kInvoicePrintRight = 9;

const report::ReportDef& torg12Layout();

// A form bound to its rows; keeps the rows alive while the report is drawn.
struct PreparedForm {
    std::unique_ptr<report::VectorSource> rows;
    report::Report report;
};

// TORG-12 of invoice `invoice`: its lines grouped, the parties, the totals
// and the amount and the number of lines in words. None when there is no
// such invoice (said through the prompt).
std::optional<PreparedForm> torg12(store::rules::RuleContext& ctx, qint64 invoice);

} // namespace lv::print
