// The goods turnover (by lots and from the stock) and the sales by category,
// on a small shop worked out by hand.

#include "PdfText.h"
#include "ReportFixtures.h"
#include "RulesFixture.h"
#include "TestSupport.h"

#include "report/Render.h"
#include "report/ReportError.h"
#include "reports/GoodsTurnover.h"
#include "reports/SalesByCategory.h"
#include "store/View.h"

#include <QTemporaryDir>

using namespace lv;
using namespace lv::reports;
using lv::store::Db;

namespace {


const QDate kFrom(2026, 6, 1), kTo(2026, 6, 30);


// What a line of the turnover says, compared whole.
struct Line {
    QString name;
    double cena, cenaSkid, ostOpen, prihod, rashod;
    bool operator==(const Line&) const = default;
};
void PrintTo(const Line& l, std::ostream* os)
{
    *os << l.name.toStdString() << " cena " << l.cena << " skid " << l.cenaSkid << " open " << l.ostOpen << " in " << l.prihod
        << " out " << l.rashod;
}
std::vector<Line> linesOf(const std::vector<TurnoverRow>& rows)
{
    std::vector<Line> out;
    for (const TurnoverRow& r : rows) out.push_back({r.name, r.cena, r.cenaSkid, r.ostOpen, r.prihod, r.rashod});
    return out;
}

class GoodsReportsTest : public test::RulesFixture {
protected:
    test::ClockAt clock{QDate(2026, 7, 5)};


    // A posted receipt line and its distribution rows: {point, quantity, sent}.
    struct Row {
        int point;
        double kol;
        bool sent = true;
    };
    std::vector<qint64> receipt(const char* name, double price, const QDate& data, const QDate& created, const char* article, bool posted,
                                std::initializer_list<Row> rows)
    {
        double all = 0;
        for (const Row& r : rows) all += r.kol;
        const qint64 line = put(Db::RedoRazuSpider, "DETAIL",
                                {{"NAME", QString::fromUtf8(name)}, {"Rashod_Sum_SkladN1", price}, {"Data", data}, {"CreateDate", created},
                                 {"Artikul", QString::fromUtf8(article)}, {"Old", posted}, {"Kol_All", all}});
        std::vector<qint64> codes;
        for (const Row& r : rows)
            codes.push_back(put(Db::RedoRazuSpider, "SKLAD", {{"KodPrihoda", line}, {"Sklad", r.point}, {"Kol", r.kol}, {"Move_", r.sent}}));
        return codes;
    }
    void sale(const char* name, double cena, double cenaSkid, double kol, qint64 lot, const QDate& data, const char* article)
    {
        put(Db::RedoRazuSpider, "RASHOD",
            {{"Name", QString::fromUtf8(name)}, {"Cena", cena}, {"CenaSkid", cenaSkid}, {"Kol", kol}, {"SumSkid", cenaSkid * kol},
             {"Sum", cena * kol}, {"KodPrihoda", lot}, {"Data", data}, {"CreateDate", data}, {"Artikul", QString::fromUtf8(article)}});
    }
    void stock(const char* name, double cena, double n1, double n2, const char* article)
    {
        put(Db::RedoRazuSpider, "KARTA",
            {{"NAME", QString::fromUtf8(name)}, {"Cena", cena}, {"Ostatok_Kol_SkladN1", n1}, {"Ostatok_Kol_SkladN2", n2},
             {"Artikul", QString::fromUtf8(article)}});
    }

    // The shop of June 2026 (point 1):
    //  - "Дрель" at 100, received in May, 10 to this point and 5 to point 2;
    //    3 sold from this point's lot in May, 2 in June and 1 in July; in
    //    June also 5 sold from a lot that is no lot at all and 1 from the
    //    other point's lot;
    //  - "Пила" at 200, received in June (4), 1 sold in June at 260;
    //  - "Молоток", received in June but never posted;
    //  - "Ключ" at 50, dated in May but entered on 3 June.
    // Today's stock: 4 "Дрель", 3 "Пила", 6 "Ключ", and a sold-out card.
    void SetUp() override
    {
        RulesFixture::SetUp();
        const auto drill = receipt("Дрель", 100, {2026, 5, 10}, {2026, 5, 10}, "D-1", true, {{1, 10}, {2, 5}});
        const auto saw = receipt("Пила", 200, {2026, 6, 5}, {2026, 6, 5}, "P-2", true, {{1, 4}});
        receipt("Молоток", 30, {2026, 6, 6}, {2026, 6, 6}, "M-3", false, {{1, 9, false}});
        receipt("Ключ", 50, {2026, 5, 20}, {2026, 6, 3}, "K-4", true, {{1, 6}});
        drillLot = drill[0];
        sale("Дрель", 100, 150, 3, drill[0], {2026, 5, 20}, "D-1");
        sale("Дрель", 100, 150, 2, drill[0], {2026, 6, 10}, "D-1");
        sale("Пила", 200, 260, 1, saw[0], {2026, 6, 12}, "P-2");
        sale("Дрель", 100, 150, 5, 99999, {2026, 6, 12}, "D-1");
        sale("Дрель", 100, 150, 1, drill[1], {2026, 6, 14}, "D-1");
        sale("Дрель", 100, 150, 1, drill[0], {2026, 7, 2}, "D-1");
        stock("Дрель", 100, 1, 3, "D-1");
        stock("Пила", 200, 0, 3, "P-2");
        stock("Ключ", 50, 6, 0, "K-4");
        stock("Гвоздь", 1, 0, 0, "G-5");
    }

    std::vector<TurnoverRow> rowsOf(TurnoverOptions o)
    {
        const auto rows = goodsTurnoverRows(*ctx, kFrom, kTo, o);
        EXPECT_TRUE(rows.has_value()) << prompt.shown.join('\n').toStdString();
        return rows.value_or(std::vector<TurnoverRow>{});
    }
    static TurnoverOptions lots(QString article = {}, bool documentDate = true)
    {
        return {.fromStock = false, .byName = false, .documentDate = documentDate, .article = std::move(article)};
    }
    static TurnoverOptions fromStock(QString article = {}) { return {.article = std::move(article)}; }

    qint64 drillLot = 0;
};

} // namespace

// One line per lot of this point: the opening is what came before the period
// less what was sold from it before; a sale from no lot of this point, or
// after the period, counts nowhere; a line never posted or sent is not a lot.
TEST_F(GoodsReportsTest, ByLotsOneLinePerLotOfThisPoint)
{
    const std::vector<TurnoverRow> rows = rowsOf(lots());
    EXPECT_EQ(linesOf(rows), (std::vector<Line>{
                                 {"Дрель", 100, 150, 7, 0, 2},
                                 {"Ключ", 50, 0, 6, 0, 0},
                                 {"Пила", 200, 260, 0, 4, 1},
                             }));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].lot, drillLot);
    // The amounts: each quantity at the purchase price, the sold one also at
    // the sale price, the income their difference.
    const TurnoverAmounts drill = amountsOf(rows[0]);
    EXPECT_EQ(drill.ostOpen, 700);
    EXPECT_EQ(drill.rashod, 200);
    EXPECT_EQ(drill.sale, 300);
    EXPECT_EQ(drill.income, 100);
    EXPECT_EQ(drill.ostClose, 500);
}

// The lines sort by name whatever its case, then by purchase price and sale
// price; lines that tie keep the order of their lots. Received in June, so
// each opens at 0 and brings its quantity in.
TEST_F(GoodsReportsTest, LinesSortByNameAsideFromCaseThenPriceTiesInLotOrder)
{
    receipt("ключ", 60, {2026, 6, 7}, {2026, 6, 7}, "K-4", true, {{1, 1}});
    receipt("КЛЮЧ", 40, {2026, 6, 8}, {2026, 6, 8}, "K-4", true, {{1, 2}});
    receipt("ключ", 60, {2026, 6, 9}, {2026, 6, 9}, "K-4", true, {{1, 3}});
    receipt("Дрель", 100, {2026, 6, 9}, {2026, 6, 9}, "D-1", true, {{1, 4}});
    const std::vector<Line> lines = linesOf(rowsOf(lots()));
    EXPECT_EQ(lines, (std::vector<Line>{
                         {"Дрель", 100, 0, 0, 4, 0},
                         {"Дрель", 100, 150, 7, 0, 2},
                         {"КЛЮЧ", 40, 0, 0, 2, 0},
                         {"Ключ", 50, 0, 6, 0, 0},
                         {"ключ", 60, 0, 0, 1, 0},
                         {"ключ", 60, 0, 0, 3, 0},
                         {"Пила", 200, 260, 0, 4, 1},
                     }));
}

// Fractions sold before and in the period: the period's quantity, sale and
// income are the period's own, to the kopeck, whatever the order of adding.
TEST_F(GoodsReportsTest, FractionsSoldBeforeAndInThePeriodCountExactly)
{
    const qint64 lot = receipt("Гвоздь", 2, {2026, 5, 10}, {2026, 5, 10}, "G-5", true, {{1, 5}})[0];
    sale("Гвоздь", 2, 3, 0.1, lot, {2026, 5, 11}, "G-5");
    sale("Гвоздь", 2, 3, 0.2, lot, {2026, 5, 12}, "G-5");
    sale("Гвоздь", 2, 3, 0.7, lot, {2026, 6, 12}, "G-5");
    sale("Гвоздь", 2, 3, 0.4, lot, {2026, 6, 13}, "G-5");
    const std::vector<TurnoverRow> rows = rowsOf(lots());
    const auto nails = std::find_if(rows.begin(), rows.end(), [](const TurnoverRow& r) { return r.name == QStringLiteral("Гвоздь"); });
    ASSERT_NE(nails, rows.end());
    EXPECT_DOUBLE_EQ(nails->ostOpen, 4.7);
    EXPECT_EQ(nails->rashod, 1.1);
    EXPECT_NEAR(nails->cenaSkid, 3, 1e-9);
    const TurnoverAmounts a = amountsOf(*nails);
    EXPECT_EQ(a.rashod, 2.2);
    EXPECT_EQ(a.sale, 3.3);
    EXPECT_EQ(a.income, 1.1);
    EXPECT_EQ(a.ostClose, 7.2);
}

// The date of the document or the day it was entered: "Ключ", dated in May
// and entered in June, opens the period or comes in during it.
TEST_F(GoodsReportsTest, TheDateSwitchChoosesTheDocumentsDateOrTheDayEntered)
{
    for (const bool documentDate : {true, false}) {
        SCOPED_TRACE(documentDate);
        const std::vector<Line> lines = linesOf(rowsOf(lots({}, documentDate)));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], (Line{"Ключ", 50, 0, documentDate ? 6.0 : 0.0, documentDate ? 0.0 : 6.0, 0}));
    }
}

// From the stock: today's stock, less what came in since the period began,
// plus what went out since; one line per figure, lines of one name and price
// side by side, adding up to the goods' turnover.
TEST_F(GoodsReportsTest, FromTheStockCountsBackFromTodaysStockLineByLine)
{
    EXPECT_EQ(linesOf(rowsOf(fromStock())), (std::vector<Line>{
                                                {"Дрель", 100, 0, 4, 0, 0},     // today's stock
                                                {"Дрель", 100, 0, 9, 0, 0},     // sold since 1 June
                                                {"Дрель", 100, 150, 0, 0, 8},   // sold in June
                                                {"Ключ", 50, 0, 6, 0, 0},
                                                {"Пила", 200, 0, -4, 0, 0},     // received since 1 June
                                                {"Пила", 200, 0, 3, 0, 0},
                                                {"Пила", 200, 0, 0, 4, 0},      // received in June
                                                {"Пила", 200, 0, 1, 0, 0},
                                                {"Пила", 200, 260, 0, 0, 1},
                                            }));
}

// From the stock the lines sort by name in the house's name order, case
// aside and "ё" right after "е", then by price; names that differ only in
// case keep apart, the one written first in byte order first.
TEST_F(GoodsReportsTest, FromTheStockLinesSortByNameCaseAsideYoAfterYe)
{
    stock("ключ", 50, 1, 0, "K-4");
    stock("КЛЮЧ", 40, 2, 0, "K-4");
    stock("Жук", 10, 1, 0, "J-6");
    stock("Ёрш", 10, 1, 0, "E-7");
    stock("Ель", 10, 1, 0, "E-8");
    std::vector<Line> lines = linesOf(rowsOf(fromStock()));
    ASSERT_EQ(lines.size(), 14u);
    lines.erase(lines.begin() + 9, lines.end());   // the saw's lines, as above
    EXPECT_EQ(lines, (std::vector<Line>{
                         {"Дрель", 100, 0, 4, 0, 0},
                         {"Дрель", 100, 0, 9, 0, 0},
                         {"Дрель", 100, 150, 0, 0, 8},
                         {"Ель", 10, 0, 1, 0, 0},
                         {"Ёрш", 10, 0, 1, 0, 0},
                         {"Жук", 10, 0, 1, 0, 0},
                         {"КЛЮЧ", 40, 0, 2, 0, 0},
                         {"Ключ", 50, 0, 6, 0, 0},
                         {"ключ", 50, 0, 1, 0, 0},
                     }));
}

// The printed turnover from the stock reads its lines as the pages are laid
// out, on every pass the same lines as the count, and its totals sum them.
TEST_F(GoodsReportsTest, ThePrintedTurnoverFromTheStockReadsTheCountedLinesOnEveryPass)
{
    const std::vector<TurnoverRow> counted = rowsOf(fromStock());
    std::optional<print::PreparedForm> form = goodsTurnover(*ctx, {.from = kFrom, .to = kTo}, fromStock());
    ASSERT_TRUE(form.has_value());
    report::DataSource& source = *form->reports.front().source;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<Line> read;
        for (source.first(); !source.eof(); source.next())
            read.push_back({source.value("NAME").toString(), source.value("Cena").toDouble(), source.value("CenaSkid").toDouble(),
                            source.value("Ost_Open").toDouble(), source.value("Prihod").toDouble(), source.value("Rashod").toDouble()});
        EXPECT_EQ(read, linesOf(counted));
        EXPECT_FALSE(source.value("NAME").isValid());
        EXPECT_THROW(source.value("Nonsense"), report::ReportError);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("turnover.pdf"));
    report::renderToPdf(form->reports, file);
    const QString text = test::pdfPages(file).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("от остатков"))) << text.toStdString();
    // Opening 400 + 900 + 300 − 800 + 600 + 200, received 800, sold 800 +
    // 200 at cost and 1200 + 260 at sale, income 400 + 60, closing 1400.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Итого:\\s+1600\\.00\\s+800\\.00\\s+1000\\.00\\s+1460\\.00\\s+460\\.00\\s+1400\\.00"))))
        << text.toStdString();
}

// The article keeps every figure of both counts to its goods, today's
// stock included.
TEST_F(GoodsReportsTest, TheArticleKeepsBothCountsToItsGoods)
{
    EXPECT_EQ(linesOf(rowsOf(lots(QStringLiteral(" P-2 ")))), (std::vector<Line>{{"Пила", 200, 260, 0, 4, 1}}));
    EXPECT_EQ(linesOf(rowsOf(fromStock(QStringLiteral("P-2")))), (std::vector<Line>{
                                                                      {"Пила", 200, 0, -4, 0, 0},
                                                                      {"Пила", 200, 0, 3, 0, 0},
                                                                      {"Пила", 200, 0, 0, 4, 0},
                                                                      {"Пила", 200, 0, 1, 0, 0},
                                                                      {"Пила", 200, 260, 0, 0, 1},
                                                                  }));
    // A text that only looks like a condition is an article like any other.
    EXPECT_TRUE(rowsOf(lots(QStringLiteral("x' or '1'='1"))).empty());
}

// "От остатков" and "От наименования" set differently give no report, and say why.
TEST_F(GoodsReportsTest, SwitchesThatDisagreeGiveNoReport)
{
    for (const bool stockSwitch : {true, false}) {
        prompt.shown.clear();
        const TurnoverOptions o{.fromStock = stockSwitch, .byName = !stockSwitch};
        EXPECT_FALSE(goodsTurnoverRows(*ctx, kFrom, kTo, o).has_value());
        EXPECT_FALSE(goodsTurnover(*ctx, {.from = kFrom, .to = kTo}, o).has_value());
        ASSERT_EQ(prompt.of("inform").size(), 2);
        EXPECT_TRUE(prompt.of("inform")[0].contains(QStringLiteral("От остатков")));
    }
}

// The steps say their texts; a stop asked for between them gives nothing.
TEST_F(GoodsReportsTest, ProgressSaysTheStepsAndAStopGivesNothing)
{
    struct Bar : platform::Progress {
        QStringList labels;
        int last = 0;
        void setValue(int v) override { last = v; }
        int value() const override { return last; }
        void setLabel(const QString& t) override { labels << t; }
    } bar;
    ASSERT_TRUE(goodsTurnoverRows(*ctx, kFrom, kTo, lots(), {.bar = &bar}).has_value());
    EXPECT_EQ(bar.labels.first(), kTurnoverConditionsStep);
    EXPECT_TRUE(bar.labels.contains(QStringLiteral("приход за период")));
    EXPECT_EQ(bar.labels.last(), kTurnoverQueryStep);
    EXPECT_EQ(bar.last, 100);
    // From the stock the figures are one read in the report's order.
    bar.labels.clear();
    bar.last = 0;
    ASSERT_TRUE(goodsTurnoverRows(*ctx, kFrom, kTo, fromStock(), {.bar = &bar}).has_value());
    EXPECT_EQ(bar.labels.first(), kTurnoverConditionsStep);
    EXPECT_EQ(bar.labels.last(), kTurnoverQueryStep);
    EXPECT_EQ(bar.last, 100);

    int asked = 0;
    const ReportProgress stopAtThird{.cancelled = [&asked] { return ++asked >= 3; }};
    EXPECT_FALSE(goodsTurnoverRows(*ctx, kFrom, kTo, lots(), stopAtThird).has_value());
    EXPECT_EQ(asked, 3);
}

// The catalogue's entries run each count with the document's date and
// every article; without the right, nothing.
TEST_F(GoodsReportsTest, TheEntriesRunBothCountsUnderTheirRight)
{
    const ReportChoices period{.from = kFrom, .to = kTo};
    const struct {
        const char* name;
        int rows;
    } cases[] = {{"goods-turnover", 3}, {"goods-turnover-stock", 9}};
    for (const auto& c : cases) {
        const ReportEntry* e = reportByName(QString::fromLatin1(c.name));
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->right, kGoodsTurnoverRight);
        std::optional<print::PreparedForm> form = runReport(*ctx, *e, period);
        ASSERT_TRUE(form.has_value()) << c.name;
        int rows = 0;
        for (form->rows[0]->first(); !form->rows[0]->eof(); form->rows[0]->next()) ++rows;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    ctx->checkModule = [](int right) { return right != kGoodsTurnoverRight; };
    EXPECT_FALSE(runReport(*ctx, *reportByName(QStringLiteral("goods-turnover")), period).has_value());
    EXPECT_FALSE(goodsTurnoverRows(*ctx, kFrom, kTo, lots()).has_value());
}

// The printed turnover: its title, its lines and the sums of every amount column.
TEST_F(GoodsReportsTest, ThePrintedTurnoverSumsEveryAmountColumn)
{
    std::optional<print::PreparedForm> form = goodsTurnover(*ctx, {.from = kFrom, .to = kTo}, lots());
    ASSERT_TRUE(form.has_value());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("turnover.pdf"));
    report::renderToPdf(form->reports, file);
    const QString text = test::pdfPages(file).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Оборотка за период с 01.06.2026 по 30.06.2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Доход")));
    // The line of "Дрель" and the totals: opening 700 + 300, received 800,
    // sold 200 + 200 at cost and 300 + 260 at sale, income 100 + 60,
    // closing 500 + 300 + 600.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Дрель\\s+100\\.00\\s+7\\s+700\\.00\\s+2\\s+200\\.00\\s+150\\.00\\s+300\\.00\\s+"
                                                                "100\\.00\\s+5\\s+500\\.00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Итого:\\s+1000\\.00\\s+800\\.00\\s+400\\.00\\s+560\\.00\\s+160\\.00\\s+1400\\.00"))))
        << text.toStdString();
}

// ---- sales by category

namespace {

class SalesByCategoryTest : public test::RulesFixture {
protected:
    test::ClockAt clock{QDate(2026, 7, 5)};

    void sale(qint64 category, qint64 method, const char* name, double kol, double sumSkid, double sum, const QDate& data = {2026, 6, 10})
    {
        put(Db::RedoRazuSpider, "RASHOD",
            {{"Kod_Kateg", category}, {"Met", method}, {"Name", QString::fromUtf8(name)}, {"Kol", kol}, {"SumSkid", sumSkid}, {"Sum", sum},
             {"Data", data}});
    }

    // Tools earn 100 on drills and lose 20 on a saw, paint loses 20, nails
    // earn nothing. Sales by an unmarked method, of no category, or outside
    // the period count nowhere.
    void SetUp() override
    {
        RulesFixture::SetUp();
        const qint64 marked = put(Db::Basa, "MET", {{"Name", QStringLiteral("Наличные")}, {"M", QStringLiteral("T")}});
        const qint64 unmarked = put(Db::Basa, "MET", {{"Name", QStringLiteral("Безнал")}});
        const qint64 tools = put(Db::Basa, "KARTEG", {{"NAME", QStringLiteral("Инструмент")}});
        const qint64 nails = put(Db::Basa, "KARTEG", {{"NAME", QStringLiteral("Крепеж")}});
        const qint64 paint = put(Db::Basa, "KARTEG", {{"NAME", QStringLiteral("Краски")}});
        sale(tools, marked, "Дрель", 2, 300, 200);
        sale(tools, marked, "Пила", 1, 180, 200);
        sale(tools, unmarked, "Дрель", 5, 1000, 500);
        sale(tools, marked, "Дрель", 9, 900, 100, {2026, 7, 1});
        sale(nails, marked, "Гвоздь", 10, 0.1 + 0.2, 0.3);   // no income, though not quite 0 in binary
        sale(paint, marked, "Краска", 1, 80, 100);
        sale(99999, marked, "Без категории", 1, 99, 0);
    }
};

QString shape(const std::vector<CategoryIncome>& categories)
{
    QStringList out;
    for (const CategoryIncome& c : categories) {
        QStringList goods;
        for (const GoodsIncome& g : c.goods) goods << QStringLiteral("%1 %2 x%3").arg(g.name).arg(g.income).arg(g.quantity);
        out << QStringLiteral("%1 %2 [%3]").arg(c.name).arg(c.income).arg(goods.join(QStringLiteral(", ")));
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// Each filter keeps the categories by their income and, under them, the goods by theirs.
TEST_F(SalesByCategoryTest, TheFourFiltersKeepCategoriesAndGoodsByTheirOwnIncome)
{
    const struct {
        IncomeFilter filter;
        const char* text;
        const char* entry;
        QString expected;
    } cases[] = {
        {IncomeFilter::All, "Общий", "sales-by-category", QStringLiteral("Инструмент 80 [Дрель 100 x2, Пила -20 x1]; Краски -20 [Краска -20 x1]; "
                                                                        "Крепеж 0 [Гвоздь 0 x10]")},
        {IncomeFilter::Positive, ">0", "sales-by-category-above-zero", QStringLiteral("Инструмент 80 [Дрель 100 x2]")},
        {IncomeFilter::Zero, "=0", "sales-by-category-zero", QStringLiteral("Крепеж 0 [Гвоздь 0 x10]")},
        {IncomeFilter::Negative, "<0", "sales-by-category-below-zero", QStringLiteral("Краски -20 [Краска -20 x1]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shape(incomeByCategory(store, kFrom, kTo, c.filter)), c.expected);
        EXPECT_EQ(incomeFilterText(c.filter), QString::fromUtf8(c.text));
        const ReportEntry* e = reportByName(QString::fromLatin1(c.entry));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->right, kSalesByCategoryRight);
        EXPECT_EQ(QString::fromUtf8(e->caption), QStringLiteral("Расход по категориям: ") + QString::fromUtf8(c.text));
    }
}

// The printed report: the entry's title, the point, categories with their
// goods, "Итого" over the categories shown.
TEST_F(SalesByCategoryTest, ThePrintedReportListsGoodsUnderTheirCategory)
{
    std::optional<print::PreparedForm> form = runReport(*ctx, *reportByName(QStringLiteral("sales-by-category")), {.from = kFrom, .to = kTo});
    ASSERT_TRUE(form.has_value());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("categories.pdf"));
    report::renderToPdf(form->reports, file);
    const QString text = test::pdfPages(file).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Общий Расход с 01.06.2026 по 30.06.2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Торговая точка 1")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Инструмент\\s+80\\.00\\s+Дрель\\s+100\\.00\\s+2\\s+Пила\\s+-20\\.00\\s+1\\s+"
                                                                "Краски\\s+-20\\.00\\s+Краска\\s+-20\\.00\\s+1\\s+Крепеж\\s+0\\.00\\s+Гвоздь"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Итого\\s+60\\.00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Без категории")));

    ctx->checkModule = [](int right) { return right != kSalesByCategoryRight; };
    EXPECT_FALSE(salesByCategory(*ctx, {.from = kFrom, .to = kTo}, IncomeFilter::All).has_value());
}
