/*
 * Builds and runs the shop's main window: a menu bar and a desk pop-up menu built from the sales
 * command catalogue, tabbed pages (start page, sales desk, sales pages with the client tab, income
 * chart and placeholder tabs) and a status bar with the keyboard-layout indicator, clock and
 * operator. Every menu action calls runDef, which checks module access and looks the handler up in
 * m_commands; handlers come from registerOwnCommands and from setCommand, and runCommand prefers a
 * catalogue entry over a bare handler. The pages stay hidden until acceptLogin, and the clock
 * timer is started on first show and refreshes the title, the layout indicator and the desk
 * balance each second. Switching the trading point tears down the desk and client tab before the
 * databases are rebound and rebuilds them afterwards. Closing asks for confirmation, runs the exit
 * commands, settles open edits, saves control values and refreshes the invoice views.
 */
#include "app/MainWindow.h"

#include "widgets/ScreenFit.h"
#include "store/OtherCopiesWatcher.h"
#include "store/Store.h"
#include "widgets/ChangeFeed.h"

#include "app/startup/Composition.h"
#include "app/startup/Startup.h"
#include "app/ui/LoginWindow.h"
#include "widgets/PagedViewModel.h"
#include "widgets/WindowMemory.h"
#include "sales/ui/SalesDesk.h"
#include "clients/ui/ClientTab.h"
#include "reports/ui/IncomeChartPage.h"
#include "app/ui/StartupWindows.h"
#include "access/Access.h"
#include "access/UserChange.h"
#include "config/Settings.h"
#include "platform/SettingsStore.h"
#include "platform/Calculator.h"
#include "platform/Clock.h"
#include "sales/CommandCatalogue.h"
#include "sales/LotList.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/schema/Keys.h"
#include "datamodule/Journal.h"
#include "datamodule/OpenEdits.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include "platform/Utf8.h"

using lv::store::DmView;

namespace lv::app {

namespace {

// Used as the window title, the start tab caption and the title restored after a point switch.
const QString kTitle = QStringLiteral("Лавента - 2007");
// Object name of the window and part of the registry keys under which grid layouts and control
// values are kept.
const QString kForm = QStringLiteral("MainForm");

// The pages not built yet say so plainly.
QWidget* comingPage(const QString& caption, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* l = new QVBoxLayout(page);
    // The '&' mnemonic marks are stripped from the caption, so "Рас&ход" would read "Расход" in
    // the message.
    auto* text = new QLabel(QStringLiteral("Раздел «%1» будет доступен в следующей версии программы.")
                                .arg(QString(caption).remove(QLatin1Char('&'))),
                            page);
    text->setAlignment(Qt::AlignCenter);
    l->addWidget(text);
    return page;
}

// A label that reports a click (the clock text shows the calendar).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Left empty, a press does nothing extra; the base QLabel handler runs either way.
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (clicked) clicked();
        QLabel::mousePressEvent(e);
    }
};

} // namespace

MainWindow::MainWindow(Startup& startup, StartupWindows& ui, access::Access& access, config::Settings& settings,
                       platform::Prompt& prompt, store::rules::RuleContext& rules, platform::SettingsStore& registry,
                       QString programPath, QWidget* parent)
    : QMainWindow(parent), m_startup(startup), m_ui(ui), m_access(access), m_settings(settings), m_prompt(prompt),
      m_rules(rules), m_registry(registry), m_programPath(std::move(programPath)),
      m_lots(std::make_unique<sales::LotList>(rules))
{
    setObjectName(kForm);
    setWindowTitle(kTitle);
    m_periods.onError = [this](const QString& text) { m_prompt.error(QStringLiteral("Ошибка"), text); };

    // buildMenus must run before buildPages, because buildDesk connects the desk's context menu to
    // m_deskMenu, which buildMenus creates.
    registerOwnCommands();
    buildMenus();
    buildPages();

    m_operator = new QLabel(QStringLiteral("[Оператор]"), this);
    m_operator->setObjectName(QStringLiteral("StaticTextOperator"));
    m_layout = new ClickLabel(this);
    m_layout->setObjectName(QStringLiteral("StaticTextRu"));
    // An empty callback: the indicator text changes only when tick reads the input method locale
    // again.
    static_cast<ClickLabel*>(m_layout)->clicked = [] {
        // Layouts are the desktop's to switch; the indicator follows on the next tick.
    };
    auto* clock = new ClickLabel(this);
    clock->setObjectName(QStringLiteral("StaticTextClock"));
    clock->clicked = [this] { toggleCalendar(); };
    m_clock = clock;
    statusBar()->addPermanentWidget(m_layout);
    statusBar()->addPermanentWidget(m_clock);
    statusBar()->addPermanentWidget(m_operator);
    m_timer = new QTimer(this);
    // The timer is not started here; resumeClock starts it on first show, and only when the timer
    // setting is checked.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::tick);
    lv::app::fitToScreen(*this, {1280, 860});

    // During startup steps the status text goes to the title, and events other than user input are
    // processed so the new title is painted without letting the user act in between.
    m_ui.statusSink = [this](const QString& text) {
        setWindowTitle(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    showPoint();
    // What another program copy commits on these files reaches the views
    // and the desk as this copy's own commits do.
    m_startup.store().setDeliveryPrompt(&m_prompt);
    // The watcher reads the same store, so other copies' commits reach this window's views.
    m_otherCopies = std::make_unique<store::OtherCopiesWatcher>(m_startup.store());
    // An operation may stand on a view's current record behind a question;
    // a window that is itself a dialog (the cash desk) still follows them.
    m_otherCopies->mayCheck = [] { return !ChangeSubscription::questionOpen(); };
}

MainWindow::MainWindow(Composition& parts, StartupWindows& ui, QWidget* parent)
    : MainWindow(parts.startup(), ui, parts.access(), parts.settings(), parts.prompt(), parts.rules(), parts.registry(),
                 parts.programPath(), parent)
{
}

MainWindow::~MainWindow()
{
    // Both hooks capture or point into this window, so they are cleared to keep the startup
    // windows and the store from calling into it after destruction.
    m_ui.statusSink = nullptr;
    m_startup.store().setDeliveryPrompt(nullptr);
}

QString MainWindow::operatorText() const
{
    return m_operator->text();
}

QString MainWindow::notBuiltText(const QString& caption)
{
    // Like comingPage, the caption loses its '&' marks before it goes into the message.
    return QStringLiteral("Функция «%1» будет доступна в следующей версии программы.").arg(QString(caption).remove(QLatin1Char('&')));
}

void MainWindow::guarded(int module, const std::function<void()>& command)
{
    // A module of 0 or below skips the access check; a refused check returns without running the
    // command. Only lv::platform::Error is caught and shown; any other exception propagates.
    if (module > 0 && !m_access.checkModule(module)) return;
    try {
        command();
    } catch (const lv::platform::Error& e) {
        m_prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void MainWindow::journal(const QString& text)
{
    // Each journal record is tagged with the point code read by the last showPoint.
    store::writeJournal(m_startup.dataModule().view(DmView::Gurnal), text, m_pointCode);
}

// ------------------------------------------------------------------ commands

void MainWindow::setCommand(const QString& handler, std::function<void()> run)
{
    // QHash::insert replaces any command already bound to the handler, including one from
    // registerOwnCommands, and marks the handler as attached.
    m_commands.insert(handler, std::move(run));
    m_attached.insert(handler, true);
}

bool MainWindow::hasCommand(const QString& handler) const
{
    return m_commands.contains(handler);
}

void MainWindow::showNote(const QString& text)
{
    // The message stays in the status bar for 15 seconds unless another replaces it.
    statusBar()->showMessage(text, 15000);
}

void MainWindow::runCommand(const QString& handler)
{
    // A handler that is also in the catalogue goes through runDef with its module checks; any
    // other handler runs straight from m_commands with no access check, and a missing or empty one
    // does nothing.
    const QByteArray id = handler.toUtf8();
    if (const sales::CommandDef* def = sales::findCommand(std::string_view(id.constData(), size_t(id.size())))) {
        runDef(*def);
        return;
    }
    guarded(0, [&] {
        if (auto it = m_commands.find(handler); it != m_commands.end() && *it) (*it)();
    });
}

void MainWindow::runDef(const sales::CommandDef& def)
{
    // The caption is the last separator-delimited segment of the catalogue path, used only in the
    // not-built message.
    const QString handler = platform::utf8Text(def.handler);
    const QString caption = platform::utf8Text(def.path).section(QLatin1Char(sales::kPathSeparator), -1);
    guarded(def.module, [&] {
        // The second module is checked inside guarded, after the first has passed, so both must
        // allow the command.
        if (def.module2 > 0 && !m_access.checkModule(def.module2)) return;
        auto it = m_commands.find(handler);
        // A catalogue entry with no bound or an empty function tells the user the function is not
        // available yet instead of failing.
        if (it == m_commands.end() || !*it) {
            m_prompt.inform(QStringLiteral("Сообщение"), notBuiltText(caption));
            return;
        }
        // Copying first keeps the function alive if it calls setCommand on its own handler, which
        // would otherwise destroy the stored function while it runs.
        const std::function<void()> run = *it;   // the command may replace itself
        run();
    });
}

QAction* MainWindow::menuAction(const QString& path) const
{
    // Returns nullptr for a path that was never registered; only main-menu entries are registered.
    return m_menuActions.value(path);
}

void MainWindow::registerOwnCommands()
{
    auto own = [this](const char* handler, std::function<void()> run) { m_commands.insert(QString::fromLatin1(handler), std::move(run)); };
    own("ChangeUser", [this] { changeUser(); });
    own("N161Click", [this] { settingsWindow(); });
    own("JournalWindow", [this] { journalWindow(); });
    own("Отчеты|График продаж", [this] {
        showChart();
        m_chart->print();
    });
    own("SwitchDatabase", [this] { switchPoint(); });
    own("N187Click", [this] { m_pages->setCurrentWidget(m_desk); });
    // One command per stock order, "SortStock0" to "SortStock<n-1>"; e.g. "SortStock2" sets sort
    // order 2 on the desk, and does nothing while no desk exists.
    for (int i = 0; i < int(sales::stockOrders().size()); ++i)
        own(QStringLiteral("SortStock%1").arg(i).toLatin1().constData(), [this, i] {
            if (m_desk) m_desk->setSortOrder(i);
        });
    own("N166Click", [] {});        // a menu entry with no operation bound to it
    own("ReturnNothing", [] {});    // "Вернуть" of the line grid's title menu does nothing either
    own("Calendar", [this] { toggleCalendar(); });
    own("StartClock", [this] { resumeClock(); });
    own("About", [this] {
        m_prompt.inform(QStringLiteral("О программе"),
                        QStringLiteral("Лавента - 2007\nТорговый и складской учёт магазина: продажи, остатки, приход, касса."));
    });
    own("AdvertInfo", [this] { advertWindow(); });
    own("InfoText", [this] {
        store::View& info = m_startup.dataModule().view(DmView::INFO);
        // A closed or empty INFO view yields an empty text, and whitespace-only text shows no
        // message at all.
        const QString text = info.isOpen() && !info.isEmpty() ? info.asString(store::keys::InfoBoard::Info) : QString();
        if (!text.trimmed().isEmpty()) m_prompt.inform(QStringLiteral("<ИНФОРМАЦИЯ>"), text);
    });
    own("Exit", [this] { close(); });
    own("AddGoods", [this] {
        // "++" while products are shown or an automatic product add runs, else "+".
        const bool plusPlus = m_rules.windows.desk.plusPlusTag == 1;
        // Going through runCommand keeps the catalogue's access checks for the add button that is
        // chosen.
        runCommand(plusPlus ? QStringLiteral("ButtonAddPraisClick") : QStringLiteral("ButtonAddClick"));
    });
    // Each focus command switches to the desk first, so focus lands on a visible widget.
    own("FocusCodeSearch", [this] { m_pages->setCurrentWidget(m_desk); m_desk->focusCodeSearch(); });
    own("FocusNameSearch", [this] { m_pages->setCurrentWidget(m_desk); m_desk->focusNameSearch(); });
    own("FocusCategories", [this] { m_pages->setCurrentWidget(m_desk); m_desk->focusCategories(); });
    own("ToggleNameFilter", [this] { m_pages->setCurrentWidget(m_desk); m_desk->toggleNameFilter(); });
    own("FocusLinePrice", [this] {
        m_pages->setCurrentWidget(m_desk);
        m_desk->focusLinePrice();
    });
    // Menu entries that press a button of the desk.
    for (const auto& [entry, button] : {std::pair{"N173Click", "Button4Click"}, std::pair{"N164Click", "LabelFilterClick"},
                                        std::pair{"PS1Click", "Button23Click"}})
        own(entry, [this, button] {
            // The desk page is made current before the button's command runs, so its effects are
            // seen on the desk.
            m_pages->setCurrentWidget(m_desk);
            runCommand(QString::fromLatin1(button));
        });
    own("WriteOffMenu", [this] {
        QWidget* list = m_desk->lotGrid();
        // The move menu opens at the top centre of the lot grid.
        popupMenu(sales::CommandPlace::MoveMenu, list->mapToGlobal(QPoint(list->width() / 2, 0)));
    });
    // true restores the saved column layouts of every desk grid from the registry.
    own("ButtonBDClick", [this] { exchangeGridLayouts(true); });
    own("SpeedButton41Click", [this] { m_desk->cycleListLayout(); });
    own("N165Click", [this] {
        m_pages->setCurrentWidget(m_desk);
        m_desk->cycleListLayout();
    });
    own("N1210Click", [this] { m_desk->toggleSetupBox(); });
    // Inserted under its full menu path as the key.
    m_commands.insert(QStringLiteral("Сервис|Калькулятор Windows"), [this] { platform::startCalculator(m_prompt); });
}

void MainWindow::showOnDesk(qint64 invoice, qint64 line)
{
    // The desk is absent during a point switch; the request is dropped then.
    if (!m_desk) return;
    m_pages->setCurrentWidget(m_desk);
    m_desk->showInvoice(invoice, line);
}

void MainWindow::invoiceListChanged()
{
    if (m_desk) m_desk->refreshAll();
}

void MainWindow::buildMenus()
{
    // Sub-menus are cached by their joined path so entries sharing a prefix land in one menu.
    QHash<QString, QMenu*> menus;
    auto menuFor = [&](const QStringList& parts) -> QMenu* {
        QMenu* parent = nullptr;
        QString path;
        for (const QString& part : parts) {
            // For parts {"A","B"} the keys are "A" then "A|B"; each menu is made once, top-level
            // on the menu bar and the rest nested under the previous one.
            path += (path.isEmpty() ? QString() : QStringLiteral("|")) + part;
            QMenu*& m = menus[path];
            if (!m) m = parent ? parent->addMenu(part) : menuBar()->addMenu(part);
            parent = m;
        }
        return parent;
    };
    m_deskMenu = new QMenu(QStringLiteral("PopupMenuFood"), this);
    for (const sales::CommandDef& def : sales::commandCatalogue()) {
        // Only main-menu and desk-menu entries are built here; the other places are built on
        // demand by popupMenu.
        if (def.place != sales::CommandPlace::MainMenu && def.place != sales::CommandPlace::DeskMenu) continue;
        const QString path = platform::utf8Text(def.path);
        QStringList parts = path.split(QLatin1Char(sales::kPathSeparator));
        const QString caption = parts.takeLast();
        QAction* action = nullptr;
        if (def.place == sales::CommandPlace::DeskMenu) {
            action = m_deskMenu->addAction(caption);
            addAction(action);   // the desk's keyboard interface works anywhere in the window
        } else if (parts.isEmpty()) {
            // An entry whose path has a single segment becomes an action directly on the menu bar.
            action = menuBar()->addAction(caption);
        } else {
            action = menuFor(parts)->addAction(caption);
            m_menuActions.insert(path, action);
        }
        // Main-menu entries are found by full path through menuAction; desk-menu entries are not
        // registered.
        if (def.place == sales::CommandPlace::MainMenu) m_menuActions.insert(path, action);
        // The action's object name is the handler string.
        action->setObjectName(platform::utf8Text(def.handler));
        if (!def.shortcut.empty()) {
            action->setShortcut(QKeySequence(platform::utf8Text(def.shortcut)));
            // WindowShortcut lets the key work while focus is on any widget inside this window.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // The lambda keeps the entry's address, so the catalogue it came from must outlive the
        // action.
        const sales::CommandDef* d = &def;
        connect(action, &QAction::triggered, this, [this, d] {
            // A desk-menu command shows the desk before it runs, even when triggered by its
            // shortcut from another page.
            if (d->place == sales::CommandPlace::DeskMenu && m_desk) m_pages->setCurrentWidget(m_desk);
            runDef(*d);
        });
    }
}

void MainWindow::popupMenu(sales::CommandPlace place, const QPoint& at)
{
    // The menu is built afresh on each call, exec blocks until a choice or dismissal, and the menu
    // is destroyed on return.
    QMenu menu(this);
    for (const sales::CommandDef& def : sales::commandCatalogue()) {
        if (def.place != place) continue;
        const sales::CommandDef* d = &def;
        menu.addAction(platform::utf8Text(def.path), this, [this, d] { runDef(*d); });
    }
    menu.exec(at);
}

// ------------------------------------------------------------------ pages

void MainWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_startPage = buildStartPage();
    m_pages->addTab(m_startPage, kTitle);
    // m_desk is null here, so buildDesk inserts the desk at index 1, right after the start page.
    buildDesk();
    // The sales pages tab is added after the desk, so the desk keeps index 1.
    m_salesPages = new QTabWidget(m_pages);
    m_salesPages->setObjectName(QStringLiteral("PageControl2"));
    m_pages->addTab(m_salesPages, QStringLiteral("Рас&ход - Счета - Авто"));
    buildClientTab();
    // The income by category over the window's period, read again each time the page is shown.
    m_chart = new reports::ui::IncomeChartPage(m_rules, m_pages);
    m_pages->addTab(m_chart, QStringLiteral("Гра&фик"));
    // The chart is read again each time its tab becomes current, with the window's period at that
    // moment.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        if (m_pages->currentWidget() == m_chart) showChart();
    });
    for (const char* caption : {"АГЕНТ", "Запрос/Закупка"})
        m_pages->addTab(comingPage(QString::fromUtf8(caption), m_pages), QString::fromUtf8(caption));
    m_pages->setCurrentWidget(m_desk);
    setCentralWidget(m_pages);
    // Nothing of the shop shows behind the login window: the pages appear
    // once someone has logged in (acceptLogin).
    m_pages->setVisible(false);
}

QWidget* MainWindow::buildStartPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    m_picture = new QLabel(page);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setObjectName(QStringLiteral("DBImagePict"));
    m_firmName = new QLabel(page);
    m_firmName->setAlignment(Qt::AlignCenter);
    m_firmName->setObjectName(QStringLiteral("DBTextFirm"));
    m_info = new QLabel(page);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    // The calendar stays hidden until toggleCalendar shows it.
    m_calendar = new QCalendarWidget(page);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setSelectedDate(platform::Clock::today());
    m_calendar->hide();
    // The picture takes the free space; the other rows keep their natural height.
    l->addWidget(m_picture, 1);
    l->addWidget(m_firmName);
    l->addWidget(m_info);
    l->addWidget(m_calendar, 0, Qt::AlignCenter);
    return page;
}

void MainWindow::setInvoices(sales::Invoices* invoices)
{
    // Kept so that a desk rebuilt later, as in switchPoint, receives the same invoices.
    m_invoices = invoices;
    if (m_desk) m_desk->setInvoices(invoices);
}

void MainWindow::buildDesk()
{
    // indexOf returns -1 when m_desk is null, so a first build inserts at 1 and a rebuild at the
    // old desk's index.
    const int at = m_pages->indexOf(m_desk);
    if (m_desk) {
        m_pages->removeTab(at);
        delete m_desk;
    }
    // The desk sends its own button commands back through runCommand, so they get the same lookup
    // and access checks.
    m_desk = new SalesDesk(m_rules, *m_lots, [this](const QString& handler) { runCommand(handler); }, m_pages);
    m_desk->onInvoiceDateFound = [this](const QDate& date) {
        // A date found on the desk moves period 1 to that date, synchronised or not by the
        // CheckBoxSinhroDat setting.
        m_periods.changed(1, date, m_settings.checked(QStringLiteral("CheckBoxSinhroDat")));
    };
    m_pages->insertTab(at < 0 ? 1 : at, m_desk, QStringLiteral("&Магазин"));
    m_desk->setInvoices(m_invoices);
    m_desk->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_desk, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        m_pages->setCurrentWidget(m_desk);
        m_deskMenu->exec(m_desk->mapToGlobal(p));
    });
    // Clicking any column header of the line grid opens the return menu just below the header.
    connect(m_desk->lineGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        QHeaderView* h = m_desk->lineGrid()->horizontalHeader();
        popupMenu(sales::CommandPlace::ReturnMenu, h->mapToGlobal(QPoint(0, h->height())));
    });
    // Moving a column saves all grid layouts, except while layouts are being restored, since the
    // restore itself moves sections.
    for (auto& [name, grid] : m_desk->grids())
        connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
            if (!m_restoringLayouts) exchangeGridLayouts(false);
        });
}

void MainWindow::buildClientTab()
{
    // Deleting a null pointer is a no-op on the first build.
    delete m_clientTab;
    m_clientTab = new ClientTab(m_rules, m_salesPages);
    // The client tab always comes first among the sales pages.
    m_salesPages->insertTab(0, m_clientTab, QStringLiteral("Клиент=>"));
    m_clientTab->showOnDesk = [this](qint64 invoice) {
        m_pages->setCurrentWidget(m_desk);
        m_desk->showInvoice(invoice);
    };
    // Notifies whoever set the hook that a new client tab exists, including after a point switch.
    if (clientTabMade) clientTabMade(*m_clientTab);
}

void MainWindow::toggleCalendar()
{
    m_pages->setCurrentWidget(m_startPage);
    // Hidden → a 200 × 200 box → the whole page → the box again.
    if (!m_calendar->isVisible() || m_calendar->maximumWidth() != 200) {
        // The calendar is shown as the 200 × 200 box.
        m_calendar->setFixedSize(200, 200);
        m_picture->show();
    } else {
        // Lifting both size limits lets the calendar fill the page in place of the picture.
        m_calendar->setMinimumSize(0, 0);
        m_calendar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_picture->hide();
    }
    m_calendar->setSelectedDate(platform::Clock::today());
    m_calendar->show();
}

void MainWindow::advertWindow()
{
    // The dialog is made once and reused; as a child of this window it is deleted with it.
    if (!m_advert) {
        auto* d = new QDialog(this);
        d->setWindowTitle(QStringLiteral("Информация для рекламодателей и клиентов!"));
        auto* l = new QVBoxLayout(d);
        auto* text = new QLabel(QStringLiteral("М Е С Т О  Д Л Я  В А Ш Е Й  Р Е К Л А М Ы !"), d);
        text->setAlignment(Qt::AlignCenter);
        QFont f = text->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        text->setFont(f);
        l->addWidget(text);
        lv::app::fitToScreen(*d, {560, 240});
        m_advert = d;
    }
    m_advert->show();
    m_advert->raise();
}

// ------------------------------------------------------------------ login, point, windows

void MainWindow::acceptLogin(const QString& typedPassword)
{
    // The typed password is kept for the close check in closeEvent.
    m_typedPassword = typedPassword;
    m_loginConfirmed = true;
    // The operator label shows the logged-in name in brackets, e.g. "[Администратор]".
    m_operator->setText(QLatin1Char('[') + m_access.userName() + QLatin1Char(']'));
    m_pages->setVisible(true);
}

bool MainWindow::firstLogin()
{
    LoginWindow login(m_access, m_startup.dataModule().view(DmView::User), this);
    login.exec();
    // The outcome is journalled both for an admitted and a refused login.
    m_access.journalFirstLogin(login.admitted());
    if (!login.admitted()) return false;
    // The password is read from the first line edit found inside the login window; without one an
    // empty string is used.
    const QLineEdit* password = login.findChild<QLineEdit*>();
    acceptLogin(password ? password->text() : QString());
    // After the login: "Открыть режим "ОТЧЕТЫ" для регламента" opens the
    // reports window, then the day opens when the settings say so.
    guarded(0, [this] {
        // Each startup command runs only if something has bound its handler, and any
        // lv::platform::Error is shown by guarded.
        if (m_startup.selection().reportsMode && hasCommand(QStringLiteral("Отчеты|Модуль аналитических отчетов")))
            m_commands.value(QStringLiteral("Отчеты|Модуль аналитических отчетов"))();
        if (m_settings.checked(QStringLiteral("CheckBoxOpenDay")) && hasCommand(QStringLiteral("OpenDayAtStart")))
            m_commands.value(QStringLiteral("OpenDayAtStart"))();
    });
    return true;
}

void MainWindow::changeUser()
{
    // access::changeUser gets a callback that returns the typed password, or nullopt when the
    // login is refused.
    const std::optional<QString> typed = access::changeUser(m_access, [this]() -> std::optional<QString> {
        LoginWindow login(m_access, m_startup.dataModule().view(DmView::User), this);
        login.exec();
        if (!login.admitted()) return std::nullopt;
        const QLineEdit* password = login.findChild<QLineEdit*>();
        return password ? password->text() : QString();
    });
    // Only an admitted change updates the operator label and the kept password.
    if (typed) acceptLogin(*typed);
}

void MainWindow::settingsWindow()
{
    // The current user is remembered before the settings window, which may move the user view.
    const qint64 user = m_access.userCode();
    if (openSettingsWindow) openSettingsWindow();
    // Certificate links are rebuilt from the CheckBoxSertif setting after the settings window
    // closes.
    m_startup.dataModule().relinkCertificates(m_settings.checked(QStringLiteral("CheckBoxSertif")));
    m_access.locateUser(user);   // the users page may have moved the view
}

void MainWindow::showChart()
{
    m_chart->setPeriod(m_periods.start(), m_periods.end());
    m_chart->refresh();
}

void MainWindow::journalWindow()
{
    if (openJournalWindow) openJournalWindow();
}

void MainWindow::showPoint()
{
    m_pointCode = m_startup.pointCode();
    SelectionModel& s = m_startup.selection();
    store::DataModule& dm = m_startup.dataModule();
    QString firm;
    // The firm name comes from REKVIZ when the view is open and has a record; otherwise the
    // heading is empty.
    if (store::View& rekviz = dm.view(DmView::REKVIZ); rekviz.isOpen() && !rekviz.isEmpty())
        firm = rekviz.asString(store::keys::Rekviz::NAME);
    m_firmName->setText(QStringLiteral("<h2>%1</h2>").arg(firm.toHtmlEscaped()));
    QPixmap picture;
    if (store::View& pict = dm.view(DmView::Pict); pict.isOpen() && !pict.isEmpty())
        picture.loadFromData(pict.value(store::keys::Pict::Pick).toByteArray());
    // A stored picture is scaled to fit 640 × 420 with its aspect kept; without one the program
    // name is shown.
    if (!picture.isNull()) m_picture->setPixmap(picture.scaled(640, 420, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else m_picture->setText(QStringLiteral("<h1>Лавента</h1>"));
    m_info->setText(QStringLiteral("Торговая точка: <b>%1</b> (код %2)<br>Каталог: %3")
                        .arg(s.currentName().toHtmlEscaped())
                        .arg(m_pointCode)
                        .arg(m_startup.pointDirectory().toHtmlEscaped()));
}

void MainWindow::switchPoint()
{
    // The desk reads the tables through views of its own: they go before the
    // databases are bound anew and come back with the new point.
    const int at = m_pages->indexOf(m_desk);
    m_pages->removeTab(at);
    delete m_desk;
    m_desk = nullptr;
    // A fresh lot list replaces the old one before the new desk is built on it.
    m_lots = std::make_unique<sales::LotList>(m_rules);
    delete m_clientTab;
    m_clientTab = nullptr;
    // The databases are bound anew only after the desk and client tab that read them are gone.
    m_startup.switchPoint();
    setWindowTitle(kTitle);
    showPoint();
    // With m_desk null, buildDesk puts the new desk back at index 1.
    buildDesk();
    buildClientTab();
    // The new desk gets the settings that onFirstShow applied to the first one.
    m_desk->applySettings();
    m_pages->setCurrentWidget(m_desk);
}

// ------------------------------------------------------------------ desk services

void MainWindow::runHeld(const std::function<void()>& body)
{
    // The clock is paused while the body runs; Resume's destructor runs on normal return and on an
    // exception alike, focusing the search box and restarting the clock only if it was running
    // before.
    const bool clock = clockRunning();
    if (clock) pauseClock();
    struct Resume {
        MainWindow& w;
        bool clock;
        ~Resume()
        {
            w.focusSearchBox();
            if (clock) w.resumeClock();
        }
    } resume{*this, clock};
    body();
}

void MainWindow::focusSearchBox()
{
    // Focus is moved only while the window is visible and a desk exists.
    if (isVisible() && m_desk) m_desk->focusSearchBox();
}

void MainWindow::pauseClock()
{
    m_timer->stop();
}

void MainWindow::resumeClock()
{
    // With CheckBoxTimer1 unchecked the clock stays stopped; when checked, tick runs at once so
    // the display is current without waiting a second.
    if (m_settings.checked(QStringLiteral("CheckBoxTimer1"))) {
        tick();
        m_timer->start();
    }
}

bool MainWindow::clockRunning() const
{
    return m_timer->isActive();
}

void MainWindow::tick()
{
    // The indicator shows RU on green when the input method's locale is Russian, otherwise EN on
    // red.
    const bool russian = QGuiApplication::inputMethod()->locale().language() == QLocale::Russian;
    m_layout->setText(russian ? QStringLiteral("RU") : QStringLiteral("EN"));
    m_layout->setToolTip(russian ? QStringLiteral("Русский язык") : QStringLiteral("Английский язык"));
    m_layout->setStyleSheet(russian ? QStringLiteral("color: white; background: green;") : QStringLiteral("color: white; background: red;"));
    // The desk balance is refreshed on each tick.
    if (m_desk) m_desk->updateBalance();
    const QDateTime now = platform::Clock::now();
    QString point;
    // A failure to read the box name is swallowed and the title is built with an empty point name.
    try {
        point = m_startup.selection().box().asString(store::keys::Box::Name);
    } catch (const lv::platform::Error&) {
    }
    setWindowTitle(sales::clockCaption(point, m_desk ? m_desk->clientName() : QString(), m_startup.selection().flashMode(),
                                       now.time().hour()));
    // The status bar clock shows the formatted current time.
    m_clock->setText(sales::clockText(now));
}

// ------------------------------------------------------------------ state kept between runs

void MainWindow::registryError(const QString& text)
{
    m_prompt.error(QStringLiteral("Ошибка"), text);
}

void MainWindow::exchangeGridLayouts(bool restore)
{
    if (!m_desk) return;
    // The flag stays set while the grids are written or read, so the sectionMoved handlers do not
    // save layouts back during a restore.
    m_restoringLayouts = restore;
    for (auto& [name, grid] : m_desk->grids())
        exchangeGridLayout(*grid, name, m_registry, platform::gridLayoutKey(m_programPath, m_pointCode, kForm, name), restore,
                           [this](const QString& text) { registryError(text); });
    m_restoringLayouts = false;
}

void MainWindow::exchangeControlValues(bool read)
{
    if (!m_desk) return;
    // Control values are kept in the local-machine hive under one key for this form; read selects
    // loading or saving.
    exchangeControls(m_desk->keptControls(), m_registry, platform::Hive::LocalMachine, platform::controlValuesKey(kForm), read,
                     [this](const QString& text) { registryError(text); });
}

// ------------------------------------------------------------------ first show and closing

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs onFirstShow; later shows after hiding do not.
    if (m_shown) return;
    m_shown = true;
    onFirstShow();
}

void MainWindow::onFirstShow()
{
    // A failure in the desk settings or control values is shown, and the remaining steps still
    // run.
    try {
        m_desk->applySettings();
        exchangeControlValues(true);
    } catch (const lv::platform::Error& e) {
        m_prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    // On the first day of each month a reminder about database maintenance is shown.
    if (platform::Clock::today().day() == 1)
        m_prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Рекомендуем провести регламентные работы с БД!"));
    resumeClock();
    exchangeGridLayouts(true);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close that has already passed the checks below is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    const QDateTime now = platform::Clock::now();
    store::View& user = m_startup.dataModule().view(DmView::User);
    bool close = true;
    // closesWithoutQuestion decides from the user view, the typed password and the time whether
    // the confirmation is skipped.
    if (!sales::closesWithoutQuestion(user, m_typedPassword, now)) {
        if (m_prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Закрыть приложение?"))) {
            // The archive and the day's close run when attached to the window.
            if (m_settings.checked(QStringLiteral("CheckBoxArxiv")) && hasCommand(QStringLiteral("ArchiveAtExit")))
                m_commands.value(QStringLiteral("ArchiveAtExit"))();
            if (m_settings.checked(QStringLiteral("CheckBoxCloseDay")) && hasCommand(QStringLiteral("CloseDayAtExit")))
                m_commands.value(QStringLiteral("CloseDayAtExit"))();
            journal(sales::exitJournalText(m_access.userName(), now));
        } else if (m_loginConfirmed) {
            close = false;
        } else {
            journal(sales::exitJournalText(m_access.userName(), now));
        }
    }
    // Settling open edits may refuse, and then the close is cancelled.
    if (!close || !store::settleOpenEdits(m_startup.dataModule(), m_prompt)) {
        event->ignore();
        return;
    }
    // Set before the saves below, so a later close request is accepted at once.
    m_closing = true;
    m_timer->stop();
    exchangeControlValues(false);
    try {
        // Refreshing the invoice views on exit checks that they still read; any failure is
        // reported and the window still closes.
        for (DmView key : {DmView::Naklad, DmView::Rashod, DmView::Naklad_K})
            if (store::View& v = m_startup.dataModule().view(key); v.isOpen()) v.refresh();
    } catch (const lv::platform::Error&) {
        m_prompt.error(QStringLiteral("Ошибка"), QStringLiteral("Накладные повреждены!!! Вызовите специалиста!"));
    }
    event->accept();
}

} // namespace lv::app
