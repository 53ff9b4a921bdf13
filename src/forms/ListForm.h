#pragma once
// The plain list forms (the receipt's appendices and journals, the
// movements of one good, the register of documents) share one shape: a
// heading, a few lines of details, a numbered table with totals, and the
// sheet number. Each describes only its columns (side by side across the
// page); this builds the layout.

#include "forms/Column.h"
#include "report/ReportDef.h"

#include <span>

namespace lv::print {

// Parameters the layout prints: "Heading" (bold, centred), "Subheading"
// (centred) and "Details" (lines under them), then after the table
// "Footer" (wrapped text, e.g. an amount in words).
report::ReportDef listLayout(const QString& name, report::Orientation orientation, std::span<const Column> columns);

} // namespace lv::print
