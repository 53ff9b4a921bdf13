#pragma once
// The characteristics of a goods item (page "Состав товара -
// характеристики"): the item's rows of SOSTAV, each naming a characteristic
// of S_SOSTAV. An item holds a characteristic at most once.

#include <QtGlobal>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

inline constexpr const char* kRemoveTraitQuestion = "Удалить характеристику?";

// "<=": characteristic `trait` (S_SOSTAV, the one the window's list stands
// on) added to goods item `goods` (the item the window shows), quantity 1,
// marked yes. False, nothing added, when either is missing or the item
// already has it.
bool addTrait(RuleContext& ctx, qint64 goods, qint64 trait);
// "=>": after "Удалить характеристику?", row `row` of SOSTAV (the one the
// item's list stands on) deleted. False when there is no such row or the
// answer is no.
bool removeTrait(RuleContext& ctx, qint64 row);

} // namespace lv::stock
