#pragma once
// The maintenance entries of the "Сервис" menu as operations, each behind
// its own right whatever window or key runs it: a refusal asks nothing and
// writes nothing.

#include "platform/Prompt.h"

namespace lv::store::rules {
class RuleContext;
}

namespace lv::maintenance {

class MaintenanceQuestions;

inline constexpr int kArchiveRight = 219;       // "Архив"
inline constexpr int kPeriodEndRight = 15;      // "Регламент БД"
inline constexpr int kReceiptRecountRight = 232; // "Пересчет в приходе"

// "Архив": the trading point's directory archived after the question.
bool archiveTradingPoint(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);
// "Регламент БД": whether its window may open.
bool admitPeriodEnd(store::rules::RuleContext& ctx);
// "Пересчет в приходе": the stock cards read again, then whether the
// document sums' window may open (its right, then the supervisor password).
bool admitReceiptRecount(store::rules::RuleContext& ctx, MaintenanceQuestions& questions);

// The trading point's directory, the one archived.
QString pointDirectory(store::rules::RuleContext& ctx);

} // namespace lv::maintenance
