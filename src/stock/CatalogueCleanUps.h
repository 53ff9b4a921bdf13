#pragma once
// Clean-ups of the catalogue, from the current item to the end of the
// catalogue view, each after a confirmation.

#include "stock/Operation.h"

namespace lv::stock {

// Deletes every certificate of each item except its last one (the highest
// certificate code) (right 129). `changed` counts deleted certificates.
OperationResult keepLastCertificates(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

// Deletes every item with an empty name, with its certificates (right 130).
// `changed` counts deleted items.
OperationResult removeNamelessGoods(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::stock
