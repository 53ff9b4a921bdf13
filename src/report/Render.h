#pragma once
// Drawing laid-out pages with QPainter, and the PDF output. Pages are drawn
// as the layout makes them and then dropped (see Paginator).

#include "report/Paginator.h"
#include "report/ReportDef.h"
#include "platform/WholeFile.h"

class QPainter;
class QPagedPaintDevice;

namespace lv::report {

// Measures wrapped text with the font metrics the drawing uses.
double measureText(const Font& font, double width, const QString& text);

// The number of pages the report takes.
int countPages(const Report& report);

// Calls `onPage` with every page of the reports, one after another, each
// page numbered within its report and knowing its report's page count.
void forEachPage(const Composite& reports, const std::function<void(const Page&)>& onPage);

// Draws one page onto `painter`, whose device's (0,0) is the paper's corner.
void paintPage(QPainter& painter, const Page& page);

// Draws the reports `copies` times onto `device`, starting its first page
// and turning A4 pages of each report's orientation.
void paintOnto(QPagedPaintDevice& device, const Composite& reports, int copies = 1);

// Writes the reports into a PDF file whole or not at all (an existing regular
// file replaced unless refused); throws ReportError saying why it was not written.
void renderToPdf(const Composite& reports, const QString& file,
                 platform::ExistingFile existing = platform::ExistingFile::Replace);
inline void renderToPdf(const Report& report, const QString& file) { renderToPdf(Composite{report}, file); }

} // namespace lv::report
