#pragma once
// The main window "Лавента - 2007": the hub of the program and its sales
// desk. Its menus are built from the command catalogue (sales/CommandCatalogue.h);
// every command runs by its handler id through the window's command
// registry, after the module rights the catalogue names. Operations built
// elsewhere are attached to the registry with setCommand; a command nobody
// attached says that it comes in a later version and does nothing else.

#include "sales/CommandCatalogue.h"
#include "widgets/CommandHost.h"
#include "sales/DeskHelpers.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCalendarWidget;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace lv::access {
class Access;
}
namespace lv::config {
class Settings;
}
namespace lv::platform {
class Prompt;
class SettingsStore;
}
namespace lv::store::rules {
class RuleContext;
}
namespace lv::store {
class OtherCopiesWatcher;
}
namespace lv::reports::ui {
class IncomeChartPage;
}
namespace lv::sales {
class Invoices;
class LotList;
}

namespace lv::app {

class Composition;
class SalesDesk;
class ClientTab;
class Startup;
class StartupWindows;

class MainWindow : public QMainWindow, public CommandHost {
    Q_OBJECT
public:
    MainWindow(Startup& startup, StartupWindows& ui, access::Access& access, config::Settings& settings,
               platform::Prompt& prompt, store::rules::RuleContext& rules, platform::SettingsStore& registry,
               QString programPath, QWidget* parent = nullptr);
    // Over the parts of the program's composition, once a trading point has opened.
    MainWindow(Composition& parts, StartupWindows& ui, QWidget* parent = nullptr);
    ~MainWindow() override;

    int pointCode() const { return m_pointCode; }   // the current trading point code
    // The first login, run when the window first shows. False: the program ends.
    bool firstLogin();
    // A confirmed login with the password typed in it (the close question
    // reads it). Until the first one the window shows none of its pages.
    void acceptLogin(const QString& typedPassword);
    QString operatorText() const;

    // Windows of other subsystems, set by the program.
    std::function<void()> openSettingsWindow;
    std::function<void()> openJournalWindow;

    // ---- commands
    // Attaches the operation of a handler id; it replaces the window's own.
    void setCommand(const QString& handler, std::function<void()> run) override;
    QWidget* commandWindow() override { return this; }
    // The clock is held and the search box takes the focus after.
    void runHeld(const std::function<void()>& body) override;
    void showNote(const QString& text) override;
    bool hasCommand(const QString& handler) const;
    // The handler ids attached with setCommand, in no particular order.
    QStringList attachedCommands() const { return m_attached.keys(); }
    // Runs a command as its menu entry, shortcut or button does: the module
    // rights first, then the operation, or the notice that it is not there yet.
    void runCommand(const QString& handler);
    // The menu entry of a catalogue path ("Сервис|Календарь"); nullptr when none.
    QAction* menuAction(const QString& path) const;
    static QString notBuiltText(const QString& caption);

    // The invoice operations the desk's seller and payment-type boxes and lock
    // buttons call; handed to every desk the window builds.
    void setInvoices(sales::Invoices* invoices);

    // ---- what the desk operations use
    SalesDesk* desk() const { return m_desk; }
    // The desk page with invoice `invoice` current and its line `line` (0: none) selected.
    void showOnDesk(qint64 invoice, qint64 line);
    // The desk's invoice list read again, after its switches changed.
    void invoiceListChanged();
    // The tab "Клиент=>" of the page "Рас&ход - Счета - Авто"; made anew with
    // the desk when the trading point changes (clientTabMade tells).
    ClientTab* clientTab() const { return m_clientTab; }
    std::function<void(ClientTab&)> clientTabMade;
    sales::LotList& lotList() { return *m_lots; }
    sales::PeriodPickers& periodPickers() { return m_periods; }
    QTabWidget* pages() const { return m_pages; }
    void focusSearchBox();
    void pauseClock();
    void resumeClock();
    bool clockRunning() const;
    // The grid layouts: restore (stored values applied, missing ones written) or save.
    void exchangeGridLayouts(bool restore);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildPages();
    QWidget* buildStartPage();
    void buildDesk();
    void buildClientTab();
    void registerOwnCommands();
    void runDef(const sales::CommandDef& def);
    void popupMenu(sales::CommandPlace place, const QPoint& at);
    void showPoint();
    void switchPoint();
    void changeUser();
    void settingsWindow();
    void journalWindow();
    void showChart();
    void toggleCalendar();
    void advertWindow();
    void tick();
    void exchangeControlValues(bool read);
    void onFirstShow();
    void journal(const QString& text);
    void registryError(const QString& text);
    // Runs `command` when the current user may run `module`.
    void guarded(int module, const std::function<void()>& command);

    Startup& m_startup;
    StartupWindows& m_ui;
    access::Access& m_access;
    config::Settings& m_settings;
    platform::Prompt& m_prompt;
    store::rules::RuleContext& m_rules;
    platform::SettingsStore& m_registry;
    QString m_programPath;

    std::unique_ptr<sales::LotList> m_lots;
    sales::PeriodPickers m_periods;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, bool> m_attached;   // handlers attached from outside: the desk is read again after them
    QHash<QString, QAction*> m_menuActions;
    QMenu* m_deskMenu = nullptr;

    QTabWidget* m_pages = nullptr;
    QWidget* m_startPage = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_firmName = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    SalesDesk* m_desk = nullptr;
    reports::ui::IncomeChartPage* m_chart = nullptr;
    QTabWidget* m_salesPages = nullptr;
    ClientTab* m_clientTab = nullptr;
    sales::Invoices* m_invoices = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_operator = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_layout = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<store::OtherCopiesWatcher> m_otherCopies;   // not while a dialog is open
    QWidget* m_advert = nullptr;

    int m_pointCode = 0;
    QString m_typedPassword;
    bool m_loginConfirmed = false;
    bool m_shown = false;
    bool m_closing = false;
    bool m_restoringLayouts = false;
};

} // namespace lv::app
