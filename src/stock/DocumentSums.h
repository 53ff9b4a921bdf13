#pragma once
// Document totals put back in agreement with their lines, for every
// document of the current trading point ("Пересчет сумм  накладных"):
//  - sales invoices: SumSkid = Σ line SumSkid, Dohod = Σ (SumSkid − Kol × Cena),
//    and every line carries its invoice's payment type;
//  - receipt documents: every line's three sums from its prices, its
//    supplier and date from its document, and the document's totals the sums
//    of its lines.
// Each run is one transaction with progress; records already right are not
// written, so a second run writes nothing. Changed headers are journalled.

#include "stock/Operation.h"

namespace lv::store::rules {
class SupervisorQuestion;
}

namespace lv::stock {

inline constexpr int kDocumentSumsRight = 192;

// Whether the recalculation window may open: its right, then the supervisor
// password; a refusal of the password ends silently.
bool admitSumsRecalculation(store::rules::RuleContext& ctx, store::rules::SupervisorQuestion& questions);

// "Пересчет сумм в накладных расхода"; `changed` counts invoices and lines written.
OperationResult recalculateSalesSums(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);
// "Пересчет сумм в накладных прихода"; `changed` counts documents and lines written.
OperationResult recalculateReceiptSums(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::stock
