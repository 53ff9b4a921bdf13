#include "stock/CatalogueCleanUps.h"

#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::stock {

namespace {

using store::keys::Sertif;
using store::keys::Tovar;

// Deletes the certificates of goods `code` but the last `keep`; returns how
// many it deleted.
int removeCertificates(store::Store& store, qint64 code, int keep)
{
    store::View v(store, Sertif::table.db, Sertif::table);
    v.setIndexFieldNames(QStringLiteral("%1;%2").arg(QString(Sertif::Kod_Tovar), QString(Sertif::Kod)));
    v.setRange({code}, {code});
    v.open();
    int removed = 0;
    while (v.recordCount() > keep) {
        v.first();
        v.remove();
        ++removed;
    }
    return removed;
}

// Runs `step` on each item from the current one to the end of the catalogue
// view, in one transaction. The items are listed first and each is changed
// on a view of its own: deleting an item then neither moves the shared view
// nor skips the item after it.
OperationResult fromCurrentItem(store::rules::RuleContext& ctx, platform::Progress* progress, const QString& label,
                                const std::function<void(store::View&, int&)>& step)
{
    OperationResult r;
    store::View& goods = ctx.dm.view(DmView::Tovar);
    int changed = 0;
    r.done = atomically(ctx, [&] {
        changed = 0;
        walkApartFromCurrent(goods, progress, label, [&](store::View& v) { step(v, changed); });
    });
    r.changed = r.done ? changed : 0;
    return r;
}

} // namespace

OperationResult keepLastCertificates(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    if (!ctx.checkModule(129)) return {};
    if (!confirm(ctx, QStringLiteral("Вы точно хотите Удалить сертификаты в товаре, кроме последнего?"))) return {};
    return fromCurrentItem(ctx, progress, QStringLiteral("Сертификаты товара"), [&](store::View& v, int& changed) {
        changed += removeCertificates(ctx.dm.store(), v.asInt(Tovar::Kod), 1);
    });
}

OperationResult removeNamelessGoods(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    if (!ctx.checkModule(130)) return {};
    if (!confirm(ctx, QStringLiteral("Вы точно хотите Удалить товар без наименований?"))) return {};
    return fromCurrentItem(ctx, progress, QStringLiteral("Товар без наименования"), [&](store::View& v, int& changed) {
        if (!v.asString(Tovar::Name).isEmpty()) return;
        removeCertificates(ctx.dm.store(), v.asInt(Tovar::Kod), 0);
        v.remove();
        ++changed;
    });
}

} // namespace lv::stock
