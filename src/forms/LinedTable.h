#pragma once
// The lined table most forms print: a row of column titles, the official
// column numbers under them, one framed cell per column in each line, and a
// totals row under the summed columns. A form lists its columns once; the
// cells follow from that list.

#include "forms/Column.h"
#include "report/ReportDef.h"

#include <vector>

namespace lv::print {

// Titles `titleHeight` mm high, then a 4 mm row of column numbers when
// `numbered`.
std::vector<report::Element> columnTitles(std::span<const Column> columns, double titleHeight, bool numbered,
                                          const report::Font& font);
// One line: each column's field in a framed cell.
std::vector<report::Element> lineCells(std::span<const Column> columns, double height, const report::Font& font);
// The totals of the summed columns in framed cells, with `caption` right
// aligned before the first of them.
std::vector<report::Element> totalCells(std::span<const Column> columns, report::Scope scope, const QString& caption,
                                        double height, const report::Font& font);
// The columns stretched or shrunk to `width` mm, keeping their proportions.
std::vector<Column> scaledTo(std::vector<Column> columns, double width);

} // namespace lv::print
