/*
 * Small helpers for the sales desk. They check that the current user entered a document, pick the
 * search box for a search mode, and keep the start and end of a period in step across several date
 * pickers without echo loops. They also build the clock caption and its hourly phrase, and compute
 * a client's balance from four sums over the database tables up to a day. The rest format display
 * texts: the tax switch note, the balance, the exit journal line, prices in words and quantities.
 */
#include "sales/DeskHelpers.h"

#include "access/Access.h"
#include "platform/Money.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "datamodule/Journal.h"
#include "store/query/Query.h"
#include "datamodule/rules/RuleContext.h"

#include <exception>


namespace lv::sales {

using platform::Hive;
namespace keys = store::keys;

// ------------------------------------------------------------------ operator check

bool operatorMay(store::rules::RuleContext& ctx, qint64 entered)
{
    // Only the user whose code equals the document's operator may go on; anyone else gets a
    // message and false.
    if (entered == ctx.userCode()) return true;
    ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Документ введен другим оператором!"));
    return false;
}

bool checkOperator(store::rules::RuleContext& ctx, qint64 invoice)
{
    const store::StoredRow header(ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
    // A missing invoice header passes -1 as the operator, so the user is refused with the message
    // unless their own code is -1.
    return operatorMay(ctx, header.found() ? header.asInt(keys::Naklad::Operator) : -1);
}

// ------------------------------------------------------------------ search box

SearchBox searchBoxFor(int spinEditSeek, bool lotMode, const SearchBoxes& usable)
{
    // Each mode maps to one box and falls back to None when that box is unusable. Mode 3 prefers
    // the lot list in lot mode and otherwise falls back to the product list: lotMode with unusable
    // lots still gives ProductList if products are usable.
    switch (spinEditSeek) {
    case 1: return usable.code ? SearchBox::Code : SearchBox::None;
    case 2: return usable.name ? SearchBox::Name : SearchBox::None;
    case 3:
        if (lotMode && usable.lots) return SearchBox::LotList;
        return usable.products ? SearchBox::ProductList : SearchBox::None;
    case 4: return usable.categories ? SearchBox::Categories : SearchBox::None;
    default: return SearchBox::None;
    }
}

// ------------------------------------------------------------------ period pickers

PeriodPickers::PeriodPickers() : m_start(platform::Clock::today()), m_end(platform::Clock::today()) {}

void PeriodPickers::add(Picker picker)
{
    m_pickers.push_back(std::move(picker));
}

void PeriodPickers::sync(bool synchronise)
{
    // With synchronise false the new dates are stored but no picker is updated. A nested call
    // during a sync returns at once.
    if (!synchronise || m_syncing) return;
    m_syncing = true;   // a picker set here reports its change; that echo is not a new period
    for (const Picker& p : m_pickers) {
        // Only pickers tagged 1 (start) and 2 (end) are pushed; others are left alone.
        if (p.tag != 1 && p.tag != 2) continue;
        try {
            if (p.show) p.show(p.tag == 1 ? m_start : m_end);
        } catch (const std::exception&) {
            // A picker that throws is reported by name through onError, and the loop goes on to
            // the next picker.
            if (onError) onError(QStringLiteral("Ошибка изменения TDateTimePicker.DateTime ") + p.name);
        }
    }
    m_syncing = false;
}

void PeriodPickers::changed(int tag, const QDate& date, bool synchronise)
{
    // Invalid dates and changes that arrive while syncing are ignored, so the pickers set by sync
    // cannot overwrite the period.
    if (m_syncing || !date.isValid()) return;
    if (tag == 1) m_start = date;
    else if (tag == 2) m_end = date;
    else return;
    sync(synchronise);
}

// ------------------------------------------------------------------ registry

// ------------------------------------------------------------------ clock

QString hourPhrase(int hour)
{
    switch (hour) {
    case 1: case 13: return QStringLiteral(" Кушать надо!");
    case 2: case 14: return QStringLiteral(" Незабывайте о работе!");
    case 3: case 15: return QStringLiteral(" А может передохнешь!");
    case 4: case 16: return QStringLiteral(" Выпей лучше чаю!");
    case 5: case 23: return QStringLiteral(" Когда же вы дадите мне отдохнуть?");
    case 6: return QStringLiteral(" Послушай музыку!");
    case 7: return QStringLiteral(" О! Вы работоголик!");
    case 9: return QStringLiteral(" Вот и начался рабочий день!");
    case 10: return QStringLiteral(" Прошёл час - отдохни 10 минут!");
    case 11: return QStringLiteral(" Прошло 2 часа - отдохни 15 минут!");
    case 12: return QStringLiteral(" Прошло 3 часа - ну, совсем заработались!");
    case 17: return QStringLiteral(" Пора домой!");
    case 18: return QStringLiteral(" Выключай меня! Знаешь где кнопка?");
    case 19: return QStringLiteral(" Вали на хату!");
    case 20: return QStringLiteral(" Покушай и выпей чаю или кофе!");
    case 21: return QStringLiteral(" Детское время кончилось!");
    case 22: return QStringLiteral(" Время ночного перекура!");
    // Hours with no phrase (0, 8, or anything outside 1–23) give an empty string.
    default: return {};
    }
}

QString clockText(const QDateTime& now)
{
    return now.toString(QStringLiteral("hh:mm:ss  dd.MM.yyyy"));
}

QString clockCaption(const QString& pointName, const QString& clientName, bool flashDrive, int hour)
{
    // The flash-drive flag replaces the point name. Because each phrase starts with a space, hour
    // 13 gives "Point | Client |  Кушать надо!".
    const QString head = flashDrive ? QStringLiteral("ФЛЕШКА") : pointName;
    return head + QStringLiteral(" | ") + clientName + QStringLiteral(" | ") + hourPhrase(hour);
}

// ------------------------------------------------------------------ client balance

namespace {

double sumUpTo(store::Store& store, const char* sql, qint64 client, const QDate& day)
{
    store::Query q(store, store::Db::RedoRazuSpider, QString::fromUtf8(sql));
    q.setParam(QStringLiteral("K"), client);
    q.setParam(QStringLiteral("D"), day);
    q.open();
    // An empty result counts as 0. Each sum covers rows dated up to and including the day.
    return q.isEmpty() ? 0.0 : q.asDouble(QStringLiteral("S"));
}

} // namespace

double clientBalance(store::Store& store, qint64 client, const QDate& day)
{
    const double receipts = sumUpTo(store, "SELECT SUM(SUM_Sertifikat) S FROM \"Dok.DB\" Dok WHERE Kod_Klienta=:K and Data<=:D",
                                    client, day);
    const double paidOut = sumUpTo(store, "SELECT SUM(SUM) S FROM \"History.DB\" History WHERE KOD_PLAT=:K and DATA<=:D",
                                   client, day);
    const double invoices = sumUpTo(store, "SELECT SUM(SumSkid) S FROM \"Naklad.DB\" Naklad WHERE Kod_Klienta=:K and Data<=:D",
                                    client, day);
    const double paidIn = sumUpTo(store, "SELECT SUM(SUM) S FROM \"Historyp.DB\" Historyp WHERE KOD_PLAT=:K and DATA<=:D",
                                  client, day);
    // The four sums combine as receipts minus payouts minus invoices plus payments received,
    // rounded as money. For example, 1000 - 200 - 700 + 50 gives 150.
    return platform::roundMoney(receipts - paidOut - invoices + paidIn);
}

QString taxSwitchNote(bool taxAdded, double dueBefore, double dueAfter)
{
    // Both amounts are shown with two decimals: 100 and 105 give "К оплате 100.00 → 105.00".
    return QStringLiteral("в/+: налог с продаж ") +
           (taxAdded ? QStringLiteral("начисляется сверху (+НСП)") : QStringLiteral("включён в цену (в.т.ч.НСП)")) +
           QStringLiteral("; К оплате %1 → %2").arg(QString::number(dueBefore, 'f', 2), QString::number(dueAfter, 'f', 2));
}

QString balanceText(const std::optional<double>& balance)
{
    // No balance shows a placeholder; 12.5 shows "[ 12.50 ]".
    if (!balance) return QStringLiteral("[баланс клиента]");
    return QStringLiteral("[ ") + QString::number(*balance, 'f', 2) + QStringLiteral(" ]");
}

// ------------------------------------------------------------------ closing

bool closesWithoutQuestion(store::View& user, const QString& typedPassword, const QDateTime& now)
{
    // True when Access refuses the typed password for this user at this time, so closing asks
    // nothing more.
    return !access::Access::admits(user, typedPassword, now);
}

QString exitJournalText(const QString& userName, const QDateTime& when)
{
    // The line reads "Выход из системы:{stamp}[name]", with the stamp from store::journalStamp.
    return QStringLiteral("Выход из системы:{") + store::journalStamp(when) + QStringLiteral("}[") + userName +
           QLatin1Char(']');
}

// ------------------------------------------------------------------ price tags

QString formatPriceWords(const QString& price, int currency)
{
    QString major = QStringLiteral(" руб ");
    QString minor = QStringLiteral(" коп");
    // Currency 2 changes only the major unit; 3 changes both; any other value keeps roubles and
    // kopecks.
    if (currency == 2) {
        major = QStringLiteral(" гр. ");
    } else if (currency == 3) {
        major = QStringLiteral(" тен. ");
        minor = QStringLiteral(" тиын");
    }
    QString text = price.trimmed();
    // A comma is preferred over a dot. Only the first separator is replaced: "12,50" becomes "12
    // руб 50 коп". A price with neither keeps its digits and only gets the minor unit: "12"
    // becomes "12 коп".
    const QString separator = text.contains(QLatin1Char(',')) ? QStringLiteral(",")
                              : text.contains(QLatin1Char('.')) ? QStringLiteral(".")
                                                                : QStringLiteral(" ");
    const qsizetype at = text.indexOf(separator);
    if (at >= 0) text.replace(at, separator.size(), major);
    return text + minor;
}

// ------------------------------------------------------------------ quantities

QString formatThreeDecimals(double value)
{
    QString text = QString::number(value, 'f', 3);
    // A tiny negative that rounds to "-0.000" is shown as zero, so it loses its sign before the
    // leading zero is dropped.
    if (text == QLatin1String("-0.000")) text = QStringLiteral("0.000");
    // The leading zero is removed, keeping any minus: 0.5 gives ".500", -0.25 gives "-.250", and
    // 12.5 stays "12.500".
    if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
    return text;
}

QString quantityText(double value)
{
    // Up to 15 significant digits, with no trailing zeros: 3 gives "3" and 0.1 + 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

} // namespace lv::sales
