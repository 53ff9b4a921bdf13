#include "report/ui/Printing.h"

#include "report/Render.h"

#include <QPrinter>

namespace lv::report {

void print(const Composite& reports, QPrinter& printer)
{
    // Our margins are the report's own: the printer's page is the paper.
    printer.setFullPage(true);
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    paintOnto(printer, reports, copies);
}

} // namespace lv::report
