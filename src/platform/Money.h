#pragma once
// Money rounding as a person does it on paper: to two decimals, halves away
// from zero, on the decimal value the number stands for (2.675 → 2.68,
// 1.15 × 0.9 → 1.04), not on its binary approximation, at every magnitude
// (up to 2^46 a double holds every kopeck; from 2^53 on it is whole and
// comes back as it is). The one rounding helper of the program.

#include <QString>

namespace lv::platform {

double roundMoney(double value);
// Rounds to `decimals` places (0..8) by the same rule.
double roundDecimal(double value, int decimals);
// An amount as it is shown and printed: rounded by that rule, two decimals.
QString moneyText(double value);

} // namespace lv::platform
