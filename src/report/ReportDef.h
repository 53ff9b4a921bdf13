#pragma once
// A report is data: a page, and bands with the elements they print. Each
// form describes itself once as a constant table of these aggregates
// (designated initialisers); the engine (Paginator, Render) lays it out.
//
// Invariants:
//  1. Lengths are millimetres; an element's place is relative to its band.
//  2. Group levels are the group keys in the order their header or footer
//     bands first appear, outermost first; a footer closes the level of the
//     header with the same key.
//  3. Sums and counts run over the detail rows of the main source: a sum in
//     a detail band includes its own row (a running sum); in a group footer
//     it is the group's, in a page footer the page's, in the summary the
//     report's — whatever scope the value names.
//  4. Every text stays inside its element's box (less the padding across):
//     a growing element (`wrap`) wraps at words and takes the height its
//     lines need, moving what lies under it down; any other keeps its box,
//     wrapping when the box holds more lines, and its font shrinks until the
//     text fits. A word wider than its box shrinks the font either way; at
//     kSmallestFont words break anywhere.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/Clock.h"

namespace lv::report {

class DataSource;

enum class Orientation { Portrait, Landscape };

enum class Paper { A4, A5 };

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    Paper paper = Paper::A4;
    double left = 10, top = 10, right = 10, bottom = 10;
};

// PageTotals closes the rows of every page that has any: it stands under the
// page's last row (room for it is kept on every page), before the summary.
enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, PageTotals, Summary, PageFooter };

// What a sum or count runs over.
enum class Scope { Group, Page, Report };

enum class ValueKind { Text, Field, Param, Sum, Count, PageNumber, PageCount, Date };

// One value an element prints: constant text, a column of the band's row, a
// parameter the form computed before printing, a running sum or count, or
// system data.
struct Value {
    ValueKind kind = ValueKind::Text;
    QString name;   // the text, column or parameter
    Scope scope = Scope::Report;
};

inline Value text(const QString& s) { return {ValueKind::Text, s}; }
inline Value field(const QString& column) { return {ValueKind::Field, column}; }
inline Value param(const QString& name) { return {ValueKind::Param, name}; }
inline Value sum(const QString& column, Scope scope) { return {ValueKind::Sum, column, scope}; }
inline Value count(Scope scope) { return {ValueKind::Count, {}, scope}; }
inline Value pageNumber() { return {ValueKind::PageNumber}; }
inline Value pageCount() { return {ValueKind::PageCount}; }
inline Value printDate() { return {ValueKind::Date}; }

struct Font {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8;   // points
    bool bold = false;
    bool italic = false;
};

// The smallest size a text shrinks to (points); a font set smaller keeps its size.
inline constexpr double kSmallestFont = 5;

enum class Align { Left, Center, Right };

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
};
inline constexpr Frame kBox{true, true, true, true};

enum class ElementKind { Text, Line };

struct Element {
    ElementKind kind = ElementKind::Text;
    double x = 0, y = 0, w = 0, h = 0;
    // A label prints `text`. With values, `text` is the pattern they fill
    // (%1, %2, …; "%1" when empty).
    QString text;
    std::vector<Value> values;
    int decimals = -1;        // numbers: fixed decimals; -1 prints them as they are
    bool blankZero = false;   // a zero amount prints as an empty cell
    Font font;
    Align align = Align::Left;
    Frame frame;
    bool wrap = false;        // grows: wraps at words and stretches the band to fit (else keeps its box)
    // Printed "in white": nothing of it reaches the page, not even text a
    // reader could copy out of a PDF, but it keeps its place.
    bool white = false;
    // A parameter that switches the element on for one run: while it is
    // false or missing the element prints in white.
    QString shownBy;
    double lineWidth = 0.2;   // frames and lines, mm
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 5;
    std::vector<Element> elements;
    QString groupKey;   // GroupHeader and GroupFooter: the column whose change starts a group
    QString source;     // SubDetail: the name of its source in Report::subSources
    bool firstPage = true;   // PageHeader: false heads only the pages after the first
};

struct ReportDef {
    QString name;
    PageSetup page;
    std::vector<Band> bands;
};

// A description bound to its data for one run; the description and the
// sources must outlive it (a preview draws again on every zoom). The sources are read from
// their first row on every pass; a sub-detail source is rewound after each
// main row and is expected to follow it (a view linked to its master, or a
// vector source filtered by it).
struct Report {
    const ReportDef* def = nullptr;
    DataSource* source = nullptr;   // none: the bands without rows only
    QHash<QString, QVariant> params;
    QHash<QString, DataSource*> subSources;
    QDate date = platform::Clock::today();
    std::optional<PageSetup> page;   // margins of this run in place of the form's
};

// Several reports one after another: one file, one print job, one preview.
// Each report numbers its own pages.
using Composite = std::vector<Report>;

} // namespace lv::report
