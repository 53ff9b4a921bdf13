// The report engine end to end: reports written to PDF (or printed to a PDF
// printer, or shown in the preview) and read back with pdftotext, so what is
// checked is what a reader of the paper gets.

#include "PdfText.h"
#include "ReportFixtures.h"
#include "TestSupport.h"
#include "report/Render.h"
#include "report/ReportError.h"
#include "report/ui/Printing.h"
#include "report/ui/PreviewWindow.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace lv::report {
namespace {

using test::pdfPages;
// Renders report definitions to PDF, to a PDF printer and to the preview, then reads the result
// back as text per page, so each check is on what a reader of the paper sees: page counts,
// orientations, rows per page, group, page and report sums, page numbering and signatures. The
// helpers turn that text into comparable values: pdfOrientations reads page sizes from pdfinfo,
// lineWith finds one line and goodsNumbersOn lists row numbers. waybill and waybillRows build a
// landscape form with sheet totals beside the fixture sales list. Failing writes must raise
// ReportError and leave no file behind.
QString run(const QString& program, const QStringList& args) { return test::runTool(program, args); }

// "P" or "L" for each page, by its size.
QString pdfOrientations(const QString& file)
{
    // Matches the per-page lines pdfinfo prints when given a page range, such as "Page 1 size: 595
    // x 842". A width below the height, as there, gives P; anything else gives L.
    static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+))"));
    QString out;
    // Pages 1 to 9999 are asked for, so every page of any report here gets its own size line.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("9999"), file});
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out += m.captured(1).toDouble() < m.captured(2).toDouble() ? u'P' : u'L';
    }
    return out;
}

// The line of `page` that contains `needle`, simplified; empty when none.
QString lineWith(const QString& page, const QString& needle)
{
    // simplified collapses the runs of spaces between columns, so the expected lines are written
    // with single spaces.
    for (const QString& line : page.split(u'\n'))
        if (line.contains(needle)) return line.simplified();
    return {};
}

std::vector<int> goodsNumbersOn(const QString& page)
{
    // Captures the three digits of each row name in page order; for example "Товар №046 ёлочный"
    // gives 46. A row printed twice or dropped shows up in the vector.
    static const QRegularExpression goods(QStringLiteral("Товар №(\\d{3}) ёлочный"));
    std::vector<int> out;
    for (auto it = goods.globalMatch(page); it.hasNext();) out.push_back(it.next().captured(1).toInt());
    return out;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    // Both ends are included: range(1, 45) holds 45 numbers.
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

class ReportEngine : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    // Each test gets a fresh folder for all its output files, removed together with the fixture.
    QTemporaryDir dir;
};

TEST_F(ReportEngine, SalesListPrintsEveryRowOnceWithItsSumsAndPageNumbers)
{
    auto rows = fixtures::salesRows();
    // The date is fixed, so printDate in the page header gives "Дата: 01.12.2026" on every page.
    const Report report{.def = &fixtures::salesList(), .source = rows.get(), .date = QDate(2026, 12, 1)};
    // countPages must agree with the number of pages the PDF then actually holds.
    EXPECT_EQ(countPages(report), 4);
    renderToPdf(report, file("list.pdf"));
    const QStringList pages = pdfPages(file("list.pdf"));
    ASSERT_EQ(pages.size(), 4);
    // A4 portrait on every page: each page's width is below its height.
    EXPECT_EQ(pdfOrientations(file("list.pdf")), "PPPP");

    // The split follows the fixture's band heights: rows 1–45, 46–92, 93–139 and 140–150, each
    // exactly once.
    const std::vector<std::vector<int>> expected{range(1, 45), range(46, 92), range(93, 139), range(140, 150)};
    for (int i = 0; i < 4; ++i) {
        const QString& page = pages[i];
        EXPECT_EQ(goodsNumbersOn(page), expected[size_t(i)]) << "page " << i + 1;
        EXPECT_TRUE(page.contains(QStringLiteral("Страница %1 из 4").arg(i + 1))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Лавента: ведомость продаж"))) << "page " << i + 1;
        EXPECT_TRUE(page.contains(QStringLiteral("Дата: 01.12.2026"))) << "page " << i + 1;
        EXPECT_FALSE(lineWith(page, QStringLiteral("Наименование")).isEmpty()) << "page " << i + 1;
        // The title band prints on the first page only.
        EXPECT_EQ(page.contains(QStringLiteral("ВЕДОМОСТЬ ПРОДАЖ ЗА ДЕКАБРЬ")), i == 0) << "page " << i + 1;
        // The purchase column is printed in white: none of it can be read or copied out.
        EXPECT_FALSE(page.contains(QStringLiteral("СКРЫТО"))) << "page " << i + 1;
    }
    // Group sums are i × 1.25 over the group's rows, so rows 1..50 give 1275 × 1.25 = 1593.75.
    // This footer falls on page 2 because rows 46–50 are there.
    EXPECT_EQ(lineWith(pages[1], QStringLiteral("Итого по группе Группа А")), "Итого по группе Группа А: строк 50, сумма 1593.75");
    EXPECT_EQ(lineWith(pages[2], QStringLiteral("Итого по группе Группа Б")), "Итого по группе Группа Б: строк 50, сумма 4718.75");
    EXPECT_EQ(lineWith(pages[3], QStringLiteral("Итого по группе Группа В")), "Итого по группе Группа В: строк 50, сумма 7843.75");
    EXPECT_EQ(lineWith(pages[3], QStringLiteral("Всего по ведомости")), "Всего по ведомости: 14156.25");
    // The page number shares this line, so only the part before " Страница" is compared. Rows 1–45
    // sum to 1035 × 1.25 = 1293.75.
    EXPECT_EQ(lineWith(pages[0], QStringLiteral("Итого по странице")).section(QStringLiteral(" Страница"), 0, 0),
              "Итого по странице: 1293.75");
    // A row reads whole, its Cyrillic intact.
    EXPECT_EQ(lineWith(pages[0], QStringLiteral("Товар №007")), "7 Товар №007 ёлочный Группа А 8.75");
}

TEST_F(ReportEngine, AFieldInWhiteKeepsItsPlace)
{
    // A copy of the fixture with every white flag off, so it prints the purchase column that the
    // original hides.
    ReportDef shown = fixtures::salesList();
    for (Band& b : shown.bands)
        for (Element& e : b.elements) e.white = false;
    auto rows = fixtures::salesRows(3);
    // Both renders use the same three rows, so the white flag is the only difference between them.
    renderToPdf(Report{.def = &fixtures::salesList(), .source = rows.get()}, file("white.pdf"));
    renderToPdf(Report{.def = &shown, .source = rows.get()}, file("shown.pdf"));
    const QString white = pdfPages(file("white.pdf")).value(0);
    const QString plain = pdfPages(file("shown.pdf")).value(0);
    ASSERT_TRUE(plain.contains(QStringLiteral("СКРЫТО2")));
    // Guards the comparison: the plain render shows row 2's hidden value and the white render does
    // not.
    ASSERT_FALSE(white.contains(QStringLiteral("СКРЫТО2")));
    // The columns right of it stand where they stood.
    auto line = [](const QString& page) {
        for (const QString& l : page.split(u'\n'))
            if (l.contains(QStringLiteral("Товар №002"))) return l;
        return QString();
    };
    const QString w = line(white), p = line(plain);
    ASSERT_FALSE(w.isEmpty());
    // Equal character positions of the later columns in row 2 show that the white text still takes
    // up its width. 2.50 is row 2's sum, 2 × 1.25.
    EXPECT_EQ(w.indexOf(QStringLiteral("Группа А")), p.indexOf(QStringLiteral("Группа А")));
    EXPECT_EQ(w.indexOf(QStringLiteral("2.50")), p.indexOf(QStringLiteral("2.50")));
}

// A unified waybill-like form: A4 landscape, a header block of computed
// texts, a two-row column header, frames on every cell, sums per sheet and
// for the whole document, the signatures at the end.
const ReportDef& waybill()
{
    static const Font small{.size = 7};
    static const Font bold{.bold = true};
    struct Column {
        double x, w;
        const char* title;
        const char* field;
        int decimals;
        bool summed;
    };
    // One table drives the headers, rows and totals: x and w in millimetres from the left margin,
    // the data field, the decimals and whether the column is summed.
    static const Column columns[] = {
        {0, 10, "№", "No", -1, false},        {10, 80, "наименование", "Name", -1, false},
        {90, 20, "код", "Kod", -1, false},     {110, 15, "Ед. изм.", "Ci", -1, false},
        {125, 20, "Количество", "Kol", -1, true}, {145, 25, "Цена", "Cena", 2, false},
        {170, 30, "Сумма без НДС", "SumNoNds", 2, true}, {200, 15, "Ставка НДС", "Nds", -1, false},
        {215, 25, "Сумма НДС", "SumNds", 2, true},  {240, 37, "Сумма с учетом НДС", "SumSkid", 2, true},
    };
    // The per-column cells are made from the one table above.
    auto headerCells = [] {
        // The "Товар" cell spans 10 to 110 over the name and code columns, above their own titles.
        std::vector<Element> out{{.x = 10, .y = 0, .w = 100, .h = 5, .text = "Товар", .font = small, .align = Align::Center, .frame = kBox}};
        for (const Column& c : columns) {
            // Columns starting between 10 and 110 sit under the spanning cell. "наименование" at
            // 10 and "код" at 90 get the lower half (y 5, height 5), while "Количество" at 125
            // spans the full 10.
            const bool underGoods = c.x >= 10 && c.x < 110;
            out.push_back({.x = c.x, .y = underGoods ? 5.0 : 0.0, .w = c.w, .h = underGoods ? 5.0 : 10.0, .text = c.title,
                           .font = small, .align = Align::Center, .frame = kBox, .wrap = true});
        }
        return out;
    };
    // Number-formatted and summed columns align right, so the integer Kol column does too; only
    // Name wraps.
    auto rowCells = [] {
        std::vector<Element> out;
        for (const Column& c : columns)
            out.push_back({.x = c.x, .w = c.w, .h = 5, .values = {field(c.field)}, .decimals = c.decimals,
                           .align = c.decimals >= 0 || c.summed ? Align::Right : Align::Left, .frame = kBox,
                           .wrap = QLatin1String(c.field) == QLatin1String("Name")});
        return out;
    };
    auto totalCells = [](Scope scope, const char* caption) {
        // The caption fills the unsummed columns from 0 to 125 and is right aligned against the
        // first summed column.
        std::vector<Element> out{{.x = 0, .w = 125, .h = 5, .text = caption, .font = bold, .align = Align::Right}};
        // Only the four summed columns get a total. Kol, with decimals -1, is totalled with 0
        // decimals, e.g. 1830.
        for (const Column& c : columns)
            if (c.summed)
                out.push_back({.x = c.x, .w = c.w, .h = 5, .text = "%1", .values = {sum(c.field, scope)},
                               .decimals = c.decimals < 0 ? 0 : c.decimals, .align = Align::Right, .frame = kBox});
        return out;
    };
    // Built once on the first call. The lambda runs at once, so the local lambdas it captures by
    // reference still exist while it runs.
    static const ReportDef def = [&] {
        ReportDef d{
            .name = QStringLiteral("Товарная накладная"),
            .page = {.orientation = Orientation::Landscape, .left = 10, .top = 10, .right = 10, .bottom = 10},
        };
        d.bands.push_back({.kind = BandKind::Title, .height = 40, .elements = {
            {.x = 177, .w = 100, .h = 5, .text = "Унифицированная форма № ТОРГ-12", .font = small, .align = Align::Right},
            {.y = 8, .w = 200, .h = 5, .text = "Грузоотправитель: %1", .values = {param("Firm")}},
            {.y = 14, .w = 200, .h = 5, .text = "Грузополучатель: %1", .values = {param("Buyer")}},
            {.x = 60, .y = 25, .w = 160, .h = 8, .text = "ТОВАРНАЯ НАКЛАДНАЯ № %1 от %2", .values = {param("Nomer"), param("Data")},
             .font = {.size = 11, .bold = true}, .align = Align::Center},
        }});
        d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 10, .elements = headerCells()});
        d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = rowCells()});
        // The page footer carries the per-sheet totals and the sheet number on every sheet.
        std::vector<Element> footer = totalCells(Scope::Page, "Итого по листу");
        footer.push_back({.x = 200, .y = 6, .w = 77, .h = 5, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                          .align = Align::Right});
        d.bands.push_back({.kind = BandKind::PageFooter, .height = 12, .elements = footer});
        // The summary comes after the last row only, so the document totals, the count and the
        // signatures stand on the last sheet.
        std::vector<Element> summary = totalCells(Scope::Report, "Всего по накладной");
        for (Element e : std::vector<Element>{
                 {.y = 7, .w = 200, .h = 5, .text = "Всего отпущено %1 наименований", .values = {count(Scope::Report)}},
                 {.y = 13, .w = 277, .h = 5, .text = "ВСЕГО отпущено на сумму: %1", .values = {param("Words")}, .font = bold},
                 {.y = 22, .w = 130, .h = 5, .text = "Отпуск разрешил ____________ / %1 /", .values = {param("Boss")}},
                 {.y = 29, .w = 130, .h = 5, .text = "Главный (старший) бухгалтер ____________ / %1 /", .values = {param("Bux")}},
                 {.x = 147, .y = 22, .w = 130, .h = 5, .text = "Груз получил ____________"},
                 {.kind = ElementKind::Line, .y = 37, .w = 277, .h = 0},
             })
            summary.push_back(e);
        d.bands.push_back({.kind = BandKind::Summary, .height = 40, .elements = summary});
        return d;
    }();
    return def;
}

std::unique_ptr<VectorSource> waybillRows(int n)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        // Row i has quantity i at a price of 10.5 and VAT of 20 %. For example, row 2 has a sum of
        // 21.00, VAT of 4.20 and a total of 25.20.
        const double sum = i * 10.5;
        rows.push_back({i, QStringLiteral("Гвозди строительные %1 мм").arg(i), QStringLiteral("К-%1").arg(i), QStringLiteral("шт"), i,
                        10.5, sum, 20, sum * 0.2, sum * 1.2});
    }
    // Column names match the fields the waybill's cells read, in the order of each row's values.
    return std::make_unique<VectorSource>(QStringList{"No", "Name", "Kod", "Ci", "Kol", "Cena", "SumNoNds", "Nds", "SumNds", "SumSkid"},
                                          std::move(rows));
}

Report waybillReport(VectorSource* rows)
{
    // The Words text matches the total of the 60 rows, 23058.00.
    return {.def = &waybill(), .source = rows,
            .params = {{"Firm", QStringLiteral("ООО «Ромашка», г. Тверь")}, {"Buyer", QStringLiteral("ИП Сидоров")},
                       {"Nomer", "117"}, {"Data", QStringLiteral("«01» декабря 2026 г.")},
                       {"Words", QStringLiteral("Двадцать три тысячи пятьдесят восемь рублей 00 копеек")},
                       {"Boss", QStringLiteral("Петров П. П.")}, {"Bux", QStringLiteral("Иванова И. И.")}}};
}

TEST_F(ReportEngine, AWaybillFormHasSheetTotalsDocumentTotalsAndSignaturesAtTheEnd)
{
    auto rows = waybillRows(60);
    renderToPdf(waybillReport(rows.get()), file("waybill.pdf"));
    const QStringList pages = pdfPages(file("waybill.pdf"));
    // 60 rows fill three landscape sheets.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pdfOrientations(file("waybill.pdf")), "LLL");
    EXPECT_FALSE(lineWith(pages[0], QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ № 117 от «01» декабря 2026 г.")).isEmpty()) << pages[0].toStdString();
    EXPECT_FALSE(lineWith(pages[0], QStringLiteral("Грузоотправитель: ООО «Ромашка», г. Тверь")).isEmpty());

    // Rows 1–25 under the header block, then 33 a sheet.
    const int firstRow[] = {1, 26, 59}, lastRow[] = {25, 58, 60};
    // Expected sheet totals are summed here from the row formulas. For example, sheet 1 (rows
    // 1–25) gives Kol 325, then 3412.50, 682.50 and 4095.00.
    for (int p = 0; p < 3; ++p) {
        double kol = 0, noNds = 0, nds = 0, all = 0;
        for (int i = firstRow[p]; i <= lastRow[p]; ++i) {
            kol += i;
            noNds += i * 10.5;
            nds += i * 10.5 * 0.2;
            all += i * 10.5 * 1.2;
        }
        // arg(kol) prints the integer-valued sum without decimals, matching the Kol total's 0
        // decimals.
        EXPECT_EQ(lineWith(pages[p], QStringLiteral("Итого по листу")),
                  QStringLiteral("Итого по листу %1 %2 %3 %4").arg(kol).arg(noNds, 0, 'f', 2).arg(nds, 0, 'f', 2).arg(all, 0, 'f', 2))
            << "sheet " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Лист %1 из 3").arg(p + 1))) << "sheet " << p + 1;
        EXPECT_FALSE(lineWith(pages[p], QStringLiteral("Сумма без НДС")).isEmpty()) << "sheet " << p + 1;
        EXPECT_FALSE(lineWith(pages[p], QStringLiteral("Гвозди строительные %1 мм").arg(lastRow[p])).isEmpty()) << "sheet " << p + 1;
        // Signatures belong to the summary, so only the last sheet has them.
        EXPECT_EQ(pages[p].contains(QStringLiteral("Отпуск разрешил")), p == 2) << "sheet " << p + 1;
    }
    // Totals of all 60 rows: Kol 1830, then 1830 × 10.5 = 19215.00, a fifth of that is 3843.00,
    // and 1.2 times it is 23058.00.
    EXPECT_EQ(lineWith(pages[2], QStringLiteral("Всего по накладной")), "Всего по накладной 1830 19215.00 3843.00 23058.00");
    EXPECT_EQ(lineWith(pages[2], QStringLiteral("Всего отпущено")), "Всего отпущено 60 наименований");
    // The receiver's signature stands to the right on the same line, so the text is cut before "
    // Груз".
    EXPECT_EQ(lineWith(pages[2], QStringLiteral("Отпуск разрешил")).section(QStringLiteral(" Груз"), 0, 0),
              "Отпуск разрешил ____________ / Петров П. П. /");
}

// A text longer than its box is never cut: a box that cannot grow keeps it
// by wrapping when it holds more lines, else by a smaller font; a growing
// box shrinks only for a word wider than itself. What fits keeps its font.
TEST_F(ReportEngine, EveryTextStaysWholeInsideItsBox)
{
    const struct {
        const char* text;
        double w, h;
        double size;
        bool grows;
        const char* font;   // "same", "smaller"
    } cases[] = {
        {"Смирнова Елена Александровна", 35, 4.5, 8, false, "smaller"},
        {"999999999.99", 17, 4.5, 8, false, "smaller"},
        {"Сумма без учета НДС", 17, 10, 6.5, false, "same"},   // wraps onto three lines of its tall box
        {"Количество (масса нетто)", 14, 10, 6.5, true, "smaller"},
        {"порядку", 9, 10, 6.5, true, "smaller"},
        {"Итого", 20, 4.5, 8, false, "same"},
        {"Девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять рублей 99 копеек",
         60, 4, 8, true, "same"},
    };
    ReportDef def{.name = QStringLiteral("Вместимость")};
    Band band{.kind = BandKind::Title, .height = 0};
    double y = 0;
    for (const auto& c : cases) {
        // grows is passed to the element as its wrap flag. Each box sits 30 mm below the last, so
        // no two overlap.
        band.elements.push_back({.y = y, .w = c.w, .h = c.h, .text = QString::fromUtf8(c.text), .font = {.size = c.size}, .frame = kBox,
                                 .wrap = c.grows});
        y += 30;
    }
    // The band is as tall as the stacked boxes: 7 × 30 = 210.
    band.height = y;
    def.bands.push_back(band);
    std::vector<DrawnText> drawn;
    drawTexts({Report{.def = &def}}, [&](const DrawnText& t, const Report&) { drawn.push_back(t); });
    // One drawn text per case, in the order pushed, so drawn[i] pairs with cases[i].
    ASSERT_EQ(drawn.size(), std::size(cases));
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(drawn[i].text, QString::fromUtf8(c.text));
        EXPECT_TRUE(drawn[i].fits()) << drawn[i].took.width() << "×" << drawn[i].took.height() << " in " << drawn[i].box.width() << "×"
                                     << drawn[i].box.height();
        if (QLatin1String(c.font) == QLatin1String("same")) EXPECT_DOUBLE_EQ(drawn[i].fontSize, c.size);
        else EXPECT_LT(drawn[i].fontSize, c.size);
        // Even a shrunk font stays at or above kSmallestFont.
        EXPECT_GE(drawn[i].fontSize, kSmallestFont);
    }
    // The PDF reads the whole name.
    renderToPdf(Report{.def = &def}, file("fit.pdf"));
    // The first case had its font shrunk, yet the whole name still reads in the extracted text.
    EXPECT_TRUE(pdfPages(file("fit.pdf")).join('\n').contains(QStringLiteral("Смирнова Елена Александровна")));
}

TEST_F(ReportEngine, ACompositeRunsItsReportsOneAfterAnotherEachNumberingItsPages)
{
    auto list = fixtures::salesRows();
    auto goods = waybillRows(60);
    // The sales list comes first, then the waybill: 4 portrait pages and 3 landscape pages.
    const Composite both{{.def = &fixtures::salesList(), .source = list.get()}, waybillReport(goods.get())};
    renderToPdf(both, file("both.pdf"));
    const QStringList pages = pdfPages(file("both.pdf"));
    ASSERT_EQ(pages.size(), 7);
    EXPECT_EQ(pdfOrientations(file("both.pdf")), "PPPPLLL");
    // Each report numbers its own pages: the list ends on page 4 of 4, and the waybill starts at
    // sheet 1 of 3, not 5 of 7.
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Страница 4 из 4")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("Лист 1 из 3")));
    EXPECT_TRUE(pages[6].contains(QStringLiteral("Всего по накладной")));
}

TEST_F(ReportEngine, PrintingMakesTheCopiesThePrinterCannot)
{
    auto goods = waybillRows(60);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("printed.pdf"));
    // Two copies are asked for. A PDF printer cannot make them, so print must repeat the document
    // itself.
    printer.setCopyCount(2);
    ASSERT_FALSE(printer.supportsMultipleCopies());   // a PDF printer leaves the copies to us
    print(waybillReport(goods.get()), printer);
    const QStringList pages = pdfPages(file("printed.pdf"));
    ASSERT_EQ(pages.size(), 6);
    EXPECT_EQ(pdfOrientations(file("printed.pdf")), "LLLLLL");
    // Sheet numbers run 1, 2, 3 twice; for example, page 5 (p = 4) reads "Лист 2 из 3".
    for (int p = 0; p < 6; ++p) EXPECT_TRUE(pages[p].contains(QStringLiteral("Лист %1 из 3").arg(p % 3 + 1))) << "page " << p + 1;
}

TEST_F(ReportEngine, OnePrintJobTurnsPagesOfTheOtherOrientationOntoItsPaper)
{
    auto list = fixtures::salesRows();
    auto goods = waybillRows(60);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("job.pdf"));
    print(Composite{{.def = &fixtures::salesList(), .source = list.get()}, waybillReport(goods.get())}, printer);
    const QStringList pages = pdfPages(file("job.pdf"));
    ASSERT_EQ(pages.size(), 7);
    // All seven pages come out portrait: the landscape waybill sheets are turned onto the
    // printer's portrait paper.
    EXPECT_EQ(pdfOrientations(file("job.pdf")), "PPPPPPP");
    // The sideways sheets read whole: nothing of them fell off the paper.
    EXPECT_EQ(lineWith(pages[6], QStringLiteral("Всего по накладной")), "Всего по накладной 1830 19215.00 3843.00 23058.00");
    // Page 5 is the first waybill sheet; its form line and the last column's title must still be
    // on it.
    EXPECT_TRUE(pages[4].contains(QStringLiteral("Унифицированная форма № ТОРГ-12")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("Сумма с учетом")));
}

TEST_F(ReportEngine, ThePreviewShowsEveryPage)
{
    auto list = fixtures::salesRows();
    auto goods = waybillRows(60);
    PreviewWindow window({{.def = &fixtures::salesList(), .source = list.get()}, waybillReport(goods.get())});
    // The preview generates its pages on updatePreview, so the count is taken after that call.
    window.previewWidget()->updatePreview();
    EXPECT_EQ(window.previewWidget()->pageCount(), 7);
}

TEST_F(ReportEngine, AFileThatCannotBeWrittenIsReported)
{
    auto rows = fixtures::salesRows(3);
    // The folder does not exist, so the file cannot be opened for writing.
    const QString bad = file("missing-folder/list.pdf");
    try {
        renderToPdf(Report{.def = &fixtures::salesList(), .source = rows.get()}, bad);
        // Reached only if no ReportError was thrown.
        FAIL() << "no error";
    } catch (const ReportError& e) {
        // The message starts with the path, so the user sees which file failed.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не удалось записать файл ") + bad)) << e.message().toStdString();
    }
}

// A disk that takes only part of the file (here: past the largest file the
// process may write) makes the writing fail with its reason, and neither the
// file nor any part of it is left in the folder.
TEST_F(ReportEngine, AFileTheDiskCannotHoldWholeIsReportedAndLeavesNothing)
{
    auto rows = fixtures::salesRows(150);
    // A folder of its own, so the check that nothing is left looks at this write only.
    ASSERT_TRUE(QDir().mkpath(file("full")));
    const QString target = file("full/list.pdf");
    test::Peer writer([&](test::Peer& self) {
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the writer.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes is both the soft and the hard limit, which the 150-row list exceeds partway
        // through writing.
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            renderToPdf(Report{.def = &fixtures::salesList(), .source = rows.get()}, target);
            // Returns 1 when nothing was thrown, which the check on wait rejects.
            return 1;
        } catch (const ReportError& e) {
            // Sends 'R' when the message names the target, and 'E' for any other ReportError.
            self.send(e.message().startsWith(QStringLiteral("Не удалось записать файл ") + target) ? 'R' : 'E');
            return 0;
        }
    });
    EXPECT_EQ(writer.receive(), 'R');
    EXPECT_EQ(writer.wait(), 0);
    // Neither the file nor any hidden or temporary part of it may remain; the listing includes
    // hidden and system entries.
    EXPECT_EQ(QDir(file("full")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
} // namespace lv::report
