#include "report/Render.h"

#include "report/ReportError.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace lv::report {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kMeasureDpi = 1200;   // the PDF's resolution: text measures as it is drawn
constexpr double kPadding = 0.5;    // mm between a cell's frame and its text

QFont qfont(const Font& f)
{
    QFont q(f.family);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

int flagsOf(const Element& e)
{
    int flags = Qt::AlignVCenter;
    if (e.wrap) flags = Qt::AlignTop | Qt::TextWordWrap;
    switch (e.align) {
    case Align::Left: return flags | Qt::AlignLeft;
    case Align::Center: return flags | Qt::AlignHCenter;
    case Align::Right: return flags | Qt::AlignRight;
    }
    return flags;
}

const QImage& measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dpm = qRound(kMeasureDpi / kMmPerInch * 1000);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

QPageLayout layoutOf(Paper paper, Orientation o)
{
    return QPageLayout(QPageSize(paper == Paper::A5 ? QPageSize::A5 : QPageSize::A4),
                       o == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

double measureText(const Font& font, double width, const QString& text)
{
    const double px = kMeasureDpi / kMmPerInch;
    const QFontMetricsF fm(qfont(font), &measuringDevice());
    const QRectF r = fm.boundingRect(QRectF(0, 0, (width - 2 * kPadding) * px, 1e6), Qt::TextWordWrap, text);
    return r.height() / px + 2 * kPadding;
}

int countPages(const Report& report)
{
    return Paginator(report, measureText).run({});
}

void forEachPage(const Composite& reports, const std::function<void(const Page&)>& onPage)
{
    for (const Report& r : reports) {
        const int total = countPages(r);
        Paginator(r, measureText, total).run(onPage);
    }
}

void paintPage(QPainter& painter, const Page& page)
{
    const QPaintDevice& dev = *painter.device();
    const double sx = dev.logicalDpiX() / kMmPerInch;
    const double sy = dev.logicalDpiY() / kMmPerInch;
    auto px = [&](const QRectF& mm) { return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PlacedItem& item : page.items) {
        const Element& e = *item.element;
        // White keeps the place and prints nothing, frame included.
        if (item.white) continue;
        const QRectF r = px(item.rect);
        QPen pen(Qt::black);
        pen.setWidthF(e.lineWidth * sx);
        painter.setPen(pen);
        if (item.kind == ElementKind::Line) {
            // A line runs along its rectangle's longer side, through its middle.
            if (r.width() >= r.height()) painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            else painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
            continue;
        }
        if (e.frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (e.frame.top) painter.drawLine(r.topLeft(), r.topRight());
        if (e.frame.right) painter.drawLine(r.topRight(), r.bottomRight());
        if (e.frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
        if (item.text.isEmpty()) continue;
        painter.setFont(qfont(e.font));
        painter.drawText(r.adjusted(kPadding * sx, kPadding * sy, -kPadding * sx, -kPadding * sy), flagsOf(e), item.text);
    }
    painter.restore();
}

void paintOnto(QPagedPaintDevice& device, const Composite& reports, int copies)
{
    // A PDF file takes each page in its own paper and orientation; a printer keeps
    // the one it started with for the whole job (and says so if asked to
    // change), so a page of the other orientation is turned onto its paper.
    const bool pagesTurn = dynamic_cast<QPdfWriter*>(&device) != nullptr;
    QPainter painter;
    for (int copy = 0; copy < copies; ++copy)
        forEachPage(reports, [&](const Page& page) {
            const QPageLayout wanted = layoutOf(page.paper, page.orientation);
            if (!painter.isActive()) {
                device.setPageLayout(wanted);
                if (!painter.begin(&device)) throw ReportError(QStringLiteral("Не удалось начать печать отчёта"));
            } else {
                if (pagesTurn && !device.pageLayout().isEquivalentTo(wanted)) device.setPageLayout(wanted);
                device.newPage();
            }
            const bool turned = device.pageLayout().orientation() != wanted.orientation();
            painter.save();
            if (turned) {
                // A quarter turn clockwise: the page's top runs down the paper's right edge.
                painter.translate(device.width(), 0);
                painter.rotate(90);
            }
            paintPage(painter, page);
            painter.restore();
        });
    if (painter.isActive()) painter.end();
}

void renderToPdf(const Composite& reports, const QString& file, platform::ExistingFile existing)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    // Refused before the drawing when it can be told now; checked again as it is written.
    if (const QString why = platform::wholeFileRefusal(path, existing); !why.isEmpty())
        throw ReportError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, why));
    // Drawn in memory, where nothing fails unnoticed, then written whole.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kMeasureDpi);
        writer.setCreator(QStringLiteral("Лавента"));
        if (!reports.empty() && reports.front().def) writer.setTitle(reports.front().def->name);
        paintOnto(writer, reports);
    }
    try {
        platform::writeWholeFile(path, pdf, existing);
    } catch (const platform::Error& e) {
        throw ReportError(e.message());
    }
}

} // namespace lv::report
