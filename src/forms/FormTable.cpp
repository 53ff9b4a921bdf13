/*
 * Builds the cells of a unified form: the goods table's heading, lines and totals from one Column
 * list, the form's head with its code boxes, and the signature blocks. All three table functions
 * read the same list, so a column's x and w place its cells in each.
 */
#include "forms/FormTable.h"

#include <cstring>

namespace lv::print {

namespace {

using namespace report;

const Font kTableSmall{.size = 6.5};
const Font kTableNormal{.size = 7.5};
const Font kTableBold{.size = 7.5, .bold = true};

// Groups match by text, not by pointer, and a column without a group never matches.
bool sameGroup(const Column& a, const Column& b) { return a.group && b.group && std::strcmp(a.group, b.group) == 0; }

} // namespace

std::vector<Element> formHeaderCells(std::span<const Column> columns, double height, double groupHeight)
{
    std::vector<Element> out;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // A group cell is emitted only at the first column of a run of neighbours with the same
        // group and spans to the run's right edge: columns at x 20 w 10 and x 30 w 15 give a cell
        // at 20, 25 wide.
        if (c.group && (i == 0 || !sameGroup(columns[i - 1], c))) {
            size_t last = i;
            while (last + 1 < columns.size() && sameGroup(columns[last + 1], c)) ++last;
            out.push_back({.x = c.x, .w = columns[last].x + columns[last].w - c.x, .h = groupHeight, .text = c.group, .font = kTableSmall,
                           .align = Align::Center, .frame = kBox, .wrap = true});
        }
        const double top = c.group ? groupHeight : 0;
        out.push_back({.x = c.x, .y = top, .w = c.w, .h = height - top, .text = c.title, .font = kTableSmall, .align = Align::Center,
                       .frame = kBox, .wrap = true});
        // The number row sits under the whole heading; a column without its own number gets its
        // place in the list, counting every column.
        out.push_back({.x = c.x, .y = height, .w = c.w, .h = 4, .text = c.number ? QString::fromUtf8(c.number) : QString::number(i + 1), .font = kTableSmall,
                       .align = Align::Center, .frame = kBox});
    }
    return out;
}

std::vector<Element> formRowCells(std::span<const Column> columns, double height)
{
    std::vector<Element> out;
    for (const Column& c : columns) {
        if (!c.field) {
            // A column left for the hand gets only the frame, with no value, hidden flag or
            // shownBy.
            out.push_back({.x = c.x, .w = c.w, .h = height, .frame = kBox});
            continue;
        }
        out.push_back(lineCell(c, field(QLatin1String(c.field)), height, kTableNormal));
    }
    return out;
}

std::vector<Element> formTotalCells(std::span<const Column> columns, Scope scope, const char* caption)
{
    std::vector<Element> out;
    bool started = false;
    for (const Column& c : columns) {
        // Columns before the first summed one print nothing; the caption fills from the left edge
        // up to that column.
        if (!started && !c.summed) continue;
        if (!started) {
            out.push_back({.w = c.x, .h = 4.5, .text = caption, .font = kTableBold, .align = Align::Right});
            started = true;
        }
        // After the first summed column, a column with a field but no total is crossed out with X;
        // one without a field stays an empty box.
        if (c.summed)
            out.push_back(totalCell(c, scope, 4.5, kTableBold));
        else
            out.push_back({.x = c.x, .w = c.w, .h = 4.5, .text = c.field ? "X" : "", .font = kTableNormal, .align = Align::Center,
                           .frame = kBox});
    }
    return out;
}

std::vector<Element> unifiedHeadCells(const UnifiedHead& h)
{
    const Font small{.size = 6.5}, normal{.size = 8};
    // The firm and subdivision lines run from the left edge to the code captions, and the code
    // boxes stack 4 mm apart from 8 mm down.
    const double codes = h.codesX, cw = h.codesW, lx = h.labelX, lw = h.labelW;
    return {
        {.x = h.headingX, .w = h.headingW, .h = 7, .text = h.heading, .font = small, .align = Align::Right, .wrap = true},
        {.x = codes, .y = 8, .w = cw, .h = 4, .text = "Коды", .font = small, .align = Align::Center, .frame = kBox},
        {.x = lx, .y = 12, .w = lw, .h = 4, .text = "Форма по ОКУД", .font = small, .align = Align::Right},
        {.x = codes, .y = 12, .w = cw, .h = 4, .text = h.okud, .font = small, .align = Align::Center, .frame = kBox},
        {.y = 9, .w = lx, .h = 6, .values = {param("Firm")}, .font = normal, .frame = {.bottom = true}, .wrap = true},
        {.y = 15, .w = lx, .h = 3, .text = "организация", .font = small, .align = Align::Center},
        {.x = lx, .y = 16, .w = lw, .h = 4, .text = "по ОКПО", .font = small, .align = Align::Right},
        {.x = codes, .y = 16, .w = cw, .h = 4, .values = {param("FirmOkpo")}, .font = small, .align = Align::Center, .frame = kBox},
        {.y = 19, .w = lx, .h = 4, .font = normal, .frame = {.bottom = true}},
        {.y = 23, .w = lx, .h = 3, .text = "структурное подразделение", .font = small, .align = Align::Center},
        {.x = lx, .y = 20, .w = lw, .h = 4, .text = "Вид деятельности по ОКДП", .font = small, .align = Align::Right},
        {.x = codes, .y = 20, .w = cw, .h = 4, .frame = kBox},
        {.x = lx, .y = 24, .w = lw, .h = 4, .text = "Вид операции", .font = small, .align = Align::Right},
        {.x = codes, .y = 24, .w = cw, .h = 4, .frame = kBox},
    };
}

void signatureCells(std::vector<Element>& out, double x, double y, double w, const char* text, std::vector<Value> values)
{
    out.push_back({.x = x, .y = y, .w = w, .h = 5, .text = text, .values = std::move(values), .font = {.size = 6.5}});
    // The caption row starts 4 mm down, overlapping the 5 mm signature line by 1 mm.
    out.push_back({.x = x, .y = y + 4, .w = w, .h = 3, .text = "должность                      подпись                      расшифровка подписи",
                   .font = {.size = 5}, .align = Align::Center});
}

namespace {

constexpr double kPositionW = 18, kSignW = 15, kNameW = 27, kBlankGap = 1.5;

} // namespace

double signatureWidth(const Signature& s)
{
    // Counts the position blank even when it is not drawn, as signatureBlanks keeps its place;
    // with the default 27 mm caption this is 91.5 mm, to the name blank's right edge.
    return s.captionW + kPositionW + kSignW + kNameW + 3 * kBlankGap;
}

void signatureBlanks(std::vector<Element>& out, const Signature& s)
{
    out.push_back({.x = s.x, .y = s.y, .w = s.captionW, .h = 5.5, .text = s.caption, .font = {.size = 6.5}});
    double x = s.x + s.captionW + kBlankGap;
    auto blank = [&](double w, const char* label, std::optional<Value> value) {
        Element line{.x = x, .y = s.y + 1.5, .w = w, .h = 4, .font = {.size = 6.5}, .align = Align::Center, .frame = {.bottom = true}};
        // A long name wraps under itself, moving what stands below down.
        if (value) {
            line.values = {*value};
            line.wrap = true;
        }
        out.push_back(line);
        out.push_back({.x = x, .y = s.y + 5.5, .w = w, .h = 2.5, .text = label, .font = {.size = 5}, .align = Align::Center});
        x += w + kBlankGap;
    };
    // The blanks stand where they would with a position, so the columns of a block line up.
    if (s.position) blank(kPositionW, "(должность)", std::nullopt);
    else x += kPositionW + kBlankGap;
    blank(kSignW, "(подпись)", std::nullopt);
    blank(kNameW, "(расшифровка подписи)", s.name);
}

} // namespace lv::print
