#pragma once
// Drawing laid-out pages with QPainter, and the PDF output. Pages are drawn
// as the layout makes them and then dropped (see Paginator).

#include "report/Paginator.h"
#include "report/ReportDef.h"
#include "platform/WholeFile.h"

#include <QRectF>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace lv::report {

// Fits a text into its box with the font metrics the drawing uses
// (ReportDef invariant 4): the font shrinks a quarter point at a time down
// to kSmallestFont.
TextFit fitText(const Font& font, double width, double height, const QString& text, bool grows);

// The number of pages the report takes.
int countPages(const Report& report);

// Calls `onPage` with every page of the reports, one after another, each
// page numbered within its report and knowing its report's page count.
void forEachPage(const Composite& reports, const std::function<void(const Page&)>& onPage);

// One text as the drawing put it on a page (mm from the page's corner): the
// room it may take (its cell less the padding across), and the room it took
// in the font it was drawn in, measured on the device drawn on.
struct DrawnText {
    int page = 0;
    QString text;
    double fontSize = 0;   // points
    QRectF box;
    QRectF took;
    bool fits() const;
};

// Draws one page onto `painter`, whose device's (0,0) is the paper's corner;
// `onText` hears of every text drawn.
void paintPage(QPainter& painter, const Page& page);
void paintPage(QPainter& painter, const Page& page, const std::function<void(const DrawnText&)>& onText);

// Draws the reports as their PDF is drawn, telling `onText` of every text
// with the report it belongs to; nothing is written anywhere.
void drawTexts(const Composite& reports, const std::function<void(const DrawnText&, const Report&)>& onText);

// Draws the reports `copies` times onto `device`, starting its first page
// and turning A4 pages of each report's orientation.
void paintOnto(QPagedPaintDevice& device, const Composite& reports, int copies = 1);

// Writes the reports into a PDF file whole or not at all (an existing regular
// file replaced unless refused); throws ReportError saying why it was not written.
void renderToPdf(const Composite& reports, const QString& file,
                 platform::ExistingFile existing = platform::ExistingFile::Replace);
inline void renderToPdf(const Report& report, const QString& file) { renderToPdf(Composite{report}, file); }

} // namespace lv::report
