#include "platform/Money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lv::platform {

double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    if (decimals < 0) decimals = 0;
    if (decimals > 8) decimals = 8;
    // The decimal digits the value stands for: 15 significant digits are
    // exact for a double, and they carry 2.675 as 2.675, not 2.67499999...
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", 14, std::fabs(value));
    // buf: d.dddddddddddddde±XX
    char digits[16];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // Digits kept: those down to 10^-decimals.
    const int keep = exponent + 1 + decimals;
    if (keep < 0) return 0.0;
    if (keep >= 15) return value;
    long long kept = 0;
    for (int i = 0; i < keep; ++i) kept = kept * 10 + (digits[i] - '0');
    if (digits[keep] >= '5') ++kept;   // halves away from zero
    const double scaled = double(kept) / std::pow(10.0, decimals);
    return value < 0 ? -scaled : scaled;
}

double roundMoney(double value)
{
    return roundDecimal(value, 2);
}

} // namespace lv::platform
