#pragma once
// What the client windows show alike: the name filter switch ("Вкл." in red
// while on, "Выкл." in black while off), a client list read again when a
// window over it closes, a failure said rather than thrown out of the close,
// and the choosers' keys: a click on the mode caption cycles it, Enter in
// the list chooses.

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/View.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace lv::app {

inline void showFilterSwitch(QPushButton& button, bool on)
{
    button.setText(on ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."));
    button.setStyleSheet(on ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

inline void refreshOnClose(store::rules::RuleContext& ctx, store::View& clients)
{
    try {
        if (clients.isOpen()) clients.refresh();
    } catch (const platform::Error& e) {
        ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

// A chooser's event filter over its mode caption `mode` and its list `grid`:
// true when the event was one of those and was handled.
template <class Cycle, class Choose>
bool chooserEvent(QObject* watched, QEvent* event, const QObject* mode, const QObject* grid, Cycle&& cycle, Choose&& choose)
{
    if (watched == mode && event->type() == QEvent::MouseButtonPress) {
        cycle();
        return true;
    }
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return false;
}

} // namespace lv::app
