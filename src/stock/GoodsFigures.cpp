#include "stock/GoodsFigures.h"

#include "store/Value.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

namespace lv::stock {

namespace {

using store::keys::Karta;

// Rows of "goods code, figure" of the stock lots; `figure` and `where` are
// SQL over the lot's columns.
QHash<qint64, double> perGoods(store::Store& store, const QString& figure, const QString& where)
{
    const store::TableInfo& t = store.table(Karta::table.db, Karta::table);
    auto st = store.engine().prepare(QStringLiteral("SELECT \"%1\", %2 FROM %3 %4 GROUP BY \"%1\"")
                                         .arg(QString(Karta::Kod_Tovar), figure, t.qualified(), where));
    QHash<qint64, double> out;
    while (st->step()) out.insert(store::toInt(st->column(0)), store::toDouble(st->column(1)));
    return out;
}

QString remainderOfLot()
{
    return QStringLiteral("(COALESCE(\"%1\", 0) + COALESCE(\"%2\", 0))")
        .arg(QString(Karta::Ostatok_Kol_SkladN1), QString(Karta::Ostatok_Kol_SkladN2));
}

} // namespace

QHash<qint64, double> highestLotPrices(store::Store& store)
{
    return perGoods(store, QStringLiteral("MAX(COALESCE(\"%1\", 0))").arg(QString(Karta::Cena_Prodag)), {});
}

QHash<qint64, double> positiveRemainders(store::Store& store)
{
    return perGoods(store, QStringLiteral("SUM(%1)").arg(remainderOfLot()),
                    QStringLiteral("WHERE %1 > 0").arg(remainderOfLot()));
}

std::unique_ptr<store::View> recordByCode(store::Store& store, store::TableKey table, qint64 code)
{
    auto v = std::make_unique<store::View>(store, table.db, table);
    v->setIndexFieldNames(QStringLiteral("Kod"));
    v->setRange({code}, {code});
    v->open();
    if (v->isEmpty()) return nullptr;
    return v;
}

} // namespace lv::stock
