#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace lv::app {

namespace {

// The title bar and border a window manager adds around the window: read
// from the window once it stands on the screen, else estimated from the style.
QSize frameAllowance(const QWidget& window)
{
    if (window.isVisible()) {
        const QSize frame = window.frameGeometry().size() - window.geometry().size();
        if (frame.width() > 0 || frame.height() > 0) return frame;
    }
    const int border = 2 * window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    return {border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border + 8};
}

} // namespace

QRect availableArea(const QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fitToScreen(QWidget& window, QSize preferred)
{
    QSize size = preferred.isValid() ? preferred.expandedTo(window.sizeHint()) : window.sizeHint();
    const QRect area = availableArea(window);
    if (area.isValid()) size = size.boundedTo(area.size() - frameAllowance(window));
    window.resize(size.expandedTo(window.minimumSize()));
}

} // namespace lv::app
