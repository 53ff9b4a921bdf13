/*
 * Carries the trading point's stock cards (KARTA) over to a new month. Inside one transaction it
 * writes a journal record, then visits every card by code. Empty cards not kept by the period end
 * are deleted; every other card has its lot stock folded into its second column set. Cards are
 * read and written through a RecordUpdate whose columns come from columns(), and deleted through a
 * separate View ranged on one code at a time. Counts reach the result only on commit, and the
 * stock card views are refreshed whatever the outcome.
 */
#include "maintenance/MonthStart.h"

#include "maintenance/ServiceCommands.h"

#include "datamodule/Journal.h"
#include "sales/StockMovement.h"
#include "stock/Operation.h"
#include "store/RecordUpdate.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QHash>

using lv::store::DmView;

namespace lv::maintenance {

namespace {

using store::Db;
using store::keys::Karta;

const store::TableKey kTable = Karta::table;

// Read of each card: its stock columns, then these.
const QStringList kOwnFields{Karta::Kod.name(), Karta::Data.name(), Karta::Begin_kol.name(), Karta::Prihod_kol.name(), Karta::Rashod_kol.name()};

struct Columns {
    QStringList read;
    QStringList write;
    QHash<QString, int> at;   // read field → position
};

// The write columns are the lot stock columns followed by Old. The read columns are the same lot
// stock columns, then Cena_Pokup, then kOwnFields. Write values must follow this order, so
// lotStockColumns must list its fields in the same order for every lot.
Columns columns()
{
    Columns c;
    for (const auto& [field, value] : sales::lotStockColumns(sales::LotStock{})) c.write << field;
    c.write << Karta::Old.name();
    c.read = c.write.mid(0, c.write.size() - 1) + QStringList{Karta::Cena_Pokup.name()} + kOwnFields;
    for (int i = 0; i < c.read.size(); ++i) c.at.insert(c.read[i], i);
    return c;
}

// The view is ranged on the single code through its Kod index and opened only the first time. The
// record it then stands on is removed, or nothing happens when the code has no card.
void removeCard(store::View& card, qint64 kod)
{
    card.setRange({kod}, {kod});
    if (!card.isOpen()) card.open();
    if (!card.isEmpty()) card.remove();
}

} // namespace

void refreshStockCards(store::rules::RuleContext& ctx)
{
    for (DmView key : {DmView::Karta, DmView::KartaOborot})
        if (store::View& v = ctx.dm.view(key); v.isOpen()) v.refresh();
}

TransferResult transferRemainders(store::rules::RuleContext& ctx, const PeriodEnd& period, platform::Progress* progress)
{
    TransferResult result;
    if (!ctx.checkModule(kPeriodEndRight)) return result;
    if (!stock::confirm(ctx, QStringLiteral("Это процедура необратима, делается один раз в месяц?"))) {
        refreshStockCards(ctx);
        return result;
    }
    store::Store& s = ctx.dm.store();
    TransferResult counted;
    // The counts are gathered apart from result and reset when the work starts. A transaction that
    // does not commit therefore reports zero folded, deleted and kept.
    result.done = atomically(ctx, [&] {
        counted = {};
        store::writeJournal(ctx.dm.view(DmView::Gurnal),
                            QStringLiteral("Удаление складских карт кол-во=0 в БД:<") + s.directory(Db::RedoRazuSpider) +
                                QStringLiteral(">{") + store::journalStamp() + QStringLiteral("}[") + ctx.userName() +
                                QLatin1Char(']'),
                            ctx.pointCode());
        // Every card, whatever the stock list's filter shows.
        store::View all(s, Db::RedoRazuSpider, kTable);
        all.setIndexFieldNames(Karta::Kod);
        all.open();
        // The codes are collected first and the view is closed before any card is changed, so
        // deletions do not disturb the iteration.
        const std::vector<qint64> ids = all.shownIds();
        all.close();

        const Columns c = columns();
        store::RecordUpdate card(s, s.table(Db::RedoRazuSpider, kTable), c.read, c.write);
        store::View removal(s, Db::RedoRazuSpider, kTable);
        removal.setIndexFieldNames(Karta::Kod);
        if (progress) {
            progress->setLabel(QStringLiteral("Перенос остатков на начало"));
            progress->setValue(0);
        }
        int done = 0, shown = 0;
        for (qint64 id : ids) {
            // A code whose card can no longer be read is skipped, but it still advances the gauge.
            if (card.read(id)) {
                const auto number = [&](const QString& f) { return card.asDouble(c.at.value(f)); };
                sales::LotStock lot = sales::readLotStockBy(number);
                // A card is empty when its stored remainder is 0 and Begin_kol + Prihod_kol −
                // Rashod_kol ≤ 0. For example, 5 + 3 − 8 = 0 makes a card with remainder 0 empty,
                // while 5 + 4 − 8 = 1 does not.
                const bool empty = lot.storedRemainder() == 0 &&
                                   number(Karta::Begin_kol.name()) + number(Karta::Prihod_kol.name()) - number(Karta::Rashod_kol.name()) <= 0;
                if (empty) {
                    const QDate date = store::toDate(card.value(c.at.value(Karta::Data.name())));
                    // Dates are compared only when the period end counts; otherwise every empty
                    // card is deleted, whatever its date.
                    if (period.counts && date > period.date) {
                        ++counted.kept;
                    } else {
                        removeCard(removal, store::toInt(card.value(c.at.value(Karta::Kod.name()))));
                        ++counted.deleted;
                    }
                } else {
                    sales::foldIntoSet2(lot);
                    QVariantList values;
                    for (const auto& [field, value] : sales::lotStockColumns(lot)) values << value;
                    // The last write column is Old, which is set to false for each folded card.
                    values << false;
                    card.write(values);
                    ++counted.folded;
                }
            }
            // The gauge runs over the cards, in whole percents.
            const int now = int(++done * 100LL / qint64(ids.size()));
            if (progress && now != shown) progress->setValue(shown = now);
        }
    });
    // The finishing message and the counts appear only after a commit. The gauge reset and the
    // refresh happen in every case.
    if (result.done) {
        result.folded = counted.folded;
        result.deleted = counted.deleted;
        result.kept = counted.kept;
        ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Перенос остатков товара на начало месяца завершен!"));
    }
    if (progress) progress->setValue(0);
    refreshStockCards(ctx);
    return result;
}

} // namespace lv::maintenance
