/*
 * Returns one sales line (a Rashod row) to the stock lot it was sold from, or every line of an
 * invoice. returnCode does all the work. It first runs the checks: payment lock, operator,
 * production, the yes/no question and distribution rows already sent elsewhere. Then, in one
 * transaction, it restores the lot, books any price difference, withdraws the line's contribution,
 * feeds the day list and the serial event, writes the journal and deletes the line. returnLine and
 * returnDeskLine add the right check, and returnListed also moves the lot list to the returned
 * goods. returnAll feeds an invoice's line codes through returnListed, offering a stop every few
 * lines.
 */
#include "sales/Returns.h"

#include "config/Settings.h"
#include "platform/Money.h"
#include "platform/Clock.h"
#include "sales/DeskHelpers.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/LotList.h"
#include "sales/StockMovement.h"
#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "datamodule/Journal.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Keys.h"

#include <QDateTime>
#include <QList>

using lv::store::DmView;

namespace lv::sales {

using store::StoreError;
using store::View;
namespace keys = store::keys;

namespace {


// A price-difference record of the lot in KPLUS or KMINUS, whose fields
// are named alike.
template <class Change>
void writePriceChange(store::Store& s, View& lot, double sold, double now, double kol, double sum)
{
    View r(s, Change::table.db, Change::table);
    r.setIndexFieldNames(Change::Kod);
    // The key range -1..-1 makes open read no existing records, so the view holds only the record
    // appended next.
    r.setRange({-1}, {-1});
    r.open();
    r.append();
    r.setValue(Change::Data, platform::Clock::today());
    r.setValue(Change::Time, platform::Clock::time());
    r.setValue(Change::KodKarta, lot.asInt(keys::Karta::Kod));
    r.setValue(Change::CenaOld, sold);
    r.setValue(Change::CenaNew, now);
    r.setValue(Change::Kol, kol);
    r.setValue(Change::Kod_Tovar, lot.asInt(keys::Karta::Kod_Tovar));
    r.setValue(Change::Sum, sum);
    r.post();
}

// KPLUS when the lot's price rose since the sale, KMINUS when it fell,
// nothing when it is the same.
void bookPriceDifference(store::Store& s, View& line, View& lot)
{
    const double sold = line.asDouble(keys::Rashod::Cena_Prodagi);
    const double now = lot.asDouble(keys::Karta::Cena_Prodag);
    // The prices are compared exactly, so any nonzero difference is booked. The stored sum is
    // always positive, and the table chosen carries the direction.
    if (sold == now) return;
    const double kol = line.asDouble(keys::Rashod::Kol);
    // For example, sold at 10, now 12, quantity 3 gives a KPLUS record with sum 6. Sold at 12, now
    // 10, gives a KMINUS record with sum 6.
    if (sold < now)
        writePriceChange<keys::Kplus>(s, lot, sold, now, kol, platform::roundDecimal((now - sold) * kol, 4));
    else
        writePriceChange<keys::KMinus>(s, lot, sold, now, kol, platform::roundDecimal((sold - now) * kol, 4));
}

} // namespace

Returns::Returns(RuleContext& ctx, LotList& lots, DayList dayList) : m_ctx(ctx), m_lots(lots), m_dayList(dayList) {}

bool Returns::returnDeskLine(qint64 line)
{
    // The right is checked before the zero case, so an operator without the right never sees the
    // "no records" message.
    if (!m_ctx.checkModule(kReturnLineRight)) return false;
    if (line == 0) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Доступных записей для удаления нет!"));
        return false;
    }
    return returnListed(line);
}

bool Returns::returnLine(qint64 line)
{
    if (!m_ctx.checkModule(kReturnLineRight)) return false;
    // Success here includes a line without goods (code 0), and the lot list is not moved.
    return returnCode(line).has_value();
}

// A line of the desk returned: the lot list stands on its goods afterwards.
bool Returns::returnListed(qint64 line)
{
    const std::optional<qint64> goods = returnCode(line);
    // Goods 0 marks a line without goods, and the lot list then keeps its place.
    if (goods && *goods != 0) m_lots.locateGoods(*goods);
    return goods.has_value();
}

std::optional<qint64> Returns::returnCode(qint64 code)
{
    store::Store& s = m_ctx.dm.store();
    const config::Settings& set = m_ctx.settings;
    // The line's own invoice, as stored: the desk may stand on another.
    const store::StoredRow stored(s, keys::Rashod::table.db, keys::Rashod::table, code);
    if (!stored.found()) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Строка накладной с кодом %1 не найдена").arg(code));
        return std::nullopt;
    }
    const qint64 invoice = stored.asInt(keys::Rashod::Kod_Nakladnoi);
    const store::StoredRow header(s, keys::Naklad::table.db, keys::Naklad::table, invoice);
    // With CheckBoxNaklSumOplZero on, any payment greater than zero on the invoice locks all its
    // lines.
    if (set.checked(QStringLiteral("CheckBoxNaklSumOplZero")) && header.asDouble(keys::Naklad::Payment) > 0) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Данная накладная заблокирована - изменения недопустимы!"));
        return std::nullopt;
    }
    m_ctx.dm.view(DmView::Rashod).refresh();
    if (!checkOperator(m_ctx, invoice)) return std::nullopt;
    if (productionPosted(m_ctx, invoice)) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!"));
        return std::nullopt;
    }
    // The question comes only after every header check has passed, and before the distribution
    // scan.
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Вернуть товар на склад?"))) return std::nullopt;

    // Distribution to other trading points: a row already sent refuses the
    // return before anything is deleted.
    QList<qint64> distribution;
    {
        View rows(s, keys::SkladR::table.db, keys::SkladR::table);
        rows.setIndexName(QStringLiteral("Kpd_Prihoda"));
        rows.setRange({code}, {code});
        rows.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            // A single row marked Move_ refuses the whole return. Because nothing has been deleted
            // yet, invariant 2 of the header holds.
            if (rows.asBool(keys::SkladR::Move_)) {
                m_ctx.prompt.inform(kMessage, QStringLiteral("Товар разнесен на другие склады -\rДля возврата верните товар с других складов!"));
                return std::nullopt;
            }
            // The codes are collected here and deleted only inside the transaction, so a later
            // failure keeps them.
            distribution << rows.asInt(keys::SkladR::Kod);
        }
    }

    store::RecordByCode probe(s, keys::Rashod::table, code);
    if (!probe.found()) return std::nullopt;
    // In Rashod, Kod_Tovar holds the lot's code and Kod_Tovar1 the goods code. A line with neither
    // a name nor a lot is "empty": it is deleted without touching any lot, and 0 is reported as
    // its goods.
    const bool empty = probe.view.asString(keys::Rashod::Name).isEmpty() && probe.view.asInt(keys::Rashod::Kod_Tovar) == 0;
    const qint64 goods = probe.view.asInt(keys::Rashod::Kod_Tovar1);
    if (!empty) {
        m_lots.refresh();
        store::RecordByCode lot(s, keys::Karta::table, probe.view.asInt(keys::Rashod::Kod_Tovar));
        // The lot by key, and it must be the goods the line sold.
        if (!lot.found() || lot.view.asInt(keys::Karta::Kod_Tovar) != goods) {
            m_ctx.prompt.inform(kMessage, kNotInStock);
            return std::nullopt;
        }
    }

    // The name and quantity are captured inside the transaction but used after it for the message.
    QString name;
    double kol = 0;
    try {
        store::Transaction tx(s);
        // The inner handler rolls back on any exception and rethrows. Only lv::platform::Error is
        // turned into a message below; anything else propagates after the rollback.
        try {
            store::RecordByCode line(s, keys::Rashod::table, code);
            // The line is read again inside the transaction, since it may have gone since the
            // checks.
            if (!line.found()) throw StoreError(QStringLiteral("Строка накладной с кодом %1 не найдена").arg(code));
            View& l = line.view;
            name = l.asString(keys::Rashod::Name);
            kol = l.asDouble(keys::Rashod::Kol);
            for (qint64 row : distribution) {
                store::RecordByCode r(s, keys::SkladR::table, row);
                // Distribution rows already gone are skipped rather than failing the return.
                if (r.found()) r.view.remove();
            }
            if (!empty) {
                store::RecordByCode lot(s, keys::Karta::table, l.asInt(keys::Rashod::Kod_Tovar));
                if (!lot.found()) throw StoreError(kNotInStock);
                View& k = lot.view;
                LotStock stock = readLotStock(k);
                // The remainder grows by exactly the line's quantity, applied to the stored
                // columns read from the lot.
                giveBack(stock, kol);
                k.edit();
                writeLotStock(k, stock);
                k.post();
                // This runs after the lot is posted, comparing the line's sale price with the
                // lot's Cena_Prodag.
                bookPriceDifference(s, l, k);
                // It is called with -1 for the line being removed, inside the same transaction, so
                // a failure there undoes the stock change too.
                moveLineContribution(m_ctx, code, -1);

                // The day list takes back what the line took from its row.
                if (m_dayList == DayList::Connected) {
                    const QString article = l.asString(keys::Rashod::Artikul);
                    bool numeric = false;
                    const qint64 row = article.toLongLong(&numeric);
                    if (numeric) {
                        store::RecordByCode r(s, keys::Evriday::table, row);
                        // Artikul carries the day-list row code as decimal text. The row counts
                        // only if its Kod prints back to the same text, so "042" or "+42" match
                        // nothing. For example, Artikul "42" with row 42 at Kol 5 and a returned 2
                        // leaves 7.
                        if (r.found() && QString::number(r.view.asInt(keys::Evriday::Kod)) == article) {
                            r.view.edit();
                            r.view.setValue(keys::Evriday::Kol, r.view.asDouble(keys::Evriday::Kol) + kol);
                            r.view.post();
                        }
                    }
                }
                // The first serial-number event of the line.
                View love(s, keys::Love::table.db, keys::Love::table);
                love.setIndexName(QStringLiteral("KodStroki_"));
                love.setRange({code}, {code});
                love.open();
                for (love.first(); !love.eof(); love.next())
                    if (love.asString(keys::Love::NameDok) == QLatin1String("Rashod.db")) {
                        love.remove();
                        break;
                    }
                if (set.checked(QStringLiteral("CheckBoxDelRashod"))) {
                    const QDateTime now = platform::Clock::now();
                    const QString text = QStringLiteral("Удален товар: ") + name + QStringLiteral(" кол-во=") + quantityText(kol) +
                                         QStringLiteral(" Код накладной ") + QString::number(invoice) + QStringLiteral(" ") +
                                         QStringLiteral("Дата ") + QStringLiteral(" ") + now.toString(QStringLiteral("dd.MM.yyyy")) +
                                         QStringLiteral(" ") + QStringLiteral(" Время ") + QStringLiteral(" ") +
                                         now.toString(QStringLiteral("hh:mm")) + QStringLiteral(" ");
                    // A journal write that fails throws, rolling back the whole return, so the
                    // entry and the deletion are kept together.
                    if (!store::writeJournal(m_ctx.dm.view(DmView::Gurnal), text, m_ctx.pointCode()))
                        throw StoreError(QStringLiteral("Запись в журнал событий не сохранена"));
                }
            }
            // The line is deleted last, so every step above can still read its fields.
            l.remove();
            tx.commit();
        } catch (...) {
            tx.rollback();
            throw;
        }
    } catch (const lv::platform::Error& e) {
        // After the rollback the line and all its rows are as before; only the message is shown.
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return std::nullopt;
    }
    // This notice comes only after the commit, and only for lines that had a lot.
    if (!empty && set.checked(QStringLiteral("CheckBoxMsgDelRashod"))) {
        const QDateTime now = platform::Clock::now();
        m_ctx.prompt.inform(kMessage, QStringLiteral("Удален товар: ") + name + QStringLiteral(" кол-во=") + quantityText(kol) +
                                          QStringLiteral(" Код накладной ") + QString::number(invoice) + QStringLiteral(" ") +
                                          QStringLiteral(" Дата ") + QStringLiteral(" ") + now.toString(QStringLiteral("dd.MM.yyyy")) +
                                          QStringLiteral(" ") + QStringLiteral(" Время ") + QStringLiteral(" ") +
                                          now.toString(QStringLiteral("hh:mm")));
    }
    return empty ? 0 : goods;
}

int Returns::returnAll(qint64 invoice)
{
    if (!m_ctx.checkModule(kReturnAllRight)) return 0;
    // A zero invoice or any lock returns 0 silently, without asking anything.
    if (invoice == 0 || lockOf(m_ctx, invoice) != InvoiceLock::None) return 0;
    // The invoice's lines as they stand now, in the desk's line order, each
    // offered once: a line declined or not found in stock is passed, never
    // offered again.
    QList<qint64> codes;
    {
        View lines(m_ctx.dm.store(), keys::Rashod::table.db, keys::Rashod::table);
        lines.setIndexName(QStringLiteral("kod_naklad"));
        lines.setRange({invoice}, {invoice});
        lines.open();
        // All codes are gathered before any return, so deleting lines never disturbs this walk,
        // and each line is offered once.
        for (lines.first(); !lines.eof(); lines.next()) codes << lines.asInt(keys::Rashod::Kod);
    }
    if (codes.isEmpty()) return 0;
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Удалить весь товар из документа?"))) return 0;
    // For example, with 3 the stop question follows the 3rd, 6th and later lines offered. Because
    // count starts at 1, a value of 0 or less never asks.
    const int every = m_ctx.settings.number(QStringLiteral("SpinEditKolDelRashod"));
    m_ctx.prompt.inform(kMessage, QStringLiteral("Будет предложено удалить [ ") + QString::number(every) +
                                      QStringLiteral(" ] позций в накладную из остатков!"));
    // While the desk shows this invoice, its line list stands on the line
    // asked about.
    View& deskLines = m_ctx.dm.view(DmView::Rashod);
    int returned = 0;
    int count = 0;
    for (qint64 code : codes) {
        // The right is checked again for every line; losing it ends the loop.
        if (!m_ctx.checkModule(kReturnLineRight)) break;
        if (deskLines.isOpen()) deskLines.locate(keys::Rashod::Kod, code);
        ++count;
        // Declined or refused lines still count toward the pause, since count follows lines
        // offered, not returned.
        if (returnListed(code)) ++returned;
        if (count == every) {
            if (m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Прекратить удаление?"))) break;
            count = 0;
        }
    }
    return returned;
}

} // namespace lv::sales
