/*
 * Lays a report out page by page. run() walks the main source once: it closes and opens groups
 * when a key changes, adds the summed columns into the totals, and places each band. place()
 * measures a band with layOut() and lets ensureRoom() turn the page when the band does not fit.
 * Only m_page is held. startPage() puts the headers and fixes the body's bottom above the footer
 * and the page totals; finishPage() adds the totals and the footer, then hands the page to the
 * callback. Headers and footers read the previous row's kept values through lastValue(), because
 * the source has already moved past that row.
 */
#include "report/Paginator.h"

#include "platform/Money.h"
#include "report/DataSource.h"
#include "report/ReportError.h"

#include <algorithm>
#include <cmath>

namespace lv::report {

namespace {

constexpr double kEps = 0.001;   // mm: heights that differ by less are equal

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// With 2 decimals, 3.14159 is rounded by roundDecimal and printed as "3.14". With negative
// decimals it prints up to 15 significant digits, so 0.5 stays "0.5".
QString numberText(double d, int decimals)
{
    if (decimals >= 0) return QString::number(platform::roundDecimal(d, decimals), 'f', decimals);
    return QString::number(d, 'g', 15);
}

// Fills %1…%9 of `pattern` in one pass, so a value that itself holds "%2" stays as it is.
QString fill(const QString& pattern, const QStringList& args)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Only one digit is read, so "%12" gives the first value followed by "2". "%0", and a
        // number larger than the argument count, are copied as they stand: with two values, "%3"
        // stays "%3".
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1].isDigit() && pattern[i + 1] != u'0') {
            const int n = pattern[i + 1].digitValue();
            if (n <= args.size()) {
                out += args[n - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

// Sizes are in mm, portrait first; landscape swaps them, so A5 landscape is 210 × 148.
QSizeF pageSize(Orientation o, Paper paper)
{
    const QSizeF portrait = paper == Paper::A5 ? QSizeF(148, 210) : QSizeF(210, 297);
    return o == Orientation::Portrait ? portrait : portrait.transposed();
}

Paginator::Paginator(const Report& report, TextFitter fit, int pageCount)
    : m_report(report), m_def(*report.def), m_setup(report.page.value_or(report.def->page)), m_fit(std::move(fit)), m_pageCount(pageCount)
{
    // A group key takes its level from the first band that names it. Sub-detail bands read another
    // source, so their values join neither m_summed nor m_kept.
    for (const Band& b : m_def.bands) {
        if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter) && !m_levels.contains(b.groupKey))
            m_levels << b.groupKey;
        if (b.kind == BandKind::SubDetail) continue;
        for (const Element& e : b.elements)
            for (const Value& v : e.values) {
                if (v.kind == ValueKind::Sum && !m_summed.contains(v.name)) m_summed << v.name;
                if (v.kind == ValueKind::Field && !m_kept.contains(v.name)) m_kept << v.name;
            }
    }
}

// Returns the first matching band, or null. Bands that are not group bands are looked up with the
// empty key.
const Band* Paginator::band(BandKind kind, const QString& key) const
{
    for (const Band& b : m_def.bands)
        if (b.kind == kind && b.groupKey == key) return &b;
    return nullptr;
}

QVariant Paginator::lastValue(const QString& column) const { return m_last.value(column); }

QString Paginator::valueText(const Element& e, const Value& v, const Fields& fields, int level) const
{
    auto number = [&](const QVariant& x) {
        const double d = x.toDouble();
        const QString s = numberText(d, e.decimals);
        // The test is made on the rounded text, so 0.004 with 2 decimals prints blank rather than
        // "0.00".
        return e.blankZero && s.toDouble() == 0 ? QString() : s;
    };
    auto shown = [&](const QVariant& x) {
        if (isNumber(x)) return number(x);
        if (x.typeId() == QMetaType::QDate) return x.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return x.toString();
    };
    // A group sum asked at level -1, as in page bands and the summary, or at a level out of range,
    // reads the report's totals.
    auto totals = [&]() -> const Totals& {
        if (v.scope == Scope::Page) return m_pageTotals;
        if (v.scope == Scope::Group && level >= 0 && level < int(m_groupTotals.size())) return m_groupTotals[size_t(level)];
        return m_reportTotals;
    };
    switch (v.kind) {
    case ValueKind::Text: return v.name;
    case ValueKind::Field: return shown(fields(v.name));
    case ValueKind::Param: return shown(m_report.params.value(v.name));
    case ValueKind::Sum: return number(totals().sums.value(v.name));
    case ValueKind::Count: return QString::number(totals().count);
    case ValueKind::PageNumber: return QString::number(m_page.number);
    // m_pageCount is 0 in countPages' first pass, so that pass prints the current page number
    // instead.
    case ValueKind::PageCount: return QString::number(m_pageCount > 0 ? m_pageCount : m_page.number);
    case ValueKind::Date: return m_report.date.toString(QStringLiteral("dd.MM.yyyy"));
    }
    return {};
}

QString Paginator::textOf(const Element& e, const Fields& fields, int level) const
{
    if (e.kind == ElementKind::Line) return {};
    if (e.values.empty()) return e.text;
    QStringList args;
    for (const Value& v : e.values) args << valueText(e, v, fields, level);
    // An element with values but no text prints its first value through "%1".
    return fill(e.text.isEmpty() ? QStringLiteral("%1") : e.text, args);
}

double Paginator::layOut(const Band& band, const Fields& fields, int level, double top, std::vector<PlacedItem>* out)
{
    struct Worked {
        const Element* e;
        QString text;
        TextFit fit;
        double grown = 0;    // how much taller than its box a growing text is
        double shift = 0;    // moved down by what grew above it
        size_t edge = 0;     // its bottom edge in `edges`
    };
    std::vector<Worked> worked;
    worked.reserve(band.elements.size());
    for (const Element& e : band.elements) {
        // A box starts at the font's own size and the element's height. Only wrapping texts are
        // measured here, and grown is how far the fitted height passes the box.
        Worked w{&e, textOf(e, fields, level), {e.font.size, e.h, false}};
        if (e.wrap && !w.text.isEmpty()) {
            w.fit = m_fit(e.font, e.w, e.h, w.text, true);
            w.grown = std::max(0.0, w.fit.height - e.h);
        }
        worked.push_back(std::move(w));
    }
    // The bottom edges, lowest first, and how far each moves down: an
    // element's top moves with the lowest edge above it, its bottom with the
    // edge it shares with its row-mates.
    std::vector<double> edges;
    for (const Element& e : band.elements) edges.push_back(e.y + e.h);
    std::sort(edges.begin(), edges.end());
    // Edges closer than kEps merge, so bottoms that differ only by rounding share one edge and
    // grow together.
    edges.erase(std::unique(edges.begin(), edges.end(), [](double a, double b) { return b - a < kEps; }), edges.end());
    std::vector<double> moved(edges.size(), 0.0);
    // Gives how far a point at y moves: the largest move among the first `before` edges that lie
    // at or above y.
    auto shiftAt = [&](double y, size_t before) {
        double s = 0;
        for (size_t i = 0; i < before && edges[i] <= y + kEps; ++i) s = std::max(s, moved[i]);
        return s;
    };
    for (Worked& w : worked)
        w.edge = size_t(std::lower_bound(edges.begin(), edges.end(), w.e->y + w.e->h - kEps) - edges.begin());
    // Edges are worked lowest index first, so each edge's move is final before any element lower
    // down reads it. For example, a text at y 0 with h 5 grows by 3; a cell at y 5 below it gets
    // shift 3, and its edge moves by 3 plus its own growth.
    for (size_t i = 0; i < edges.size(); ++i)
        for (Worked& w : worked)
            if (w.edge == i) {
                w.shift = shiftAt(w.e->y, i);
                moved[i] = std::max(moved[i], w.shift + w.grown);
            }
    // The band grows by the move of the edges at or above its bottom, and further if any element's
    // moved bottom reaches lower.
    double height = band.height + shiftAt(band.height, edges.size());
    for (const Worked& w : worked) height = std::max(height, w.e->y + w.e->h + moved[w.edge]);
    if (out) {
        for (Worked& w : worked) {
            const Element& e = *w.e;
            const double y = e.y + w.shift;
            double h = e.y + e.h + moved[w.edge] - y;
            // Cells that reach the band's bottom grow with it, so a row's frames stay one height.
            if (std::abs(e.y + e.h - band.height) < kEps) h = height - y;
            // An element is white when it is marked so, or when its shownBy parameter reads false
            // or is missing.
            const bool white = e.white || (!e.shownBy.isEmpty() && !m_report.params.value(e.shownBy).toBool());
            // A text that keeps its box is fitted to the box it finally has.
            if (!e.wrap && e.kind == ElementKind::Text && !w.text.isEmpty() && !white) w.fit = m_fit(e.font, e.w, h, w.text, false);
            // x is offset by the left margin; y by the band's top plus the element's shift.
            out->push_back({e.kind, QRectF(m_setup.left + e.x, top + y, e.w, h), w.text, &e, white, w.fit.size, w.fit.breakAnywhere});
        }
    }
    return height;
}

void Paginator::putAt(const Band& band, const Fields& fields, int level, int row, double top)
{
    // Adds the band at top and lowers m_y to its bottom without checking for room; callers that
    // need room measure first.
    const double h = layOut(band, fields, level, top, &m_page.items);
    m_page.bands.push_back({band.kind, top, h, row});
    m_y = std::max(m_y, top + h);
}

void Paginator::place(const Band& band, const Fields& fields, int level, int row)
{
    // The band is measured without output, so a page turn happens before any of its items are
    // added.
    ensureRoom(layOut(band, fields, level, m_y, nullptr));
    putAt(band, fields, level, row, m_y);
}

void Paginator::startPage()
{
    const PageSetup& ps = m_setup;
    m_page = Page{};
    m_page.number = ++m_pages;
    m_page.size = pageSize(ps.orientation, ps.paper);
    m_page.orientation = ps.orientation;
    m_page.paper = ps.paper;
    m_pageOpen = true;
    // Only page totals restart here; report and group totals carry across pages.
    m_pageTotals.clear();
    m_y = ps.top;
    m_rowsOnPage = 0;
    m_totalsPut = false;
    const Band* footer = band(BandKind::PageFooter);
    const Band* totals = band(BandKind::PageTotals);
    // For example, A4 portrait is 297 high; with a bottom margin of 10, a footer of 8 and page
    // totals of 6, the body ends at 273.
    m_bodyBottom = m_page.size.height() - ps.bottom - (footer ? footer->height : 0) - (totals ? totals->height : 0);
    const Fields last = [this](const QString& c) { return lastValue(c); };
    for (BandKind kind : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader}) {
        if (kind == BandKind::Title && m_page.number != 1) continue;
        const Band* b = band(kind);
        // A page header without firstPage is left off page 1; the title is put on page 1 only.
        if (!b || (kind == BandKind::PageHeader && m_page.number == 1 && !b->firstPage)) continue;
        putAt(*b, last, -1, -1, m_y);
    }
    // Headers are put without ensureRoom, so any overflow is checked once, here.
    if (m_y > m_bodyBottom + kEps)
        throw ReportError(QStringLiteral("Заголовки отчёта «%1» не помещаются на странице").arg(m_def.name));
    // ensureRoom compares m_y with m_bodyTop to tell an empty body from one that holds bands.
    m_bodyTop = m_y;
}

void Paginator::putPageTotals()
{
    const Band* totals = band(BandKind::PageTotals);
    // Both run's final call and finishPage reach here; the flag keeps the totals from being put
    // twice on one page.
    if (!totals || m_rowsOnPage == 0 || m_totalsPut) return;
    const Fields last = [this](const QString& c) { return lastValue(c); };
    putAt(*totals, last, -1, -1, m_y);
    m_totalsPut = true;
    // Its room is no longer kept: what follows on this page may take it.
    m_bodyBottom += totals->height;
}

void Paginator::finishPage()
{
    putPageTotals();
    if (const Band* footer = band(BandKind::PageFooter)) {
        const Fields last = [this](const QString& c) { return lastValue(c); };
        // The footer sits at a fixed place measured from the paper's bottom, whatever m_y is.
        putAt(*footer, last, -1, -1, m_page.size.height() - m_setup.bottom - footer->height);
    }
    m_pageOpen = false;
    if (m_onPage) m_onPage(m_page);
}

void Paginator::ensureRoom(double height)
{
    if (m_y + height <= m_bodyBottom + kEps) return;
    // Only a body that already holds something is turned. A band that does not fit an empty body
    // would not fit the next one either, so it throws.
    if (m_y - m_bodyTop > kEps) {
        finishPage();
        startPage();
        if (m_y + height <= m_bodyBottom + kEps) return;
    }
    throw ReportError(QStringLiteral("Строка отчёта «%1» не помещается на странице").arg(m_def.name));
}

void Paginator::accumulate()
{
    DataSource& src = *m_report.source;
    for (const QString& column : m_summed) {
        const double d = src.value(column).toDouble();
        m_reportTotals.sums[column] += d;
        m_pageTotals.sums[column] += d;
        // Every level gets the row, so an outer group's totals include its inner groups' rows.
        for (Totals& g : m_groupTotals) g.sums[column] += d;
    }
    ++m_reportTotals.count;
    ++m_pageTotals.count;
    for (Totals& g : m_groupTotals) ++g.count;
}

void Paginator::openGroups(int from, const Fields& fields)
{
    const Band* detail = band(BandKind::Detail);
    for (int i = from; i < int(m_levels.size()); ++i) {
        // Levels from `from` inward begin a new group with this row, so their totals restart.
        m_groupTotals[size_t(i)].clear();
        if (const Band* header = band(BandKind::GroupHeader, m_levels[i])) {
            // The header and the first row after it go onto one page, when
            // one page can hold them both.
            const double own = layOut(*header, fields, i, m_y, nullptr);
            // The detail's design height is used here, not its height once grown.
            const double withRow = own + (detail ? detail->height : 0);
            // For example, with a body 200 high, a header of 10 and a detail of 8, room for 18 is
            // asked. If header and row together exceed the body, only the header's own height is
            // asked.
            ensureRoom(withRow <= m_bodyBottom - m_bodyTop + kEps ? withRow : own);
            place(*header, fields, i, -1);
        }
    }
}

void Paginator::closeGroups(int from, const Fields& fields)
{
    // Footers go innermost first, from the deepest level out to `from`.
    for (int i = int(m_levels.size()) - 1; i >= from; --i)
        if (const Band* footer = band(BandKind::GroupFooter, m_levels[i])) place(*footer, fields, i, -1);
}

int Paginator::run(const std::function<void(const Page&)>& onPage)
{
    m_onPage = onPage;
    m_pages = 0;
    m_reportTotals.clear();
    m_groupTotals.assign(size_t(m_levels.size()), Totals{});
    m_last.clear();
    const int levels = int(m_levels.size());
    const int inner = levels - 1;
    const Fields last = [this](const QString& c) { return lastValue(c); };

    startPage();
    if (DataSource* src = m_report.source) {
        const Fields current = [src](const QString& c) { return src->value(c); };
        const Band* detail = band(BandKind::Detail);
        QVariantList previous;
        int row = 0;
        for (src->first(); !src->eof(); src->next(), ++row) {
            QVariantList keys;
            for (const QString& k : m_levels) keys << src->value(k);
            // changed is the outermost level whose key differs, or levels when none does, so no
            // group closes or opens. On row 0 it stays 0 and every group opens.
            int changed = 0;
            if (row > 0) {
                changed = levels;
                for (int i = 0; i < levels; ++i)
                    if (keys[i] != previous[i]) {
                        changed = i;
                        break;
                    }
                // Footers read the previous row's kept values, because the source already stands
                // on the new row.
                closeGroups(changed, last);
            }
            openGroups(changed, current);
            // Room is made before accumulate: a page turn puts the old page's totals first, so
            // this row counts toward the page it lands on.
            if (detail) ensureRoom(layOut(*detail, current, inner, m_y, nullptr));
            accumulate();
            if (detail) place(*detail, current, inner, row);
            ++m_rowsOnPage;
            for (const Band& b : m_def.bands) {
                if (b.kind != BandKind::SubDetail) continue;
                DataSource* sub = m_report.subSources.value(b.source);
                if (!sub) throw ReportError(QStringLiteral("Для отчёта «%1» не заданы данные %2").arg(m_def.name, b.source));
                const Fields subFields = [sub](const QString& c) { return sub->value(c); };
                // Each sub-detail source is rewound for every main row.
                for (sub->first(); !sub->eof(); sub->next()) place(b, subFields, inner, row);
            }
            // Kept after the row's bands are placed, so footers put at the next key change see
            // this row.
            for (const QString& c : m_kept) m_last[c] = src->value(c);
            previous = keys;
        }
        // With no rows no group was opened, so no footer is put.
        if (row > 0) closeGroups(0, last);
        // Put before the summary, so the last page's totals sit under its last row.
        putPageTotals();
    }
    // The summary is placed even when the report has no main source.
    if (const Band* summary = band(BandKind::Summary)) place(*summary, last, -1, -1);
    finishPage();
    return m_pages;
}

} // namespace lv::report
