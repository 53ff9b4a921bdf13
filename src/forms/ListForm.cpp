#include "forms/ListForm.h"

namespace lv::print {

using namespace report;

ReportDef listLayout(const QString& name, Orientation orientation, std::span<const ListColumn> columns)
{
    const double width = orientation == Orientation::Portrait ? 190 : 277;
    ReportDef d{.name = name, .page = {.orientation = orientation, .left = 10, .top = 10, .right = 10, .bottom = 10}};
    const Font small{.size = 7}, normal{.size = 8}, bold{.size = 8, .bold = true};
    d.bands.push_back({.kind = BandKind::Title,
                       .height = 22,
                       .elements = {
                           {.w = width, .h = 6, .values = {param("Heading")}, .font = {.size = 11, .bold = true}, .align = Align::Center,
                            .wrap = true},
                           {.y = 7, .w = width, .h = 5, .values = {param("Subheading")}, .font = {.size = 9}, .align = Align::Center,
                            .wrap = true},
                           {.y = 13, .w = width, .h = 8, .values = {param("Details")}, .font = normal, .wrap = true},
                       }});
    std::vector<Element> header, row, totals;
    double x = 0;
    bool captioned = false;
    for (const ListColumn& c : columns) {
        const bool number = c.decimals >= 0 || c.summed;
        header.push_back({.x = x, .w = c.width, .h = 8, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true});
        row.push_back({.x = x, .w = c.width, .h = 4.5, .values = {field(QLatin1String(c.field))}, .decimals = c.decimals,
                       .blankZero = c.summed, .font = normal, .align = number ? Align::Right : Align::Left, .frame = kBox, .wrap = !number});
        if (c.summed) {
            if (!captioned)
                totals.push_back({.w = x, .h = 4.5, .text = "Итого:", .font = bold, .align = Align::Right});
            captioned = true;
            totals.push_back({.x = x, .w = c.width, .h = 4.5, .values = {sum(QLatin1String(c.field), Scope::Report)}, .decimals = c.decimals,
                              .blankZero = true, .font = bold, .align = Align::Right, .frame = kBox});
        }
        x += c.width;
    }
    totals.push_back({.y = 6, .w = width, .h = 5, .values = {param("Footer")}, .font = normal, .wrap = true});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 8, .elements = header});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = row});
    d.bands.push_back({.kind = BandKind::Summary, .height = 12, .elements = totals});
    d.bands.push_back({.kind = BandKind::PageFooter,
                       .height = 5,
                       .elements = {{.x = width - 70, .y = 1, .w = 70, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                                     .font = small, .align = Align::Right}}});
    return d;
}

} // namespace lv::print
