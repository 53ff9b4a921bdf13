#include "datamodule/rules/BillLines.h"

#include "config/Settings.h"
#include "store/RecordByCode.h"
#include "store/Transaction.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"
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
    using keys::Tovar;
    return Goods{v.value(Tovar::Name),   v.value(Tovar::Kod),     v.value(Tovar::Kateg_Tovara), v.value(Tovar::NDS),
                 v.value(Tovar::Ed_Izm), v.value(Tovar::In_Pack), v.value(Tovar::Artikul)};
}

std::optional<Goods> sourceGoods(RuleContext& ctx)
{
    if (!ctx.settings.checked(QStringLiteral("CheckBoxMultiSelectDetZakaz")))
        return readGoods(ctx.dm.view(DmView::Tovar));
    // The catalogue grid's current row, read without moving the Tovar view.
    const qint64 code = ctx.windows.catalogue.gridGoods;
    if (code == 0) return std::nullopt;
    store::RecordByCode row(ctx.dm.store(), keys::Tovar::table, code);
    if (!row.found()) return std::nullopt;
    return readGoods(row.view);
}

void takeLastPurchasePrice(RuleContext& ctx, View& line)
{
    Query q(ctx.dm.store(), Db::RedoRazuSpider, QString::fromUtf8(kLastPurchasePriceQuery));
    using keys::DetZakaz;
    q.setParam(QStringLiteral("Kod_Kategorii_"), line.asInt(DetZakaz::Kod_Kateg));
    q.setParam(QStringLiteral("Kod_Tovar_"), line.asInt(DetZakaz::Kod_Tovar1));
    q.setParam(QStringLiteral("Orig_pak_"), line.asDouble(DetZakaz::Orig_pak));
    q.setParam(QStringLiteral("Ci_"), line.asString(DetZakaz::Ci));
    q.open();
    if (!q.isEmpty()) {
        q.first();
        line.setValue(DetZakaz::CenaSkid, q.value(QStringLiteral("Rashod_Sum_SkladN1")));
    }
    q.close();
}

} // namespace

bool addBillLineFromCatalog(RuleContext& ctx)
{
    View& bill = ctx.dm.view(DmView::Zakaz);
    View& lines = ctx.dm.view(DmView::DetZakaz);
    if (!bill.isOpen() || bill.isEmpty() || !lines.isOpen()) return false;
    const std::optional<Goods> goods = sourceGoods(ctx);
    if (!goods) return false;

    Transaction tx(ctx.dm.store());
    lines.insert();
    try {
        using keys::DetZakaz;
        lines.setValue(DetZakaz::Name, goods->name);
        lines.setValue(DetZakaz::Kod_Tovar1, goods->kod);
        lines.setValue(DetZakaz::Kod_Kateg, goods->kateg);
        lines.setValue(DetZakaz::Nds, goods->nds);
        lines.setValue(DetZakaz::Ci, goods->unit);
        lines.setValue(DetZakaz::Orig_pak, goods->pack);
        lines.setValue(DetZakaz::Artikul, goods->artikul);
        if (ctx.windows.purchasePriceFromReceipt) takeLastPurchasePrice(ctx, lines);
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
        ctx.windows.catalogue.gridGoods = code;
        if (addBillLineFromCatalog(ctx)) ++added;
    }
    return added;
}

} // namespace lv::store::rules
