#pragma once
// A small sales list for the report engine's tests: a title, column headers,
// rows grouped by `Grp` with group sums, a summary total, page sums and
// "Страница N из M" in the page footer, and a purchase column printed in
// white.
//
// Geometry (mm, A4 portrait, body from 10 to 277 above a 10 mm footer):
// page header 7, title 20 (first page), column header 8, group header 7,
// detail 5, group footer 8, summary 10. With 150 rows in three groups of 50
// the pages hold rows 1–45, 46–92, 93–139 and 140–150.

#include "report/DataSource.h"
#include "report/ReportDef.h"

#include <memory>
#include <ostream>

// Texts in failure messages as text, not as arrays of code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace lv::report::fixtures {

inline const ReportDef& salesList()
{
    static const Font bold{.bold = true};
    static const ReportDef def{
        .name = QStringLiteral("Ведомость продаж"),
        .page = {.orientation = Orientation::Portrait, .left = 15, .top = 10, .right = 10, .bottom = 10},
        .bands = {
            {.kind = BandKind::PageHeader, .height = 7, .elements = {
                {.x = 0, .y = 0, .w = 120, .h = 6, .text = QStringLiteral("Лавента: ведомость продаж")},
                {.x = 140, .y = 0, .w = 45, .h = 6, .text = QStringLiteral("Дата: %1"), .values = {printDate()}, .align = Align::Right},
            }},
            {.kind = BandKind::Title, .height = 20, .elements = {
                {.x = 0, .y = 4, .w = 185, .h = 10, .text = QStringLiteral("ВЕДОМОСТЬ ПРОДАЖ ЗА ДЕКАБРЬ"),
                 .font = {.size = 14, .bold = true}, .align = Align::Center},
            }},
            {.kind = BandKind::ColumnHeader, .height = 8, .elements = {
                {.x = 0, .y = 0, .w = 12, .h = 8, .text = QStringLiteral("№"), .font = bold, .frame = kBox},
                {.x = 12, .y = 0, .w = 80, .h = 8, .text = QStringLiteral("Наименование"), .font = bold, .frame = kBox},
                {.x = 92, .y = 0, .w = 30, .h = 8, .text = QStringLiteral("Закупка"), .font = bold, .frame = kBox},
                {.x = 122, .y = 0, .w = 35, .h = 8, .text = QStringLiteral("Группа"), .font = bold, .frame = kBox},
                {.x = 157, .y = 0, .w = 28, .h = 8, .text = QStringLiteral("Сумма"), .font = bold, .frame = kBox},
            }},
            {.kind = BandKind::GroupHeader, .height = 7, .elements = {
                {.x = 0, .y = 1, .w = 185, .h = 6, .text = QStringLiteral("Группа: %1"), .values = {field("Grp")}, .font = bold},
            }, .groupKey = QStringLiteral("Grp")},
            {.kind = BandKind::Detail, .height = 5, .elements = {
                {.x = 0, .y = 0, .w = 12, .h = 5, .values = {field("No")}, .align = Align::Right, .frame = kBox},
                {.x = 12, .y = 0, .w = 80, .h = 5, .values = {field("Name")}, .frame = kBox},
                {.x = 92, .y = 0, .w = 30, .h = 5, .values = {field("Secret")}, .frame = kBox, .white = true},
                {.x = 122, .y = 0, .w = 35, .h = 5, .values = {field("Grp")}, .frame = kBox},
                {.x = 157, .y = 0, .w = 28, .h = 5, .values = {field("Sum")}, .decimals = 2, .align = Align::Right, .frame = kBox},
            }},
            {.kind = BandKind::GroupFooter, .height = 8, .elements = {
                {.x = 0, .y = 1, .w = 185, .h = 6, .text = QStringLiteral("Итого по группе %1: строк %2, сумма %3"),
                 .values = {field("Grp"), count(Scope::Group), sum("Sum", Scope::Group)}, .decimals = 2, .font = bold},
            }, .groupKey = QStringLiteral("Grp")},
            {.kind = BandKind::Summary, .height = 10, .elements = {
                {.x = 0, .y = 2, .w = 185, .h = 6, .text = QStringLiteral("Всего по ведомости: %1"), .values = {sum("Sum", Scope::Report)},
                 .decimals = 2, .font = bold, .align = Align::Right},
            }},
            {.kind = BandKind::PageFooter, .height = 10, .elements = {
                {.kind = ElementKind::Line, .x = 0, .y = 0, .w = 185, .h = 0},
                {.x = 0, .y = 2, .w = 90, .h = 6, .text = QStringLiteral("Итого по странице: %1"), .values = {sum("Sum", Scope::Page)}, .decimals = 2},
                {.x = 95, .y = 2, .w = 90, .h = 6, .text = QStringLiteral("Страница %1 из %2"), .values = {pageNumber(), pageCount()},
                 .align = Align::Right},
            }},
        },
    };
    return def;
}

// Row i (from 1): No i, Name "Товар №00i ёлочный", Grp by fifties
// ("Группа А", "Группа Б", "Группа В"), Sum i × 1.25, Secret "СКРЫТО" + i.
inline std::unique_ptr<VectorSource> salesRows(int n = 150)
{
    static const QStringList groups{QStringLiteral("Группа А"), QStringLiteral("Группа Б"), QStringLiteral("Группа В")};
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, QStringLiteral("Товар №%1 ёлочный").arg(i, 3, 10, QLatin1Char('0')), groups[((i - 1) / 50) % 3], i * 1.25,
                        QStringLiteral("СКРЫТО%1").arg(i)});
    return std::make_unique<VectorSource>(QStringList{"No", "Name", "Grp", "Sum", "Secret"}, std::move(rows));
}

} // namespace lv::report::fixtures
