#pragma once
// What the reports read and the big shop's generator does not make, added
// once to the shop's folder with plain SQL derived from its rows (no random
// draws, so the same shop gives the same additions): the receipts behind
// the lots, their lines and their distribution rows to trading point 1, the
// sales lines' links to those rows, payment methods on the invoices and
// their lines, client payments and payments to suppliers, write-ups and
// write-downs, accountable persons and two years of cash orders.

namespace lv::bench {

struct BigShop;

// Adds the report data unless the folder holds it already (the receipt
// lines count the lots and the cash orders count as expected). Returns true
// when it filled. Throws on failure.
bool prepareReportData(const BigShop& shop);

// Cash orders a day: 20 at the big shop, ten times that at ten times it.
int cashOrdersPerDay(const BigShop& shop);

} // namespace lv::bench
