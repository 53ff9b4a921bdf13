#include "forms/LinedTable.h"

namespace lv::print {

using namespace report;

std::vector<Element> columnTitles(const std::vector<TableColumn>& columns, double titleHeight, bool numbered, const Font& font)
{
    std::vector<Element> out;
    int n = 0;
    for (const TableColumn& c : columns) {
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

std::vector<Element> lineCells(const std::vector<TableColumn>& columns, double height, const Font& font)
{
    std::vector<Element> out;
    for (const TableColumn& c : columns)
        out.push_back({.x = c.x, .w = c.w, .h = height, .values = {field(QString::fromUtf8(c.field))}, .decimals = c.decimals,
                       .blankZero = c.decimals >= 0, .font = font, .align = c.text ? Align::Left : Align::Right,
                       .frame = kBox, .wrap = c.text, .white = c.hidden});
    return out;
}

std::vector<Element> totalCells(const std::vector<TableColumn>& columns, Scope scope, const QString& caption, double height,
                                const Font& font)
{
    std::vector<Element> out;
    double first = -1;
    for (const TableColumn& c : columns) {
        if (!c.summed) continue;
        if (first < 0) first = c.x;
        out.push_back({.x = c.x, .w = c.w, .h = height, .values = {sum(QString::fromUtf8(c.field), scope)}, .decimals = c.decimals,
                       .blankZero = true, .font = font, .align = Align::Right, .frame = kBox, .white = c.hidden});
    }
    if (first > 0) out.push_back({.x = 0, .w = first - 1, .h = height, .text = caption, .font = font, .align = Align::Right});
    return out;
}

std::vector<TableColumn> scaledTo(std::vector<TableColumn> columns, double width)
{
    if (columns.empty()) return columns;
    const double now = columns.back().x + columns.back().w;
    const double k = width / now;
    for (TableColumn& c : columns) {
        c.x *= k;
        c.w *= k;
    }
    return columns;
}

} // namespace lv::print
