#include "money/CashBook.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "print/AmountInWords.h"
#include "print/FormText.h"
#include "store/Store.h"
#include "store/Value.h"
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
    const bool people = s.tableExists(Db::BuhOVR, QStringLiteral("SPRCIVIL"));
    store::Query q(s, Db::BuhOVR,
                   QStringLiteral("SELECT D.N_Dok, D.Data, D.DT, D.KT, D.Summa, D.TipFirmPiepl, D.Osnovanie, D.PlusMinus, K.NAME%1 "
                                  "FROM \"DokKassa.DB\" D LEFT JOIN \":Basa:Klient_.DB\" K ON K.Kod = D.Kod_Klient%2 "
                                  "WHERE (D.Data>=:B) and (D.Data<=:E) ORDER BY D.Data, D.PlusMinus DESC, D.N_Dok")
                       .arg(people ? QStringLiteral(", P.Surname_Fam, P.Name PName, P.Patronymic_Otch") : QString(),
                            people ? QStringLiteral(" LEFT JOIN \"SprCivil.DB\" P ON P.Kod = D.FromFIO") : QString()));
    q.setParam(QStringLiteral("B"), from);
    q.setParam(QStringLiteral("E"), to);
    q.open();
    std::vector<Order> out;
    for (q.first(); !q.eof(); q.next()) {
        Order o{store::toDate(q.value(QStringLiteral("Data"))), QString::number(q.asInt(QStringLiteral("N_Dok"))),
                q.asString(QStringLiteral("DT")).trimmed(), q.asString(QStringLiteral("KT")).trimmed(),
                q.asString(QStringLiteral("Osnovanie")).trimmed(), {}, q.asDouble(QStringLiteral("Summa")),
                store::toBool(q.value(QStringLiteral("PlusMinus"))), store::toBool(q.value(QStringLiteral("TipFirmPiepl")))};
        o.name = o.firm || !people ? q.asString(QStringLiteral("NAME")).trimmed()
                                   : (q.asString(QStringLiteral("Surname_Fam")) + QLatin1Char(' ') + q.asString(QStringLiteral("PName")) +
                                      QLatin1Char(' ') + q.asString(QStringLiteral("Patronymic_Otch")))
                                         .simplified();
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

QString countLine(int country, int in, int out)
{
    const QString x = countWords(country, in), y = countWords(country, out);
    return QStringLiteral("Записи в кассовой книге проверил и документы в количестве ") +
           (x.isEmpty() ? QStringLiteral("- приходных и ") : x + QStringLiteral(" приходных и ")) +
           (y.isEmpty() ? QStringLiteral(" - расходных получил.") : y + QStringLiteral(" расходных получил."));
}

ReportDef makeLayout()
{
    ReportDef d{.name = QStringLiteral("Кассовая книга"), .page = {.orientation = Orientation::Portrait, .left = 10, .top = 10, .right = 10, .bottom = 10}};
    const Font small{.size = 7}, normal{.size = 8}, bold{.size = 8, .bold = true};
    struct Column {
        double x, w;
        const char* title;
        const char* field;
        bool amount;
    };
    const Column columns[] = {
        {0, 20, "Номер документа", "Number", false},
        {20, 84, "От кого получено или кому выдано", "Party", false},
        {104, 30, "Номер кор-респондирующего счета", "Account", false},
        {134, 28, "Приход руб., коп.", "In", true},
        {162, 28, "Расход руб., коп.", "Out", true},
    };
    std::vector<Element> title{
        {.x = 130, .w = 60, .h = 5, .values = {param("Sheet")}, .font = normal, .align = Align::Right},
        {.y = 5, .w = 190, .h = 7, .values = {param("Heading")}, .font = {.size = 11, .bold = true}, .align = Align::Center},
        {.y = 12, .w = 190, .h = 5, .values = {param("Subheading")}, .font = normal, .align = Align::Center},
    };
    std::vector<Element> header, row;
    for (const Column& c : columns) {
        const Element head{.x = c.x, .w = c.w, .h = 10, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true};
        header.push_back(head);
        Element inTitle = head;
        inTitle.y = 19;
        title.push_back(inTitle);
        row.push_back({.x = c.x, .w = c.w, .h = 5, .values = {field(QLatin1String(c.field))}, .decimals = c.amount ? 2 : -1,
                       .blankZero = true, .font = normal, .align = c.amount ? Align::Right : Align::Left, .frame = kBox, .wrap = !c.amount});
    }
    title.push_back({.x = 20, .y = 29, .w = 114, .h = 5, .text = "Остаток на начало дня :", .font = bold, .frame = kBox});
    title.push_back({.x = 134, .y = 29, .w = 28, .h = 5, .values = {param("Opening")}, .font = bold, .align = Align::Right, .frame = kBox});
    d.bands.push_back({.kind = BandKind::Title, .height = 34, .elements = title});
    d.bands.push_back({.kind = BandKind::PageHeader, .height = 10, .elements = header, .firstPage = false});
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = row});
    d.bands.push_back({.kind = BandKind::Summary,
                       .height = 44,
                       .elements = {
                           {.x = 20, .w = 114, .h = 5, .text = "Итого за день:", .font = bold, .frame = kBox},
                           {.x = 134, .w = 28, .h = 5, .values = {sum(QStringLiteral("In"), Scope::Report)}, .decimals = 2, .blankZero = true,
                            .font = bold, .align = Align::Right, .frame = kBox},
                           {.x = 162, .w = 28, .h = 5, .values = {sum(QStringLiteral("Out"), Scope::Report)}, .decimals = 2, .blankZero = true,
                            .font = bold, .align = Align::Right, .frame = kBox},
                           {.x = 20, .y = 5, .w = 114, .h = 5, .text = "Остаток на конец дня :", .font = bold, .frame = kBox},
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
        r.params = {{"Sheet", p.sheet},     {"Heading", p.heading}, {"Subheading", p.subheading},
                    {"Opening", balanceText(p.opening)}, {"Closing", balanceText(p.closing)}, {"Count", p.countLine}};
        form.reports.push_back(std::move(r));
    }
    return form;
}

} // namespace lv::money
