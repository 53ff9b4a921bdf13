/*
 * Adds and removes rows of SOSTAV that link the goods item the Tovar view stands on to the
 * characteristic the S_SOSTAV view stands on. Both functions first check the views they need
 * through current(). Adding refuses an item code of zero or less and a pair already stored,
 * appends the row with quantity 1 and flag true, and on a refused post cancels it and shows the
 * error. Removing asks yes or no before deleting the current SOSTAV row.
 */
#include "stock/GoodsTraits.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/StockKeys.h"

using lv::store::DmView;

namespace lv::stock {

namespace {

using Row = keys::GoodsTrait;
const QString kCaption = QStringLiteral("Сообщение");

// Null when the view is closed or has no records, so callers treat both cases as "no current
// record".
store::View* current(RuleContext& ctx, DmView key)
{
    store::View& v = ctx.dm.view(key);
    return v.isOpen() && !v.isEmpty() ? &v : nullptr;
}

} // namespace

bool addCurrentTrait(RuleContext& ctx)
{
    store::View* goods = current(ctx, DmView::Tovar);
    store::View* trait = current(ctx, DmView::S_SOSTAV);
    store::View* rows = &ctx.dm.view(DmView::SOSTAV);
    if (!goods || !trait || !rows->isOpen()) return false;
    const qint64 item = goods->asInt(keys::Goods::Kod);
    const qint64 code = trait->asInt(keys::Trait::Kod);
    // Looking up both key fields together keeps an item from holding the same characteristic
    // twice.
    if (item <= 0 || rows->locate(QStringList{Row::Kod_Tovara.name(), Row::Kod_Sostav.name()}, QVariantList{item, code})) return false;
    rows->append();
    rows->setValue(Row::Kod_Tovara, item);
    rows->setValue(Row::Kod_Sostav, code);
    rows->setValue(Row::Kol, 1);
    rows->setValue(Row::YN, true);
    try {
        rows->post();
        return true;
    } catch (const std::exception& e) {
        // Dropping the appended row keeps the view from staying in insert state after the failure.
        rows->cancel();
        // A platform::Error gives its own message; any other exception falls back to what(), read
        // in the local 8-bit encoding.
        const auto* pe = dynamic_cast<const platform::Error*>(&e);
        ctx.prompt.error(kCaption, pe ? pe->message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool removeCurrentTrait(RuleContext& ctx)
{
    store::View* rows = current(ctx, DmView::SOSTAV);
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
