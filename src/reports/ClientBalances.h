#pragma once
// The client balance reports: who owes whom over a period, collapsed (one
// line per client) or expanded (each client's documents under it, for this
// trading point or for all of them), the statement of one client, and the
// balances of a period's documents without opening balances. Each variant
// the window chooses by a question is a catalogue entry of its own
// (clientBalanceReports()); the window asks its questions through the
// functions here.

#include "forms/PreparedForm.h"
#include "reports/ClientTurnover.h"
#include "reports/ReportCatalogue.h"

#include <optional>

namespace lv::platform {
class Prompt;
}

namespace lv::reports {

inline constexpr int kCollapsedBalancesRight = 77;
inline constexpr int kExpandedBalancesRight = 88;
inline constexpr int kClientStatementRight = 243;
inline constexpr int kBalancesWithoutOpeningRight = 80;

// The catalogue names of the variants.
namespace balanceReport {
inline constexpr const char* kAll = "debtors-creditors";
inline constexpr const char* kDebtors = "debtors";
inline constexpr const char* kCreditors = "creditors";
inline constexpr const char* kEveryClient = "clients-turnover";
inline constexpr const char* kExpandedAll = "debtors-creditors-expanded";
inline constexpr const char* kExpandedDebtors = "debtors-expanded";
inline constexpr const char* kExpandedCreditors = "creditors-expanded";
inline constexpr const char* kAllPointsAll = "debtors-creditors-all-points";
inline constexpr const char* kAllPointsDebtors = "debtors-all-points";
inline constexpr const char* kAllPointsCreditors = "creditors-all-points";
inline constexpr const char* kClientStatement = "client-turnover";
inline constexpr const char* kWithoutOpening = "debtors-creditors-without-opening";
} // namespace balanceReport

// ---- the window's questions ("Подтверждение"), each returning the entry
// chosen; nothing is never returned by these two (every answer chooses).

// "[ ДТ-КТ свернутый ]": "Дебиторы и Кредиторы вместе?" Yes asks "Не
// показывать нулевой баланс?" (Yes: debtors and creditors, No: every client
// with a row); No asks "Дебиторы[Да] - Кредиторы[Нет]?".
const ReportEntry* chooseCollapsedBalances(platform::Prompt& prompt);
// "] ДТ-КТ развернутый [" (`allPoints`: of "Свод по складам/торговым точкам"):
// "Дебиторы и Кредиторы вместе?" Yes: both; No asks "Дебиторы[Да] - Кредиторы[Нет]?".
const ReportEntry* chooseExpandedBalances(platform::Prompt& prompt, bool allPoints);

// ---- the reports, also reached through their entries

// The collapsed list of `kind` over the period (its right checked inside).
std::optional<print::PreparedForm> collapsedBalances(store::rules::RuleContext& ctx, BalanceKind kind, const ReportChoices& choices,
                                                     const ReportProgress& progress = {});
// The rows that list shows, in its order.
std::vector<ClientTurnover> collapsedRows(store::rules::RuleContext& ctx, BalanceKind kind, const ReportChoices& choices);

// The expanded list of `kind` (All, Debtors or Creditors) at this trading
// point or, `allPoints`, summed over every point of BOX whose Adres is not
// "1", each read where its directory lies (choices.paths).
std::optional<print::PreparedForm> expandedBalances(store::rules::RuleContext& ctx, BalanceKind kind, bool allPoints,
                                                    const ReportChoices& choices, const ReportProgress& progress = {});

// "Оборот по клиенту" of choices.client.
std::optional<print::PreparedForm> clientStatement(store::rules::RuleContext& ctx, const ReportChoices& choices,
                                                   const ReportProgress& progress = {});

// "ДТ-КТ без вх.остатков".
std::optional<print::PreparedForm> balancesWithoutOpening(store::rules::RuleContext& ctx, const ReportChoices& choices,
                                                          const ReportProgress& progress = {});

} // namespace lv::reports
