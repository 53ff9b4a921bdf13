#pragma once
// The automatic sale price of a receipt line: the supplier price plus a
// markup percent, rounded the way the shop prices its goods (SpinEditRound):
//   0  to kopecks, as money is rounded everywhere;
//   1  to whole roubles (ties to even), then up to the next price ending in 0 or 5;
//   2  to a multiple of 10 in the direction SpinEditRoundSet names:
//      0 nearest (ties to even), 1 down, 2 up, 3 toward zero; any other
//      value keeps the direction used last;
//   any other mode leaves the price as it was (none).

#include <optional>

namespace lv::receipts {

class SalePriceRounding {
public:
    std::optional<double> price(double supplierPrice, int markupPercent, int mode, int direction);

private:
    int m_direction = 0;   // the direction of the last multiple-of-ten rounding
};

} // namespace lv::receipts
