#pragma once
// The layout pass: reads a report's rows once, from the first, and hands
// over its pages one by one. Only the page being built is held, so memory
// grows with the page, not with the document; drawing a document runs the
// pass twice (count the pages, then draw each as it is made) instead of
// keeping pages.
//
// Invariants:
//  1. Every page has the page header (if any) at its top, the column header
//     under it (under the title on the first page) and the page footer at
//     its bottom; no other band crosses into the footer's room.
//  2. A band never splits: one that does not fit what is left of a page
//     starts the next page; one taller than a page's body is an error.
//  3. A group header keeps with the first detail row after it.
//  4. Each detail row is placed exactly once, in the source's order.
//  5. A page that holds rows has its page totals (if any) under its last
//     row; a page without rows has none.
//  6. Within a band, an element lying wholly under a grown element moves
//     down by that growth; elements whose bottom edge is one grow together,
//     and those reaching the band's bottom stretch with the band.

#include "report/ReportDef.h"

#include <QRectF>
#include <QSizeF>
#include <functional>

namespace lv::report {

// How a text sits in its box: the font size it is drawn in, the height it
// takes in mm (the padding included), and whether its words break anywhere
// (a word wider than the box even at the smallest size).
struct TextFit {
    double size = 0;
    double height = 0;
    bool breakAnywhere = false;
};

// Fits `text` in `font` into a box `width` × `height` mm. A growing text
// keeps the width and takes the height it needs; any other keeps the box.
using TextFitter = std::function<TextFit(const Font& font, double width, double height, const QString& text, bool grows)>;

// One element as it lands on the page, its text worked out.
struct PlacedItem {
    ElementKind kind = ElementKind::Text;
    QRectF rect;   // mm from the page's top-left corner
    QString text;
    const Element* element = nullptr;
    bool white = false;   // keeps its place, prints nothing (frames excepted)
    double fontSize = 0;  // points: the element's own, or smaller to fit
    bool breakAnywhere = false;
};

struct PlacedBand {
    BandKind kind;
    double top;
    double height;
    int row;   // detail and sub-detail: the main source's row number from 0; -1 otherwise
};

struct Page {
    int number = 0;        // from 1 within the report
    QSizeF size;           // mm
    Orientation orientation = Orientation::Portrait;
    Paper paper = Paper::A4;
    std::vector<PlacedBand> bands;
    std::vector<PlacedItem> items;
};

QSizeF pageSize(Orientation o, Paper paper = Paper::A4);

class Paginator {
public:
    // `pageCount` is what PageCount prints; 0 while it is still unknown.
    Paginator(const Report& report, TextFitter fit, int pageCount = 0);
    // Lays the report out, calling `onPage` for each finished page; returns the number of pages.
    int run(const std::function<void(const Page&)>& onPage);

private:
    struct Totals {
        QHash<QString, double> sums;
        int count = 0;
        void clear() { sums.clear(); count = 0; }
    };
    using Fields = std::function<QVariant(const QString&)>;

    void startPage();
    void finishPage();
    void putPageTotals();
    void ensureRoom(double height);
    // Works out a band's texts and its height (stretched by wrapped
    // elements); with `out`, adds its elements placed at `top`.
    double layOut(const Band& band, const Fields& fields, int level, double top, std::vector<PlacedItem>* out);
    void putAt(const Band& band, const Fields& fields, int level, int row, double top);
    void place(const Band& band, const Fields& fields, int level, int row);
    QString textOf(const Element& e, const Fields& fields, int level) const;
    QString valueText(const Element& e, const Value& v, const Fields& fields, int level) const;
    void accumulate();
    void openGroups(int from, const Fields& fields);
    void closeGroups(int from, const Fields& fields);
    const Band* band(BandKind kind, const QString& key = {}) const;
    QVariant lastValue(const QString& column) const;

    const Report& m_report;
    const ReportDef& m_def;
    const PageSetup m_setup;   // the report's own margins, or the form's
    TextFitter m_fit;
    int m_pageCount;
    std::function<void(const Page&)> m_onPage;

    QStringList m_levels;            // group keys, outermost first
    QStringList m_summed;            // columns any sum reads
    QStringList m_kept;              // columns the main bands print, kept from the last row for footers
    QHash<QString, QVariant> m_last;
    Page m_page;
    bool m_pageOpen = false;
    double m_y = 0;
    double m_bodyTop = 0;            // under the headers
    double m_bodyBottom = 0;         // above the page footer and the page totals' room
    int m_rowsOnPage = 0;
    bool m_totalsPut = false;
    Totals m_reportTotals, m_pageTotals;
    std::vector<Totals> m_groupTotals;
    int m_pages = 0;
};

} // namespace lv::report
