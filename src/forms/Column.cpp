/*
 * Turns a Column's settings into report elements: lineCell and totalCell copy its position, width,
 * decimals and white printing into one framed cell, and fieldsOf lists the row columns a table
 * reads.
 */
#include "forms/Column.h"

namespace lv::print {

using namespace report;

Element lineCell(const Column& c, const Value& value, double height, const Font& font)
{
    Element e{.x = c.x, .w = c.w, .h = height, .values = {value}, .decimals = c.decimals, .blankZero = c.blankZero, .font = font,
              .align = c.align, .frame = kBox, .wrap = c.wrap, .white = c.hidden};
    // An empty shownBy leaves the cell's condition unset, so the cell always prints.
    if (*c.shownBy) e.shownBy = QLatin1String(c.shownBy);
    return e;
}

Element totalCell(const Column& c, Scope scope, double height, const Font& font)
{
    return {.x = c.x, .w = c.w, .h = height, .values = {sum(QLatin1String(c.field), scope)}, .decimals = c.decimals, .blankZero = true,
            .font = font, .align = Align::Right, .frame = kBox, .white = c.hidden};
}

QStringList fieldsOf(std::span<const Column> columns)
{
    QStringList out;
    for (const Column& c : columns)
        if (c.field) out << QLatin1String(c.field);
    return out;
}

} // namespace lv::print
