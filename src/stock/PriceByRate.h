#pragma once
// Catalogue prices from the currency price: price level k is the currency
// price at the exchange rate, times the level's percent, rounded as money.
// An item without a currency price (Cena11 = 0) keeps its prices: a zero
// base would wipe all ten levels; such items are counted as skipped.

#include "stock/Operation.h"

#include <array>
#include <optional>

namespace lv::stock {

struct RateAndPercents {
    double rate = 0;                    // roubles for one unit of the currency
    std::array<int, 10> percents{};     // percent of the currency price for levels 1 … 10
};

// The price `percent` % of `base` at `rate` gives.
double priceAt(double rate, double base, int percent);

// The exchange-rate text as the person types it ("30,50" or "30.50");
// empty when it is not a number.
std::optional<double> rateFromText(const QString& text);

// Every item of the catalogue view from the first (right 122, asks first).
OperationResult recalculateByRate(store::rules::RuleContext& ctx, const RateAndPercents& by,
                                  platform::Progress* progress = nullptr);

// The current item of the catalogue from its Cena4: levels 1 … 3 only.
OperationResult recalculateItemFromCena4(store::rules::RuleContext& ctx, const RateAndPercents& by);

} // namespace lv::stock
