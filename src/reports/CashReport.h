#pragma once
// The cash reports: the composite cash report (the summary page with the
// balances, then the period's cash payments of clients, the payments to
// suppliers and the cash orders of accountable persons, each only when it
// has rows), its parts on their own, and the simpler summary without
// balances, per operator or for all of them. Their entries are in
// cashReports() (ReportGroups.h).

#include "reports/ReportCatalogue.h"

namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports {

// Module rights.
inline constexpr int kCashReportRight = 6;        // "Кассовый отчет", the composite
inline constexpr int kPlainCashRight = 55;        // "Касса без входящего остатка"
inline constexpr int kSupplierPaymentsRight = 222; // "Оплата поставщику"
inline constexpr int kClientPaymentsRight = 223;  // "Оплата клиентов"
inline constexpr int kCashSummaryRight = 225;     // "Суммарный"

// The question of "Касса без входящего остатка" before it runs: after its
// right (refusal said: nothing), "По текущему оператору [Да] - по всем
// операторам [Нет]?" chooses the entry of the current operator or of all.
const ReportEntry* choosePlainCashReport(store::rules::RuleContext& ctx);

} // namespace lv::reports
