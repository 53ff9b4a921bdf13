#pragma once
// The module rights of the firm's windows and operations (the access check
// of the users), and the admission to the windows that open on them. A
// window asks its admission before anything else; each change it then runs
// checks its own right again.

namespace lv::store::rules {
class RuleContext;
}

namespace lv::firm {

inline constexpr int kFirmDetailsRight = 24;   // "Сервис|Справочники|Реквизиты фирмы"
inline constexpr int kBankAccountsRight = 31;  // the firms' bank accounts (RS)
inline constexpr int kChartRight = 42;         // "Настройка|План счетов": changes of the chart

// Each: the right, its refusal said.
bool admitFirmDetails(store::rules::RuleContext& ctx);
bool admitBankAccounts(store::rules::RuleContext& ctx);
bool admitChart(store::rules::RuleContext& ctx);

} // namespace lv::firm
