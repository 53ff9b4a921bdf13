#pragma once
// The characteristics of the current goods item (page "Состав товара -
// характеристики"): the item's rows of SOSTAV, each naming a characteristic
// of S_SOSTAV. An item holds a characteristic at most once.

namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

inline constexpr const char* kRemoveTraitQuestion = "Удалить характеристику?";

// "<=": the characteristic current in "S_SOSTAV" added to the current item of
// "Tovar" (quantity 1, marked yes). False, nothing added, when either is
// missing or the item already has it.
bool addCurrentTrait(RuleContext& ctx);
// "=>": after "Удалить характеристику?", the current row of "SOSTAV" deleted.
bool removeCurrentTrait(RuleContext& ctx);

} // namespace lv::stock
