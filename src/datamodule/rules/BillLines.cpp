#include "datamodule/rules/BillLines.h"

#include "config/Settings.h"
#include "store/Transaction.h"
#include "store/query/Query.h"
#include "datamodule/rules/RuleContext.h"

#include <optional>

namespace lv::store::rules {

namespace {

// The fields a bill line takes from a goods item, in TOVAR terms.
struct Goods {
    QVariant name, kod, kateg, nds, unit, pack, artikul;
};

std::optional<Goods> readGoods(View& v)
{
    if (!v.isOpen() || v.isEmpty()) return std::nullopt;
    return Goods{v.value(QStringLiteral("Name")),    v.value(QStringLiteral("Kod")),
                 v.value(QStringLiteral("Kateg_Tovara")), v.value(QStringLiteral("NDS")),
                 v.value(QStringLiteral("Ed_Izm")),  v.value(QStringLiteral("In_Pack")),
                 v.value(QStringLiteral("Artikul"))};
}

std::optional<Goods> sourceGoods(RuleContext& ctx)
{
    if (!ctx.settings.checked(QStringLiteral("CheckBoxMultiSelectDetZakaz")))
        return readGoods(ctx.dm.view(QStringLiteral("Tovar")));
    // The catalogue grid's current row, read without moving the Tovar view.
    if (!ctx.switches.contains(sw::CatalogGridKod)) return std::nullopt;
    View row(ctx.dm.store(), Db::Basa, QStringLiteral("TOVAR"));
    row.open();
    if (!row.locate(QStringLiteral("Kod"), ctx.switches.value(sw::CatalogGridKod))) return std::nullopt;
    return readGoods(row);
}

void takeLastPurchasePrice(RuleContext& ctx, View& line)
{
    Query q(ctx.dm.store(), Db::RedoRazuSpider, QString::fromUtf8(kLastPurchasePriceQuery));
    q.setParam(QStringLiteral("Kod_Kategorii_"), line.asInt(QStringLiteral("Kod_Kateg")));
    q.setParam(QStringLiteral("Kod_Tovar_"), line.asInt(QStringLiteral("Kod_Tovar1")));
    q.setParam(QStringLiteral("Orig_pak_"), line.asDouble(QStringLiteral("Orig_pak")));
    q.setParam(QStringLiteral("Ci_"), line.asString(QStringLiteral("Ci")));
    q.open();
    if (!q.isEmpty()) {
        q.first();
        line.setValue(QStringLiteral("CenaSkid"), q.value(QStringLiteral("Rashod_Sum_SkladN1")));
    }
    q.close();
}

} // namespace

bool addBillLineFromCatalog(RuleContext& ctx)
{
    View& bill = ctx.dm.view(QStringLiteral("Zakaz"));
    View& lines = ctx.dm.view(QStringLiteral("DetZakaz"));
    if (!bill.isOpen() || bill.isEmpty() || !lines.isOpen()) return false;
    const std::optional<Goods> goods = sourceGoods(ctx);
    if (!goods) return false;

    Transaction tx(ctx.dm.store());
    lines.insert();
    try {
        lines.setValue(QStringLiteral("Name"), goods->name);
        lines.setValue(QStringLiteral("Kod_Tovar1"), goods->kod);
        lines.setValue(QStringLiteral("Kod_Kateg"), goods->kateg);
        lines.setValue(QStringLiteral("Nds"), goods->nds);
        lines.setValue(QStringLiteral("Ci"), goods->unit);
        lines.setValue(QStringLiteral("Orig_pak"), goods->pack);
        lines.setValue(QStringLiteral("Artikul"), goods->artikul);
        if (ctx.switches.flag(sw::ZakupFromDetail)) takeLastPurchasePrice(ctx, lines);
        lines.post();
    } catch (...) {
        if (lines.state() != ViewState::Browse) lines.cancel();
        throw;
    }
    tx.commit();
    return true;
}

int addSelectedBillLines(RuleContext& ctx, const QList<qint64>& selectedGoodsCodes)
{
    int added = 0;
    for (qint64 code : selectedGoodsCodes) {
        ctx.switches.set(sw::CatalogGridKod, code);
        if (addBillLineFromCatalog(ctx)) ++added;
    }
    return added;
}

} // namespace lv::store::rules
