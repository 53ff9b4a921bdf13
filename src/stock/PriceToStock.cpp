/*
 * Reprices the stock lots of one goods code, or of every catalogue item, to the item's Cena1.
 * revalueLots walks the lots of a code. For each lot whose rounded sale price differs, writeChange
 * first appends a KPLUS or KMINUS record, then the new price is stored. Both operations check
 * their right, read code and price from the catalogue, and run revalueLots inside atomically. They
 * report counts only for a completed transaction.
 */
#include "stock/PriceToStock.h"

#include "platform/Money.h"
#include "platform/Clock.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <QTime>

using lv::store::DmView;

namespace lv::stock {

namespace {

using store::keys::Karta;
using store::keys::Tovar;

const QString kBadParameters = QStringLiteral("Проверь внимательно параметры переоценки: код, цену, включи фильтр!");

// Rounds to 4 decimals, so stored prices that differ only past the fourth decimal compare equal
// before a lot is judged changed.
double money4(double v) { return platform::roundDecimal(v, 4); }

// A markup or markdown record of the lot the view stands on; KPLUS and
// KMINUS name their fields alike.
template <class Change>
void writeChange(store::Store& s, store::View& lot, double price)
{
    // Rounded the same way as in revalueLots, so the record's CenaOld is the value that was
    // compared against the new price.
    const double old = money4(lot.asDouble(Karta::Cena_Prodag));
    const double kol = lot.asDouble(Karta::Ostatok_Kol_SkladN1) + lot.asDouble(Karta::Ostatok_Kol_SkladN2);
    store::View r(s, Change::table.db, Change::table);
    r.setIndexFieldNames(Change::Kod);
    // The view is limited to key -1 and opened only to take the append below.
    r.setRange({-1}, {-1});
    r.open();
    r.append();
    r.setValue(Change::Data, platform::Clock::today());
    r.setValue(Change::Time, platform::Clock::time());
    r.setValue(Change::KodKarta, lot.asInt(Karta::Kod));
    r.setValue(Change::Kod_Tovar, lot.asInt(Karta::Kod_Tovar));
    r.setValue(Change::CenaOld, old);
    r.setValue(Change::CenaNew, price);
    r.setValue(Change::Kol, kol);
    // The remainder times the size of the change, whichever way it goes: old 10, new 8 and a
    // remainder of 5 give 10.
    r.setValue(Change::Sum, money4(kol * (old > price ? old - price : price - old)));
    r.post();
}

} // namespace

int revalueLots(store::Store& store, qint64 code, double price, bool markdown)
{
    price = money4(price);
    store::View lots(store, Karta::table.db, Karta::table);
    // Indexed by goods code, then lot code, and ranged to one goods code, so the walk visits only
    // that item's lots, sold-out ones included.
    lots.setIndexFieldNames(QStringLiteral("%1;%2").arg(QString(Karta::Kod_Tovar), QString(Karta::Kod)));
    lots.setRange({code}, {code});
    lots.open();
    int changed = 0;
    for (lots.first(); !lots.eof(); lots.next()) {
        const double old = money4(lots.asDouble(Karta::Cena_Prodag));
        // Equal prices are left alone. A dearer lot is lowered only with markdown: with markdown
        // false, a lot at 12 stays at 12 for a price of 10.
        if (old == price || (old > price && !markdown)) continue;
        if (old > price)
            writeChange<store::keys::KMinus>(store, lots, price);
        else
            writeChange<store::keys::Kplus>(store, lots, price);
        // The lot's price changes after its change record is appended, so writeChange still read
        // the old price from the lot.
        storeRecord(lots, [&](store::View& v) { v.setValue(Karta::Cena_Prodag, price); });
        ++changed;
    }
    return changed;
}

OperationResult priceToStock(store::rules::RuleContext& ctx)
{
    OperationResult r;
    if (!ctx.checkModule(125)) return r;
    store::View& goods = ctx.dm.view(DmView::Tovar);
    const qint64 code = goods.isEmpty() ? 0 : goods.asInt(Tovar::Kod);
    const double price = goods.isEmpty() ? 0 : goods.asDouble(Tovar::Cena1);
    // An empty catalogue view gives code and price 0 and lands here, with the message instead of a
    // repricing.
    if (code <= 0 || price <= 0) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), kBadParameters);
        return r;
    }
    int changed = 0;
    // Uses the default markdown, so lots dearer than Cena1 are lowered too.
    r.done = atomically(ctx, [&] { changed = revalueLots(ctx.dm.store(), code, price); });
    r.changed = r.done ? changed : 0;
    return r;
}

OperationResult allPricesToStock(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(126)) return r;
    if (!confirm(ctx, QStringLiteral("Пересчитать цены в остатках согласно прайса по Цене №1 по всему складу?"))) return r;
    OperationResult counted;
    r.done = atomically(ctx, [&] {
        // Reset at the top of the body, so the counts describe only this pass through it.
        counted = {};
        // Each item read apart from the shared view: walking its pages would
        // seek past every earlier page again.
        walkApart(ctx.dm.view(DmView::Tovar), progress, QStringLiteral("Цены в остатки"), [&](store::View& v) {
            const double price = v.asDouble(Tovar::Cena1);
            // Items with no positive price or code are counted, not repriced; their lots keep
            // their prices.
            if (price <= 0 || v.asInt(Tovar::Kod) <= 0)
                ++counted.skipped;
            else
                counted.changed += revalueLots(ctx.dm.store(), v.asInt(Tovar::Kod), price);
        });
    });
    // Counts are copied only when the transaction completed; otherwise r keeps its zeros and done
    // stays false.
    if (r.done) {
        r.changed = counted.changed;
        r.skipped = counted.skipped;
    }
    return r;
}

} // namespace lv::stock
