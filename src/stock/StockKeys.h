#pragma once
// The catalogue tables under the names the goods catalogue logic reads best;
// the keys themselves are declared once, in store/schema/Keys.h.

#include "store/schema/Keys.h"

namespace lv::stock::keys {

using Goods = store::keys::Tovar;
using Unit = store::keys::Ci;
using Point = store::keys::Box;
using Trait = store::keys::SSostav;
using GoodsTrait = store::keys::Sostav;

} // namespace lv::stock::keys
