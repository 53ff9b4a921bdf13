#include "stock/GoodsTraits.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/StockKeys.h"

namespace lv::stock {

namespace {

using Row = keys::GoodsTrait;
const QString kCaption = QStringLiteral("Сообщение");

store::View* current(RuleContext& ctx, const char* name)
{
    store::View* v = ctx.dm.find(QString::fromUtf8(name));
    return v && v->isOpen() && !v->isEmpty() ? v : nullptr;
}

} // namespace

bool addCurrentTrait(RuleContext& ctx)
{
    store::View* goods = current(ctx, "Tovar");
    store::View* trait = current(ctx, "S_SOSTAV");
    store::View* rows = ctx.dm.find(QStringLiteral("SOSTAV"));
    if (!goods || !trait || !rows || !rows->isOpen()) return false;
    const qint64 item = goods->asInt(keys::Goods::Kod);
    const qint64 code = trait->asInt(keys::Trait::Kod);
    if (item <= 0 || rows->locate(QStringList{Row::Kod_Tovara, Row::Kod_Sostav}, QVariantList{item, code})) return false;
    rows->append();
    rows->setValue(Row::Kod_Tovara, item);
    rows->setValue(Row::Kod_Sostav, code);
    rows->setValue(Row::Kol, 1);
    rows->setValue(Row::YN, true);
    try {
        rows->post();
        return true;
    } catch (const std::exception& e) {
        rows->cancel();
        const auto* pe = dynamic_cast<const platform::Error*>(&e);
        ctx.prompt.error(kCaption, pe ? pe->message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool removeCurrentTrait(RuleContext& ctx)
{
    store::View* rows = current(ctx, "SOSTAV");
    if (!rows) return false;
    if (!ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QString::fromUtf8(kRemoveTraitQuestion))) return false;
    try {
        rows->remove();
        return true;
    } catch (const std::exception& e) {
        const auto* pe = dynamic_cast<const platform::Error*>(&e);
        ctx.prompt.error(kCaption, pe ? pe->message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace lv::stock
