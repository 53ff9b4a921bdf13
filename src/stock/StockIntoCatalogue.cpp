/*
 * Copies figures gathered from the stock lots into the shared catalogue. highestLotPrices gives
 * each goods code's highest sale price, for Cena1. positiveRemainders gives each code's remainder,
 * for KolPut. Both maps are built before the transaction. The writes inside atomically go through
 * storeIfDiffers or a RecordUpdate that skip equal values, so the changed count is only records
 * actually rewritten.
 */
#include "stock/StockIntoCatalogue.h"

#include "stock/GoodsFigures.h"
#include "store/RecordByCode.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::stock {

using store::recordByCode;

namespace {

using store::keys::Tovar;
using store::toInt;

store::View& catalogue(store::rules::RuleContext& ctx) { return ctx.dm.view(DmView::Tovar); }

// Stores `value` in `field` of the item the view stands on when it differs.
bool storeIfDiffers(store::View& item, store::FieldKey field, double value)
{
    // Exact comparison: an equal value costs no write and is not counted as a change.
    if (item.asDouble(field) == value) return false;
    storeRecord(item, [&](store::View& v) { v.setValue(field, value); });
    return true;
}

qint64 currentCode(store::View& goods) { return goods.isEmpty() ? 0 : goods.asInt(Tovar::Kod); }

} // namespace

OperationResult priceFromStock(store::rules::RuleContext& ctx)
{
    OperationResult r;
    if (!ctx.checkModule(123)) return r;
    store::View& goods = catalogue(ctx);
    const qint64 code = currentCode(goods);
    // An empty view (code 0) or a non-positive code ends here with done false and nothing written.
    if (code <= 0) return r;
    const QHash<qint64, double> highest = highestLotPrices(ctx.dm.store());
    bool changed = false;
    r.done = atomically(ctx, [&] {
        // An item without lots is absent from the map; it keeps its Cena1 and the result counts no
        // change.
        if (highest.contains(code)) changed = storeIfDiffers(goods, Tovar::Cena1, highest.value(code));
    });
    r.changed = r.done && changed ? 1 : 0;
    return r;
}

OperationResult allPricesFromStock(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(124)) return r;
    // Only the lot codes are walked below; the current item is only a precondition here.
    if (currentCode(catalogue(ctx)) <= 0) return r;
    const QHash<qint64, double> highest = highestLotPrices(ctx.dm.store());
    int changed = 0;
    r.done = atomically(ctx, [&] {
        changed = 0;
        if (progress) progress->setLabel(QStringLiteral("Цены из остатков"));
        int done = 0;
        for (auto it = highest.cbegin(); it != highest.cend(); ++it) {
            // A code of the lots that the catalogue does not hold changes nothing.
            if (auto item = recordByCode(ctx.dm.store(), Tovar::table, it.key()))
                if (storeIfDiffers(*item, Tovar::Cena1, it.value())) ++changed;
            // Percent of lot codes handled: 4 codes give 25, 50, 75 and 100. The body runs only
            // for a non-empty map, so the division never sees size 0.
            if (progress) progress->setValue(++done * 100 / int(highest.size()));
        }
    });
    r.changed = r.done ? changed : 0;
    // The writes went through recordByCode rather than the catalogue view, so the view is reread
    // to show them.
    if (r.done) catalogue(ctx).refresh();
    return r;
}

OperationResult balanceOfItem(store::rules::RuleContext& ctx)
{
    OperationResult r;
    if (!ctx.checkModule(121)) return r;
    store::View& goods = catalogue(ctx);
    if (goods.isEmpty()) return r;
    // An item with no positive-remainder lot gets 0.
    const double remainder = positiveRemainders(ctx.dm.store()).value(goods.asInt(Tovar::Kod), 0);
    bool changed = false;
    r.done = atomically(ctx, [&] { changed = storeIfDiffers(goods, Tovar::KolPut, remainder); });
    r.changed = r.done && changed ? 1 : 0;
    return r;
}

OperationResult balanceOfGroup(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(121)) return r;
    if (!confirm(ctx, QStringLiteral("Проверить количество товара по всему складу?"))) return r;
    const QHash<qint64, double> remainders = positiveRemainders(ctx.dm.store());
    int changed = 0;
    r.done = atomically(ctx, [&] {
        changed = 0;
        store::Store& store = ctx.dm.store();
        // Reads the code and the balance; writes the balance.
        store::RecordUpdate balance(store, store.table(Tovar::table.db, Tovar::table), {Tovar::Kod, Tovar::KolPut},
                                    {Tovar::KolPut});
        // One value list is reused for every write; its single slot matches KolPut, the single
        // written field.
        QVariantList value{0.0};
        rewriteApart(catalogue(ctx), balance, progress, QStringLiteral("Остатки товара"), [&](store::RecordUpdate& item) {
            // Value 0 is the item's Kod and value 1 its KolPut, in the order of the read fields
            // given to RecordUpdate.
            const double remainder = remainders.value(toInt(item.value(0)), 0);
            if (item.asDouble(1) == remainder) return;
            value[0] = remainder;
            item.write(value);
            ++changed;
        });
    });
    r.changed = r.done ? changed : 0;
    return r;
}

} // namespace lv::stock
