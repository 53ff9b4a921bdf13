/*
 * Holds the arithmetic of a lot's two column sets without touching any table. kColumns pairs each
 * set-1 field and set-2 field with a StockSet member pointer, so reading, listing and writing all
 * walk one table in one order. issue and giveBack first fold set 1 and the opening balances into
 * set 2, then change set 2's quantities, then reprice its sums.
 */
#include "sales/StockMovement.h"

#include "store/View.h"
#include "store/schema/Keys.h"

#include <QString>

namespace lv::sales {

namespace {

using store::keys::Karta;

// A column of the lot's stock in each of its two sets.
struct Column {
    store::FieldKey set1;
    store::FieldKey set2;
    double StockSet::*member;
};

// This order is the pair order lotStockColumns yields and writeLotStock stores.
constexpr Column kColumns[] = {
    {Karta::Kol_SkladN1, Karta::Kol_SkladN2, &StockSet::kol},
    {Karta::Sum_SkladN1, Karta::Sum_SkladN2, &StockSet::sum},
    {Karta::Rashod_Kol_SkladN1, Karta::Rashod_Kol_SkladN2, &StockSet::rashodKol},
    {Karta::Rashod_Sum_SkladN1, Karta::Rashod_Sum_SkladN2, &StockSet::rashodSum},
    {Karta::Ostatok_Kol_SkladN1, Karta::Ostatok_Kol_SkladN2, &StockSet::ostatokKol},
    {Karta::Ostatok_Sum_SkladN1, Karta::Ostatok_Sum_SkladN2, &StockSet::ostatokSum},
    {Karta::BeginOstatok_Kol_SkladN1, Karta::BeginOstatok_Kol_SkladN2, &StockSet::beginKol},
    {Karta::BeginOstatok_Sum_SkladN1, Karta::BeginOstatok_Sum_SkladN2, &StockSet::beginSum},
};

// Only set 2's received, remaining and issued sums are recomputed: at price 10 and quantity 5 the
// sum is 50. beginSum is left alone, as the fold has already zeroed it.
void reprice(LotStock& lot)
{
    StockSet& s = lot.n2;
    s.sum = lot.price * s.kol;
    s.ostatokSum = lot.price * s.ostatokKol;
    s.rashodSum = lot.price * s.rashodKol;
}

} // namespace

double LotStock::issuable() const
{
    // With set-1 kol 3, set-2 beginKol 2 and kol 5, and issued 4 over both sets, the result is 3 +
    // 2 + 5 − 4 = 6.
    return n2.beginKol + n2.kol + n1.kol + n1.beginKol - (n1.rashodKol + n2.rashodKol);
}

void foldIntoSet2(LotStock& lot)
{
    StockSet& a = lot.n1;
    StockSet& b = lot.n2;
    // Using the same numbers, set 2's kol becomes 10 and issued and remaining are summed. Set 1 is
    // cleared after set 2 has read it.
    b.kol = b.beginKol + b.kol + a.kol + a.beginKol;
    b.rashodKol = a.rashodKol + b.rashodKol;
    b.ostatokKol = a.ostatokKol + b.ostatokKol;
    b.beginKol = 0;
    b.beginSum = 0;
    a = StockSet{};
    reprice(lot);
}

void issue(LotStock& lot, double kol)
{
    foldIntoSet2(lot);
    lot.n2.rashodKol += kol;
    // The remainder is recomputed from received minus issued, and the stored one is dropped.
    lot.n2.ostatokKol = lot.n2.kol - lot.n2.rashodKol;
    reprice(lot);
}

void giveBack(LotStock& lot, double kol)
{
    foldIntoSet2(lot);
    lot.n2.rashodKol -= kol;
    // The stored remainder is kept and raised by kol, not recomputed.
    lot.n2.ostatokKol += kol;
    reprice(lot);
}

LotStock readLotStockBy(const std::function<double(const QString&)>& number)
{
    LotStock lot;
    lot.price = number(Karta::Cena_Pokup.name());
    for (const Column& c : kColumns) {
        // Each column reads the set-1 and set-2 fields through the same member pointer.
        lot.n1.*c.member = number(c.set1.name());
        lot.n2.*c.member = number(c.set2.name());
    }
    return lot;
}

std::vector<std::pair<QString, double>> lotStockColumns(const LotStock& lot)
{
    std::vector<std::pair<QString, double>> out;
    for (const Column& c : kColumns) {
        out.emplace_back(c.set1, lot.n1.*c.member);
        out.emplace_back(c.set2, lot.n2.*c.member);
    }
    return out;
}

void writeLotStock(store::View& karta, const LotStock& lot)
{
    for (const auto& [field, value] : lotStockColumns(lot)) karta.setValue(field, value);
    // Old is set false on every write.
    karta.setValue(Karta::Old, false);
}

} // namespace lv::sales
