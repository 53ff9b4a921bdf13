#pragma once
// The quantity columns of a stock lot (KARTA) and how a sale and a return
// move them. A lot keeps two sets of columns, set 1 (…SkladN1) and set 2
// (…SkladN2), each with received, issued, remaining and opening quantities
// and their sums at the accounting price Cena_Pokup.
//
// Invariants of every movement here:
//  1. Set 1 and the opening balances are folded into set 2 first, so after
//     any movement set 1 and both opening columns are zero.
//  2. Every sum of set 2 is the accounting price times its quantity.
//  3. A sale recomputes the remainder as received − issued of set 2; a
//     return adds the quantity to the stored remainder (a stored remainder
//     that disagrees with received − issued keeps its difference until the
//     next sale).
//  4. The functions are pure: reading and writing the record is the
//     caller's, so the arithmetic is tested apart from any table.

namespace lv::store {
class View;
}

#include <QString>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace lv::sales {

struct StockSet {
    double kol = 0;          // Kol_      received
    double sum = 0;          // Sum_
    double rashodKol = 0;    // Rashod_Kol_  issued
    double rashodSum = 0;    // Rashod_Sum_
    double ostatokKol = 0;   // Ostatok_Kol_ remaining
    double ostatokSum = 0;   // Ostatok_Sum_
    double beginKol = 0;     // BeginOstatok_Kol_ opening
    double beginSum = 0;     // BeginOstatok_Sum_
};

struct LotStock {
    StockSet n1;
    StockSet n2;
    double price = 0;        // Cena_Pokup

    // What the lot list shows as the lot's remainder.
    double storedRemainder() const { return n1.ostatokKol + n2.ostatokKol; }
    // Received less issued over both sets with the opening balances: the
    // remainder a sale leaves before its own quantity.
    double issuable() const;
    // What a sale can take now: never more than the lot stores, nor more
    // than received − issued, so the remainder never goes below zero.
    double available() const { return std::min(storedRemainder(), issuable()); }
};

void foldIntoSet2(LotStock& lot);
// A sale of `kol`: fold, issued += kol, remainder = received − issued.
void issue(LotStock& lot, double kol);
// A return of `kol`: fold, issued −= kol, remainder += kol.
void giveBack(LotStock& lot, double kol);

LotStock readLotStockBy(const std::function<double(const QString&)>& number);
// `karta`: a view standing on the lot, or a stored row of it.
template <typename Record>
LotStock readLotStock(Record& karta)
{
    return readLotStockBy([&karta](const QString& name) { return karta.asDouble(name); });
}
// Writes every column and Old = false into the lot in edit.
void writeLotStock(store::View& karta, const LotStock& lot);
// Every stock column of both sets with the lot's value, as writeLotStock
// stores them (Old aside): for writers that store a lot without a view.
std::vector<std::pair<QString, double>> lotStockColumns(const LotStock& lot);

} // namespace lv::sales
