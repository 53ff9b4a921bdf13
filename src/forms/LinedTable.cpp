/*
 * Builds the lined table's cells from one Column list: titles with optional numbers, a line of
 * framed field cells, a totals row, and a proportional rescale of the columns to a given width.
 */
#include "forms/LinedTable.h"

namespace lv::print {

using namespace report;

std::vector<Element> columnTitles(std::span<const Column> columns, double titleHeight, bool numbered, const Font& font)
{
    std::vector<Element> out;
    int n = 0;
    for (const Column& c : columns) {
        // Every column counts, hidden ones too, so a white column keeps its number and the ones
        // after it stay in step.
        ++n;
        out.push_back({.x = c.x, .w = c.w, .h = titleHeight, .text = QString::fromUtf8(c.title), .font = font, .align = Align::Center,
                       .frame = kBox, .wrap = true, .white = c.hidden});
        if (numbered)
            out.push_back({.x = c.x, .y = titleHeight, .w = c.w, .h = 4,
                           .text = c.number ? QString::fromUtf8(c.number) : QString::number(n), .font = font,
                           .align = Align::Center, .frame = kBox, .white = c.hidden});
    }
    return out;
}

std::vector<Element> lineCells(std::span<const Column> columns, double height, const Font& font)
{
    std::vector<Element> out;
    for (const Column& c : columns)
        out.push_back(lineCell(c, field(QString::fromUtf8(c.field)), height, font));
    return out;
}

std::vector<Element> totalCells(std::span<const Column> columns, Scope scope, const QString& caption, double height,
                                const Font& font)
{
    std::vector<Element> out;
    double first = -1;
    for (const Column& c : columns) {
        if (!c.summed) continue;
        if (first < 0) first = c.x;
        out.push_back(totalCell(c, scope, height, font));
    }
    // The caption ends 1 mm short of the first summed column and is added after the totals.
    if (first > 0) out.push_back({.x = 0, .w = first - 1, .h = height, .text = caption, .font = font, .align = Align::Right});
    return out;
}

std::vector<Column> scaledTo(std::vector<Column> columns, double width)
{
    if (columns.empty()) return columns;
    // The current width is the last column's right edge: x 150, w 40 gives 190, and stretching to
    // 277 multiplies every x and w by about 1.458.
    const double now = columns.back().x + columns.back().w;
    const double k = width / now;
    for (Column& c : columns) {
        c.x *= k;
        c.w *= k;
    }
    return columns;
}

} // namespace lv::print
