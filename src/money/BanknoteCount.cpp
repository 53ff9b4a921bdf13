/*
 * Turns a drawer count into printed text and an A5 form. Amounts are formatted from whole kopecks,
 * so no rounding happens anywhere. banknoteReport reads each line's count and text from a
 * BanknoteCount, makes one row per denomination in the table's order, and passes the total as the
 * "Total" parameter. The layout is built once and shared by every form made here.
 */
#include "money/BanknoteCount.h"

#include "forms/Column.h"

namespace lv::money {

namespace {

using namespace report;

// Splits kopecks by integer division: 15 gives "0" and 15, so "0,15"; 1000001 gives "10000,01".
// The remainder is padded to two digits, so 5 prints as "05". Counts are clamped at zero, so the
// input is never negative here.
QString kopecksText(qint64 kopecks, bool withKopecks)
{
    const QString whole = QString::number(kopecks / 100);
    if (!withKopecks) return whole;
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

ReportDef makeLayout()
{
    ReportDef d{.name = QStringLiteral("Купюры"),
                .page = {.orientation = Orientation::Portrait, .paper = Paper::A5, .left = 12, .top = 12, .right = 12, .bottom = 12}};
    const Font normal{.size = 9}, bold{.size = 9, .bold = true}, small{.size = 7};
    // The widths add up to 124, the width of the title and summary lines, so the table spans the
    // same width as the rest of the page.
    const print::Column columns[] = {
        {.w = 34, .title = "Достоинство купюры, монеты", .field = "Caption"},
        {.x = 34, .w = 20, .title = "Умно-жить", .field = "Times", .align = Align::Center},
        {.x = 54, .w = 26, .title = "Количество купюр, монет", .field = "Count"},
        {.x = 80, .w = 18, .title = "Равно", .field = "Equals", .align = Align::Center},
        {.x = 98, .w = 26, .title = "Сумма", .field = "Sum"},
    };
    std::vector<Element> header, row;
    // Each column yields a header cell and a detail cell at the same x and width, so the heads
    // stay aligned with the rows below them.
    for (const print::Column& c : columns) {
        header.push_back({.x = c.x, .w = c.w, .h = 9, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true});
        row.push_back(print::lineCell(c, field(QLatin1String(c.field)), 6, normal));
    }
    d.bands.push_back({.kind = BandKind::Title,
                       .height = 10,
                       .elements = {{.w = 124, .h = 7, .text = "Купюры", .font = {.size = 12, .bold = true}, .align = Align::Center}}});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 9, .elements = header});
    d.bands.push_back({.kind = BandKind::Detail, .height = 6, .elements = row});
    // The total comes from the "Total" parameter that banknoteReport sets. The date and the two
    // signature lines sit below it within the 34-high band.
    d.bands.push_back({.kind = BandKind::Summary,
                       .height = 34,
                       .elements = {
                           {.x = 54, .w = 44, .h = 6, .text = "ИТОГО", .font = bold, .align = Align::Right},
                           {.x = 98, .w = 26, .h = 6, .values = {param("Total")}, .font = bold, .align = Align::Right, .frame = kBox},
                           {.y = 8, .w = 124, .h = 5, .values = {printDate()}, .font = small},
                           {.y = 16, .w = 124, .h = 5, .text = "Подпись кассира ________________________", .font = normal},
                           {.y = 24, .w = 124, .h = 5, .text = "Подпись руководителя ___________________", .font = normal},
                       }});
    return d;
}

} // namespace

void BanknoteCount::setCount(int line, int count)
{
    // A negative count is stored as 0; for example, -3 becomes 0.
    m_counts[size_t(line)] = std::max(0, count);
}

qint64 BanknoteCount::totalKopecks() const
{
    qint64 total = 0;
    for (int i = 0; i < kLines; ++i) total += lineKopecks(i);
    return total;
}

QString BanknoteCount::lineText(int line) const
{
    const qint64 k = lineKopecks(line);
    // Kopecks are shown only for denominations under 100 kopecks. Three 0,05 coins give 15,
    // printed as "0,15". Two 5000 notes give 1000000, printed as "10000". An empty line gives "0"
    // whatever its denomination.
    return k == 0 ? QStringLiteral("0") : kopecksText(k, kDenominations[size_t(line)].kopecks < 100);
}

QString BanknoteCount::totalText() const
{
    const qint64 total = totalKopecks();
    // Kopecks are shown only when the total has them: 1500000 prints "15000", and 1000001 prints
    // "10000,01".
    return kopecksText(total, total % 100 != 0);
}

const ReportDef& banknoteCountLayout()
{
    // The layout is built on the first call and kept for the program's life. Reports keep a
    // pointer to it, and it outlives them.
    static const ReportDef layout = makeLayout();
    return layout;
}

print::PreparedForm banknoteReport(const BanknoteCount& count)
{
    std::vector<QVariantList> rows;
    for (int i = 0; i < BanknoteCount::kLines; ++i) {
        const QString amount = count.lineText(i);
        // The values follow the source's field order: Caption, Times, Count, Equals, Sum. A "0"
        // amount becomes an empty string, so the Sum cell prints blank.
        rows.push_back({QString::fromLatin1(kDenominations[size_t(i)].caption), QStringLiteral("×"), count.count(i), QStringLiteral("="),
                        amount == QLatin1String("0") ? QString() : amount});
    }
    print::PreparedForm form;
    Report r{.def = &banknoteCountLayout()};
    // The form keeps the row source, so the report's source lives as long as the form that prints
    // it.
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"Caption", "Times", "Count", "Equals", "Sum"}, std::move(rows)));
    r.params = {{"Total", count.totalText()}};
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::money
