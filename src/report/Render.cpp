#include "report/Render.h"

#include "report/ReportError.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <memory>

namespace lv::report {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kMeasureDpi = 1200;   // the PDF's resolution: text measures as it is drawn
constexpr double kPadding = 0.5;    // mm between a cell's frame and its text

constexpr double kFontStep = 0.25;   // points a text shrinks by at a time
constexpr double kFitSlack = 0.02;   // mm a fitted text keeps free across, against rounding between devices

QFont qfont(const Font& f, double size)
{
    QFont q(f.family);
    q.setPointSizeF(size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

int flagsOf(const Element& e, bool breakAnywhere)
{
    int flags = (e.wrap ? Qt::AlignTop : Qt::AlignVCenter) | (breakAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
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

TextFit fitText(const Font& font, double width, double height, const QString& text, bool grows)
{
    const double px = kMeasureDpi / kMmPerInch;
    const double across = std::max(0.0, width - 2 * kPadding - kFitSlack) * px;
    const double smallest = std::min(font.size, kSmallestFont);
    auto measure = [&](double size, int flags) {
        // Metrics are made once per font and size: every cell of a table asks for the same few.
        static thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(size).arg(font.bold).arg(font.italic);
        std::shared_ptr<QFontMetricsF>& fm = cache[key];
        if (!fm) fm = std::make_shared<QFontMetricsF>(qfont(font, size), &measuringDevice());
        const QRectF r = fm->boundingRect(QRectF(0, 0, across, 1e6), flags, text);
        return QSizeF(r.width() / px, r.height() / px);
    };
    for (double size = font.size;; size = std::max(smallest, size - kFontStep)) {
        const QSizeF s = measure(size, Qt::TextWordWrap);
        const bool fitsAcross = s.width() <= across / px + 1e-6;
        // The padding gives way before the font does: a text fits its box's whole height.
        if (fitsAcross && (grows || s.height() <= height + 1e-6)) return {size, s.height() + 2 * kPadding, false};
        if (size <= smallest) break;
    }
    const QSizeF s = measure(smallest, Qt::TextWrapAnywhere);
    return {smallest, s.height() + 2 * kPadding, true};
}

int countPages(const Report& report)
{
    return Paginator(report, fitText).run({});
}

namespace {

void forEachPageOf(const Composite& reports, const std::function<void(const Page&, const Report&)>& onPage)
{
    for (const Report& r : reports) {
        const int total = countPages(r);
        Paginator(r, fitText, total).run([&](const Page& p) { onPage(p, r); });
    }
}

} // namespace

void forEachPage(const Composite& reports, const std::function<void(const Page&)>& onPage)
{
    forEachPageOf(reports, [&](const Page& p, const Report&) { onPage(p); });
}

void paintPage(QPainter& painter, const Page& page)
{
    paintPage(painter, page, {});
}

void paintPage(QPainter& painter, const Page& page, const std::function<void(const DrawnText&)>& onText)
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
        painter.setFont(qfont(e.font, item.fontSize > 0 ? item.fontSize : e.font.size));
        const int flags = flagsOf(e, item.breakAnywhere);
        // The padding across stays; the padding above and below gives way to a text that needs the room.
        const QRectF across = r.adjusted(kPadding * sx, 0, -kPadding * sx, 0);
        const double tall = painter.boundingRect(QRectF(0, 0, across.width(), 1e9), flags, item.text).height();
        const double pad = std::clamp((r.height() - tall) / 2, 0.0, kPadding * sy);
        const QRectF box = across.adjusted(0, pad, 0, -pad);
        // Never clipped: a text that could not be fitted is printed whole rather than cut.
        painter.drawText(box, flags | Qt::TextDontClip, item.text);
        if (onText) {
            const QRectF took = painter.boundingRect(box, flags, item.text);
            auto mm = [&](const QRectF& d) { return QRectF(d.x() / sx, d.y() / sy, d.width() / sx, d.height() / sy); };
            onText({page.number, item.text, painter.font().pointSizeF(), mm(across), mm(took)});
        }
    }
    painter.restore();
}

namespace {

void paintReports(QPagedPaintDevice& device, const Composite& reports, int copies,
                  const std::function<void(const DrawnText&, const Report&)>& onText)
{
    // A PDF file takes each page in its own paper and orientation; a printer keeps
    // the one it started with for the whole job (and says so if asked to
    // change), so a page of the other orientation is turned onto its paper.
    const bool pagesTurn = dynamic_cast<QPdfWriter*>(&device) != nullptr;
    QPainter painter;
    for (int copy = 0; copy < copies; ++copy)
        forEachPageOf(reports, [&](const Page& page, const Report& report) {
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
            if (onText) paintPage(painter, page, [&](const DrawnText& t) { onText(t, report); });
            else paintPage(painter, page);
            painter.restore();
        });
    if (painter.isActive()) painter.end();
}

} // namespace

void paintOnto(QPagedPaintDevice& device, const Composite& reports, int copies)
{
    paintReports(device, reports, copies, {});
}

bool DrawnText::fits() const
{
    constexpr double kTolerance = 0.01;   // mm
    return took.left() >= box.left() - kTolerance && took.right() <= box.right() + kTolerance &&
           took.top() >= box.top() - kTolerance && took.bottom() <= box.bottom() + kTolerance;
}

void drawTexts(const Composite& reports, const std::function<void(const DrawnText&, const Report&)>& onText)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kMeasureDpi);
    paintReports(writer, reports, 1, onText);
}

void renderToPdf(const Composite& reports, const QString& file, platform::ExistingFile existing)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    // Refused before the drawing when it can be told now; checked again as it is written.
    if (const QString why = platform::wholeFileRefusal(path, existing); !why.isEmpty())
        throw ReportError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, why));
    // Drawn into a temporary file beside the target, which takes the
    // target's name only when every write of it succeeded: a long report
    // does not hold its whole file in memory, and a failure leaves no file.
    try {
        platform::writeWholeFileWith(path, existing, [&](const QString& pending) {
            QFile out(pending);
            const auto failed = [&] { return platform::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, out.errorString())); };
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw failed();
            {
                QPdfWriter writer(&out);
                writer.setResolution(kMeasureDpi);
                writer.setCreator(QStringLiteral("Лавента"));
                if (!reports.empty() && reports.front().def) writer.setTitle(reports.front().def->name);
                paintOnto(writer, reports);
            }
            if (!out.flush() || out.error() != QFileDevice::NoError) throw failed();
        });
    } catch (const platform::Error& e) {
        throw ReportError(e.message());
    }
}

} // namespace lv::report
