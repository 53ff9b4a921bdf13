#pragma once
// Figures of the current trading point's stock carried into the shared
// catalogue: the sale price of the lots into Cena1, the remainder into KolPut.
// The catalogue is shared, so KolPut shows the point that ran it last.

#include "stock/Operation.h"

namespace lv::stock {

// Cena1 := the highest sale price of the item's lots (sold-out lots too),
// for an item that has lots. One item: the current one (right 123); all
// items: every goods code of the lots (right 124). Both need a current item.
OperationResult priceFromStock(store::rules::RuleContext& ctx);
OperationResult allPricesFromStock(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

// KolPut := the remainder of the item's lots with a positive remainder
// (right 121). One item: the current one; group: every item of the
// catalogue view from the first (asks first), 0 for items without such lots.
OperationResult balanceOfItem(store::rules::RuleContext& ctx);
OperationResult balanceOfGroup(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::stock
