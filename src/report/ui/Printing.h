#pragma once
// Printing reports on a printer (QPrinter lives in Print Support, which
// needs Widgets: so it is here and not beside the PDF output).

#include "report/ReportDef.h"

class QPrinter;

namespace lv::report {

// Prints the reports as one job with the printer's copy count: the printer
// makes the copies when it can, otherwise each copy is drawn in turn.
// Throws ReportError when the printer refuses to start.
void print(const Composite& reports, QPrinter& printer);
inline void print(const Report& report, QPrinter& printer) { print(Composite{report}, printer); }

// Prints the reports on the system's default printer, without asking.
// Throws ReportError when there is no default printer or it refuses.
void printOnDefaultPrinter(const Composite& reports);

} // namespace lv::report
