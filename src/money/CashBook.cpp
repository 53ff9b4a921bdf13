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
#include "store/engine/Engine.h"
#include "store/query/Query.h"


namespace lv::money {

namespace {

using namespace report;
using store::Db;

struct Order {
    QDate date;
    QString number, debit, credit, ground, name;
    double sum = 0;
    bool incoming = false, firm = false;
};

// The period's orders with their client's or person's name, by date,
// incoming before outgoing, by number.
std::vector<Order> ordersOf(store::Store& s, const QDate& from, const QDate& to)
{
    // One prepared statement over the attached files, read column by column:
    // a month holds thousands of orders.
    const bool people = s.tableExists(Db::BuhOVR, QStringLiteral("SPRCIVIL"));
    auto st = s.engine().prepare(
        QStringLiteral("SELECT D.N_Dok, D.Data, D.DT, D.KT, D.Summa, D.TipFirmPiepl, D.Osnovanie, D.PlusMinus, K.NAME%1 "
                       "FROM %2 D LEFT JOIN %3 K ON K.Kod = D.Kod_Klient%4 "
                       "WHERE D.Data >= ? AND D.Data <= ? ORDER BY D.Data, D.PlusMinus DESC, D.N_Dok")
            .arg(people ? QStringLiteral(", TRIM(COALESCE(P.Surname_Fam,'') || ' ' || COALESCE(P.Name,'') || ' ' || COALESCE(P.Patronymic_Otch,''))")
                        : QStringLiteral(", ''"),
                 s.table(Db::BuhOVR, QStringLiteral("DOKKASSA")).qualified(), s.table(Db::Basa, QStringLiteral("KLIENT_")).qualified(),
                 people ? QStringLiteral(" LEFT JOIN %1 P ON P.Kod = D.FromFIO").arg(s.table(Db::BuhOVR, QStringLiteral("SPRCIVIL")).qualified())
                        : QString()));
    st->bind(1, from);
    st->bind(2, to);
    std::vector<Order> out;
    while (st->step()) {
        Order o{store::toDate(st->column(1)), QString::number(store::toInt(st->column(0))), store::toText(st->column(2)).trimmed(),
                store::toText(st->column(3)).trimmed(), store::toText(st->column(6)).trimmed(), {}, store::toDouble(st->column(4)),
                store::toBool(st->column(7)), store::toBool(st->column(5))};
        o.name = (o.firm ? store::toText(st->column(8)) : store::toText(st->column(9))).simplified();
        out.push_back(std::move(o));
    }
    return out;
}

// What the cash held before `day`: every incoming order less every outgoing one.
double balanceBefore(store::Store& s, const QDate& day)
{
    store::Query q(s, Db::BuhOVR, QStringLiteral("SELECT PlusMinus, SUM(Summa) S FROM \"DokKassa.DB\" WHERE Data<:B GROUP BY PlusMinus"));
    q.setParam(QStringLiteral("B"), day);
    q.open();
    double balance = 0;
    for (q.first(); !q.eof(); q.next())
        balance += store::toBool(q.value(QStringLiteral("PlusMinus"))) ? q.asDouble(QStringLiteral("S")) : -q.asDouble(QStringLiteral("S"));
    return balance;
}

// The dates from `first` to `to` whose orders do not sum to zero: the book's sheets.
std::vector<QDate> sheetDates(store::Store& s, const QDate& first, const QDate& to)
{
    store::Query q(s, Db::BuhOVR,
                   QStringLiteral("SELECT Data, SUM(Summa) S FROM \"DokKassa.DB\" WHERE (Data>=:B) and (Data<=:E) GROUP BY Data ORDER BY Data"));
    q.setParam(QStringLiteral("B"), first);
    q.setParam(QStringLiteral("E"), to);
    q.open();
    std::vector<QDate> out;
    for (q.first(); !q.eof(); q.next())
        if (platform::roundMoney(q.asDouble(QStringLiteral("S"))) != 0) out.push_back(store::toDate(q.value(QStringLiteral("Data"))));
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
    if (count == 0) return {};
    const QString words = print::amountInWords(country, count);
    const int cut = words.indexOf(QStringLiteral("руб"));
    return cut < 0 ? QString() : words.left(cut);
}

QString countLine(int country, int in, int out, const QString& opening = QStringLiteral("Записи в кассовой книге"))
{
    const QString x = countWords(country, in), y = countWords(country, out);
    return opening + QStringLiteral(" проверил и документы в количестве ") +
           (x.isEmpty() ? QStringLiteral("- приходных и ") : x + QStringLiteral(" приходных и ")) +
           (y.isEmpty() ? QStringLiteral(" - расходных получил.") : y + QStringLiteral(" расходных получил."));
}

ReportDef makeLayout()
{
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
    return QString::number(platform::roundMoney(v), 'g', 15);
}

} // namespace

std::vector<CashBookPage> cashBookPages(store::rules::RuleContext& ctx, CashBookForm form, const QDate& from, const QDate& to)
{
    store::Store& s = ctx.dm.store();
    const std::vector<Order> orders = ordersOf(s, from, to);
    const int country = ctx.settings.number(QStringLiteral("SpinEditCountry"));
    const int start = std::max(0, ctx.settings.number(QStringLiteral("SpinEditKassaNumList")));
    const bool report = form == CashBookForm::CashierReport;

    // The sheets this year before the period, and the period's own.
    int before = 0;
    std::vector<QDate> sheets;
    for (const QDate& date : sheetDates(s, QDate(from.year(), 1, 1), to)) {
        if (date < from) ++before;
        else sheets.push_back(date);
    }

    // One page over `a`..`b`, opening on `opening`.
    auto page = [&](const QDate& a, const QDate& b, double opening) {
        CashBookPage p{.from = a, .to = b};
        p.heading = a == b ? QStringLiteral("КАССА за ") + dayText(a) : QStringLiteral("КАССА c ") + dayText(a) + QStringLiteral(" по ") + dayText(b);
        p.subheading = report ? QStringLiteral("Отчёт кассира") : QStringLiteral("Вкладной лист кассовой книги");
        p.opening = platform::roundMoney(opening);
        int in = 0, out = 0;
        for (const Order& o : orders) {
            if (o.date < a || o.date > b) continue;
            // Every order of the day is listed, a person's as well as a client's.
            QString party = report ? o.name : (o.firm ? QStringLiteral("Фирма: ") : QStringLiteral("Подотчетник: ")) + o.name;
            if (!o.ground.isEmpty()) party += QLatin1Char('\n') + o.ground;
            p.lines.push_back({o.number, party, o.incoming ? o.credit : o.debit, o.incoming ? o.sum : 0, o.incoming ? 0 : o.sum});
            (o.incoming ? p.totalIn : p.totalOut) += o.sum;
            ++(o.incoming ? in : out);
        }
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
            for (const Order& o : orders)
                if (o.date >= from && o.date < date && (pages.empty() || o.date > pages.back().to)) running += o.incoming ? o.sum : -o.sum;
            CashBookPage p = page(date, date, running);
            running = p.closing;
            p.sheet = QStringLiteral("Лист %1").arg(before + start + ++k);
            pages.push_back(std::move(p));
        }
        return pages;
    }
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
CashBookPage turnover(store::rules::RuleContext& ctx, const QString& subject, qint64 code, const QDate& from, const QDate& to)
{
    store::Store& s = ctx.dm.store();
    CashBookPage p{.from = from, .to = to};
    p.heading = QStringLiteral("ОБОРОТНАЯ ВЕДОМОСТЬ c ") + dayText(from) + QStringLiteral(" по ") + dayText(to);
    p.openingCaption = QStringLiteral("Входящий остаток");
    p.closingCaption = QStringLiteral("Исходящий остаток");
    p.totalCaption = QStringLiteral("Итого:");
    store::Query before(s, Db::BuhOVR,
                        QStringLiteral("SELECT PlusMinus, SUM(Summa) S FROM \"DokKassa.DB\" WHERE (Data<:B) and %1 GROUP BY PlusMinus").arg(subject));
    before.setParam(QStringLiteral("B"), from);
    before.setParam(QStringLiteral("K"), code);
    before.open();
    for (before.first(); !before.eof(); before.next())
        p.opening += store::toBool(before.value(QStringLiteral("PlusMinus"))) ? before.asDouble(QStringLiteral("S")) : -before.asDouble(QStringLiteral("S"));
    store::Query lines(s, Db::BuhOVR,
                       QStringLiteral("SELECT D.N_Dok, D.Data, D.DT, D.KT, D.Summa, D.Osnovanie, D.PlusMinus, K.NAME FROM \"DokKassa.DB\" D "
                                      "LEFT JOIN \":Basa:Klient_.DB\" K ON K.Kod = D.Kod_Klient "
                                      "WHERE (D.Data>=:B) and (D.Data<=:E) and %1 ORDER BY D.Data, D.PlusMinus DESC, D.N_Dok")
                           .arg(QString(subject).replace(QLatin1String("TipFirmPiepl"), QLatin1String("D.TipFirmPiepl"))
                                    .replace(QLatin1String("FromFIO"), QLatin1String("D.FromFIO"))
                                    .replace(QLatin1String("Kod_Klient"), QLatin1String("D.Kod_Klient"))));
    lines.setParam(QStringLiteral("B"), from);
    lines.setParam(QStringLiteral("E"), to);
    lines.setParam(QStringLiteral("K"), code);
    lines.open();
    int in = 0, out = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool incoming = store::toBool(lines.value(QStringLiteral("PlusMinus")));
        const double sum = lines.asDouble(QStringLiteral("Summa"));
        QString text = store::toDate(lines.value(QStringLiteral("Data"))).toString(QStringLiteral("dd.MM.yy")) + QStringLiteral("  ") +
                       lines.asString(QStringLiteral("NAME")).trimmed();
        if (const QString ground = lines.asString(QStringLiteral("Osnovanie")).trimmed(); !ground.isEmpty()) text += QLatin1Char('\n') + ground;
        p.lines.push_back({QString::number(lines.asInt(QStringLiteral("N_Dok"))), text,
                           (incoming ? lines.asString(QStringLiteral("KT")) : lines.asString(QStringLiteral("DT"))).trimmed(),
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
    CashBookPage p = turnover(ctx, QStringLiteral("(TipFirmPiepl<>True) and (FromFIO=:K)"), person, from, to);
    // The person's advance reports settle what they took: they count as coming in.
    store::Store& s = ctx.dm.store();
    int reports = 0;
    if (s.tableExists(Db::Account, QStringLiteral("AVANSKXO"))) {
        store::Query before(s, Db::Account,
                            QStringLiteral("SELECT SUM(SumRashod) S FROM \"AvansKXO.DB\" WHERE (data<:B) and (KodRabotnika=:K)"));
        before.setParam(QStringLiteral("B"), from);
        before.setParam(QStringLiteral("K"), person);
        before.open();
        if (!before.isEmpty()) p.opening += before.asDouble(QStringLiteral("S"));
        store::Query q(s, Db::Account,
                       QStringLiteral("SELECT Num, SumRashod, data, Naznachenie FROM \"AvansKXO.DB\" WHERE (SumRashod>0) and (data>=:B) "
                                      "and (data<=:E) and (KodRabotnika=:K) ORDER BY data, Num"));
        q.setParam(QStringLiteral("B"), from);
        q.setParam(QStringLiteral("E"), to);
        q.setParam(QStringLiteral("K"), person);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const double sum = q.asDouble(QStringLiteral("SumRashod"));
            p.lines.push_back({store::toText(q.value(QStringLiteral("Num"))),
                               store::toDate(q.value(QStringLiteral("data"))).toString(QStringLiteral("dd.MM.yy")) +
                                   QStringLiteral("  Авансовый отчет\n") + q.asString(QStringLiteral("Naznachenie")).trimmed() +
                                   QStringLiteral(" Авансовый отчет "),
                               QString(), sum, 0});
            p.totalIn += sum;
            ++reports;
        }
    }
    p.opening = platform::roundMoney(p.opening);
    p.closing = platform::roundMoney(p.opening + p.totalIn - p.totalOut);
    const QString z = countWords(ctx.settings.number(QStringLiteral("SpinEditCountry")), reports);
    p.countLine += z.isEmpty() ? QStringLiteral(" - авансовых отчетов получил.") : QLatin1Char(' ') + z + QStringLiteral(" авансовых отчетов получил.");
    return p;
}

CashBookPage clientTurnover(store::rules::RuleContext& ctx, qint64 client, const QDate& from, const QDate& to)
{
    CashBookPage p = turnover(ctx, QStringLiteral("(TipFirmPiepl=True) and (Kod_Klient=:K)"), client, from, to);
    p.opening = platform::roundMoney(p.opening);
    p.closing = platform::roundMoney(p.opening + p.totalIn - p.totalOut);
    return p;
}

const ReportDef& cashBookLayout()
{
    static const ReportDef layout = makeLayout();
    return layout;
}

print::PreparedForm cashBookReport(const std::vector<CashBookPage>& pages)
{
    print::PreparedForm form;
    for (const CashBookPage& p : pages) {
        std::vector<QVariantList> rows;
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
