#pragma once
// Sales lines re-costed from the receipts their goods came from: the cost
// price of a sales line (Cena) becomes the supplier price of the receipt
// line, and its cost sum (Sum) the quantity times that price.
//  - "Пересчет нового прихода=>расхода" (right 191): sales lines written
//    off a lot of a distribution row (Rashod.KodPrihoda = Sklad.Kod);
//  - "Пересчет старого прихода=>расхода" (right 190): sales lines written
//    off before rows existed (Rashod.KodPrihoda = Detail.Kod), for receipt
//    lines without rows.
// Only the goods of the receipt line count. One transaction each; lines
// already right are not written.

namespace lv::platform {
class Progress;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

// The number of sales lines changed; -1 when refused or failed.
int recostFromRows(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);
int recostFromLines(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::receipts
