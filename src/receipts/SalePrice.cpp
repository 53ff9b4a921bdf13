/*
 * Computes a sale price from a supplier price and a markup, rounded by mode; only mode 2 keeps
 * state, the last direction it used.
 */
#include "receipts/SalePrice.h"

#include "platform/Money.h"

#include <cmath>

namespace lv::receipts {

std::optional<double> SalePriceRounding::price(double supplierPrice, int markupPercent, int mode, int direction)
{
    // 100 at a 25 % markup gives 100 + 1 × 25 = 125.
    const double raw = supplierPrice + supplierPrice / 100 * markupPercent;
    switch (mode) {
    case 0:
        return platform::roundMoney(raw);
    case 1: {
        double whole = std::nearbyint(raw);   // the default rounding mode: ties to even
        const int last = int(std::fmod(std::fabs(whole), 10.0));
        const double step = last >= 1 && last <= 4 ? 5 - last : last >= 6 ? 10 - last : 0;
        // 123.4 rounds to 123; ending 3 steps 2 up to 125. A negative price moves away from zero,
        // −123 to −125.
        return whole + std::copysign(step, whole == 0 ? 1.0 : whole);
    }
    case 2: {
        // A direction outside 0–3 keeps the last one: 123.4 gives 120 rounding down and 130
        // rounding up.
        if (direction >= 0 && direction <= 3) m_direction = direction;
        const double tens = raw / 10;
        double rounded = 0;
        switch (m_direction) {
        case 1: rounded = std::floor(tens); break;
        case 2: rounded = std::ceil(tens); break;
        case 3: rounded = std::trunc(tens); break;
        default: rounded = std::nearbyint(tens); break;
        }
        return rounded * 10;
    }
    default:
        return std::nullopt;
    }
}

} // namespace lv::receipts
