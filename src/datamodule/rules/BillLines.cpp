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

std::optional<Goods> readGoods(RuleContext& ctx, qint64 code)
{
    if (code <= 0) return std::nullopt;
    RecordByCode item(ctx.dm.store(), keys::Tovar::table, code);
    if (!item.found()) return std::nullopt;
    View& v = item.view;
    using keys::Tovar;
    return Goods{v.value(Tovar::Name),   v.value(Tovar::Kod),     v.value(Tovar::Kateg_Tovara), v.value(Tovar::NDS),
                 v.value(Tovar::Ed_Izm), v.value(Tovar::In_Pack), v.value(Tovar::Artikul)};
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

qint64 addBillLineFromCatalog(RuleContext& ctx, qint64 bill, qint64 goodsCode)
{
    if (bill <= 0 || !RecordByCode(ctx.dm.store(), keys::Zakaz::table, bill).found()) return 0;
    const std::optional<Goods> goods = readGoods(ctx, goodsCode);
    if (!goods) return 0;

    using keys::DetZakaz;
    qint64 line = 0;
    {
        Transaction tx(ctx.dm.store());
        // A view of its own, holding no record but the one it adds.
        View lines(ctx.dm.store(), DetZakaz::table.db, DetZakaz::table);
        lines.setIndexFieldNames(kCodeField.name());
        lines.setRange({-1}, {-1});
        lines.open();
        lines.append();
        lines.setValue(DetZakaz::Kod_Nakladnoi, bill);
        lines.setValue(DetZakaz::Name, goods->name);
        lines.setValue(DetZakaz::Kod_Tovar1, goods->kod);
        lines.setValue(DetZakaz::Kod_Kateg, goods->kateg);
        lines.setValue(DetZakaz::Nds, goods->nds);
        lines.setValue(DetZakaz::Ci, goods->unit);
        lines.setValue(DetZakaz::Orig_pak, goods->pack);
        lines.setValue(DetZakaz::Artikul, goods->artikul);
        if (ctx.windows.purchasePriceFromReceipt) takeLastPurchasePrice(ctx, lines);
        lines.post();
        line = lines.asInt(kCodeField);
        tx.commit();
    }
    // The bill's lines, while they show this bill, stand on the new line.
    View& shown = ctx.dm.view(DmView::DetZakaz);
    if (shown.isOpen() && shown.state() == ViewState::Browse) {
        shown.refresh();
        shown.locate(kCodeField, line);
    }
    return line;
}

int addSelectedBillLines(RuleContext& ctx, qint64 bill, const QList<qint64>& selectedGoodsCodes)
{
    int added = 0;
    for (qint64 code : selectedGoodsCodes)
        if (addBillLineFromCatalog(ctx, bill, code) != 0) ++added;
    return added;
}

} // namespace lv::store::rules
