#pragma once
// The catalogue price Cena1 sent into the stock lots of the current trading
// point: every lot of the item (sold-out lots too) whose sale price differs
// gets Cena1, with a markdown (KMINUS) or markup (KPLUS) record of the lot's
// remainder times the difference. Prices are compared at 4 decimals.

#include "stock/Operation.h"

namespace lv::stock {

// Lots of goods `code` repriced to `price`, inside the caller's
// transaction; returns how many lots changed. Without `markdown` only the
// lots cheaper than `price` are raised.
int revalueLots(store::Store& store, qint64 code, double price, bool markdown = true);

// The current item (right 125).
OperationResult priceToStock(store::rules::RuleContext& ctx);
// Every item of the catalogue view from the first (right 126, asks first).
// Items without a price (Cena1 ≤ 0) are counted as skipped.
OperationResult allPricesToStock(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::stock
