#include "stock/CatalogueCleanUps.h"

#include "store/schema/Keys.h"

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

OperationResult fromCurrentItem(store::rules::RuleContext& ctx, platform::Progress* progress, const QString& label,
                                const std::function<bool(store::View&, int&)>& step)
{
    OperationResult r;
    store::View& goods = ctx.dm.view(QStringLiteral("Tovar"));
    int changed = 0;
    r.done = runAtomically(ctx, [&] {
        changed = 0;
        walk(goods, true, progress, label, [&](store::View& v) { return step(v, changed); });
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
        return false;
    });
}

OperationResult removeNamelessGoods(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    if (!ctx.checkModule(130)) return {};
    if (!confirm(ctx, QStringLiteral("Вы точно хотите Удалить товар без наименований?"))) return {};
    return fromCurrentItem(ctx, progress, QStringLiteral("Товар без наименования"), [&](store::View& v, int& changed) {
        if (!v.asString(Tovar::Name).isEmpty()) return false;
        removeCertificates(ctx.dm.store(), v.asInt(Tovar::Kod), 0);
        v.remove();   // leaves the view on the next item
        ++changed;
        return true;
    });
}

} // namespace lv::stock
