#include "stock/PriceByRate.h"

#include "platform/Money.h"
#include "store/schema/Keys.h"

#include <cmath>

using lv::store::DmView;


namespace lv::stock {

namespace {

using store::keys::Tovar;

constexpr store::FieldKey kLevels[] = {Tovar::Cena1, Tovar::Cena2, Tovar::Cena3, Tovar::Cena4, Tovar::Cena5,
                                       Tovar::Cena6, Tovar::Cena7, Tovar::Cena8, Tovar::Cena9, Tovar::Cena10};

// Sets levels 1 … `levels` from `base`; true when any of them changed.
bool setLevels(store::View& goods, const RateAndPercents& by, double base, int levels)
{
    bool changed = false;
    for (int k = 0; k < levels && !changed; ++k)
        changed = goods.asDouble(kLevels[k]) != priceAt(by.rate, base, by.percents[size_t(k)]);
    if (!changed) return false;
    storeRecord(goods, [&](store::View& v) {
        for (int k = 0; k < levels; ++k) v.setValue(kLevels[k], priceAt(by.rate, base, by.percents[size_t(k)]));
    });
    return true;
}

// The ten levels of every item from `Cena11`, written only where one of
// them changes. Reads Cena11 then the levels; writes the levels.
class RateRewrite {
public:
    RateRewrite(store::Store& store, const RateAndPercents& by)
        : m_update(store, store.table(Tovar::table.db, Tovar::table), fields(true), fields(false)), m_by(by)
    {
        m_prices.reserve(10);
    }
    store::RecordUpdate& update() { return m_update; }

    // Counts the item in `counted` as changed or skipped.
    void operator()(store::RecordUpdate& item, OperationResult& counted)
    {
        const double base = item.asDouble(0);
        if (base == 0) {
            ++counted.skipped;
            return;
        }
        bool changed = false;
        m_prices.clear();
        for (int k = 0; k < 10; ++k) {
            const double price = priceAt(m_by.rate, base, m_by.percents[size_t(k)]);
            changed = changed || item.asDouble(k + 1) != price;
            m_prices << price;
        }
        if (!changed) return;
        item.write(m_prices);
        ++counted.changed;
    }

private:
    static QStringList fields(bool withBase)
    {
        QStringList out;
        if (withBase) out << Tovar::Cena11.name();
        for (store::FieldKey f : kLevels) out << f.name();
        return out;
    }

    store::RecordUpdate m_update;
    const RateAndPercents& m_by;
    QVariantList m_prices;
};

} // namespace

double priceAt(double rate, double base, int percent)
{
    const double value = rate * base / 100 * percent;
    // The money rounding reads the value's decimal text (15 significant
    // digits), which costs more than the rest of a recalculation. Below 10^7
    // that text differs from the value by under 10^-6 of a kopeck, so a value
    // further than 10^-5 of a kopeck from a half kopeck rounds the same way
    // on the double itself; n / 100 is then the double nearest to n kopecks,
    // as the rounding's result is. Values near a half keep the full rule.
    const double kopecks = std::fabs(value) * 100;
    if (value != 0 && kopecks < 1e9) {
        const double whole = std::floor(kopecks);
        const double rest = kopecks - whole;
        if (std::fabs(rest - 0.5) > 1e-5) {
            const double rounded = (rest > 0.5 ? whole + 1 : whole) / 100;
            return value < 0 ? -rounded : rounded;
        }
    }
    return platform::roundMoney(value);
}

std::optional<double> rateFromText(const QString& text)
{
    bool ok = false;
    const double rate = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return std::nullopt;
    return rate;
}

OperationResult recalculateByRate(store::rules::RuleContext& ctx, const RateAndPercents& by, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(122)) return r;
    if (!confirm(ctx, QStringLiteral("Пересчитать цены по курсу и по % по всему складу?"))) return r;
    store::View& goods = ctx.dm.view(DmView::Tovar);
    OperationResult counted;
    r.done = atomically(ctx, [&] {
        counted = {};
        RateRewrite rewrite(ctx.dm.store(), by);
        rewriteApart(goods, rewrite.update(), progress, QStringLiteral("Пересчет цен по курсу"),
                     [&](store::RecordUpdate& item) { rewrite(item, counted); });
    });
    if (!r.done) return r;
    r.changed = counted.changed;
    r.skipped = counted.skipped;
    QString text = QStringLiteral("Цены пересчитаны. Изменено товаров: %1.").arg(r.changed);
    if (r.skipped > 0)
        text += QStringLiteral("\rПропущено товаров без цены в валюте: %1 (их цены не изменены).").arg(r.skipped);
    ctx.prompt.inform(QStringLiteral("Сообщение"), text);
    return r;
}

OperationResult recalculateItemFromCena4(store::rules::RuleContext& ctx, const RateAndPercents& by)
{
    OperationResult r;
    store::View& goods = ctx.dm.view(DmView::Tovar);
    if (goods.isEmpty()) return r;
    bool changed = false;
    r.done = atomically(ctx, [&] { changed = setLevels(goods, by, goods.asDouble(Tovar::Cena4), 3); });
    r.changed = r.done && changed ? 1 : 0;
    return r;
}

} // namespace lv::stock
