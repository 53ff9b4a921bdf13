#pragma once
// The client windows attached to the window that hosts them: the menu's
// "Клиенты" opens the directory, and every window that needs a client
// chooses it through choose(): the directory, opened modally on the client
// the caller holds; the chosen client is then the main list's current record.

#include "datamodule/rules/WindowState.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;
class ClientDirectory;

class ClientCommands {
public:
    ClientCommands(CommandHost& host, store::rules::RuleContext& rules);

    // The directory as a chooser, positioned on `current` when it is not 0;
    // `filterOff`: the name filter is switched off first (the sales desk).
    // The chosen client's code, or none when the window was left.
    std::optional<qint64> choose(qint64 current, QWidget* parent, bool filterOff = false);
    // The compact chooser over its own list of the clients, opened on `current`;
    // the chosen client's code, or none.
    std::optional<qint64> chooseCompact(qint64 current, QWidget* parent);
    // "Клиенты" from the menu.
    void openDirectory(QWidget* parent);
    // "&Подробнее" (right 20): the client card over the main list.
    void openCard(QWidget* parent);

    // "Вид фирмы:" of the card: the client types' reference book.
    std::function<void()> editTypes;
    // The card's reports: one client's card (its code), or every client's (0).
    std::function<void(qint64 client)> printCards;
    // Told when the directory is shown (the client tab puts its link back).
    std::function<void()> directoryShown;
    // Told when the menu's directory closes (the client tab shows the filter switch).
    std::function<void()> directoryClosed;

private:
    void prepare(ClientDirectory& d);

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    store::rules::ModeSearch m_compactSearch;   // the compact chooser's own mode and text
};

} // namespace lv::app
