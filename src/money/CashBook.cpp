/*
 * Builds the pages of the cash book, the cashier's report and the turnover statements of a person
 * or a client, and turns any of them into one printed form. The data comes from SQL over the cash
 * orders, joined to clients and, when that table exists, to persons. cashBookPages numbers its
 * sheets from the year's earlier sheet days plus a settings offset. It carries balances from one
 * day page to the next. turnover serves both statements, and personTurnover adds the person's
 * advance reports. The "SpinEditCountry" setting picks the language of the counts in words.
 */
#include "money/CashBook.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "platform/Money.h"
#include "forms/AmountInWords.h"
#include "forms/FormText.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/query/Query.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"


namespace lv::money {

namespace {

using namespace report;
using store::Db;
using K = store::keys::DokKassa;
using C = store::keys::Klient;
using S = store::keys::SprCivil;
using A = store::keys::AvansKXO;

// A field of the dialect's text: its name from its key.
QString f(store::FieldKey key)
{
    // The key's name goes into the query text unchanged.
    return key.name();
}
// A table of the dialect's text, in its own database: ":Basa:KLIENT_.DB".
QString t(store::TableKey key)
{
    return QStringLiteral("\":%1:%2.DB\"").arg(store::dbName(key.db), key.name());
}

// firm decides whether the client's name or the person's name is shown. incoming comes from
// PlusMinus. debit and credit are the trimmed DT and KT account texts.
struct BookOrder {
    QDate date;
    QString number, debit, credit, ground, name;
    double sum = 0;
    bool incoming = false, firm = false;
};

// The period's orders with their client's or person's name, by date,
// incoming before outgoing, by number.
std::vector<BookOrder> ordersOf(store::Store& s, const QDate& from, const QDate& to)
{
    // One pass over the attached files, each row read once and not kept:
    // a month holds thousands of orders.
    const bool people = s.tableExists(S::table.db, S::table);
    // The placeholders are filled by two arg() calls: the first fills %1–%9 and the second fills
    // %10–%15. The person columns and their join are therefore inserted as whole strings or as
    // nothing.
    store::Query q(s, K::table.db,
                   QStringLiteral("SELECT D.%1, D.%2, D.%3, D.%4, D.%5, D.%6, D.%7, D.%8, K.%9%10 FROM %11 D "
                                  "LEFT JOIN %12 K ON K.%13 = D.%14%15 "
                                  "WHERE (D.%2 >= :B) AND (D.%2 <= :E) ORDER BY D.%2, D.%8 DESC, D.%1")
                       .arg(f(K::N_Dok), f(K::Data), f(K::DT), f(K::KT), f(K::Summa), f(K::TipFirmPiepl), f(K::Osnovanie),
                            f(K::PlusMinus), f(C::NAME))
                       .arg(people ? QStringLiteral(", P.%1, P.%2, P.%3").arg(f(S::Surname_Fam), f(S::Name), f(S::Patronymic_Otch))
                                   : QString(),
                            t(K::table), t(C::table), f(C::Kod), f(K::Kod_Klient),
                            people ? QStringLiteral(" LEFT JOIN %1 P ON P.%2 = D.%3").arg(t(S::table), f(S::Kod), f(K::FromFIO))
                                   : QString()));
    q.setParam(QStringLiteral("B"), from);
    q.setParam(QStringLiteral("E"), to);
    std::vector<BookOrder> out;
    q.forEachRow([&](const store::Query::Row& r) {
        // Row positions: 0 number, 1 date, 2 DT, 3 KT, 4 sum, 5 TipFirmPiepl, 6 Osnovanie, 7
        // PlusMinus, 8 client name, 9–11 person names. The initializer follows BookOrder's field
        // order, with name left empty.
        BookOrder o{store::toDate(r.value(1)), QString::number(store::toInt(r.value(0))), store::toText(r.value(2)).trimmed(),
                store::toText(r.value(3)).trimmed(), store::toText(r.value(6)).trimmed(), {}, store::toDouble(r.value(4)),
                store::toBool(r.value(7)), store::toBool(r.value(5))};
        // A person's three name parts are joined with spaces and then simplified, so a missing
        // part leaves no doubled or trailing space.
        if (o.firm) o.name = store::toText(r.value(8)).simplified();
        else if (people)
            o.name = (store::toText(r.value(9)) + QLatin1Char(' ') + store::toText(r.value(10)) + QLatin1Char(' ') + store::toText(r.value(11)))
                         .simplified();
        out.push_back(std::move(o));
    });
    return out;
}

// What the cash held before `day`: every incoming order less every outgoing one.
double balanceBefore(store::Store& s, const QDate& day)
{
    // The query returns one sum per PlusMinus value. A true value adds its sum and any other value
    // subtracts it: 1000 in and 300 out give 700. Every order before the day counts, from any
    // year.
    store::Query q(s, K::table.db,
                   QStringLiteral("SELECT %1, SUM(%2) S FROM %3 WHERE %4<:B GROUP BY %1").arg(f(K::PlusMinus), f(K::Summa), t(K::table), f(K::Data)));
    q.setParam(QStringLiteral("B"), day);
    q.open();
    double balance = 0;
    for (q.first(); !q.eof(); q.next()) balance += store::toBool(q.value(0)) ? q.asDouble(QStringLiteral("S")) : -q.asDouble(QStringLiteral("S"));
    return balance;
}

// The dates from `first` to `to` whose orders do not sum to zero: the book's sheets.
std::vector<QDate> sheetDates(store::Store& s, const QDate& first, const QDate& to)
{
    // Each day's Summa is summed over incoming and outgoing orders alike. The day is left out only
    // when that sum rounds to 0 kopecks.
    store::Query q(s, K::table.db,
                   QStringLiteral("SELECT %1, SUM(%2) S FROM %3 WHERE (%1>=:B) and (%1<=:E) GROUP BY %1 ORDER BY %1")
                       .arg(f(K::Data), f(K::Summa), t(K::table)));
    q.setParam(QStringLiteral("B"), first);
    q.setParam(QStringLiteral("E"), to);
    q.open();
    std::vector<QDate> out;
    for (q.first(); !q.eof(); q.next())
        if (platform::roundMoney(q.asDouble(QStringLiteral("S"))) != 0) out.push_back(store::toDate(q.value(0)));
    return out;
}

// "5 марта 2026 г.": the day without a leading zero.
QString dayText(const QDate& d)
{
    return QStringLiteral("%1 %2 %3 г.").arg(d.day()).arg(print::monthGenitive(d.month())).arg(d.year());
}

// The words of a count cut before the currency: "Три " for 3 roubles; none
// when the count is 0 or the currency's words do not say "руб".
QString countWords(int country, int count)
{
    // A zero count yields empty words, which countLine prints as "-".
    if (count == 0) return {};
    const QString words = print::amountInWords(country, count);
    const int cut = words.indexOf(QStringLiteral("руб"));
    // When "руб" is not found, the result is empty and the count prints as "-", as for zero.
    return cut < 0 ? QString() : words.left(cut);
}

QString countLine(int country, int in, int out, const QString& opening = QStringLiteral("Записи в кассовой книге"))
{
    const QString x = countWords(country, in), y = countWords(country, out);
    // With in = 0 the first part reads "- приходных и ". With out = 0 the second part reads " -
    // расходных получил.".
    return opening + QStringLiteral(" проверил и документы в количестве ") +
           (x.isEmpty() ? QStringLiteral("- приходных и ") : x + QStringLiteral(" приходных и ")) +
           (y.isEmpty() ? QStringLiteral(" - расходных получил.") : y + QStringLiteral(" расходных получил."));
}

ReportDef makeBookLayout()
{
    // The title band carries the sheet, the headings, a copy of the column heads at y=19 and the
    // opening line at y=29. The page header is therefore turned off on the first page and repeats
    // the heads only from the second page on.
    ReportDef d{.name = QStringLiteral("Кассовая книга"), .page = {.orientation = Orientation::Portrait, .left = 10, .top = 10, .right = 10, .bottom = 10}};
    const Font small{.size = 7}, normal{.size = 8}, bold{.size = 8, .bold = true};
    const print::Column columns[] = {
        {.w = 20, .title = "Номер документа", .field = "Number", .align = Align::Left, .wrap = true, .blankZero = true},
        {.x = 20, .w = 84, .title = "От кого получено или кому выдано", .field = "Party", .align = Align::Left, .wrap = true, .blankZero = true},
        {.x = 104, .w = 30, .title = "Номер кор-респондирующего счета", .field = "Account", .align = Align::Left, .wrap = true,
         .blankZero = true},
        {.x = 134, .w = 28, .title = "Приход руб., коп.", .field = "In", .decimals = 2, .blankZero = true},
        {.x = 162, .w = 28, .title = "Расход руб., коп.", .field = "Out", .decimals = 2, .blankZero = true},
    };
    std::vector<Element> title{
        {.x = 130, .w = 60, .h = 5, .values = {param("Sheet")}, .font = normal, .align = Align::Right},
        {.y = 5, .w = 190, .h = 7, .values = {param("Heading")}, .font = {.size = 11, .bold = true}, .align = Align::Center},
        {.y = 12, .w = 190, .h = 5, .values = {param("Subheading")}, .font = normal, .align = Align::Center},
    };
    std::vector<Element> header, row;
    for (const print::Column& c : columns) {
        const Element head{.x = c.x, .w = c.w, .h = 10, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true};
        header.push_back(head);
        // The same head is placed again inside the title, moved down to y=19.
        Element inTitle = head;
        inTitle.y = 19;
        title.push_back(inTitle);
        row.push_back(print::lineCell(c, field(QLatin1String(c.field)), 5, normal));
    }
    title.push_back({.x = 20, .y = 29, .w = 114, .h = 5, .values = {param("OpeningCaption")}, .font = bold, .frame = kBox});
    title.push_back({.x = 134, .y = 29, .w = 28, .h = 5, .values = {param("Opening")}, .font = bold, .align = Align::Right, .frame = kBox});
    d.bands.push_back({.kind = BandKind::Title, .height = 34, .elements = title});
    d.bands.push_back({.kind = BandKind::PageHeader, .height = 10, .elements = header, .firstPage = false});
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = row});
    // The In and Out totals are summed by the report over all its detail rows. The closing balance
    // and the count line come from parameters.
    d.bands.push_back({.kind = BandKind::Summary,
                       .height = 44,
                       .elements = {
                           {.x = 20, .w = 114, .h = 5, .values = {param("TotalCaption")}, .font = bold, .frame = kBox},
                           {.x = 134, .w = 28, .h = 5, .values = {sum(QStringLiteral("In"), Scope::Report)}, .decimals = 2, .blankZero = true,
                            .font = bold, .align = Align::Right, .frame = kBox},
                           {.x = 162, .w = 28, .h = 5, .values = {sum(QStringLiteral("Out"), Scope::Report)}, .decimals = 2, .blankZero = true,
                            .font = bold, .align = Align::Right, .frame = kBox},
                           {.x = 20, .y = 5, .w = 114, .h = 5, .values = {param("ClosingCaption")}, .font = bold, .frame = kBox},
                           {.x = 134, .y = 5, .w = 28, .h = 5, .values = {param("Closing")}, .font = bold, .align = Align::Right, .frame = kBox},
                           {.y = 13, .w = 190, .h = 8, .values = {param("Count")}, .font = normal, .wrap = true},
                           {.y = 24, .w = 190, .h = 5, .text = "Кассир  ________________", .font = normal},
                           {.y = 32, .w = 190, .h = 5, .text = "Бухгалтер  ________________", .font = normal},
                       }});
    return d;
}

// General number format of a balance rounded to kopecks: 1234.5, 0.
QString balanceText(double v)
{
    // 'g' with 15 digits drops trailing zeros: 1234.50 prints "1234.5", and 0 prints "0".
    return QString::number(platform::roundMoney(v), 'g', 15);
}

} // namespace

std::vector<CashBookPage> cashBookPages(store::rules::RuleContext& ctx, CashBookForm form, const QDate& from, const QDate& to)
{
    store::Store& s = ctx.dm.store();
    // All of the period's orders are read once. Each page then picks its own days from this list.
    const std::vector<BookOrder> orders = ordersOf(s, from, to);
    const int country = ctx.settings.number(QStringLiteral("SpinEditCountry"));
    // A negative sheet offset in the settings is treated as 0.
    const int start = std::max(0, ctx.settings.number(QStringLiteral("SpinEditKassaNumList")));
    const bool report = form == CashBookForm::CashierReport;

    // The sheets this year before the period, and the period's own.
    int before = 0;
    std::vector<QDate> sheets;
    // Sheet days are counted from 1 January of from's year. Those before from only raise the sheet
    // numbers: with 4 such days and start 10, the first page is "Лист 15".
    for (const QDate& date : sheetDates(s, QDate(from.year(), 1, 1), to)) {
        if (date < from) ++before;
        else sheets.push_back(date);
    }

    // One page over `a`..`b`, opening on `opening`.
    auto page = [&](const QDate& a, const QDate& b, double opening) {
        CashBookPage p{.from = a, .to = b};
        // One day gives "КАССА за …". A range gives "КАССА c … по …".
        p.heading = a == b ? QStringLiteral("КАССА за ") + dayText(a) : QStringLiteral("КАССА c ") + dayText(a) + QStringLiteral(" по ") + dayText(b);
        p.subheading = report ? QStringLiteral("Отчёт кассира") : QStringLiteral("Вкладной лист кассовой книги");
        p.opening = platform::roundMoney(opening);
        int in = 0, out = 0;
        for (const BookOrder& o : orders) {
            if (o.date < a || o.date > b) continue;
            // Every order of the day is listed, a person's as well as a client's.
            QString party = report ? o.name : (o.firm ? QStringLiteral("Фирма: ") : QStringLiteral("Подотчетник: ")) + o.name;
            if (!o.ground.isEmpty()) party += QLatin1Char('\n') + o.ground;
            // An incoming order shows its credit account and an outgoing one shows its debit
            // account. Only one of the In and Out columns carries the sum.
            p.lines.push_back({o.number, party, o.incoming ? o.credit : o.debit, o.incoming ? o.sum : 0, o.incoming ? 0 : o.sum});
            (o.incoming ? p.totalIn : p.totalOut) += o.sum;
            ++(o.incoming ? in : out);
        }
        // The closing is rounded from the rounded opening and the unrounded totals.
        p.closing = platform::roundMoney(p.opening + p.totalIn - p.totalOut);
        p.countLine = countLine(country, in, out);
        return p;
    };

    std::vector<CashBookPage> pages;
    const double opening = balanceBefore(s, from);
    if (form == CashBookForm::Book) {
        // A page a day with orders; each opens on the day before's close.
        double running = opening;
        int k = 0;
        for (const QDate& date : sheets) {
            for (const BookOrder& o : orders)
                if (o.date >= from && o.date < date && (pages.empty() || o.date > pages.back().to)) running += o.incoming ? o.sum : -o.sum;
            CashBookPage p = page(date, date, running);
            running = p.closing;
            // k counts from 1, so the first sheet is before + start + 1.
            p.sheet = QStringLiteral("Лист %1").arg(before + start + ++k);
            pages.push_back(std::move(p));
        }
        return pages;
    }
    // Any other form is one page over the whole period. With before 4, start 10 and 3 sheet days,
    // it is "Лист c 15 по 17".
    CashBookPage p = page(from, to, opening);
    const int days = int(sheets.size());
    p.sheet = from == to ? QStringLiteral("Лист %1").arg(before + start + days)
                         : QStringLiteral("Лист c %1 по %2").arg(before + start + 1).arg(before + start + days);
    pages.push_back(std::move(p));
    return pages;
}

namespace {

// A subject's orders (a person's, or the firm's with a client): the balance
// before `from`, and the period's lines.
struct Subject {
    bool firm;              // TipFirmPiepl of its orders
    store::FieldKey code;   // the order field that names it
};

// Fills the opening and the lines of one subject's orders. It rounds nothing and leaves the
// closing unset; both callers compute those.
CashBookPage turnover(store::rules::RuleContext& ctx, Subject subject, qint64 code, const QDate& from, const QDate& to)
{
    store::Store& s = ctx.dm.store();
    CashBookPage p{.from = from, .to = to};
    p.heading = QStringLiteral("ОБОРОТНАЯ ВЕДОМОСТЬ c ") + dayText(from) + QStringLiteral(" по ") + dayText(to);
    p.openingCaption = QStringLiteral("Входящий остаток");
    p.closingCaption = QStringLiteral("Исходящий остаток");
    p.totalCaption = QStringLiteral("Итого:");
    // For a client, TipFirmPiepl must be True and Kod_Klient matches. For a person, TipFirmPiepl
    // must not be True and FromFIO matches. Both queries bind the code as :K.
    const QString whose = QStringLiteral("(D.%1%2True) and (D.%3=:K)").arg(f(K::TipFirmPiepl), subject.firm ? QStringLiteral("=") : QStringLiteral("<>"),
                                                                         f(subject.code));
    // There is one sum per direction before from; incoming adds and outgoing subtracts, as in
    // balanceBefore.
    store::Query before(s, K::table.db,
                        QStringLiteral("SELECT D.%1, SUM(D.%2) S FROM %3 D WHERE (D.%4<:B) and %5 GROUP BY D.%1")
                            .arg(f(K::PlusMinus), f(K::Summa), t(K::table), f(K::Data), whose));
    before.setParam(QStringLiteral("B"), from);
    before.setParam(QStringLiteral("K"), code);
    before.open();
    for (before.first(); !before.eof(); before.next())
        p.opening += store::toBool(before.value(0)) ? before.asDouble(QStringLiteral("S")) : -before.asDouble(QStringLiteral("S"));
    // The columns by position: number, date, accounts, sum, ground, kind, client's name.
    store::Query lines(s, K::table.db,
                       QStringLiteral("SELECT D.%1, D.%2, D.%3, D.%4, D.%5, D.%6, D.%7, K.%8 FROM %9 D "
                                      "LEFT JOIN %10 K ON K.%11 = D.%12 "
                                      "WHERE (D.%2>=:B) and (D.%2<=:E) and %13 ORDER BY D.%2, D.%7 DESC, D.%1")
                           .arg(f(K::N_Dok), f(K::Data), f(K::DT), f(K::KT), f(K::Summa), f(K::Osnovanie), f(K::PlusMinus), f(C::NAME),
                                t(K::table))
                           .arg(t(C::table), f(C::Kod), f(K::Kod_Klient), whose));
    lines.setParam(QStringLiteral("B"), from);
    lines.setParam(QStringLiteral("E"), to);
    lines.setParam(QStringLiteral("K"), code);
    lines.open();
    int in = 0, out = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool incoming = store::toBool(lines.value(6));
        const double sum = store::toDouble(lines.value(4));
        // The line text is the date as dd.MM.yy, two spaces and the client's name, with the ground
        // on a new line when there is one.
        QString text = store::toDate(lines.value(1)).toString(QStringLiteral("dd.MM.yy")) + QStringLiteral("  ") + store::toText(lines.value(7)).trimmed();
        if (const QString ground = store::toText(lines.value(5)).trimmed(); !ground.isEmpty()) text += QLatin1Char('\n') + ground;
        // The account is KT (column 3) for incoming and DT (column 2) for outgoing, as in the cash
        // book.
        p.lines.push_back({QString::number(store::toInt(lines.value(0))), text, store::toText(lines.value(incoming ? 3 : 2)).trimmed(),
                           incoming ? sum : 0, incoming ? 0 : sum});
        (incoming ? p.totalIn : p.totalOut) += sum;
        ++(incoming ? in : out);
    }
    p.countLine = countLine(ctx.settings.number(QStringLiteral("SpinEditCountry")), in, out, QStringLiteral("Записи в оборотной ведомости"));
    return p;
}

} // namespace

CashBookPage personTurnover(store::rules::RuleContext& ctx, qint64 person, const QDate& from, const QDate& to)
{
    CashBookPage p = turnover(ctx, {false, K::FromFIO}, person, from, to);
    // The person's advance reports settle what they took: they count as coming in.
    store::Store& s = ctx.dm.store();
    int reports = 0;
    // Without the advance report table the statement holds only the person's orders.
    if (s.tableExists(A::table.db, A::table)) {
        store::Query before(s, A::table.db,
                            QStringLiteral("SELECT SUM(%1) S FROM %2 WHERE (%3<:B) and (%4=:K)").arg(f(A::SumRashod), t(A::table), f(A::Data), f(A::KodRabotnika)));
        before.setParam(QStringLiteral("B"), from);
        before.setParam(QStringLiteral("K"), person);
        before.open();
        // The spending of earlier reports is added to the opening, as reports count as money
        // coming back.
        if (!before.isEmpty()) p.opening += before.asDouble(QStringLiteral("S"));
        // The columns by position: number, spent, date, purpose.
        store::Query q(s, A::table.db,
                       QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE (%2>0) and (%3>=:B) and (%3<=:E) and (%6=:K) ORDER BY %3, %1")
                           .arg(f(A::Num), f(A::SumRashod), f(A::Data), f(A::Naznachenie), t(A::table), f(A::KodRabotnika)));
        q.setParam(QStringLiteral("B"), from);
        q.setParam(QStringLiteral("E"), to);
        q.setParam(QStringLiteral("K"), person);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const double sum = store::toDouble(q.value(1));
            p.lines.push_back({store::toText(q.value(0)),
                               store::toDate(q.value(2)).toString(QStringLiteral("dd.MM.yy")) + QStringLiteral("  Авансовый отчет\n") +
                                   store::toText(q.value(3)).trimmed() + QStringLiteral(" Авансовый отчет "),
                               QString(), sum, 0});
            p.totalIn += sum;
            ++reports;
        }
    }
    // Rounding waits until both the orders and the reports are in the opening.
    p.opening = platform::roundMoney(p.opening);
    p.closing = platform::roundMoney(p.opening + p.totalIn - p.totalOut);
    const QString z = countWords(ctx.settings.number(QStringLiteral("SpinEditCountry")), reports);
    // The count of reports is appended to the orders' count line, as "-" when it is zero.
    p.countLine += z.isEmpty() ? QStringLiteral(" - авансовых отчетов получил.") : QLatin1Char(' ') + z + QStringLiteral(" авансовых отчетов получил.");
    return p;
}

CashBookPage clientTurnover(store::rules::RuleContext& ctx, qint64 client, const QDate& from, const QDate& to)
{
    CashBookPage p = turnover(ctx, {true, K::Kod_Klient}, client, from, to);
    // Client statements have no reports to add, so they are only rounded and closed.
    p.opening = platform::roundMoney(p.opening);
    p.closing = platform::roundMoney(p.opening + p.totalIn - p.totalOut);
    return p;
}

const ReportDef& cashBookLayout()
{
    // The layout is built on the first call and shared by every page of every form.
    static const ReportDef layout = makeBookLayout();
    return layout;
}

print::PreparedForm cashBookReport(const std::vector<CashBookPage>& pages)
{
    print::PreparedForm form;
    // Each page becomes a report of its own on the shared layout, with its own row source kept by
    // the form.
    for (const CashBookPage& p : pages) {
        std::vector<QVariantList> rows;
        // The values follow the source's field order: Number, Party, Account, In, Out.
        for (const CashBookLine& l : p.lines) rows.push_back({l.number, l.party, l.account, l.in, l.out});
        Report r{.def = &cashBookLayout()};
        r.source = form.keep(std::make_unique<VectorSource>(QStringList{"Number", "Party", "Account", "In", "Out"}, std::move(rows)));
        r.params = {{"Sheet", p.sheet},
                    {"Heading", p.heading},
                    {"Subheading", p.subheading},
                    {"Opening", balanceText(p.opening)},
                    {"Closing", balanceText(p.closing)},
                    {"Count", p.countLine},
                    {"OpeningCaption", p.openingCaption},
                    {"ClosingCaption", p.closingCaption},
                    {"TotalCaption", p.totalCaption}};
        form.reports.push_back(std::move(r));
    }
    return form;
}

} // namespace lv::money
