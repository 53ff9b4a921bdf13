/*
 * Draws a QImage on a white background in one of three ways: at its own size from the top left,
 * centred, or stretched over the whole widget. Each setter stores its flag and schedules a
 * repaint, and with stretch-on-click a left press flips the stretching.
 */
#include "widgets/PictureCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace lv::app {

PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setMinimumSize(320, 240);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void PictureCanvas::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PictureCanvas::setCentred(bool on)
{
    m_centred = on;
    update();
}

void PictureCanvas::setStretched(bool on)
{
    m_stretched = on;
    update();
}

void PictureCanvas::paintEvent(QPaintEvent*)
{
    // With no image, only the automatically filled white background shows.
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretching takes precedence: when both flags are set, the image fills rect() and m_centred
    // is ignored.
    if (m_stretched) {
        painter.drawImage(rect(), m_image);
        return;
    }
    QRect at(QPoint(0, 0), m_image.size());
    if (m_centred) at.moveCenter(rect().center());
    painter.drawImage(at, m_image);
}

void PictureCanvas::mousePressEvent(QMouseEvent* event)
{
    if (m_stretchOnClick && event->button() == Qt::LeftButton) setStretched(!m_stretched);
    // The press is still passed to QWidget, so its default handling applies after the toggle.
    QWidget::mousePressEvent(event);
}

} // namespace lv::app
