#pragma once
// The module rights of the money commands (the access check of the users).

namespace lv::money {

inline constexpr int kCashDeskRight = 200;     // "Касса": the orders, the cash book, the advance reports
inline constexpr int kOrdersListRight = 224;   // "Отчеты|Стандартные|Кассовый|Ордера (прочее)"
inline constexpr int kBanknoteRight = 253;     // "Сервис|Купюры"

} // namespace lv::money
