// The windows of the goods reports, opened offscreen: the turnover's
// parameters and its grid of lines, the whole turnover command, and the
// main window's income chart with its print.

#include "PdfText.h"
#include "RulesFixture.h"
#include "TestSupport.h"

#include "reports/SalesByCategory.h"
#include "reports/ui/IncomeChartPage.h"
#include "reports/ui/TurnoverWindows.h"
#include "store/View.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCharts/QChart>

using namespace lv;
using namespace lv::reports;
using lv::store::Db;

namespace {


const QDate kFrom(2026, 6, 1), kTo(2026, 6, 30);

// Acts on the modal window of type W once it is open.
template <class W>
void whenModal(std::function<void(W&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            ADD_FAILURE() << "no modal window of the expected type";
            if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
            return;
        }
        act(*w);
    });
}

class GoodsReportWindowsTest : public test::RulesFixture {
protected:
    test::ClockAt clock{QDate(2026, 7, 5)};


    // A saw with its article, received in June at 200 (4 to this point) and
    // 1 sold at 260; a category of tools and one of paint, sold by a marked
    // method.
    void SetUp() override
    {
        RulesFixture::SetUp();
        saw = put(Db::Basa, "TOVAR", {{"Name", QStringLiteral("Пила")}, {"Artikul", QStringLiteral("P-2")}});
        plain = put(Db::Basa, "TOVAR", {{"Name", QStringLiteral("Гвоздь")}});
        const qint64 line = put(Db::RedoRazuSpider, "DETAIL",
                                {{"NAME", QStringLiteral("Пила")}, {"Rashod_Sum_SkladN1", 200}, {"Data", QDate(2026, 6, 5)},
                                 {"Artikul", QStringLiteral("P-2")}, {"Old", true}, {"Kol_All", 4}});
        const qint64 lot = put(Db::RedoRazuSpider, "SKLAD", {{"KodPrihoda", line}, {"Sklad", 1}, {"Kol", 4}, {"Move_", true}});
        const qint64 marked = put(Db::Basa, "MET", {{"Name", QStringLiteral("Наличные")}, {"M", QStringLiteral("T")}});
        const qint64 tools = put(Db::Basa, "KARTEG", {{"NAME", QStringLiteral("Инструмент")}});
        const qint64 paint = put(Db::Basa, "KARTEG", {{"NAME", QStringLiteral("Краски")}});
        put(Db::RedoRazuSpider, "RASHOD",
            {{"Name", QStringLiteral("Пила")}, {"Cena", 200}, {"CenaSkid", 260}, {"Kol", 1}, {"SumSkid", 260}, {"Sum", 200}, {"KodPrihoda", lot},
             {"Data", QDate(2026, 6, 12)}, {"Artikul", QStringLiteral("P-2")}, {"Kod_Kateg", tools}, {"Met", marked}});
        put(Db::RedoRazuSpider, "RASHOD",
            {{"Name", QStringLiteral("Краска")}, {"Kol", 2}, {"SumSkid", 150}, {"Sum", 100}, {"Data", QDate(2026, 6, 20)}, {"Kod_Kateg", paint},
             {"Met", marked}});
    }

    qint64 saw = 0, plain = 0;
};

} // namespace

// The switches start on; "Выбор из справочника" puts the chosen item's
// article in the edit, or says it has none; "Выбор" gives what is set.
TEST_F(GoodsReportWindowsTest, TheParametersWindowGivesTheSwitchesAndTheChosenArticle)
{
    std::deque<qint64> chosen{plain, saw};
    ui::TurnoverOptionsWindow w(*ctx, [&chosen](QWidget*) -> std::optional<qint64> {
        const qint64 c = chosen.front();
        chosen.pop_front();
        return c;
    });
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Параметры отчета"));
    for (QCheckBox* b : {w.fromStock(), w.byName(), w.hideZeros(), w.view(), w.documentDate()}) EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
    w.catalogueButton()->click();
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("У выбранного товара нет артикула.")});
    EXPECT_TRUE(w.article()->text().isEmpty());
    w.catalogueButton()->click();
    EXPECT_EQ(w.article()->text(), QStringLiteral("P-2"));
    w.fromStock()->setChecked(false);
    w.byName()->setChecked(false);
    w.documentDate()->setChecked(false);
    const TurnoverOptions o = w.options();
    EXPECT_FALSE(o.fromStock);
    EXPECT_FALSE(o.byName);
    EXPECT_FALSE(o.documentDate);
    EXPECT_TRUE(o.hideZeros);
    EXPECT_EQ(o.article, QStringLiteral("P-2"));

    whenModal<ui::TurnoverOptionsWindow>([](ui::TurnoverOptionsWindow& m) { m.close(); });
    EXPECT_FALSE(ui::askTurnoverOptions(*ctx, nullptr).has_value());
}

// The whole command: the parameters, the lines in the grid ("Просмотр оборотки "),
// "Печать" and the report; closing the grid gives no report.
TEST_F(GoodsReportWindowsTest, TheCommandShowsTheLinesBeforeTheReport)
{
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print);
        whenModal<ui::TurnoverOptionsWindow>([print](ui::TurnoverOptionsWindow& m) {
            m.fromStock()->setChecked(false);
            m.byName()->setChecked(false);
            whenModal<ui::TurnoverRowsWindow>([print](ui::TurnoverRowsWindow& grid) {
                EXPECT_EQ(grid.windowTitle(), QStringLiteral("Просмотр оборотки "));
                const QAbstractItemModel* model = grid.grid()->model();
                EXPECT_EQ(model->rowCount(), 1);
                EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Пила"));
                EXPECT_EQ(model->index(0, 5).data().toString(), QStringLiteral("800.00"));   // received at cost
                EXPECT_EQ(model->index(0, 10).data().toString(), QStringLiteral("60.00"));   // income
                EXPECT_EQ(model->index(0, 11).data().toString(), QStringLiteral("3"));       // closing
                if (print) {
                    for (auto* b : grid.findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("Печать")) b->click();
                } else {
                    grid.close();
                }
            });
            m.chooseButton()->click();
        });
        const std::optional<print::PreparedForm> form = ui::askGoodsTurnover(*ctx, {.from = kFrom, .to = kTo}, nullptr);
        EXPECT_EQ(form.has_value(), print);
    }
}

// The chart shows the income of each category of the period and prints it
// with its title; without the right it shows nothing and says why.
TEST_F(GoodsReportWindowsTest, TheIncomeChartShowsAndPrintsTheCategories)
{
    ctx->hasModule = [](int) { return true; };
    ui::IncomeChartPage page(*ctx);
    page.resize(900, 600);
    page.show();
    page.setPeriod(kFrom, kTo);
    EXPECT_EQ(page.categories(), (QStringList{QStringLiteral("Инструмент"), QStringLiteral("Краски")}));
    EXPECT_EQ(page.incomes(), (std::vector<double>{60, 50}));
    ASSERT_NE(page.chart(), nullptr);
    EXPECT_EQ(page.chart()->series().size(), 1);
    EXPECT_TRUE(page.printButton()->isEnabled());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.pdf"));
    {
        QPdfWriter pdf(file);
        pdf.setPageOrientation(QPageLayout::Landscape);
        page.printTo(pdf);
    }
    const QString text = test::pdfPages(file).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Доход по категориям с 01.06.2026 по 30.06.2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Инструмент"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Краски"))) << text.toStdString();

    page.setPeriod(QDate(2026, 7, 1), QDate(2026, 7, 31));
    EXPECT_TRUE(page.categories().isEmpty());
    EXPECT_FALSE(page.printButton()->isEnabled());

    ctx->hasModule = [](int right) { return right != kSalesByCategoryRight; };
    page.setPeriod(kFrom, kTo);
    EXPECT_TRUE(page.categories().isEmpty());
}


// Pictures of the chart page and its printed page, for a person to look at
// (LAVENTA_SHOTS names the folder).
TEST_F(GoodsReportWindowsTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS names the folder for the pictures";
    QDir().mkpath(folder);
    ctx->hasModule = [](int) { return true; };
    for (const QSize size : {QSize(1024, 600), QSize(1280, 900)}) {
        ui::IncomeChartPage page(*ctx);
        page.resize(size);
        page.show();
        page.setPeriod(kFrom, kTo);
        QApplication::processEvents();
        page.grab().save(QDir(folder).filePath(QStringLiteral("chart-page-%1x%2.png").arg(size.width()).arg(size.height())));
    }
    ui::IncomeChartPage page(*ctx);
    page.setPeriod(kFrom, kTo);
    QPdfWriter pdf(QDir(folder).filePath(QStringLiteral("chart-printed.pdf")));
    pdf.setPageOrientation(QPageLayout::Landscape);
    page.printTo(pdf);
}
