#pragma once
// One column of a printed table, as data: where it stands and how wide it
// is, what heads it, which row column it prints and how its cells look.
// Every table of every form is a list of these (the goods tables of the
// unified forms, the lined tables, the list forms, the firm's own invoices,
// the cash forms); the cells of its heading, its lines and its totals follow
// from the list.

#include "report/ReportDef.h"

#include <QStringList>
#include <span>

namespace lv::print {

struct Column {
    double x = 0, w = 0;               // mm from the table's left edge
    const char* title = "";            // the heading cell
    const char* field = nullptr;       // the row's column it prints; none: a cell left for the hand
    int decimals = -1;                 // fixed decimals; -1 prints the value as it is
    bool summed = false;               // totalled under the table
    report::Align align = report::Align::Right;   // the value in its cell
    bool wrap = false;                 // long values wrap and stretch the line
    bool blankZero = false;            // a zero prints as an empty cell
    bool hidden = false;               // printed in white: keeps its place
    const char* number = nullptr;      // its number on the form; none: its place in the list
    const char* group = nullptr;       // the heading over this and the next columns of the same group
    const char* shownBy = "";          // the parameter that shows it; empty: always shown
};

// Column `c`'s cell in one line: `value` in a framed cell `height` mm high.
report::Element lineCell(const Column& c, const report::Value& value, double height, const report::Font& font);

// Column `c`'s total: the sum of its field over `scope`, right aligned, blank when zero.
report::Element totalCell(const Column& c, report::Scope scope, double height, const report::Font& font);

// The row columns the columns print, in order (a column left for the hand has none).
QStringList fieldsOf(std::span<const Column> columns);

} // namespace lv::print
