/*
 * Builds the statement reports on one shared layout. statementLayout makes the bands once, and
 * statementReport turns the caption/amount pairs into the rows of a two-field source. It passes
 * the heading, the subheading and two signature texts as report parameters. Each Report points at
 * the static layout, so the layout outlives every form, while `form` takes ownership of the rows'
 * source.
 */
#include "reports/StatementLayout.h"

#include "platform/Money.h"

namespace lv::reports {

namespace {

using namespace report;

const ReportDef& statementLayout()
{
    // The lambda runs on the first call only; every later call returns the same layout.
    static const ReportDef layout = [] {
        constexpr double width = 190;
        const Font normal{.size = 9}, bold{.size = 9, .bold = true};
        ReportDef d{.name = QStringLiteral("Сводка"), .page = {.orientation = Orientation::Portrait}};
        d.bands.push_back({.kind = BandKind::Title,
                           .height = 16,
                           .elements = {
                               {.w = width, .h = 7, .values = {param("Heading")}, .font = {.size = 12, .bold = true}, .align = Align::Center,
                                .wrap = true},
                               {.y = 8, .w = width, .h = 6, .values = {param("Subheading")}, .font = {.size = 10}, .align = Align::Center,
                                .wrap = true},
                           }});
        d.bands.push_back({.kind = BandKind::Detail,
                           .height = 6,
                           .elements = {
                               {.x = 10, .w = 120, .h = 6, .values = {field(QStringLiteral("Caption"))}, .font = normal, .wrap = true},
                               {.x = 130, .w = 45, .h = 6, .values = {field(QStringLiteral("Amount"))}, .font = bold, .align = Align::Right},
                           }});
        d.bands.push_back({.kind = BandKind::Summary,
                           .height = 22,
                           .elements = {
                               {.x = 10, .y = 8, .w = 120, .h = 6, .values = {param(QStringLiteral("Signature1"))}, .font = normal},
                               {.x = 10, .y = 15, .w = 120, .h = 6, .values = {param(QStringLiteral("Signature2"))}, .font = normal},
                           }});
        d.bands.push_back({.kind = BandKind::PageFooter,
                           .height = 5,
                           .elements = {{.x = width - 70, .y = 1, .w = 70, .h = 4, .text = "Лист %1 из %2",
                                         .values = {pageNumber(), pageCount()}, .font = {.size = 7}, .align = Align::Right}}});
        return d;
    }();
    return layout;
}

} // namespace

report::Report statementReport(print::PreparedForm& form, const QString& heading, const QString& subheading,
                               std::vector<StatementLine> lines, const QStringList& signatures)
{
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (auto& [caption, amount] : lines) rows.push_back({std::move(caption), std::move(amount)});
    Report r{.def = &statementLayout()};
    // The names "Caption" and "Amount" must match the detail band's `field` names. The unique_ptr
    // hands the source's ownership to `form`.
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{QStringLiteral("Caption"), QStringLiteral("Amount")}, std::move(rows)));
    r.params = {{QStringLiteral("Heading"), heading},
                {QStringLiteral("Subheading"), subheading},
                {QStringLiteral("Signature1"), signatures.value(0)},
                {QStringLiteral("Signature2"), signatures.value(1)}};
    return r;
}

QString amountText(double value) { return platform::moneyText(value); }

} // namespace lv::reports
