#include "print/Torg12Columns.h"

namespace lv::print {

namespace {

using namespace report;

const Font kSmall{.size = 6.5};
const Font kNormal{.size = 8};
const Font kBold{.size = 8, .bold = true};

enum Group { None = -1, Goods, Unit, Quantity, Vat };
const char* const kGroups[] = {"Товар", "Единица измерения", "Количество", "НДС"};

struct Span {
    double x = 0, w = 0;
    Group group = None;
};

// Every column of the official form, with where each layout puts it; a
// column without a place (w 0) is not in that layout, one without a field
// is left for the hand to fill.
struct Column {
    const char* field;
    const char* title;
    const char* wideTitle;   // the wide layout's own title; none: as the narrow one
    int decimals;
    bool summed;
    Span narrow, wide;
};
constexpr Column kColumns[] = {
    {"No", "№ п/п", "Номер по порядку", -1, false, {0, 7}, {0, 10}},
    {"Name", "наименование, характеристика, сорт, артикул товара", nullptr, -1, false, {7, 47, Goods}, {10, 58, Goods}},
    {"Kod", "код", nullptr, -1, false, {54, 14, Goods}, {68, 16, Goods}},
    {"Ci", "Ед. изм.", "наименование", -1, false, {68, 10}, {84, 18, Unit}},
    {nullptr, "код по ОКЕИ", nullptr, -1, false, {}, {102, 12, Unit}},
    {nullptr, "Вид упаковки", nullptr, -1, false, {}, {114, 13}},
    {"Pack", "в одном месте", nullptr, -1, false, {78, 12, Quantity}, {127, 13, Quantity}},
    {"Pak", "мест, штук", nullptr, 2, true, {90, 11, Quantity}, {140, 14, Quantity}},
    {nullptr, "Масса брутто", nullptr, -1, false, {}, {154, 14}},
    {"Kol", "Количество (масса нетто)", nullptr, 3, true, {101, 14}, {168, 17}},
    {"Cena", "Цена, руб. коп.", nullptr, 2, false, {115, 16}, {185, 18}},
    {"SumNoNds", "Сумма без учета НДС", "Сумма без учета НДС, руб. коп.", 2, true, {131, 17}, {203, 22}},
    {"Nds", "ставка, %", nullptr, -1, false, {148, 10, Vat}, {225, 12, Vat}},
    {"SumNds", "сумма НДС", "сумма, руб. коп.", 2, true, {158, 14, Vat}, {237, 18, Vat}},
    {"SumL", "Сумма с учетом НДС", "Сумма с  учетом  НДС", 2, true, {172, 18}, {255, 22}},
};

const Span& spanOf(const Column& c, Torg12Layout l) { return l == Torg12Layout::Narrow ? c.narrow : c.wide; }
bool inLayout(const Column& c, Torg12Layout l) { return spanOf(c, l).w > 0; }
QString titleOf(const Column& c, Torg12Layout l)
{
    return QString::fromUtf8(l == Torg12Layout::Wide && c.wideTitle ? c.wideTitle : c.title);
}

} // namespace

std::vector<Element> torg12HeaderCells(Torg12Layout layout)
{
    std::vector<Element> out;
    // A group's heading spans its columns.
    for (int g = Goods; g <= Vat; ++g) {
        double from = -1, to = 0;
        for (const Column& c : kColumns) {
            const Span& s = spanOf(c, layout);
            if (s.w <= 0 || s.group != g) continue;
            if (from < 0) from = s.x;
            to = s.x + s.w;
        }
        if (from >= 0)
            out.push_back({.x = from, .w = to - from, .h = 6, .text = kGroups[g], .font = kSmall, .align = Align::Center,
                           .frame = kBox});
    }
    int number = 0;
    for (const Column& c : kColumns) {
        ++number;   // the official numbering counts every column
        const Span& s = spanOf(c, layout);
        if (s.w <= 0) continue;
        const bool under = s.group != None;
        out.push_back({.x = s.x, .y = under ? 6.0 : 0.0, .w = s.w, .h = under ? 10.0 : 16.0, .text = titleOf(c, layout),
                       .font = kSmall, .align = Align::Center, .frame = kBox, .wrap = true});
    }
    // The narrow layout numbers its own columns one after another; the wide
    // one prints them under the numbers of the official form.
    number = 0;
    int shown = 0;
    for (const Column& c : kColumns) {
        ++number;
        const Span& s = spanOf(c, layout);
        if (s.w <= 0) continue;
        ++shown;
        out.push_back({.x = s.x, .y = 16, .w = s.w, .h = 4, .text = QString::number(layout == Torg12Layout::Wide ? number : shown),
                       .font = kSmall, .align = Align::Center, .frame = kBox});
    }
    return out;
}

std::vector<Element> torg12RowCells(Torg12Layout layout)
{
    std::vector<Element> out;
    for (const Column& c : kColumns) {
        const Span& s = spanOf(c, layout);
        if (s.w <= 0) continue;
        if (!c.field) {
            out.push_back({.x = s.x, .w = s.w, .h = 4.5, .font = kNormal, .frame = kBox});
            continue;
        }
        const bool amount = c.summed || c.decimals >= 0;
        out.push_back({.x = s.x, .w = s.w, .h = 4.5, .values = {field(QLatin1String(c.field))}, .decimals = c.decimals,
                       .blankZero = amount, .font = kNormal, .align = amount ? Align::Right : Align::Left, .frame = kBox,
                       .wrap = QLatin1String(c.field) == QLatin1String("Name")});
    }
    return out;
}

std::vector<Element> torg12TotalCells(Torg12Layout layout, Scope scope, const char* caption, const char* pattern)
{
    // The caption stands left of the first summed column; the columns after
    // it that are not summed are crossed out, those left for the hand stay empty.
    double firstSummed = 0;
    for (const Column& c : kColumns)
        if (c.summed && inLayout(c, layout)) {
            firstSummed = spanOf(c, layout).x;
            break;
        }
    const bool plain = QLatin1String(pattern) == QLatin1String("%1");
    std::vector<Element> out{{.w = firstSummed, .h = 4.5, .text = caption, .font = kBold, .align = Align::Right}};
    for (const Column& c : kColumns) {
        const Span& s = spanOf(c, layout);
        if (s.w <= 0 || s.x < firstSummed) continue;
        if (c.summed)
            out.push_back({.x = s.x, .w = s.w, .h = 4.5, .text = pattern, .values = {sum(QLatin1String(c.field), scope)},
                           .decimals = c.decimals, .blankZero = plain, .font = kBold, .align = Align::Right, .frame = kBox});
        else
            out.push_back({.x = s.x, .w = s.w, .h = 4.5, .text = c.field ? "X" : "", .font = kNormal, .align = Align::Center,
                           .frame = kBox});
    }
    return out;
}

QStringList torg12RowColumns()
{
    QStringList out;
    for (const Column& c : kColumns)
        if (c.field) out << QString::fromLatin1(c.field);
    return out;
}

std::vector<QVariantList> torg12Rows(const std::vector<InvoiceLine>& lines)
{
    std::vector<QVariantList> rows;
    int no = 0;
    for (const InvoiceLine& l : lines)
        rows.push_back({++no, l.name, l.goods, l.unit, l.packSize, l.packages, l.quantity, l.priceNoVat, l.sumNoVat, l.vatRate,
                        l.vat, l.lineSum});
    return rows;
}

} // namespace lv::print
