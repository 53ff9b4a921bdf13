#pragma once
// The lined table most forms print: a row of column titles, the official
// column numbers under them, one framed cell per column in each line, and a
// totals row under the summed columns. A form lists its columns once; the
// cells follow from that list.

#include "report/ReportDef.h"

#include <vector>

namespace lv::print {

struct TableColumn {
    double x, w;
    const char* title;
    const char* field;       // the row's column it prints
    int decimals = -1;       // numbers: fixed decimals
    bool summed = false;     // totalled on the page and in the document
    bool text = false;       // left aligned and wrapped
    bool hidden = false;     // printed in white: keeps its place
    const char* number = nullptr;   // the column's number on the form; none: its place in the list
};

// Titles `titleHeight` mm high, then a 4 mm row of column numbers when
// `numbered`.
std::vector<report::Element> columnTitles(const std::vector<TableColumn>& columns, double titleHeight, bool numbered,
                                          const report::Font& font);
// One line: each column's field in a framed cell; zero amounts blank.
std::vector<report::Element> lineCells(const std::vector<TableColumn>& columns, double height, const report::Font& font);
// The totals of the summed columns in framed cells, with `caption` right
// aligned before the first of them.
std::vector<report::Element> totalCells(const std::vector<TableColumn>& columns, report::Scope scope, const QString& caption,
                                        double height, const report::Font& font);
// The columns stretched or shrunk to `width` mm, keeping their proportions.
std::vector<TableColumn> scaledTo(std::vector<TableColumn> columns, double width);

} // namespace lv::print
