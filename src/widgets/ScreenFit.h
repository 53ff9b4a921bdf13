#pragma once
// The size a top-level window opens at: what it prefers on a large screen,
// or what its layout asks for when that is more, never more than the area
// of its screen that windows may take (panels and docks left out), the
// window's title bar and border included.

#include <QRect>
#include <QSize>

class QWidget;

namespace lv::app {

// The area of the screen `window` opens on that windows may take.
QRect availableArea(const QWidget& window);

// Resizes `window` to `preferred` (its layout's size hint when that is
// larger or no size is preferred), capped by availableArea.
void fitToScreen(QWidget& window, QSize preferred = {});

} // namespace lv::app
