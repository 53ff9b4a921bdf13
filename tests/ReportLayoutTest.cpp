// The report layout pass alone, with a stand-in text measure: which band
// lands on which page, what the sums and page numbers read, and how wrapped
// text stretches a row. No display and no fonts are needed.

#include "ReportFixtures.h"
#include "TestSupport.h"
#include "report/Paginator.h"
#include "report/ReportError.h"
#include "store/View.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lv::report {
namespace {

// 2 mm a character, 4 mm a line, 1 mm of padding; fonts never shrink.
TextFit fakeFit(const Font& font, double width, double height, const QString& text, bool grows)
{
    // Grown height is 4 mm for each line plus 1 mm. For example, width 20 gives 10 characters a
    // line, and 25 characters give ceil(2.5) = 3 lines, so 4 × 3 + 1 = 13 mm. A width under 2 mm
    // still allows one character a line because of the max, so the division never runs by zero.
    // When `grows` is false, the box keeps the height it was given.
    const int perLine = std::max(1, int(width / 2));
    return {font.size, grows ? 4.0 * std::ceil(double(text.size()) / perLine) + 1 : height, false};
}

// Collects the pages in the order the paginator hands them to the callback. `pageCount` is passed
// through as is; the sums test passes 4 and expects "из 4" in the page numbers.
std::vector<Page> layOut(const Report& report, int pageCount = 0)
{
    std::vector<Page> pages;
    Paginator(report, fakeFit, pageCount).run([&](const Page& p) { pages.push_back(p); });
    return pages;
}

// Gives the kinds of the page's bands in the order they were placed, headers and footers included.
std::vector<BandKind> kindsOn(const Page& p)
{
    std::vector<BandKind> out;
    for (const PlacedBand& b : p.bands) out.push_back(b.kind);
    return out;
}

// Gives only the detail bands' row indices, so titles, headers, totals and footers drop out of the
// comparison.
std::vector<int> rowsOn(const Page& p)
{
    std::vector<int> out;
    for (const PlacedBand& b : p.bands)
        if (b.kind == BandKind::Detail) out.push_back(b.row);
    return out;
}

// The texts of the page's elements whose text (a pattern) starts with `prefix`.
QStringList textsOf(const Page& p, const QString& prefix)
{
    QStringList out;
    for (const PlacedItem& i : p.items)
        if (i.text.startsWith(prefix)) out << i.text;
    return out;
}

// Both ends are included: range(0, 44) holds 45 values.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// The first page holds 45 rows against 47 on the next two because the title takes room on it
// alone.
TEST(ReportLayout, RowsFillPagesOnceInOrderUnderRepeatedHeaders)
{
    auto rows = fixtures::salesRows();
    const Report report{.def = &fixtures::salesList(), .source = rows.get()};
    const std::vector<Page> pages = layOut(report);
    // The 150 rows, at 45 + 47 + 47, leave 11 rows for a fourth page.
    ASSERT_EQ(pages.size(), 4u);

    // Rows 1–45, 46–92, 93–139, 140–150 (numbered from 0 here).
    const std::vector<std::vector<int>> expected{range(0, 44), range(45, 91), range(92, 138), range(139, 149)};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].number, int(i) + 1);
        EXPECT_EQ(rowsOn(pages[i]), expected[i]) << "page " << i + 1;
        const std::vector<BandKind> kinds = kindsOn(pages[i]);
        // Page header, the title on the first page only, the column header, …, the page footer last.
        ASSERT_GE(kinds.size(), 3u);
        EXPECT_EQ(kinds[0], BandKind::PageHeader);
        EXPECT_EQ(kinds[1], i == 0 ? BandKind::Title : BandKind::ColumnHeader);
        if (i == 0) {
            EXPECT_EQ(kinds[2], BandKind::ColumnHeader);
        }
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), BandKind::Title), i == 0 ? 1 : 0);
        EXPECT_EQ(kinds.back(), BandKind::PageFooter);
        // The footer's top is the same on every page however many rows fill the body above it.
        EXPECT_DOUBLE_EQ(pages[i].bands.back().top, 297 - 10 - 10);
        // Nothing but the footer reaches into the footer's room.
        for (size_t b = 0; b + 1 < pages[i].bands.size(); ++b)
            EXPECT_LE(pages[i].bands[b].top + pages[i].bands[b].height, 277 + 1e-6) << "page " << i + 1 << " band " << b;
        // A group header is never the last band of a page's body.
        EXPECT_NE(kinds[kinds.size() - 2], BandKind::GroupHeader) << "page " << i + 1;
    }
    // The summary is the last band before the footer, and only on the final page.
    EXPECT_EQ(kindsOn(pages.back())[kindsOn(pages.back()).size() - 2], BandKind::Summary);
}

TEST(ReportLayout, GroupPageAndReportSumsAndPageNumbers)
{
    auto rows = fixtures::salesRows();
    const Report report{.def = &fixtures::salesList(), .source = rows.get()};
    // The total of 4 pages is given up front, and that total is what the "Страница N из 4" texts
    // print.
    const std::vector<Page> pages = layOut(report, 4);
    QStringList groupTotals;
    // Gathers the group totals of every page in page order, so the list also checks that each
    // group footer appears exactly once.
    for (const Page& p : pages) groupTotals << textsOf(p, QStringLiteral("Итого по группе"));
    // Each group holds 50 rows, worth 1.25 × its row numbers. Group А is rows 1–50: 1275 × 1.25 =
    // 1593.75. Group Б is rows 51–100: 3775 × 1.25 = 4718.75. The report total is 11325 × 1.25 =
    // 14156.25.
    EXPECT_EQ(groupTotals, (QStringList{"Итого по группе Группа А: строк 50, сумма 1593.75",
                                        "Итого по группе Группа Б: строк 50, сумма 4718.75",
                                        "Итого по группе Группа В: строк 50, сумма 7843.75"}));
    EXPECT_EQ(textsOf(pages.back(), QStringLiteral("Всего")), QStringList{"Всего по ведомости: 14156.25"});
    // Page sums: 1.25 × the sum of the row numbers on the page.
    const double pageSums[] = {1.25 * 1035, 1.25 * (46 + 92) * 47 / 2, 1.25 * (93 + 139) * 47 / 2, 1.25 * (140 + 150) * 11 / 2};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(textsOf(pages[i], QStringLiteral("Итого по странице")),
                  QStringList{QStringLiteral("Итого по странице: %1").arg(pageSums[i], 0, 'f', 2)});
        EXPECT_EQ(textsOf(pages[i], QStringLiteral("Страница")), QStringList{QStringLiteral("Страница %1 из 4").arg(i + 1)});
    }
}

// The second row reads 1.5 + 2 = 3.5 with count 2, so a row's own value and count are added before
// its text is formed.
TEST(ReportLayout, RunningSumInADetailRowIncludesTheRow)
{
    const ReportDef def{.name = "Нарастающий итог", .bands = {
        {.kind = BandKind::Detail, .height = 5, .elements = {
            {.w = 50, .h = 5, .text = "%1 → %2 (%3)", .values = {field("V"), sum("V", Scope::Report), count(Scope::Report)}},
        }},
    }};
    VectorSource src({"V"}, {{1.5}, {2}, {0.25}});
    const std::vector<Page> pages = layOut({.def = &def, .source = &src});
    ASSERT_EQ(pages.size(), 1u);
    // An empty prefix matches every item, so this is the full list of texts in placement order.
    EXPECT_EQ(textsOf(pages[0], ""), (QStringList{"1.5 → 1.5 (1)", "2 → 3.5 (2)", "0.25 → 3.75 (3)"}));
}

// Each case is laid out as a report of one detail band, one element and one row, so the page must
// hold exactly one item.
TEST(ReportLayout, ValuesFormatAsTheElementAsks)
{
    struct Case {
        const char* what;
        Element element;
        QVariant value;
        QString expected;
    };
    // Blank-zero is judged after rounding: 0.004 rounds to 0.00 and prints blank, while −0.01
    // keeps its value and its sign. Values replace their placeholders in one pass, so a "%2"
    // inside the first value is not filled by the second. An element with no values prints its
    // text as it stands.
    const Case cases[] = {
        {"two decimals, halves away from zero", {.values = {field("V")}, .decimals = 2}, 2.675, "2.68"},
        {"zero blank", {.values = {field("V")}, .decimals = 2, .blankZero = true}, 0.004, ""},
        {"zero kept", {.values = {field("V")}, .decimals = 2}, 0.0, "0.00"},
        {"a negative zero has no sign", {.values = {field("V")}, .decimals = 2}, -0.004, "0.00"},
        {"negative not blank", {.values = {field("V")}, .decimals = 2, .blankZero = true}, -0.01, "-0.01"},
        {"date", {.values = {field("V")}}, QDate(2026, 3, 7), "07.03.2026"},
        {"pattern around", {.text = "- %1 -", .values = {field("V")}}, QStringLiteral("сто"), "- сто -"},
        {"a value holding %2 stays", {.text = "%1/%2", .values = {field("V"), text("б")}}, QStringLiteral("а%2"), "а%2/б"},
        {"label", {.text = "Подпись ____"}, QVariant(), "Подпись ____"},
        {"parameter", {.values = {param("Nomer")}}, QVariant(), "Н-17"},
    };
    for (const Case& c : cases) {
        ReportDef def{.name = "Форматы", .bands = {{.kind = BandKind::Detail, .height = 5, .elements = {c.element}}}};
        // No case sets a width, so every element is given 40 mm here before layout.
        def.bands[0].elements[0].w = 40;
        VectorSource src({"V"}, {{c.value}});
        // The "Nomer" parameter feeds the parameter case; the other cases ignore it.
        const std::vector<Page> pages = layOut({.def = &def, .source = &src, .params = {{"Nomer", "Н-17"}}});
        ASSERT_EQ(pages[0].items.size(), 1u) << c.what;
        EXPECT_EQ(pages[0].items[0].text, c.expected) << c.what;
    }
}

// Only the first element wraps. The second reaches the band's bottom (5 mm), while the third ends
// at 3 mm.
TEST(ReportLayout, WrappedTextStretchesItsRowAndTheCellsBesideIt)
{
    // 20 mm wide: 10 characters a line. 25 characters: 3 lines, 13 mm.
    const ReportDef def{.name = "Перенос", .bands = {
        {.kind = BandKind::Detail, .height = 5, .elements = {
            {.w = 20, .h = 5, .values = {field("Name")}, .frame = kBox, .wrap = true},
            {.x = 20, .w = 20, .h = 5, .values = {field("Sum")}, .frame = kBox},
            {.x = 40, .w = 20, .h = 3, .text = "верх"},
        }},
    }};
    // The second row's 3 characters make one line of 4 + 1 = 5 mm, the band's own height, so that
    // row does not grow.
    VectorSource src({"Name", "Sum"}, {{QString(25, u'ж'), 1}, {"кот", 2}});
    const std::vector<Page> pages = layOut({.def = &def, .source = &src});
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].bands.size(), 2u);
    EXPECT_DOUBLE_EQ(pages[0].bands[0].height, 13);
    // The second row starts at the 10 mm top margin plus the first row's grown 13 mm.
    EXPECT_DOUBLE_EQ(pages[0].bands[1].top, 10 + 13);
    EXPECT_DOUBLE_EQ(pages[0].bands[1].height, 5);
    // The neighbour cell reaching the bottom grows with the row; the short label does not.
    EXPECT_DOUBLE_EQ(pages[0].items[0].rect.height(), 13);
    EXPECT_DOUBLE_EQ(pages[0].items[1].rect.height(), 13);
    EXPECT_DOUBLE_EQ(pages[0].items[2].rect.height(), 3);
}

// The wrapped element grows from 5 to 13 mm, 8 mm more. Elements starting under it move down by
// those 8 mm, and elements sharing its bottom grow by them. Elements beside it or ending higher
// stay as they are.
TEST(ReportLayout, AGrownTextMovesWhatLiesUnderItDownAndItsRowMatesGrowWithIt)
{
    // 20 mm wide: 10 characters a line. 25 characters: 3 lines, 13 mm, 8 more than its box.
    const ReportDef def{.name = "Сдвиг", .bands = {
        {.kind = BandKind::Title, .height = 20, .elements = {
            {.y = 2, .w = 20, .h = 5, .values = {param("Name")}, .frame = kBox, .wrap = true},
            {.x = 20, .y = 2, .w = 20, .h = 5, .text = "рядом", .frame = kBox},   // same bottom: grows with it
            {.x = 40, .y = 2, .w = 20, .h = 3, .text = "выше"},                   // ends above its bottom: stays
            {.y = 8, .w = 60, .h = 4, .text = "под ним"},                         // under it: moves down
            {.x = 40, .y = 6, .w = 20, .h = 4, .text = "сбоку"},                  // beside it: stays
            {.y = 16, .w = 60, .h = 4, .text = "низ"},                            // the band's bottom: moves, band grows
        }},
    }};
    // There is no data source: the title is the only band and gets its text from the parameter.
    const std::vector<Page> pages = layOut({.def = &def, .params = {{"Name", QString(25, u'ж')}}});
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PlacedItem>& i = pages[0].items;
    ASSERT_EQ(i.size(), 6u);
    const double top = 10;   // the page's top margin
    EXPECT_DOUBLE_EQ(i[0].rect.height(), 13);
    EXPECT_DOUBLE_EQ(i[1].rect.height(), 13);
    EXPECT_DOUBLE_EQ(i[2].rect.height(), 3);
    // "под ним" starts at 8, below the grown element's first bottom at 2 + 5 = 7, so it moves by 8
    // to 16.
    EXPECT_DOUBLE_EQ(i[3].rect.top(), top + 8 + 8);
    EXPECT_DOUBLE_EQ(i[4].rect.top(), top + 6);
    EXPECT_DOUBLE_EQ(i[5].rect.top(), top + 16 + 8);
    // The band grows by the same 8 mm: 20 + 8 = 28.
    EXPECT_DOUBLE_EQ(pages[0].bands[0].height, 28);
}

// 261 / 5 = 52.2, so 52 whole rows fit. Page 1 totals 1 + … + 52 = 1378. Page 2 holds rows 53–60:
// (53 + 60) × 8 / 2 = 452. All 60 rows total 1830.
TEST(ReportLayout, PageTotalsStandUnderEachPagesLastRowAndNotOnAPageWithoutRows)
{
    // Body 10..287 less a 10 mm footer and 6 mm of totals: 261 mm, 52 rows of 5 mm.
    const ReportDef def{.name = "Итоги листа", .bands = {
        {.kind = BandKind::Detail, .height = 5, .elements = {{.w = 20, .h = 5, .values = {field("N")}}}},
        {.kind = BandKind::PageTotals, .height = 6, .elements = {{.w = 40, .h = 6, .text = "Итого %1", .values = {sum("N", Scope::Page)}}}},
        {.kind = BandKind::Summary, .height = 230, .elements = {{.w = 40, .h = 6, .text = "Всего %1", .values = {sum("N", Scope::Report)}}}},
        {.kind = BandKind::PageFooter, .height = 10, .elements = {{.w = 40, .h = 6, .text = "Лист %1", .values = {pageNumber()}}}},
    }};
    std::vector<QVariantList> rows;
    // The rows are N = 1 … 60 as numbers, so the sums are plain integers.
    for (int n = 1; n <= 60; ++n) rows.push_back({n});
    VectorSource src({"N"}, rows);
    const std::vector<Page> pages = layOut({.def = &def, .source = &src});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(rowsOn(pages[0]), range(0, 51));
    EXPECT_EQ(rowsOn(pages[1]), range(52, 59));
    EXPECT_EQ(textsOf(pages[0], "Итого"), QStringList{"Итого 1378"});
    EXPECT_EQ(textsOf(pages[1], "Итого"), QStringList{"Итого 452"});
    // The summary does not fit under the second page's totals: the third page has no rows and no totals.
    EXPECT_EQ(textsOf(pages[2], "Итого"), QStringList{});
    EXPECT_EQ(textsOf(pages[2], "Всего"), QStringList{"Всего 1830"});
    for (int p = 0; p < 2; ++p) {
        const std::vector<BandKind> kinds = kindsOn(pages[size_t(p)]);
        ASSERT_GE(kinds.size(), 3u);
        EXPECT_EQ(kinds[kinds.size() - 2], BandKind::PageTotals) << p;
        // Right under the last row.
        const PlacedBand& last = pages[size_t(p)].bands[kinds.size() - 3];
        EXPECT_DOUBLE_EQ(pages[size_t(p)].bands[kinds.size() - 2].top, last.top + last.height) << p;
    }
}

// The column header repeats at the top of the second page.
TEST(ReportLayout, ARowThatDoesNotFitStartsTheNextPageAndOneTallerThanAPageIsRefused)
{
    const ReportDef def{.name = "Высокие строки", .bands = {
        {.kind = BandKind::ColumnHeader, .height = 7, .elements = {{.w = 20, .h = 7, .text = "Шапка"}}},
        {.kind = BandKind::Detail, .height = 5, .elements = {{.w = 20, .h = 5, .values = {field("Name")}, .wrap = true}}},
    }};
    // Body 277 mm, header 7: 270 left. 130 characters make 13 lines, 53 mm: five fit, the sixth moves.
    std::vector<QVariantList> rows(6, QVariantList{QString(130, u'щ')});
    VectorSource src({"Name"}, rows);
    const std::vector<Page> pages = layOut({.def = &def, .source = &src});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(rowsOn(pages[0]), range(0, 4));
    EXPECT_EQ(rowsOn(pages[1]), std::vector<int>{5});
    EXPECT_EQ(kindsOn(pages[1]).front(), BandKind::ColumnHeader);

    // 700 characters make 70 lines, 4 × 70 + 1 = 281 mm, more than the whole 277 mm body. Moving
    // to a new page can't help such a row, so layout throws instead.
    VectorSource giant({"Name"}, {{QString(700, u'щ')}});
    // The try block fails the test if nothing is thrown, and the catch then checks the message,
    // which names the report.
    try {
        layOut({.def = &def, .source = &giant});
        FAIL() << "a row taller than the page was laid out";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Строка отчёта «Высокие строки» не помещается на странице"));
    }
}

// Group keys run 1, 1, 1, 1, 1, 2, 2. So the second header falls after five rows, at 270 mm, where
// it alone would fit but its first row would not.
TEST(ReportLayout, AGroupHeaderWithNoRoomForItsFirstRowStartsTheNextPage)
{
    const ReportDef def{.name = "Группы", .bands = {
        {.kind = BandKind::GroupHeader, .height = 10, .elements = {{.w = 40, .h = 10, .values = {field("G")}}}, .groupKey = "G"},
        {.kind = BandKind::Detail, .height = 50, .elements = {{.w = 40, .h = 50, .values = {field("N")}}}},
    }};
    // Body 10–287: a header and five rows reach 270; the next header would fit
    // (280) but not with its first row (330).
    std::vector<QVariantList> rows;
    for (int i = 0; i < 7; ++i) rows.push_back({i < 5 ? 1 : 2, i});
    VectorSource src({"G", "N"}, rows);
    const std::vector<Page> pages = layOut({.def = &def, .source = &src});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(kindsOn(pages[0]), (std::vector<BandKind>{BandKind::GroupHeader, BandKind::Detail, BandKind::Detail, BandKind::Detail,
                                                        BandKind::Detail, BandKind::Detail}));
    EXPECT_EQ(kindsOn(pages[1]), (std::vector<BandKind>{BandKind::GroupHeader, BandKind::Detail, BandKind::Detail}));

    // A header and a row no page holds together are each placed where they fit.
    ReportDef tall = def;
    // The row alone is now 270 mm. A header and the row together need 280 mm, more than the body,
    // so the header stays alone on page 1 and the row goes to page 2.
    tall.bands[1].height = tall.bands[1].elements[0].h = 270;
    VectorSource one({"G", "N"}, {{1, 0}});
    const std::vector<Page> split = layOut({.def = &tall, .source = &one});
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(kindsOn(split[0]), std::vector<BandKind>{BandKind::GroupHeader});
    EXPECT_EQ(rowsOn(split[1]), std::vector<int>{0});
}

// The report reads the store view in the view's own index order, Kateg then Name, not in the order
// the rows were added.
TEST(ReportLayout, AStoreViewFeedsAReportInItsOwnOrder)
{
    using lv::store::Db;
    lv::test::TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    lv::store::View goods(*ts.store, Db::Basa, "GOODS");
    goods.open();
    // One row of three name/category pairs, walked through items[0].
    const std::pair<const char*, int> items[][3] = {{{"груша", 2}, {"яблоко", 1}, {"слива", 2}}};
    for (const auto& [name, kateg] : items[0]) {
        goods.append();
        goods.setValue("Name", QString::fromUtf8(name));
        goods.setValue("Kateg", kateg);
        // Price is 10.5 × category. So category 1 sums to 10.50 and category 2 sums to 21 + 21 =
        // 42.00.
        goods.setValue("Price", kateg * 10.5);
        goods.post();
    }
    // The index puts яблоко (category 1) first, then груша and слива in name order, which is why
    // the group footers fall where they do.
    goods.setIndexFieldNames("Kateg;Name");
    const ReportDef def{.name = "Товары", .bands = {
        {.kind = BandKind::Detail, .height = 5, .elements = {{.w = 40, .h = 5, .values = {field("Name")}}}},
        {.kind = BandKind::GroupFooter, .height = 5, .elements = {
            {.w = 60, .h = 5, .text = "Категория %1: %2", .values = {field("Kateg"), sum("Price", Scope::Group)}, .decimals = 2},
        }, .groupKey = "Kateg"},
    }};
    ViewSource src(goods);
    const std::vector<Page> pages = layOut({.def = &def, .source = &src});
    ASSERT_EQ(pages.size(), 1u);
    // The element's two decimals apply to every value it prints, so the category key reads "1.00".
    EXPECT_EQ(textsOf(pages[0], ""), (QStringList{"яблоко", "Категория 1.00: 10.50", "груша", "слива", "Категория 2.00: 42.00"}));

    // A field the source lacks makes the layout throw a ReportError naming the field, rather than
    // print a blank.
    const ReportDef wrong{.name = "Товары", .bands = {
        {.kind = BandKind::Detail, .height = 5, .elements = {{.w = 40, .h = 5, .values = {field("Cena")}}}},
    }};
    try {
        layOut({.def = &wrong, .source = &src});
        FAIL() << "an unknown column was printed";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("В данных отчёта нет поля Cena"));
    }
}

// A sub-detail band prints, after each master row, the rows of the sub-source named by its
// `.source`.
TEST(ReportLayout, SubDetailRowsFollowTheirMasterRow)
{
    const ReportDef def{.name = "Счета и строки", .bands = {
        {.kind = BandKind::Detail, .height = 5, .elements = {{.w = 40, .h = 5, .text = "Счёт %1", .values = {field("Kod")}}}},
        {.kind = BandKind::SubDetail, .height = 4, .elements = {{.x = 5, .w = 40, .h = 4, .values = {field("Name")}}},
         .source = "lines"},
        {.kind = BandKind::Summary, .height = 5, .elements = {{.w = 40, .h = 5, .text = "Счетов: %1", .values = {count(Scope::Report)}}}},
    }};
    VectorSource master({"Kod"}, {{1}, {2}, {3}});
    VectorSource lines({"Naklad", "Name"}, {{1, "гвозди"}, {2, "шурупы"}, {1, "клей"}, {3, "краска"}});
    // The filter compares each line's first column with the master's current Kod, so the lines
    // follow whichever master row is being printed.
    lines.filter = [&](const QVariantList& row) { return row[0] == master.value("Kod"); };
    const std::vector<Page> pages = layOut({.def = &def, .source = &master, .subSources = {{"lines", &lines}}});
    ASSERT_EQ(pages.size(), 1u);
    // The report count reads 3, the master rows; the four sub-detail lines are not counted.
    EXPECT_EQ(textsOf(pages[0], ""), (QStringList{"Счёт 1", "гвозди", "клей", "Счёт 2", "шурупы", "Счёт 3", "краска", "Счетов: 3"}));

    const Report missing{.def = &def, .source = &master};
    // The same definition without a "lines" sub-source throws.
    EXPECT_THROW(layOut(missing), ReportError);
}

TEST(ReportLayout, WithoutRowsTheTitleAndSummaryStillMakeOnePage)
{
    // salesRows(0) gives a source with no rows.
    auto rows = fixtures::salesRows(0);
    const std::vector<Page> pages = layOut({.def = &fixtures::salesList(), .source = rows.get()});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(kindsOn(pages[0]), (std::vector<BandKind>{BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader,
                                                        BandKind::Summary, BandKind::PageFooter}));
    // With no rows the report total is zero, still printed with two decimals.
    EXPECT_EQ(textsOf(pages[0], "Всего"), QStringList{"Всего по ведомости: 0.00"});
}

} // namespace
} // namespace lv::report
