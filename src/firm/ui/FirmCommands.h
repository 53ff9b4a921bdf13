#pragma once
// The firm's windows attached to the window that hosts them: the chart of
// accounts ("Настройка|План счетов"), the firm details ("Сервис|Справочники|
// Реквизиты фирмы") and the firms' extra bank accounts ("Сервис|Справочники|
// Расчетные счета фирмы"). Each command asks its right before anything opens.

#include "firm/ui/BankAccountsWindow.h"
#include "firm/ui/FirmDialogs.h"

#include <QString>
#include <functional>

class QDialog;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;

struct FirmSetup {
    store::rules::RuleContext& rules;
    // Opens a reference book for editing (the banks, the account types).
    BankAccountsWindow::OpenBook openBook;
    // Where the logo's file browser opens (the data folder's "C:\Ziviz.db").
    QString pictureFolder;
};

class FirmCommands {
public:
    FirmCommands(CommandHost& host, FirmSetup setup);

    FirmDialogs& questions() { return m_questions; }
    // Called with each window a command opens, just before it is shown.
    std::function<void(QDialog&)> beforeShow;

private:
    void show(QDialog& window);

    CommandHost& m_host;
    FirmSetup m_setup;
    FirmDialogs m_questions;
};

} // namespace lv::app
