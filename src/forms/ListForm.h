#pragma once
// The plain list forms (the receipt's appendices and journals, the
// movements of one good, the register of documents) share one shape: a
// heading, a few lines of details, a numbered table with totals, and the
// sheet number. Each describes only its columns; this builds the layout.

#include "report/ReportDef.h"

#include <span>

namespace lv::print {

struct ListColumn {
    double width;         // mm; the widths of a form add up to its page's width
    const char* title;
    const char* field;    // the row's column
    int decimals = -1;    // numbers: fixed decimals; -1 prints them as they are
    bool summed = false;  // totalled under the table (and printed blank when zero)
};

// Parameters the layout prints: "Heading" (bold, centred), "Subheading"
// (centred) and "Details" (lines under them), then after the table
// "Footer" (wrapped text, e.g. an amount in words).
report::ReportDef listLayout(const QString& name, report::Orientation orientation, std::span<const ListColumn> columns);

} // namespace lv::print
