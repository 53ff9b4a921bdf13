#pragma once
// Which trading points carry a goods item: MinMet as 15 decimal digits.
// Digit 1 is always 1 (it keeps the leading zeros); point k (1 … 14) owns
// digit 16 − k from the left, so point 1 owns the last one. A value of 14
// digits or fewer counts as "no point owns it". Points above 14 have no digit.

#include "stock/Operation.h"

#include <optional>

namespace lv::stock {

// `marks` with point `point`'s digit set to `owns`; empty for a point
// without a digit.
std::optional<qint64> withMark(qint64 marks, int point, bool owns);
// Whether the marks say point `point` carries the item.
bool carries(qint64 marks, int point);

// The current item (F7 / F8) and every item of the catalogue view from the
// first (F9 / F10), for the current trading point.
OperationResult markItem(store::rules::RuleContext& ctx, bool owns);
OperationResult markAll(store::rules::RuleContext& ctx, bool owns, platform::Progress* progress = nullptr);

} // namespace lv::stock
