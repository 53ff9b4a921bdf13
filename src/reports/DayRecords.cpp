/*
 * Opens and closes the trading day by writing stock-value snapshots into OstatDay, and reads
 * today's record for display. stockValue sums the stock quantities of Karta and their value at
 * sale and at purchase price. openDay writes a new record with the opening snapshot, and closeDay
 * writes the closing snapshot into today's record or into a new one; both ask the user first and
 * then write inside store::rules::atomically. dayRecord reads the lowest-coded record for a date,
 * and todayLabels formats its amounts.
 */
#include "reports/DayRecords.h"

#include "config/Settings.h"
#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "platform/Prompt.h"
#include "sales/Invoices.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordInsert.h"
#include "store/RecordUpdate.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QLocale>

namespace lv::reports {

namespace {

using namespace store::keys;
using store::where::Compare;

const QString kConfirm = QStringLiteral("Подтверждение");

// Money amounts of a day record keep four decimals.
double fourDecimals(double v)
{
    // Example: 12.345678 → 123456.78 → rounds to 123457 → 12.3457.
    return std::round(v * 10000.0) / 10000.0;
}

QDateTime stamp(const QVariant& date, const QVariant& time)
{
    const QDate d = store::toDate(date);
    // An invalid date or an empty time gives an invalid QDateTime, which todayLabels reads as not
    // opened or not closed.
    if (!d.isValid() || store::isEmptyValue(time)) return {};
    return QDateTime(d, store::toTime(time));
}

} // namespace

StockValue stockValue(store::Store& s)
{
    using F = store::Figure;
    const QStringList both{Karta::Ostatok_Kol_SkladN1.name(), Karta::Ostatok_Kol_SkladN2.name()};
    // atSale sums each warehouse's remaining quantity times the sale price; atPurchase does the
    // same with the purchase price; quantity adds both remainders; lots counts the rows.
    const F atSale{F::Of::Sum, {}, {{{Karta::Ostatok_Kol_SkladN1.name(), Karta::Cena_Prodag.name()}}, {{Karta::Ostatok_Kol_SkladN2.name(), Karta::Cena_Prodag.name()}}}};
    const F atPurchase{F::Of::Sum, {}, {{{Karta::Ostatok_Kol_SkladN1.name(), Karta::Cena.name()}}, {{Karta::Ostatok_Kol_SkladN2.name(), Karta::Cena.name()}}}};
    const F quantity{F::Of::Sum, both};
    const F lots{F::Of::Count};
    const std::vector<store::FigureRow> rows = store::readFigures(s, {Karta::table.db, Karta::table, {atSale, atPurchase, quantity, lots}});
    StockValue out;
    if (rows.empty()) return out;
    const std::vector<double>& v = rows.front().values;
    // The values follow the figure order: sale, purchase, quantity, count; anyLot is true only
    // when Karta has at least one row.
    out = {v[0], v[1], v[2], v[3] > 0};
    return out;
}

std::optional<DayRecord> dayRecord(store::Store& s, const QDate& day)
{
    const std::vector<store::RecordRow> rows = store::readRecords(
        s, {OstatDay::table.db, OstatDay::table,
            {OstatDay::Kod, OstatDay::Date, OstatDay::TimeOpen, OstatDay::OpenDay, OstatDay::OpenZakup, OstatDay::KolOpenDay,
             OstatDay::DateClose, OstatDay::TimeClose, OstatDay::CloseDay, OstatDay::CloseZakup, OstatDay::KolCloseDay},
            {store::where::compare(OstatDay::Date.name(), Compare::Equal, day)},
            {OstatDay::Kod}});
    // Records are ordered by Kod, so when several share the date the lowest code is used, and
    // closeDay updates that one.
    if (rows.empty()) return std::nullopt;
    const store::RecordRow& r = rows.front();
    DayRecord d;
    d.code = store::toInt(r[0]);
    d.date = store::toDate(r[1]);
    d.opened = stamp(r[1], r[2]);
    d.openSale = store::toDouble(r[3]);
    d.openPurchase = store::toDouble(r[4]);
    d.openQuantity = store::toDouble(r[5]);
    d.closed = stamp(r[6], r[7]);
    d.closeSale = store::toDouble(r[8]);
    d.closePurchase = store::toDouble(r[9]);
    d.closeQuantity = store::toDouble(r[10]);
    return d;
}

DayResult openDay(store::rules::RuleContext& ctx)
{
    if (!ctx.checkModule(kOpenDayRight)) return DayResult::Refused;
    store::Store& s = ctx.dm.store();
    const QDate today = platform::Clock::today();
    // Checking before the question spares it when the day is already open; the check is repeated
    // inside the atomic step.
    if (dayRecord(s, today)) return DayResult::AlreadyOpen;
    if (!ctx.prompt.askYesNo(kConfirm, QStringLiteral("Открыть день? Операция делается в начале дня!"))) return DayResult::Declined;
    bool written = false;
    const bool done = store::rules::atomically(ctx, [&] {
        // Another desk may have opened the day while the question stood:
        // writers take turns, so this look and the write are one step.
        if (dayRecord(s, today)) return;
        const StockValue v = stockValue(s);
        store::RecordInsert day(s, s.table(OstatDay::table.db, OstatDay::table));
        day.set(OstatDay::Date, today);
        day.set(OstatDay::TimeOpen, platform::Clock::time());
        day.set(OstatDay::OpenDay, fourDecimals(v.sale));
        day.set(OstatDay::OpenZakup, fourDecimals(v.purchase));
        day.set(OstatDay::KolOpenDay, v.quantity);
        day.insert();
        written = true;
    });
    if (!done) return DayResult::Failed;
    // written stays false when a record appeared meanwhile, which reports AlreadyOpen rather than
    // Done.
    return written ? DayResult::Done : DayResult::AlreadyOpen;
}

DayResult closeDay(store::rules::RuleContext& ctx)
{
    if (!ctx.checkModule(kCloseDayRight)) return DayResult::Refused;
    // Unlike openDay, closeDay asks at once, without first looking for today's record.
    if (!ctx.prompt.askYesNo(kConfirm, QStringLiteral("Закрыть день? Операция делается в конце дня!"))) return DayResult::Declined;
    store::Store& s = ctx.dm.store();
    const QDate today = platform::Clock::today();
    // The setting is read before the atomic step and only decides whether that day's invoices get
    // locked.
    const bool lockDay = ctx.settings.checked(QStringLiteral("CheckBoxBlok"));
    bool noStock = false;
    const bool done = store::rules::atomically(ctx, [&] {
        const StockValue v = stockValue(s);
        noStock = !v.anyLot;
        const QVariantList close{today, platform::Clock::time(), fourDecimals(v.sale), fourDecimals(v.purchase), v.quantity};
        // An existing record gets only its close fields updated, by code; its open fields stay as
        // they were.
        if (const std::optional<DayRecord> day = dayRecord(s, today)) {
            store::RecordUpdate update(s, s.table(OstatDay::table.db, OstatDay::table), {OstatDay::Kod},
                                       {OstatDay::DateClose, OstatDay::TimeClose, OstatDay::CloseDay, OstatDay::CloseZakup, OstatDay::KolCloseDay});
            update.read(day->code);
            update.write(close);
        } else {
            // A day closed without being opened still keeps its close.
            store::RecordInsert record(s, s.table(OstatDay::table.db, OstatDay::table));
            record.set(OstatDay::Date, today);
            record.set(OstatDay::DateClose, close[0]);
            record.set(OstatDay::TimeClose, close[1]);
            record.set(OstatDay::CloseDay, close[2]);
            record.set(OstatDay::CloseZakup, close[3]);
            record.set(OstatDay::KolCloseDay, close[4]);
            record.insert();
        }
        // The invoice locking runs within the same atomically call as the close write.
        if (lockDay) sales::lockFreeInvoicesDated(ctx, today, today);
    });
    if (!done) return DayResult::Failed;
    // The warning comes only after a successful write: a Karta without rows still closes the day.
    if (noStock) ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("День закрыт с нулевым остатком!"));
    return DayResult::Done;
}

DayLabels todayLabels(store::Store& s)
{
    const std::optional<DayRecord> day = dayRecord(s, platform::Clock::today());
    // With no record for today every label stays empty.
    if (!day) return {};
    const QLocale ru(QLocale::Russian);
    auto amount = [&](double v) { return ru.toString(platform::roundMoney(v), 'f', 2); };
    // Each amount shows only when its stamp is valid, e.g. a day opened but not closed gives the
    // opening amount and an empty closing label; the Russian locale prints a comma before the two
    // decimals.
    return {day->opened.isValid() ? amount(day->openSale) : QString(), day->closed.isValid() ? amount(day->closeSale) : QString(),
            day->date.toString(QStringLiteral("dd.MM.yyyy"))};
}

} // namespace lv::reports
