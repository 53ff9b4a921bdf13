#pragma once
// The module rights of the money commands (the access check of the users),
// and the admission to the money windows and lists that open on them. A
// window asks its admission before anything else; what it then runs checks
// its own right again.

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

inline constexpr int kCashDeskRight = 200;     // "Касса": the orders, the cash book, the advance reports
inline constexpr int kOrdersListRight = 224;   // "Отчеты|Стандартные|Кассовый|Ордера (прочее)"
inline constexpr int kBanknoteRight = 253;     // "Сервис|Купюры"

// Each: the right, its refusal said.
bool admitCashDesk(store::rules::RuleContext& ctx);
bool admitOrdersList(store::rules::RuleContext& ctx);
bool admitBanknoteCount(store::rules::RuleContext& ctx);

} // namespace lv::money
