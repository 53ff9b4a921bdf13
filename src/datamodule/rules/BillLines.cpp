#include "datamodule/rules/BillLines.h"

#include "config/Settings.h"
#include "store/RecordByCode.h"
#include "store/RecordInsert.h"
#include "store/Value.h"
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

// The purchase price of the latest receipt of the goods item in the same
// category, package and unit; empty when it was never received.
QVariant lastPurchasePrice(RuleContext& ctx, const Goods& goods)
{
    Query q(ctx.dm.store(), Db::RedoRazuSpider, QString::fromUtf8(kLastPurchasePriceQuery));
    q.setParam(QStringLiteral("Kod_Kategorii_"), toInt(goods.kateg));
    q.setParam(QStringLiteral("Kod_Tovar_"), toInt(goods.kod));
    q.setParam(QStringLiteral("Orig_pak_"), toDouble(goods.pack));
    q.setParam(QStringLiteral("Ci_"), toText(goods.unit));
    q.open();
    QVariant price;
    if (!q.isEmpty()) {
        q.first();
        price = q.value(QStringLiteral("Rashod_Sum_SkladN1"));
    }
    q.close();
    return price;
}

} // namespace

qint64 addBillLineFromCatalog(RuleContext& ctx, qint64 bill, qint64 goodsCode)
{
    if (bill <= 0 || !RecordByCode(ctx.dm.store(), keys::Zakaz::table, bill).found()) return 0;
    const std::optional<Goods> goods = readGoods(ctx, goodsCode);
    if (!goods) return 0;

    using keys::DetZakaz;
    Store& s = ctx.dm.store();
    RecordInsert line(s, s.table(DetZakaz::table.db, DetZakaz::table));
    line.set(DetZakaz::Kod_Nakladnoi, bill);
    line.set(DetZakaz::Name, goods->name);
    line.set(DetZakaz::Kod_Tovar1, goods->kod);
    line.set(DetZakaz::Kod_Kateg, goods->kateg);
    line.set(DetZakaz::Nds, goods->nds);
    line.set(DetZakaz::Ci, goods->unit);
    line.set(DetZakaz::Orig_pak, goods->pack);
    line.set(DetZakaz::Artikul, goods->artikul);
    if (ctx.windows.purchasePriceFromReceipt) line.set(DetZakaz::CenaSkid, lastPurchasePrice(ctx, *goods));
    const qint64 code = line.insert();   // one record, committed on its own or with the caller's transaction
    // The bill's lines, while they show this bill, stand on the new line.
    View& shown = ctx.dm.view(DmView::DetZakaz);
    if (shown.isOpen() && shown.state() == ViewState::Browse) {
        shown.refresh();
        shown.locate(kCodeField, code);
    }
    return code;
}

int addSelectedBillLines(RuleContext& ctx, qint64 bill, const QList<qint64>& selectedGoodsCodes)
{
    int added = 0;
    for (qint64 code : selectedGoodsCodes)
        if (addBillLineFromCatalog(ctx, bill, code) != 0) ++added;
    return added;
}

} // namespace lv::store::rules
