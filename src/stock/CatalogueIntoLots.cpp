/*
 * Copies catalogue values into stock lots and latinizes goods articles, with each change inside
 * one transaction. For lots, intoLots collects lot codes from the stock card view before changing
 * anything, then copyFromItem looks up each lot and its goods item by code and writes the item's
 * field only when the value differs. For articles, latinizeCurrent rewrites the current catalogue
 * record's Artikul through latinLookalikes, either for one record or for each record reached by
 * walkApart. Each operation reports in OperationResult whether the transaction completed and how
 * many records it actually changed.
 */
#include "stock/CatalogueIntoLots.h"

#include "stock/ArticleLetters.h"

#include "store/RecordByCode.h"
#include "store/StoredRow.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::stock {

using store::recordByCode;

namespace {

using store::keys::Karta;
using store::keys::Tovar;

store::View& lots(store::rules::RuleContext& ctx) { return ctx.dm.view(DmView::KartaOborot); }
store::View& catalogueView(store::rules::RuleContext& ctx) { return ctx.dm.view(DmView::Tovar); }

// Copies the item's `from` into the lot's `to`; true when the lot changed.
bool copyFromItem(store::rules::RuleContext& ctx, qint64 lotCode, store::FieldKey from, store::FieldKey to)
{
    // The lot is fetched by code instead of through the shared view, because the view is not moved
    // while codes are processed.
    auto lot = recordByCode(ctx.dm.store(), Karta::table, lotCode);
    if (!lot) return false;
    const store::StoredRow item(ctx.dm.store(), Tovar::table.db, Tovar::table, lot->asInt(Karta::Kod_Tovar));
    if (!item.found()) return false;
    const QVariant value = item.value(from);
    // Both values are compared as text so that an equal value is neither rewritten nor counted.
    // For example, a lot already holding category 5 when its item also has 5 returns false.
    if (lot->value(to).toString() == value.toString()) return false;
    storeRecord(*lot, [&](store::View& v) { v.setValue(to, value); });
    return true;
}

// The codes of the lots to change, read before any is changed: a new
// category moves a lot within the stock card view's order, and a walk that
// changed as it went would pass some lots twice and others never.
QList<qint64> lotCodes(store::View& v, bool all)
{
    QList<qint64> codes;
    // Only the current lot is handled, so the view's cursor is not moved.
    if (!all) return {v.asInt(Karta::Kod)};
    for (v.first(); !v.eof(); v.next()) codes << v.asInt(Karta::Kod);
    return codes;
}

OperationResult intoLots(store::rules::RuleContext& ctx, store::FieldKey from, store::FieldKey to, bool all,
                         platform::Progress* progress, const QString& label)
{
    OperationResult r;
    store::View& v = lots(ctx);
    // An empty lot view returns the default result, with no transaction started.
    if (v.isEmpty()) return r;
    const QList<qint64> codes = lotCodes(v, all);
    const qint64 standing = v.asInt(Karta::Kod);
    int changed = 0;
    r.done = atomically(ctx, [&] {
        // The count is reset inside the body so it counts only the changes made in this run of it.
        changed = 0;
        if (progress) progress->setLabel(label);
        for (qsizetype i = 0; i < codes.size(); ++i) {
            if (copyFromItem(ctx, codes[i], from, to)) ++changed;
            // The percentage is scaled by the number of codes: after the 3rd of 4 lots it reads
            // 75, and after the last it reads 100.
            if (progress) progress->setValue(int((i + 1) * 100 / codes.size()));
        }
    });
    // A transaction that did not complete reports zero changes, even though some lots were counted
    // before it failed.
    r.changed = r.done ? changed : 0;
    // The view is refreshed to show the new values and then placed on the lot whose code
    // `standing` holds.
    v.refresh();
    v.locate(QString(Karta::Kod), standing);
    return r;
}

bool latinizeCurrent(store::View& goods)
{
    const QString now = goods.asString(Tovar::Artikul);
    const QString next = latinLookalikes(now);
    // An article with none of the lookalike letters comes back unchanged, so nothing is stored and
    // the call returns false. "АВ12" becomes "AB12" and is stored.
    if (next == now) return false;
    storeRecord(goods, [&](store::View& v) { v.setValue(Tovar::Artikul, next); });
    return true;
}

} // namespace

OperationResult categoryIntoLot(store::rules::RuleContext& ctx)
{
    if (!ctx.checkModule(127)) return {};
    return intoLots(ctx, Tovar::Kateg_Tovara, Karta::Kod_Kategorii, false, nullptr, {});
}

OperationResult categoriesIntoLots(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    if (!ctx.checkModule(128)) return {};
    return intoLots(ctx, Tovar::Kateg_Tovara, Karta::Kod_Kategorii, true, progress, QStringLiteral("Категории в остатки"));
}

OperationResult latinArticle(store::rules::RuleContext& ctx)
{
    OperationResult r;
    store::View& goods = catalogueView(ctx);
    // An empty catalogue view returns the default result, with nothing asked and nothing changed.
    if (goods.isEmpty()) return r;
    bool changed = false;
    r.done = atomically(ctx, [&] { changed = latinizeCurrent(goods); });
    // A single record is counted as 1 only when the transaction completed and the article really
    // changed.
    r.changed = r.done && changed ? 1 : 0;
    return r;
}

OperationResult latinArticles(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    // Declining the question returns a result with done false and nothing changed.
    if (!confirm(ctx, QStringLiteral("Все записи преобразовать в поле Artikul русские буквы в английские?"))) return r;
    int changed = 0;
    r.done = atomically(ctx, [&] {
        changed = 0;
        walkApart(catalogueView(ctx), progress, QStringLiteral("Артикулы"), [&](store::View& v) {
            if (latinizeCurrent(v)) ++changed;
        });
    });
    r.changed = r.done ? changed : 0;
    return r;
}

OperationResult articlesIntoLots(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    // This operation asks for confirmation but checks no module right, unlike the two category
    // operations.
    if (!confirm(ctx, QStringLiteral("Синхронизировать преобразование русских букв в английские в поле Artikul с остатками?")))
        return {};
    return intoLots(ctx, Tovar::Artikul, Karta::Artikul, true, progress, QStringLiteral("Артикулы в остатки"));
}

} // namespace lv::stock
