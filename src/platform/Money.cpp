#include "platform/Money.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lv::platform {

namespace {

// The significant digits of a positive finite value and the power of ten of
// the first one: 2.675 → "2675", 0.
struct DecimalText {
    std::string digits;
    int exponent = 0;
};

// `text` as printf's or to_chars's scientific form: d[.ddd]e±XX.
DecimalText fromScientific(const char* text)
{
    DecimalText d;
    const char* e = std::strchr(text, 'e');
    for (const char* p = text; p < e; ++p)
        if (*p != '.') d.digits.push_back(*p);
    d.exponent = std::atoi(e + 1);
    return d;
}

} // namespace

double roundDecimal(double value, int decimals)
{
    // Invariants: halves go away from zero on the decimal text the value
    // stands for; a value already at `decimals` places, 0, ±inf and nan come
    // back unchanged; the sign is kept.
    if (!std::isfinite(value) || value == 0) return value;
    if (decimals < 0) decimals = 0;
    if (decimals > 8) decimals = 8;
    const double magnitude = std::fabs(value);
    // From 2^53 on every double is a whole number.
    if (magnitude >= 9007199254740992.0) return value;

    // 15 significant digits are exact for every double and absorb the noise
    // of arithmetic (2.675 reads 2.675, not 2.67499999...; 1.15 × 0.9 reads
    // 1.035), so they decide wherever they reach the digit after the last
    // one kept: for money, below 10^12.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    DecimalText d = fromScientific(buf);
    int keep = d.exponent + 1 + decimals;   // digits kept: those down to 10^-decimals
    if (keep >= int(d.digits.size())) {
        // Larger amounts: the shortest text that reads back as this double,
        // every digit it holds and none it does not.
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific);
        if (ec != std::errc()) return value;
        *end = '\0';
        d = fromScientific(buf);
        keep = d.exponent + 1 + decimals;
        if (keep >= int(d.digits.size())) return value;   // nothing beyond the places kept
    }
    if (keep < 0) return 0.0;
    long long kept = 0;   // at most 16 digits here
    for (int i = 0; i < keep; ++i) kept = kept * 10 + (d.digits[size_t(i)] - '0');
    if (d.digits[size_t(keep)] >= '5') ++kept;   // halves away from zero
    // The double nearest to kept × 10^-decimals, read as text so it is
    // correctly rounded at any magnitude.
    std::snprintf(buf, sizeof buf, "%llde-%d", kept, decimals);
    const double rounded = std::strtod(buf, nullptr);
    return value < 0 ? -rounded : rounded;
}

double roundMoney(double value)
{
    return roundDecimal(value, 2);
}

QString moneyText(double value)
{
    return QString::number(roundMoney(value), 'f', 2);
}

} // namespace lv::platform
