/*
 * Builds a whole list report from its columns: a title band with three parameter texts, a column
 * header band, a detail band with one cell per column, a summary band with totals and the footer
 * text, and a page footer with the sheet number.
 */
#include "forms/ListForm.h"

namespace lv::print {

using namespace report;

ReportDef listLayout(const QString& name, Orientation orientation, std::span<const Column> columns)
{
    // The title lines, footer and sheet number span 190 mm in portrait and 277 in landscape; the
    // columns keep their own x and w.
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
    bool captioned = false;
    for (const Column& c : columns) {
        header.push_back({.x = c.x, .w = c.w, .h = 8, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true});
        row.push_back(lineCell(c, field(QLatin1String(c.field)), 4.5, normal));
        if (c.summed) {
            // "Итого:" goes in once, before the first summed column, filling from the left edge to
            // its x.
            if (!captioned)
                totals.push_back({.w = c.x, .h = 4.5, .text = "Итого:", .font = bold, .align = Align::Right});
            captioned = true;
            totals.push_back(totalCell(c, Scope::Report, 4.5, bold));
        }
    }
    // The footer sits 6 mm down the 12 mm summary band, under the 4.5 mm totals row.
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
