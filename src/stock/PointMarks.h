#pragma once
// Which trading points carry a goods item (TOVAR.MinMet). The number's
// decimal text has 15 digits: the leading "1" only keeps the leading zeros,
// and trading point k (1..14) owns digit 16 − k from the left, so point 1
// owns the last digit and point 14 the second. "1": the point carries the
// item. A text of 14 digits or fewer means nobody's marks yet and is read as
// "100000000000000". Points above 14 have no digit.

#include <QString>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

inline constexpr int kMarkedPoints = 14;
inline constexpr const char* kNoMarkDigit = "Код склада > 14!";
inline constexpr const char* kUnmarked = "100000000000000";

// `marks` with point `point`'s digit set to `owned`; none when the point has
// no digit (code 0, negative, or above 14).
std::optional<QString> withMark(const QString& marks, int point, bool owned);
// Whether point `point` carries an item marked `marks`.
bool carries(const QString& marks, int point);
// The stored number as its text ("" when empty).
QString marksText(double stored);

// F7 / F8 on the current item of the goods view "Tovar" for the current
// trading point. A point above 14: "Код склада > 14!", nothing changed. An
// item that cannot be stored is named in the message of F7 or F8; false.
bool markCurrentGoods(RuleContext& ctx, bool owned);

} // namespace lv::stock
