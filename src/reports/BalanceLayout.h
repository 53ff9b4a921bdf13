#pragma once
// The shape the client balance lists share: a heading, a table of columns
// with a caption line "ИТОГО" under it summing the amount columns over the
// rows shown, and a page footer with the page number and the moment of
// printing. Amounts print with two decimals and a zero prints empty.

#include "forms/Column.h"
#include "report/ReportDef.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <span>

namespace lv::reports {

// Parameters: "Heading" (bold, centred), "Subheading" (centred), "Printed".
report::ReportDef balanceListLayout(const QString& name, report::Orientation orientation, std::span<const print::Column> columns);

// "Printed": the moment of the print, dd.MM.yyyy hh:mm, from the program's clock.
QHash<QString, QVariant> printedParam();

// The page footer of the balance reports over `width` mm.
report::Band balancePageFooter(double width);

} // namespace lv::reports
