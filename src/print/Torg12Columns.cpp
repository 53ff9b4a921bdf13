/*
 * Describes the TORG-12 goods table once per layout as a list of columns and derives the heading,
 * detail and totals cells from it, so positions, widths, groups and summing are kept in one place.
 * The three cell builders walk the chosen table in order. They rely on its columns running left to
 * right, with each group's columns next to each other. torg12RowColumns and torg12Rows supply the
 * data side from the wide table's field names for both layouts. The sheet and record helpers give
 * the counted words that the form's closing sentence needs.
 */
#include "print/Torg12Columns.h"

#include "forms/Column.h"
#include "forms/CountWords.h"
#include "forms/UnitCodes.h"

#include <cstring>

namespace lv::print {

namespace {

using namespace report;

const Font kColumnsSmall{.size = 6.5};
const Font kColumnsNormal{.size = 8};
const Font kColumnsBold{.size = 8, .bold = true};

constexpr Align L = Align::Left;

// A column without a field is left for the hand to fill.
constexpr Column kNarrow[] = {
    {.w = 7, .title = "№ п/п", .field = "No", .align = L},
    {.x = 7, .w = 42, .title = "наименование, характеристика, сорт, артикул товара", .field = "Name", .align = L, .wrap = true,
     .group = "Товар"},
    {.x = 49, .w = 13, .title = "код", .field = "Kod", .align = L, .group = "Товар"},
    {.x = 62, .w = 10, .title = "наиме-нование", .field = "Ci", .align = L, .group = "Единица измерения"},
    {.x = 72, .w = 8, .title = "код по ОКЕИ", .field = "Okei", .align = Align::Center, .group = "Единица измерения"},
    {.x = 80, .w = 10, .title = "в одном месте", .field = "Pack", .align = L, .group = "Количество"},
    {.x = 90, .w = 11, .title = "мест, штук", .field = "Pak", .decimals = 2, .summed = true, .blankZero = true, .group = "Количество"},
    {.x = 101, .w = 14, .title = "Количество (масса нетто)", .field = "Kol", .decimals = 3, .summed = true, .blankZero = true},
    {.x = 115, .w = 16, .title = "Цена, руб. коп.", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 131, .w = 17, .title = "Сумма без учета НДС", .field = "SumNoNds", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 148, .w = 10, .title = "ставка, %", .field = "Nds", .align = L, .group = "НДС"},
    {.x = 158, .w = 14, .title = "сумма НДС", .field = "SumNds", .decimals = 2, .summed = true, .blankZero = true, .group = "НДС"},
    {.x = 172, .w = 18, .title = "Сумма с учетом НДС", .field = "SumL", .decimals = 2, .summed = true, .blankZero = true},
};
// The landscape table has 15 columns ending at x 277, numbered 1 to 15 as on the official form.
// "Вид упаковки" and "Масса брутто" have no field and print empty. Its fields are the narrow
// table's, in the same order, which torg12Rows depends on.
constexpr Column kWide[] = {
    {.w = 10, .title = "Номер по порядку", .field = "No", .align = L, .number = "1"},
    {.x = 10, .w = 58, .title = "наименование, характеристика, сорт, артикул товара", .field = "Name", .align = L, .wrap = true,
     .number = "2", .group = "Товар"},
    {.x = 68, .w = 16, .title = "код", .field = "Kod", .align = L, .number = "3", .group = "Товар"},
    {.x = 84, .w = 18, .title = "наименование", .field = "Ci", .align = L, .number = "4", .group = "Единица измерения"},
    {.x = 102, .w = 12, .title = "код по ОКЕИ", .field = "Okei", .align = Align::Center, .number = "5", .group = "Единица измерения"},
    {.x = 114, .w = 13, .title = "Вид упаковки", .number = "6"},
    {.x = 127, .w = 13, .title = "в одном месте", .field = "Pack", .align = L, .number = "7", .group = "Количество"},
    {.x = 140, .w = 14, .title = "мест, штук", .field = "Pak", .decimals = 2, .summed = true, .blankZero = true, .number = "8",
     .group = "Количество"},
    {.x = 154, .w = 14, .title = "Масса брутто", .number = "9"},
    {.x = 168, .w = 17, .title = "Количество (масса нетто)", .field = "Kol", .decimals = 3, .summed = true, .blankZero = true,
     .number = "10"},
    {.x = 185, .w = 18, .title = "Цена, руб. коп.", .field = "Cena", .decimals = 2, .blankZero = true, .number = "11"},
    {.x = 203, .w = 22, .title = "Сумма без учета НДС, руб. коп.", .field = "SumNoNds", .decimals = 2, .summed = true, .blankZero = true,
     .number = "12"},
    {.x = 225, .w = 12, .title = "ставка, %", .field = "Nds", .align = L, .number = "13", .group = "НДС"},
    {.x = 237, .w = 18, .title = "сумма, руб. коп.", .field = "SumNds", .decimals = 2, .summed = true, .blankZero = true, .number = "14",
     .group = "НДС"},
    {.x = 255, .w = 22, .title = "Сумма с  учетом  НДС", .field = "SumL", .decimals = 2, .summed = true, .blankZero = true, .number = "15"},
};

std::span<const Column> columnsOf(Torg12Layout l)
{
    // Any layout other than Narrow gets the wide table.
    if (l == Torg12Layout::Narrow) return kNarrow;
    return kWide;
}

// Null-safe: two ungrouped columns never count as the same group.
bool sameGroup(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace

std::vector<Element> torg12HeaderCells(Torg12Layout layout)
{
    const std::span<const Column> columns = columnsOf(layout);
    std::vector<Element> out;
    // A group's heading spans its columns.
    for (size_t i = 0; i < columns.size(); ++i) {
        const char* group = columns[i].group;
        // A heading is made only at the first column of each group; ungrouped columns and the
        // group's later members are skipped.
        bool seen = !group;
        for (size_t j = 0; j < i && !seen; ++j) seen = sameGroup(columns[j].group, group);
        if (seen) continue;
        // The heading ends at the right edge of the group's last column. For the narrow "Товар"
        // group, Name starts at 7 and Kod ends at 62, which gives a cell at x 7, 55 wide.
        double to = 0;
        for (const Column& c : columns)
            if (sameGroup(c.group, group)) to = c.x + c.w;
        out.push_back({.x = columns[i].x, .w = to - columns[i].x, .h = 6, .text = group, .font = kColumnsSmall, .align = Align::Center,
                       .frame = kBox});
    }
    for (const Column& c : columns) {
        // Grouped titles sit under their 6 mm heading and are 10 mm tall, while ungrouped ones
        // fill the full 16 mm, so every title ends at y 16, where the numbers row begins.
        const bool under = c.group;
        out.push_back({.x = c.x, .y = under ? 6.0 : 0.0, .w = c.w, .h = under ? 10.0 : 16.0, .text = c.title, .font = kColumnsSmall,
                       .align = Align::Center, .frame = kBox, .wrap = true});
    }
    // The narrow layout numbers its own columns one after another; the wide
    // one prints them under the numbers of the official form.
    int shown = 0;
    for (const Column& c : columns) {
        // shown counts every column, so a column without its own number prints its position: 1 to
        // 13 in the narrow table.
        ++shown;
        out.push_back({.x = c.x, .y = 16, .w = c.w, .h = 4, .text = c.number ? QString::fromUtf8(c.number) : QString::number(shown),
                       .font = kColumnsSmall, .align = Align::Center, .frame = kBox});
    }
    return out;
}

std::vector<Element> torg12RowCells(Torg12Layout layout)
{
    std::vector<Element> out;
    for (const Column& c : columnsOf(layout)) {
        // A column without a field still gets an empty framed cell, so the row's grid stays
        // closed.
        if (!c.field)
            out.push_back({.x = c.x, .w = c.w, .h = 4.5, .font = kColumnsNormal, .frame = kBox});
        else
            out.push_back(lineCell(c, field(QLatin1String(c.field)), 4.5, kColumnsNormal));
    }
    return out;
}

std::vector<Element> torg12TotalCells(Torg12Layout layout, Scope scope, const char* caption)
{
    const std::span<const Column> columns = columnsOf(layout);
    // The caption stands left of the first summed column; the columns after
    // it that are not summed are crossed out, those left for the hand stay empty.
    double firstSummed = 0;
    // In the narrow table the first summed column is Pak at x 90, so the caption spans 0 to 90; in
    // the wide table Pak starts at 140.
    for (const Column& c : columns)
        if (c.summed) {
            firstSummed = c.x;
            break;
        }
    std::vector<Element> out{{.w = firstSummed, .h = 4.5, .text = caption, .font = kColumnsBold, .align = Align::Right}};
    for (const Column& c : columns) {
        // Columns that start left of the first summed column lie under the caption and get no
        // cell.
        if (c.x < firstSummed) continue;
        // In the narrow table, Cena and Nds get "X" and the other columns from Pak on get their
        // sums. In the wide table, "Масса брутто" has no field and stays blank.
        if (c.summed)
            out.push_back({.x = c.x, .w = c.w, .h = 4.5, .values = {sum(QLatin1String(c.field), scope)},
                           .decimals = c.decimals, .blankZero = true, .font = kColumnsBold, .align = Align::Right, .frame = kBox});
        else
            out.push_back({.x = c.x, .w = c.w, .h = 4.5, .text = c.field ? "X" : "", .font = kColumnsNormal, .align = Align::Center,
                           .frame = kBox});
    }
    return out;
}

QString torg12SheetsWords(int sheets)
{
    // Prepositional case, as the phrase "на … листе/листах" needs; one sheet gives "одном листе".
    return countWithNounPrepositional(sheets, "листе", "листах");
}

QString torg12RecordsWords(int records)
{
    return countWithNoun(records, "порядковый номер", "порядковых номера", "порядковых номеров");
}

QStringList torg12RowColumns()
{
    // The wide table's fields serve both layouts, because the narrow table names the same fields
    // in the same order.
    return fieldsOf(kWide);
}

std::vector<QVariantList> torg12Rows(const std::vector<InvoiceLine>& lines)
{
    std::vector<QVariantList> rows;
    int no = 0;
    // Each row's values follow the field order No through SumL, numbered from 1; the OKEI code is
    // looked up from the line's unit.
    for (const InvoiceLine& l : lines)
        rows.push_back({++no, l.name, l.goods, l.unit, okeiCode(l.unit), l.packSize, l.packages, l.quantity, l.priceNoVat, l.sumNoVat,
                        l.vatRate, l.vat, l.lineSum});
    return rows;
}

} // namespace lv::print
