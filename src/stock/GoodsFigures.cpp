/*
 * Reads per-goods figures over the stock lot table in single grouped queries. perGoods groups lot
 * rows by goods code and keeps the first figure of each group.
 */
#include "stock/GoodsFigures.h"

#include "store/Value.h"
#include "store/Figures.h"
#include "store/schema/Keys.h"

namespace lv::stock {

namespace {

using store::keys::Karta;

// Goods code → `figure` over the goods' stock lots that meet `where`.
QHash<qint64, double> perGoods(store::Store& store, const store::Figure& figure, std::vector<store::SqlCondition> where = {})
{
    QHash<qint64, double> out;
    for (const store::FigureRow& r : store::readFigures(store, {Karta::table.db, Karta::table, {figure}, std::move(where), {Karta::Kod_Tovar}}))
        out.insert(store::toInt(r.group.front()), r.values.front());
    return out;
}

const QStringList kRemainderOfLot{Karta::Ostatok_Kol_SkladN1.name(), Karta::Ostatok_Kol_SkladN2.name()};

} // namespace

QHash<qint64, double> highestLotPrices(store::Store& store)
{
    return perGoods(store, {store::Figure::Of::Max, {Karta::Cena_Prodag}});
}

QHash<qint64, double> positiveRemainders(store::Store& store)
{
    // Both remainder fields are summed per goods over only the lots the sumAboveZero condition
    // keeps; goods with no such lot get no entry.
    return perGoods(store, {store::Figure::Of::Sum, kRemainderOfLot}, {store::where::sumAboveZero(kRemainderOfLot)});
}

} // namespace lv::stock
