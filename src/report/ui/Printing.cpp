/*
 * Sends reports to a QPrinter through paintOnto, either on a printer the caller prepared or on the
 * system default printer after checking that it exists and is valid.
 */
#include "report/ui/Printing.h"

#include "report/Render.h"
#include "report/ReportError.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace lv::report {

void print(const Composite& reports, QPrinter& printer)
{
    // Our margins are the report's own: the printer's page is the paper.
    printer.setFullPage(true);
    // A printer that makes copies itself gets one drawing; otherwise the copies are drawn in turn,
    // and a copy count below 1 still draws once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    paintOnto(printer, reports, copies);
}

void printOnDefaultPrinter(const Composite& reports)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw ReportError(QStringLiteral("Принтер по умолчанию не назначен."));
    QPrinter printer(info, QPrinter::HighResolution);
    // A default printer can be named but still unusable; this reports it by its name.
    if (!printer.isValid()) throw ReportError(QStringLiteral("Принтер «%1» недоступен.").arg(info.printerName()));
    print(reports, printer);
}

} // namespace lv::report
