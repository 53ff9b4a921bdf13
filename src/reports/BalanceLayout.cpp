/*
 * Builds the shared layout of the client balance lists as a ReportDef, made of a title band, a
 * column header, a detail row, a summary of totals and a page footer, and supplies the "Printed"
 * parameter that the footer prints.
 */
#include "reports/BalanceLayout.h"

#include "platform/Clock.h"

namespace lv::reports {

using namespace report;

QHash<QString, QVariant> printedParam()
{
    // Read once per call, so every page of one run shows the same moment.
    return {{QStringLiteral("Printed"), platform::Clock::now().toString(QStringLiteral("dd.MM.yyyy hh:mm"))}};
}

Band balancePageFooter(double width)
{
    // The page number block sits at width - 70 with a width of 70, so its right edge meets the
    // printable width; with width 190 it spans 120 to 190.
    const Font small{.size = 7};
    return {.kind = BandKind::PageFooter,
            .height = 5,
            .elements = {{.y = 1, .w = 90, .h = 4, .text = "Напечатано %1", .values = {param("Printed")}, .font = small},
                         {.x = width - 70, .y = 1, .w = 70, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                          .font = small, .align = Align::Right}}};
}

ReportDef balanceListLayout(const QString& name, Orientation orientation, std::span<const print::Column> columns)
{
    // These are A4 less the 10 mm margins on each side: 210 - 20 = 190 for portrait and 297 - 20 =
    // 277 for landscape.
    const double width = orientation == Orientation::Portrait ? 190 : 277;
    ReportDef d{.name = name, .page = {.orientation = orientation, .left = 10, .top = 10, .right = 10, .bottom = 10}};
    const Font small{.size = 7}, normal{.size = 8}, bold{.size = 8, .bold = true};
    // Both title lines wrap, so a long heading or subheading stretches the title band instead of
    // shrinking the text.
    d.bands.push_back({.kind = BandKind::Title,
                       .height = 14,
                       .elements = {
                           {.w = width, .h = 6, .values = {param("Heading")}, .font = {.size = 11, .bold = true}, .align = Align::Center,
                            .wrap = true},
                           {.y = 7, .w = width, .h = 5, .values = {param("Subheading")}, .font = {.size = 9}, .align = Align::Center,
                            .wrap = true},
                       }});
    std::vector<Element> header, row, totals;
    // The caption is added once, just before the first summed column, and spans from 0 to that
    // column's x; in kOwingColumns the first summed column is at 57, so "ИТОГО" fills the 57 mm
    // under "Клиент".
    bool captioned = false;
    for (const print::Column& c : columns) {
        header.push_back({.x = c.x, .w = c.w, .h = 8, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true});
        row.push_back(print::lineCell(c, field(QLatin1String(c.field)), 4.5, normal));
        if (c.summed) {
            if (!captioned) totals.push_back({.w = c.x, .h = 4.5, .text = "ИТОГО", .font = bold, .align = Align::Right, .frame = kBox});
            captioned = true;
            // Report scope, so each total in the summary runs over every detail row of the report.
            totals.push_back(print::totalCell(c, Scope::Report, 4.5, bold));
        }
    }
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 8, .elements = header});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = row});
    d.bands.push_back({.kind = BandKind::Summary, .height = 6, .elements = totals});
    d.bands.push_back(balancePageFooter(width));
    return d;
}

} // namespace lv::reports
