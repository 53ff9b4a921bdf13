#pragma once
// Printed lists over a period: what came in or went out of one good, and
// the register of the period's invoices handed over with their documents.

#include "forms/PreparedForm.h"

#include <QDate>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

enum class Movement { Received, Sold };

// The module right of each movement list.
inline constexpr int kReceivedGoodsRight = 112;
inline constexpr int kSoldGoodsRight = 113;

// The right to the movement list, its refusal said: a window asks it before
// its own questions (the goods code, the period).
bool admitGoodsMovements(store::rules::RuleContext& ctx, Movement movement);

// The receipt lines ("Приход товара:") or sales lines ("Расход товара:") of
// goods `goods` dated from `from` to `to`. None, said through the prompt,
// without the list's right and when there are no such goods.
std::optional<PreparedForm> goodsMovements(store::rules::RuleContext& ctx, qint64 goods, Movement movement, const QDate& from,
                                           const QDate& to);

// "РЕЕСТР № ____ СДАЧИ ДОКУМЕНТОВ": the invoices dated from `from` to `to`.
PreparedForm documentRegister(store::rules::RuleContext& ctx, const QDate& from, const QDate& to);

} // namespace lv::print
