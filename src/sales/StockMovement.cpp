#include "sales/StockMovement.h"

#include "store/View.h"

#include <QString>
#include <iterator>
#include <utility>
#include <vector>

namespace lv::sales {

namespace {

struct Column {
    const char* prefix;
    double StockSet::*member;
};

const Column kColumns[] = {
    {"Kol_", &StockSet::kol},
    {"Sum_", &StockSet::sum},
    {"Rashod_Kol_", &StockSet::rashodKol},
    {"Rashod_Sum_", &StockSet::rashodSum},
    {"Ostatok_Kol_", &StockSet::ostatokKol},
    {"Ostatok_Sum_", &StockSet::ostatokSum},
    {"BeginOstatok_Kol_", &StockSet::beginKol},
    {"BeginOstatok_Sum_", &StockSet::beginSum},
};

// The column names of both sets, made once: every sale reads and writes them all.
const QString& columnName(const Column& c, int set)
{
    static const auto names = [] {
        std::vector<std::pair<QString, QString>> n;
        for (const Column& k : kColumns)
            n.emplace_back(QString::fromLatin1(k.prefix) + QStringLiteral("SkladN1"), QString::fromLatin1(k.prefix) + QStringLiteral("SkladN2"));
        return n;
    }();
    const auto& pair = names[size_t(&c - std::begin(kColumns))];
    return set == 1 ? pair.first : pair.second;
}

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
    return n2.beginKol + n2.kol + n1.kol + n1.beginKol - (n1.rashodKol + n2.rashodKol);
}

void foldIntoSet2(LotStock& lot)
{
    StockSet& a = lot.n1;
    StockSet& b = lot.n2;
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
    lot.n2.ostatokKol = lot.n2.kol - lot.n2.rashodKol;
    reprice(lot);
}

void giveBack(LotStock& lot, double kol)
{
    foldIntoSet2(lot);
    lot.n2.rashodKol -= kol;
    lot.n2.ostatokKol += kol;
    reprice(lot);
}

LotStock readLotStockBy(const std::function<double(const QString&)>& number)
{
    LotStock lot;
    lot.price = number(QStringLiteral("Cena_Pokup"));
    for (const Column& c : kColumns) {
        lot.n1.*c.member = number(columnName(c, 1));
        lot.n2.*c.member = number(columnName(c, 2));
    }
    return lot;
}

void writeLotStock(store::View& karta, const LotStock& lot)
{
    for (const Column& c : kColumns) {
        karta.setValue(columnName(c, 1), lot.n1.*c.member);
        karta.setValue(columnName(c, 2), lot.n2.*c.member);
    }
    karta.setValue(QStringLiteral("Old"), false);
}

} // namespace lv::sales
