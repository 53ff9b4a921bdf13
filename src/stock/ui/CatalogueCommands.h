#pragma once
// The goods catalogue attached to the window that hosts it: the menu entry
// opens it as the catalogue's editor, and other windows open it to choose
// a goods item.

#include "stock/ui/CatalogueWindow.h"

#include <optional>

namespace lv::app {

class CommandHost;
class ReferenceBookCommands;

class CatalogueCommands {
public:
    CatalogueCommands(CommandHost& host, store::rules::RuleContext& rules, ReferenceBookCommands& books,
                      platform::SettingsStore* registry, QString programPath);

    // Opens the catalogue modally; the chosen item's code (the goods view
    // then stands on it), or none when the window was left.
    std::optional<qint64> choose(QWidget* parent);

    // Called with each window just before it is shown.
    std::function<void(CatalogueWindow&)> beforeShow;
    // The goods movement lists the catalogue's reports print (CatalogueSetup::printMovements).
    std::function<void(qint64 goods, int movement)> printMovements;

private:
    CatalogueSetup setup();

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    ReferenceBookCommands& m_books;
    platform::SettingsStore* m_registry;
    QString m_programPath;
};

} // namespace lv::app
