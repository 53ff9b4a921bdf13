// The client balance reports: who owes whom over a period (collapsed, and
// expanded with each client's documents, here and over every trading
// point), one client's statement, the balances without opening balances,
// the window's questions, and carrying balances into invoices, whose
// refusal or failure leaves every table as it was.

#include "PdfText.h"
#include "RulesFixture.h"

#include "platform/Money.h"
#include "report/Render.h"
#include "reports/ClientBalances.h"
#include "reports/OpeningBalances.h"
#include "reports/ReportGroups.h"
#include "store/View.h"

#include <QDir>
#include <map>

namespace lv::test {
namespace {

using reports::BalanceKind;
using store::Db;
using store::View;

// Each test seeds its own clients and documents through the fixture's helpers. It then runs a
// builder from reports against the fixture context. Results are read either from the prepared
// form's data sources or from the text of the form rendered to PDF. Seeded dates fall before,
// inside or after the June 2026 period held in `june`, and the clock is pinned to kTestDay. Rows
// accumulate in the store over a test, and settings, scripted prompt answers and ctx->checkModule
// change between calls, so later expectations depend on the earlier steps in that test.
const QDate kJune1(2026, 6, 1), kJune10(2026, 6, 10), kMay20(2026, 5, 20);


// Seeding and reading helpers: each seeding call appends exactly one row and returns the Kod it
// was given, so later rows can point at it.
class ClientBalancesTest : public RulesFixture {
protected:
    // Held for the fixture's lifetime so today stays kTestDay throughout a test; the carrying test
    // finds the documents it created by that date.
    ClockAt clock{kTestDay};   // 15.06.2026
    // Both ends are inclusive in these tests: kJune10 falls inside, kMay20 counts toward the
    // opening balance, and 01.07.2026 is ignored.
    reports::ReportChoices june{.from = kJune1, .to = QDate(2026, 6, 30)};


    // Opens a View on the table, appends a row, sets the given fields in order and posts it; Kod
    // is read only after post, so the value returned is the stored key.
    qint64 add(store::Store& s, Db db, const char* table, const std::vector<std::pair<const char*, QVariant>>& values)
    {
        View v(s, db, QLatin1String(table));
        v.open();
        v.append();
        for (const auto& [f, value] : values) v.setValue(QLatin1String(f), value);
        v.post();
        return v.asInt(QStringLiteral("Kod"));
    }
    // A nonzero ostOpen is what the first test expects to keep a client out of every collapsed
    // list.
    qint64 client(const QString& name, double ostOpen = 0)
    {
        return add(store, Db::Basa, "KLIENT_", {{"NAME", name}, {"OstOpen", ostOpen}});
    }
    // With at set, the row goes into another store (a second trading point); otherwise it goes
    // into the fixture's own store.
    qint64 invoice(qint64 c, const QDate& d, double sum, double number = 0, store::Store* at = nullptr)
    {
        return add(at ? *at : store, Db::RedoRazuSpider, "NAKLAD", {{"Kod_Klienta", c}, {"Data", d}, {"SumSkid", sum}, {"N_nakladnoi", number}});
    }
    // A receipt raises the client's balance: Ель's 300 in May becomes an opening balance of +300.
    qint64 receipt(qint64 c, const QDate& d, double sum, double number = 0, store::Store* at = nullptr)
    {
        return add(at ? *at : store, Db::RedoRazuSpider, "DOK", {{"Kod_Klienta", c}, {"Data", d}, {"SUM_Sertifikat", sum}, {"N_nakladnoi", number}});
    }
    // A payment by the client (HISTORYP) or to the client (HISTORY).
    qint64 paidBy(qint64 c, const QDate& d, double sum, const QString& note = {}, store::Store* at = nullptr)
    {
        return add(at ? *at : store, Db::RedoRazuSpider, "HISTORYP", {{"KOD_PLAT", c}, {"DATA", d}, {"SUM", sum}, {"PS", note}});
    }
    // Lowers a positive balance: Ель's 300 minus a June payment of 100 is expected to close at
    // 200, with the 100 under PayPrihod.
    qint64 paidTo(qint64 c, const QDate& d, double sum, store::Store* at = nullptr)
    {
        return add(at ? *at : store, Db::RedoRazuSpider, "HISTORY", {{"KOD_PLAT", c}, {"DATA", d}, {"SUM", sum}});
    }
    // Written to the Account database with Num_Dok fixed at 7; its test expects it to count only
    // once CheckBoxAvansKXODocument is checked.
    void accountingDocument(qint64 c, const QDate& d, double sum, bool plusMinus)
    {
        add(store, Db::Account, "DOCUMENT", {{"KodKlienta", c}, {"DateDocument", d}, {"Sum", sum}, {"PlusMinus", plusMinus}, {"Num_Dok", 7}});
    }

    // The rows a prepared report's main source holds, by column.
    static std::vector<std::map<QString, QVariant>> rowsOf(report::DataSource& source, const QStringList& columns)
    {
        std::vector<std::map<QString, QVariant>> out;
        // Moves the source's own cursor, so afterwards it sits at eof; a caller that needs a
        // current row must call first() again, as the all-points test does.
        for (source.first(); !source.eof(); source.next()) {
            std::map<QString, QVariant> row;
            for (const QString& c : columns) row[c] = source.value(c);
            out.push_back(row);
        }
        return out;
    }
    // Keyed by NAME, so a repeated name keeps only its last row; the std::map order (QString
    // comparison) is also the order namesIn returns, and the expected lists are written in it.
    std::map<QString, std::map<QString, QVariant>> byName(const print::PreparedForm& form)
    {
        std::map<QString, std::map<QString, QVariant>> out;
        for (auto& row : rowsOf(*form.reports.front().source,
                                {"Kod", "NAME", "OstOpen", "Prihod", "PayPrihod", "Rashod", "PayRashod", "OstClose"}))
            out[row["NAME"].toString()] = row;
        return out;
    }
    // EXPECT_TRUE rather than ASSERT_TRUE because ASSERT cannot return a QStringList; a missing
    // form yields an empty list, so the comparison fails as well.
    QStringList namesIn(BalanceKind kind)
    {
        const auto form = reports::collapsedBalances(*ctx, kind, june);
        EXPECT_TRUE(form.has_value());
        QStringList names;
        if (form)
            for (const auto& [name, row] : byName(*form)) names << name;
        return names;
    }
    // Overwrites report.pdf in the fixture's data directory on each call; the pages are joined
    // with newlines so that line searches can span page breaks.
    QString pdfText(const print::PreparedForm& form)
    {
        const QString file = QDir(data.path()).filePath(QStringLiteral("report.pdf"));
        report::renderToPdf(form.reports, file);
        return pdfPages(file).join(QLatin1Char('\n'));
    }
};

// Thresholds in whole kopecks, OstOpen above zero never listed, a zero balance
// only in the unfiltered list, opening balances from before the period.
TEST_F(ClientBalancesTest, EachKindListsTheClientsOfItsBalance)
{
    const qint64 settled = client(QStringLiteral("Алмаз"));    // sold 100, paid 100: 0
    invoice(settled, kJune10, 100);
    paidBy(settled, kJune10, 100);
    // 100.01 − 100 = −0.01: the cases expect this client only in the unfiltered list, while −0.02
    // already counts as a debt.
    const qint64 kopeck = client(QStringLiteral("Берёза"));    // −0.01
    invoice(kopeck, kJune10, 100.01);
    paidBy(kopeck, kJune10, 100);
    // 0.3 − 0.1 − 0.18 may not be exactly −0.02 in binary; the test still expects a debtor closing
    // at −0.02.
    const qint64 debtor = client(QStringLiteral("Ветер"));     // −0.02
    invoice(debtor, kJune10, 0.3);
    paidBy(debtor, kJune10, 0.1);
    paidBy(debtor, kJune10, 0.18);
    const qint64 binary = client(QStringLiteral("Гроза"));     // 0.1 + 0.2 − 0.3: zero, not a binary remainder
    invoice(binary, kJune10, 0.3);
    paidBy(binary, kJune10, 0.1);
    paidBy(binary, kJune10, 0.2);
    // Not listed anywhere, not even in Unfiltered, despite the 9000 receipt that would otherwise
    // make it a creditor.
    const qint64 excluded = client(QStringLiteral("Дом"), 5);  // OstOpen 5: never
    invoice(excluded, kJune10, 500);
    receipt(excluded, kJune10, 9000);
    const qint64 creditor = client(QStringLiteral("Ель"));     // 300 owed before, 100 paid in June: 200
    receipt(creditor, kMay20, 300);
    paidTo(creditor, kJune10, 100);
    receipt(creditor, QDate(2026, 7, 1), 50);                  // after the period: not counted

    const struct {
        BalanceKind kind;
        QStringList names;
    } cases[] = {
        {BalanceKind::All, {"Ветер", "Ель"}},
        {BalanceKind::Debtors, {"Ветер"}},
        {BalanceKind::Creditors, {"Ель"}},
        {BalanceKind::Unfiltered, {"Алмаз", "Берёза", "Ветер", "Гроза", "Ель"}},
    };
    // The kind is printed as an int so a failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(namesIn(c.kind), c.names) << int(c.kind);

    const auto form = reports::collapsedBalances(*ctx, BalanceKind::Unfiltered, june);
    ASSERT_TRUE(form);
    auto rows = byName(*form);
    // The May receipt, before the period, becomes the opening balance.
    EXPECT_DOUBLE_EQ(rows["Ель"]["OstOpen"].toDouble(), 300);
    EXPECT_DOUBLE_EQ(rows["Ель"]["PayPrihod"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows["Ель"]["OstClose"].toDouble(), 200);
    EXPECT_DOUBLE_EQ(rows["Ветер"]["OstClose"].toDouble(), -0.02);
    EXPECT_DOUBLE_EQ(rows["Берёза"]["OstClose"].toDouble(), -0.01);
    // Checked with EXPECT_EQ, so 0.1 + 0.2 − 0.3 must come out as exactly 0.0, not merely a
    // near-zero value.
    EXPECT_EQ(rows["Гроза"]["OstClose"].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(rows["Алмаз"]["Rashod"].toDouble(), 100);
    // The period's two ends appear in dd.MM.yyyy form.
    EXPECT_EQ(form->reports.front().params.value("Heading").toString(), QStringLiteral("Оборот по клиентам за период с 01.06.2026 по 30.06.2026"));
    // Asked to stop, a report gives nothing.
    const reports::ReportProgress stopped{.cancelled = [] { return true; }};
    EXPECT_FALSE(reports::collapsedBalances(*ctx, BalanceKind::All, june, stopped));
    EXPECT_FALSE(reports::expandedBalances(*ctx, BalanceKind::All, false, june, stopped));
}

// The printed list: its title, columns, a zero printed empty, and "ИТОГО"
// over the rows shown.
TEST_F(ClientBalancesTest, ThePrintedListShowsItsFiguresAndTotals)
{
    const qint64 settled = client(QStringLiteral("Алмаз"));
    invoice(settled, kJune10, 100);
    paidBy(settled, kJune10, 100);
    const qint64 debtor = client(QStringLiteral("Ветер"));
    // A May invoice becomes an opening balance of −1000 for this client.
    invoice(debtor, kMay20, 1000);
    invoice(debtor, kJune10, 234.5);
    paidBy(debtor, kJune10, 200);
    const qint64 creditor = client(QStringLiteral("Ель"));
    receipt(creditor, kJune10, 700.25);

    const auto form = reports::collapsedBalances(*ctx, BalanceKind::Unfiltered, june);
    ASSERT_TRUE(form);
    const QString text = pdfText(*form);
    EXPECT_TRUE(text.contains(QStringLiteral("Оборот по клиентам за период с 01.06.2026 по 30.06.2026"))) << text.toStdString();
    // "Остаток на" heads two columns; contains() checks it once, whichever column holds it.
    for (const char* title : {"Код", "Наименование клиента", "Остаток на", "Приход", "Оплата", "Расход", "Остаток на"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    // Returns the first line holding the text, with whitespace collapsed, or an empty string when
    // none does.
    const auto lineOf = [&](const QString& start) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(start)) return line.simplified();
        return QString();
    };
    // Ветер: −1000 opening, 234.50 sold, 200.00 paid, −1034.50 closing.
    EXPECT_TRUE(lineOf(QStringLiteral("Ветер")).endsWith(QStringLiteral("Ветер -1000.00 234.50 200.00 -1034.50"))) << lineOf("Ветер").toStdString();
    // Алмаз's zero closing balance (and its zero opening) print empty.
    EXPECT_TRUE(lineOf(QStringLiteral("Алмаз")).endsWith(QStringLiteral("Алмаз 100.00 100.00"))) << lineOf("Алмаз").toStdString();
    // Totals are in the order OstOpen, Prihod, Rashod, PayRashod, OstClose, with the zero
    // PayPrihod total printed empty: Rashod 100 + 234.50 = 334.50, PayRashod 100 + 200 = 300,
    // closing −1000 + 700.25 − 334.50 + 300 = −334.25.
    EXPECT_EQ(lineOf(QStringLiteral("ИТОГО")), QStringLiteral("ИТОГО -1000.00 700.25 334.50 300.00 -334.25"));
}

TEST_F(ClientBalancesTest, AnAccountingDocumentCountsAsAPaymentWhenTheSettingSaysSo)
{
    const qint64 c = client(QStringLiteral("Ветер"));
    invoice(c, kJune10, 200);
    accountingDocument(c, kJune10, 50, true);    // like a payment by the client
    accountingDocument(c, kMay20, 30, false);    // like a payment to the client, before the period
    // Rebuilds the report on each call, so the setting change below takes effect; the form is
    // dereferenced without a check.
    const auto closing = [&] { return byName(*reports::collapsedBalances(*ctx, BalanceKind::All, june))["Ветер"]; };
    // With the setting off, both accounting documents are ignored: only the invoice counts, giving
    // −200.
    EXPECT_DOUBLE_EQ(closing()["OstClose"].toDouble(), -200);
    settings->setChecked(QStringLiteral("CheckBoxAvansKXODocument"), true);
    auto row = closing();
    EXPECT_DOUBLE_EQ(row["PayRashod"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(row["OstOpen"].toDouble(), -30);
    // The May document's −30 becomes the opening balance and the June one is paid in: −30 − 200 +
    // 50 = −180.
    EXPECT_DOUBLE_EQ(row["OstClose"].toDouble(), -180);
}

// Every answer of the window's questions chooses one entry, which runs
// without a question.
TEST_F(ClientBalancesTest, TheWindowsQuestionsChooseAnEntry)
{
    // The first question always comes first; after a No the debtors/creditors question follows,
    // and after a Yes on the collapsed list the zero-balance question follows.
    const QString a = QStringLiteral("Дебиторы и Кредиторы вместе?"), z = QStringLiteral("Не показывать нулевой баланс?"),
                  d = QStringLiteral("Дебиторы[Да] - Кредиторы[Нет]?");
    const struct {
        bool expanded, allPoints;
        std::deque<bool> answers;
        QStringList asked;
        const char* entry;
    } cases[] = {
        {false, false, {true, true}, {a, z}, reports::balanceReport::kAll},
        {false, false, {true, false}, {a, z}, reports::balanceReport::kEveryClient},
        {false, false, {false, true}, {a, d}, reports::balanceReport::kDebtors},
        {false, false, {false, false}, {a, d}, reports::balanceReport::kCreditors},
        {true, false, {true}, {a}, reports::balanceReport::kExpandedAll},
        {true, false, {false, true}, {a, d}, reports::balanceReport::kExpandedDebtors},
        {true, true, {false, false}, {a, d}, reports::balanceReport::kAllPointsCreditors},
        {true, true, {true}, {a}, reports::balanceReport::kAllPointsAll},
    };
    for (const auto& c : cases) {
        // Answers are consumed from the front of yesNo, and each question shown is recorded in
        // shown.
        ScriptedPrompt p;
        p.yesNo = c.answers;
        const reports::ReportEntry* e = c.expanded ? reports::chooseExpandedBalances(p, c.allPoints) : reports::chooseCollapsedBalances(p);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, c.entry);
        // The entry found by its name must be the very object the questions chose.
        EXPECT_EQ(reports::reportByName(QString::fromUtf8(c.entry)), e);
        QStringList asked;
        // The recorded text has the form "ask|title|question"; section 2 is the question itself.
        for (const QString& s : p.shown) asked << s.section(QLatin1Char('|'), 2);
        EXPECT_EQ(asked, c.asked) << c.entry;
        for (const QString& s : p.shown) EXPECT_TRUE(s.startsWith(QStringLiteral("ask|Подтверждение|")));
        // Every scripted answer must be used, so a case cannot pass with a question skipped.
        EXPECT_TRUE(p.yesNo.empty());
    }
    // Each client balance entry must carry a positive right.
    for (const reports::ReportEntry& e : reports::clientBalanceReports()) EXPECT_GT(e.right, 0) << e.name;
}

// Each client's documents under its line: the columns are independent, each
// listed from the top, as many lines as the longest; notes beside them.
TEST_F(ClientBalancesTest, TheExpandedListPutsEachColumnFromTheTop)
{
    const qint64 c = client(QStringLiteral("Ветер"));
    // This invoice's Kod is kept so that a note can be attached to it through PS.kod_shet.
    const qint64 first = invoice(c, QDate(2026, 6, 3), 100, 11);
    invoice(c, QDate(2026, 6, 5), 200, 12);
    // Dated between the other two, so the expected order 11, 13, 12 shows sorting by date rather
    // than by entry order.
    invoice(c, QDate(2026, 6, 4), 300, 13);
    // Its Kod links the PSDOK note; its number 900 and date 20.06 are expected beside the first
    // invoice line.
    const qint64 r = receipt(c, QDate(2026, 6, 20), 50, 900);
    add(store, Db::RedoRazuSpider, "PS", {{"kod_shet", first}, {"ps", QStringLiteral("первая")}});
    add(store, Db::RedoRazuSpider, "PSDOK", {{"kod_shet", r}, {"ps", QStringLiteral("приход")}});
    const qint64 quiet = client(QStringLiteral("Ель"));   // an opening balance only: its line, no documents
    receipt(quiet, kMay20, 10);

    const auto form = reports::expandedBalances(*ctx, BalanceKind::All, false, june);
    ASSERT_TRUE(form);
    const report::Report& rep = form->reports.front();
    report::DataSource* lines = rep.subSources.value(QStringLiteral("Documents"));
    ASSERT_NE(lines, nullptr);
    std::map<QString, std::vector<std::map<QString, QVariant>>> under;
    // Documents is read once per main row, so it is expected to follow the main source's current
    // client.
    for (rep.source->first(); !rep.source->eof(); rep.source->next())
        under[rep.source->value("NAME").toString()] =
            rowsOf(*lines, {"N_nakladnoi", "Data", "Rashod", "PSRashod", "NumPrihod", "DataPrihod", "Prihod", "PSPrihod", "PayRashod"});
    ASSERT_EQ(under.size(), 2u);
    EXPECT_TRUE(under["Ель"].empty());
    const auto& v = under["Ветер"];
    // Three lines: the longest column, the invoices, sets the count, and the single receipt fills
    // only the first line.
    ASSERT_EQ(v.size(), 3u);
    // Invoices by date: 11 (03.06), 13 (04.06), 12 (05.06); the receipt beside the first.
    EXPECT_EQ(v[0].at("N_nakladnoi").toString(), QStringLiteral("11"));
    EXPECT_EQ(v[0].at("PSRashod").toString(), QStringLiteral("первая"));
    EXPECT_EQ(v[1].at("N_nakladnoi").toString(), QStringLiteral("13"));
    EXPECT_EQ(v[2].at("N_nakladnoi").toString(), QStringLiteral("12"));
    EXPECT_EQ(v[2].at("Data").toString(), QStringLiteral("05.06.2026"));
    EXPECT_DOUBLE_EQ(v[2].at("Rashod").toDouble(), 200);
    EXPECT_EQ(v[0].at("NumPrihod").toString(), QStringLiteral("900"));
    EXPECT_EQ(v[0].at("DataPrihod").toString(), QStringLiteral("20.06.2026"));
    EXPECT_DOUBLE_EQ(v[0].at("Prihod").toDouble(), 50);
    EXPECT_EQ(v[0].at("PSPrihod").toString(), QStringLiteral("приход"));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(v[i].at("NumPrihod").toString(), QString());
        EXPECT_EQ(v[i].at("Prihod").toDouble(), 0.0);
        EXPECT_EQ(v[i].at("PayRashod").toDouble(), 0.0);
    }
    // The document total 100 + 200 + 300 = 600 is passed as a report parameter.
    EXPECT_EQ(rep.params.value("DocRashod").toDouble(), 600.0);
    const QString text = pdfText(*form);
    EXPECT_TRUE(text.contains(QStringLiteral("Общий расчет по клиентам")));
    EXPECT_TRUE(text.contains(QStringLiteral("приход")));
}

// Over every trading point: each point's own tables, read where BOX says
// they lie; a point whose Adres is "1" is left out; a point whose tables
// cannot be read stops the report with its name said.
TEST_F(ClientBalancesTest, OverAllPointsEachPointIsReadWhereItLies)
{
    const qint64 c = client(QStringLiteral("Ветер"));
    invoice(c, kJune10, 100, 1);
    // The Windows-style directory a BOX row names; it is resolved through the fixture's path map,
    // the same map the report receives through choices.paths.
    const QString point2 = QStringLiteral("C:\\Ziviz.Db\\Point2");
    {
        // Scoped so that the second store is destroyed once it is seeded, before any report reads
        // that point's tables.
        store::Store second{storeEngine()};
        second.bind(Db::RedoRazuSpider, paths->map(point2), store::Store::IfMissing::Create);
        second.createCatalogueTables(Db::RedoRazuSpider);
        invoice(c, QDate(2026, 6, 2), 70, 5, &second);
        paidBy(c, kJune10, 20, QStringLiteral("во втором"), &second);
        invoice(c, kMay20, 40, 4, &second);
    }
    add(store, Db::Fixed, "BOX", {{"Name", QStringLiteral("Склад 2")}, {"Dir", point2}});
    // Adres is " 1 " with spaces, yet the point is expected to be left out, so C:\Nowhere is never
    // read.
    add(store, Db::Fixed, "BOX", {{"Name", QStringLiteral("Закрыт")}, {"Adres", QStringLiteral(" 1 ")}, {"Dir", QStringLiteral("C:\\Nowhere")}});
    reports::ReportChoices choices = june;
    choices.paths = paths.get();

    // Without all points, only the fixture's own 100 June invoice counts.
    const auto here = reports::expandedBalances(*ctx, BalanceKind::All, false, choices);
    ASSERT_TRUE(here);
    EXPECT_DOUBLE_EQ(byName(*here)["Ветер"]["OstClose"].toDouble(), -100);

    // Second point added: opening −40 (its May invoice), Rashod 100 + 70 = 170, PayRashod 20,
    // closing −40 − 170 + 20 = −190.
    const auto all = reports::expandedBalances(*ctx, BalanceKind::Debtors, true, choices);
    ASSERT_TRUE(all);
    const report::Report& rep = all->reports.front();
    auto row = byName(*all)["Ветер"];
    EXPECT_DOUBLE_EQ(row["OstOpen"].toDouble(), -40);
    EXPECT_DOUBLE_EQ(row["Rashod"].toDouble(), 170);
    EXPECT_DOUBLE_EQ(row["PayRashod"].toDouble(), 20);
    EXPECT_DOUBLE_EQ(row["OstClose"].toDouble(), -190);
    EXPECT_TRUE(rep.params.value("Subheading").toString().endsWith(QStringLiteral(" по всем подразделениям.")));
    // byName left the main source at eof; this puts it back on the only client so that Documents
    // follows it.
    rep.source->first();
    const auto lines = rowsOf(*rep.subSources.value(QStringLiteral("Documents")), {"N_nakladnoi", "PayRashod", "PSPayRashod"});
    // Only the two in-period invoices; the May one goes into the opening balance. They are sorted
    // by date across points, so 02.06 comes before 10.06.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("N_nakladnoi").toString(), QStringLiteral("5"));   // 02.06, at the second point
    EXPECT_EQ(lines[1].at("N_nakladnoi").toString(), QStringLiteral("1"));
    EXPECT_EQ(lines[0].at("PSPayRashod").toString(), QStringLiteral("во втором"));
    EXPECT_TRUE(prompt.of("error").isEmpty());

    // This point's directory does not exist, so the whole all-points report must fail with exactly
    // one error naming it in quotes.
    add(store, Db::Fixed, "BOX", {{"Name", QStringLiteral("Пропавший")}, {"Dir", QStringLiteral("C:\\Gone")}});
    EXPECT_FALSE(reports::expandedBalances(*ctx, BalanceKind::All, true, choices));
    ASSERT_EQ(prompt.of("error").size(), 1);
    EXPECT_TRUE(prompt.of("error").front().contains(QStringLiteral("\"Пропавший\""))) << prompt.of("error").front().toStdString();
}

TEST_F(ClientBalancesTest, AClientsStatementShowsItsBalancesAroundItsDocuments)
{
    // OstOpen 5 would exclude this client from the balance lists, but not from a statement.
    const qint64 c = client(QStringLiteral("Ветер"), 5);   // a statement lists any client
    invoice(c, kMay20, 1000);
    paidBy(c, QDate(2026, 5, 25), 400);
    invoice(c, kJune10, 250.5, 31);
    paidBy(c, QDate(2026, 6, 12), 100, QStringLiteral("наличными"));
    invoice(client(QStringLiteral("Ель")), kJune10, 999);   // another client's

    reports::ReportChoices choices = june;
    choices.client = c;
    const auto form = reports::clientStatement(*ctx, choices);
    ASSERT_TRUE(form);
    const report::Report& rep = form->reports.front();
    EXPECT_EQ(rep.params.value("Heading").toString(), QStringLiteral("Оборот по клиенту Ветер за период с 01.06.2026 по 30.06.2026"));
    // Opening −1000 + 400 = −600; a closing balance of −600 − 250.50 + 100 = −750.50 is expected
    // on the next line.
    EXPECT_EQ(rep.params.value("Opening").toString(), QStringLiteral("Входящий остаток:  -600.00"));
    EXPECT_EQ(rep.params.value("Closing").toString(), QStringLiteral("Исходящий остаток:  -750.50"));
    const auto lines = rowsOf(*rep.source, {"Rashod", "PayRashod", "PSPayRashod"});
    // One line: the June invoice and the June payment share it, as the columns are independent,
    // and the other client's invoice is not listed.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].at("Rashod").toDouble(), 250.5);
    EXPECT_EQ(lines[0].at("PSPayRashod").toString(), QStringLiteral("наличными"));

    // An unknown code gives no form and one informational message naming it.
    choices.client = 987654;
    EXPECT_FALSE(reports::clientStatement(*ctx, choices));
    EXPECT_EQ(prompt.of("inform").value(0), QStringLiteral("Клиент с кодом 987654 не найден"));
}

TEST_F(ClientBalancesTest, WithoutOpeningBalancesADifferenceWithinARoubleIsLeftOut)
{
    // Records the payment on the invoice's own Payment field, so the balance is sold minus paid.
    const auto owing = [&](const QString& name, double sold, double paid) {
        const qint64 n = invoice(client(name), kJune10, sold);
        View v(store, Db::RedoRazuSpider, "NAKLAD");
        v.open();
        ASSERT_TRUE(v.locate("Kod", n));
        v.edit();
        v.setValue("Payment", paid);
        v.post();
    };
    owing(QStringLiteral("Алмаз"), 100, 99.2);    // 0.80: left out
    owing(QStringLiteral("Ветер"), 100, 98.5);    // 1.50
    owing(QStringLiteral("Гроза"), 100, 0);
    const qint64 supplier = client(QStringLiteral("Ель"));
    const qint64 dok = receipt(supplier, kJune10, 300);
    {
        View v(store, Db::RedoRazuSpider, "DOK");
        v.open();
        ASSERT_TRUE(v.locate("Kod", dok));
        v.edit();
        v.setValue("Payment", 50);
        v.post();
    }
    const auto form = reports::balancesWithoutOpening(*ctx, june);
    ASSERT_TRUE(form);
    const auto rows = rowsOf(*form->reports.front().source, {"NAME", "BalansRashod", "RashodRashod", "RashodPayment", "BalansPrihod",
                                                            "PrihodPrihod", "PrihodPayment", "Balans"});
    QStringList names;
    for (const auto& r : rows) names << r.at("NAME").toString();
    EXPECT_EQ(names, QStringList({"Ветер", "Гроза", "Ель"}));
    EXPECT_DOUBLE_EQ(rows[0].at("Balans").toDouble(), 1.5);
    // Ель: received 300, paid 50, so 250 is on the receipt side and the signed Balans is −250.
    EXPECT_DOUBLE_EQ(rows[2].at("BalansPrihod").toDouble(), 250);
    EXPECT_DOUBLE_EQ(rows[2].at("Balans").toDouble(), -250);
    const QString text = pdfText(*form);
    EXPECT_TRUE(text.contains(QStringLiteral("Дебиторы-Кредиторы с 01.06.2026 по 30.06.2026")));
    QStringList totals;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("ИТОГО"))) totals << line.simplified();
    // Totals cover only the listed rows, leaving out Алмаз's 100: BalansRashod 1.50 + 100 =
    // 101.50, Balans 1.50 + 100 − 250 = −148.50.
    EXPECT_EQ(totals, QStringList{QStringLiteral("ИТОГО 101.50 200.00 98.50 250.00 300.00 50.00 -148.50")});
}

// Carrying balances: one invoice and one payment per client, the payment
// carrying the balance once; after the documents it sums are gone the
// client's balance is what the report showed. A No, a failure or a missing
// right change nothing.
TEST_F(ClientBalancesTest, BalancesCarriedIntoInvoicesKeepTheBalanceShown)
{
    const qint64 debtor = client(QStringLiteral("Ветер"));
    invoice(debtor, kMay20, 500);
    paidBy(debtor, kJune10, 200);                       // −300
    const qint64 creditor = client(QStringLiteral("Ель"));
    receipt(creditor, kJune10, 120);                    // +120
    const qint64 settled = client(QStringLiteral("Алмаз"));
    invoice(settled, kJune10, 10);
    paidBy(settled, kJune10, 10);                       // 0: nothing to carry

    // Compares whole NAKLAD and HISTORYP contents, so any row left behind by a refused carry would
    // show.
    const auto snapshot = [&] { return std::make_pair(rows(Db::RedoRazuSpider, "NAKLAD"), rows(Db::RedoRazuSpider, "HISTORYP")); };
    const auto before = snapshot();

    // The setting off: nothing is asked.
    EXPECT_FALSE(reports::offerOpeningBalances(*ctx, BalanceKind::Unfiltered, june));
    // Nothing is asked while CheckBoxBalans is unchecked.
    EXPECT_TRUE(prompt.shown.isEmpty());
    settings->setChecked(QStringLiteral("CheckBoxBalans"), true);
    // No.
    prompt.yesNo = {false};
    EXPECT_FALSE(reports::offerOpeningBalances(*ctx, BalanceKind::Unfiltered, june));
    EXPECT_EQ(prompt.shown.value(0), QStringLiteral("ask|Подтверждение|Загрузить баланс на текущую дату в расходные накладные?"));
    EXPECT_EQ(snapshot(), before);
    // The second client's payment fails: the first one's is taken back too.
    refuseWrites(store, QStringLiteral("carry"), QStringLiteral("INSERT"), store.table(Db::RedoRazuSpider, "HISTORYP").qualified(),
                 QStringLiteral("NEW.\"KOD_PLAT\" = %1").arg(creditor), QStringLiteral("диск полон"));
    prompt.yesNo = {true};
    EXPECT_FALSE(reports::offerOpeningBalances(*ctx, BalanceKind::Unfiltered, june));
    // Exactly one error is shown and both tables match the snapshot.
    EXPECT_EQ(prompt.of("error").size(), 1);
    EXPECT_EQ(snapshot(), before);
    // Lifts the refusal so that the later carry can succeed.
    allowWrites(store, QStringLiteral("carry"), store.table(Db::RedoRazuSpider, "HISTORYP").qualified());
    // Without the right of the list.
    ctx->checkModule = [](int m) { return m != reports::kCollapsedBalancesRight; };
    prompt.yesNo = {true};
    EXPECT_FALSE(reports::offerOpeningBalances(*ctx, BalanceKind::Unfiltered, june));
    EXPECT_EQ(snapshot(), before);
    ctx->checkModule = [](int) { return true; };

    // Taken before carrying, as the balances the deletion step below must reproduce.
    const auto shown = byName(*reports::collapsedBalances(*ctx, BalanceKind::Unfiltered, june));
    prompt.yesNo = {true};
    // Two clients are carried; Алмаз's zero balance gives nothing to carry.
    EXPECT_EQ(reports::offerOpeningBalances(*ctx, BalanceKind::Unfiltered, june), 2);

    // Each carried invoice: today, no lines, its Payment the sum of its one payment, which is the balance.
    View n(store, Db::RedoRazuSpider, "NAKLAD");
    n.open();
    std::map<qint64, std::pair<double, double>> carried;   // client → invoice Payment, payment SUM
    for (n.first(); !n.eof(); n.next()) {
        // Every seeded document is dated 20.05 or 10.06, so only carried invoices bear kTestDay.
        if (n.asDate("Data") != kTestDay) continue;
        EXPECT_EQ(n.asDouble("SumSkid"), 0.0);
        View p(store, Db::RedoRazuSpider, "HISTORYP");
        p.open();
        int payments = 0;
        for (p.first(); !p.eof(); p.next())
            if (p.asInt("KOD_SHETA") == n.asInt("Kod")) {
                ++payments;
                EXPECT_EQ(p.asInt("KOD_PLAT"), n.asInt("Kod_Klienta"));
                EXPECT_EQ(p.asDate("DATA"), kTestDay);
                carried[n.asInt("Kod_Klienta")] = {n.asDouble("Payment"), p.asDouble("SUM")};
            }
        EXPECT_EQ(payments, 1);
    }
    ASSERT_EQ(carried.size(), 2u);
    // A debt is carried as a negative Payment and SUM, while a credit is carried as a positive
    // one.
    EXPECT_EQ(carried[debtor], std::make_pair(-300.0, -300.0));
    EXPECT_EQ(carried[creditor], std::make_pair(120.0, 120.0));

    // The period-end routine then deletes the documents the balance summed:
    // the carried pair alone gives each client the balance the report showed.
    for (const char* table : {"NAKLAD", "DOK", "HISTORYP"}) {
        View v(store, Db::RedoRazuSpider, QLatin1String(table));
        v.open();
        // The loop moves on explicitly only past a kept row; after a remove it reads the current
        // position again.
        for (v.first(); !v.eof();) {
            const QDate d = v.asDate(QString::fromLatin1(QByteArray(table) == "HISTORYP" ? "DATA" : "Data"));
            const bool carriedPair = d == kTestDay && (QByteArray(table) != "HISTORYP" || v.asInt("KOD_SHETA") != 0);
            if (carriedPair) v.next();
            else v.remove();
        }
    }
    const auto after = byName(*reports::collapsedBalances(*ctx, BalanceKind::Unfiltered, june));
    EXPECT_DOUBLE_EQ(after.at("Ветер").at("OstClose").toDouble(), shown.at("Ветер").at("OstClose").toDouble());
    EXPECT_DOUBLE_EQ(after.at("Ель").at("OstClose").toDouble(), shown.at("Ель").at("OstClose").toDouble());
    // Once all of Алмаз's documents are deleted, it is not expected even in the unfiltered list.
    EXPECT_EQ(after.count("Алмаз"), 0u);
}

} // namespace
} // namespace lv::test
