#include "stock/GoodsTraits.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/StockKeys.h"
#include "store/RecordByCode.h"
#include "platform/Prompt.h"

using lv::store::DmView;

namespace lv::stock {

namespace {

using Row = keys::GoodsTrait;

void showFailure(RuleContext& ctx, const std::exception& e)
{
    const auto* pe = dynamic_cast<const platform::Error*>(&e);
    ctx.prompt.error(platform::kMessageCaption, pe ? pe->message() : QString::fromLocal8Bit(e.what()));
}

// The item's list of characteristics shows the change.
void showChange(RuleContext& ctx)
{
    store::View& shown = ctx.dm.view(DmView::SOSTAV);
    if (shown.isOpen() && shown.state() == store::ViewState::Browse) shown.refresh();
}

} // namespace

bool addTrait(RuleContext& ctx, qint64 goods, qint64 trait)
{
    store::Store& s = ctx.dm.store();
    if (goods <= 0 || trait <= 0) return false;
    if (!store::RecordByCode(s, keys::Goods::table, goods).found() || !store::RecordByCode(s, keys::Trait::table, trait).found())
        return false;
    try {
        store::RecordByCode rows(s, Row::table, Row::Kod_Tovara, goods);
        for (rows.view.first(); !rows.view.eof(); rows.view.next())
            if (rows.view.asInt(Row::Kod_Sostav) == trait) return false;
        store::View& r = rows.view;
        r.append();
        r.setValue(Row::Kod_Tovara, goods);
        r.setValue(Row::Kod_Sostav, trait);
        r.setValue(Row::Kol, 1);
        r.setValue(Row::YN, true);
        r.post();
    } catch (const std::exception& e) {
        showFailure(ctx, e);
        return false;
    }
    showChange(ctx);
    return true;
}

bool removeTrait(RuleContext& ctx, qint64 row)
{
    if (row <= 0) return false;
    store::RecordByCode stored(ctx.dm.store(), Row::table, row);
    if (!stored.found()) return false;
    if (!ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QString::fromUtf8(kRemoveTraitQuestion))) return false;
    try {
        stored.view.remove();
    } catch (const std::exception& e) {
        showFailure(ctx, e);
        return false;
    }
    showChange(ctx);
    return true;
}

} // namespace lv::stock
