#pragma once
// What the client windows show alike: the name filter switch ("Вкл." in red
// while on, "Выкл." in black while off) and a client list read again when a
// window over it closes, a failure said rather than thrown out of the close.

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/View.h"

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

} // namespace lv::app
