#include "widgets/HeldKeyGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace lv::app {

namespace {

QPointer<HeldKeyGuard> g_armed;
constexpr int kLongestHoldMs = 3000;

} // namespace

HeldKeyGuard::HeldKeyGuard()
{
    QTimer::singleShot(kLongestHoldMs, this, &HeldKeyGuard::finish);
}

void HeldKeyGuard::arm()
{
    if (!qApp) return;
    if (g_armed) g_armed->finish();
    g_armed = new HeldKeyGuard;
    qApp->installEventFilter(g_armed);
}

void HeldKeyGuard::finish()
{
    if (qApp) qApp->removeEventFilter(this);
    deleteLater();
}

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Accepted here, a repeat triggers no shortcut and arrives as a key press below.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) break;
        key->accept();
        return true;
    }
    case QEvent::KeyPress:
        // A fresh press passes: it is the person acting again.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) return true;
        break;
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) finish();   // the held key is up
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lv::app
