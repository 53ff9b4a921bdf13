/*
 * Creates the program's groups of menu commands over one Composition and CommandHost. It then
 * wires the groups together through the callback members they expose: client choosers, reference
 * books, the goods catalogue, printing and reports. Most callbacks capture this and read the
 * member pointers when they are called, not when they are created. This is how receipts can refer
 * to m_reports, which is built later. Options may supply the maintenance and receipt question
 * objects; when they are null, dialog-based ones are created and owned here.
 */
#include "app/ui/ProgramCommands.h"

#include "app/startup/Composition.h"
#include "clients/ui/ClientCommands.h"
#include "clients/ui/ClientTab.h"
#include "print/ClientCards.h"
#include "report/ui/PreviewWindow.h"
#include "firm/ui/FirmCommands.h"
#include "maintenance/ui/DbUtilWindow.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "maintenance/ui/MaintenanceDialogs.h"
#include "money/ui/MoneyCommands.h"
#include "print/ui/DocumentPrintCommands.h"
#include "print/ui/PrintCommands.h"
#include "receipts/ui/ReceiptCommands.h"
#include "receipts/ui/ReceiptDialogs.h"
#include "receipts/ui/ReceiptWindow.h"
#include "reports/ui/ReportCommands.h"
#include "config/Settings.h"
#include "sales/DeskHelpers.h"
#include "sales/ui/SalesCommands.h"
#include "stock/ui/CatalogueCommands.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "widgets/CommandHost.h"

namespace lv::app {

ProgramCommands::ProgramCommands(Composition& parts, CommandHost& host, Options options)
{
    // Q_ASSERT_X checks this only in debug builds; access() below relies on it.
    Q_ASSERT_X(parts.hasAccess(), "ProgramCommands", "a trading point has not opened yet");
    store::rules::RuleContext& rules = parts.rules();
    access::Access& access = parts.access();
    platform::Prompt& prompt = parts.prompt();

    m_sales = std::make_unique<SalesCommands>(host, rules, access, prompt, std::move(options.lots));
    m_referenceBooks = std::make_unique<ReferenceBookCommands>(host, rules);
    m_clients = std::make_unique<ClientCommands>(host, rules);
    // Opens the ownership-type reference book by its menu path, with the given caption.
    m_clients->editTypes = [this] { m_referenceBooks->open("Сервис|Справочники|Тип собственности (ЗАО,ЧП...)", QStringLiteral("Вид фирмы:")); };
    // Makes a chooser that calls m_clients->choose with a fixed filterOff flag. Sales and firm get
    // true; money, receipts and reports get false.
    auto chooseClient = [this](bool filterOff) {
        return [this, filterOff](qint64 current, QWidget* parent) { return m_clients->choose(current, parent, filterOff); };
    };
    m_sales->questions().clientDirectory = chooseClient(true);
    // parts and host are captured by reference, so they must outlive these commands.
    m_clients->printCards = [&parts, &host](qint64 client) {
        print::PreparedForm form = print::clientCards(parts.store(), client);
        report::PreviewWindow::showModal(form.reports, host.commandWindow());
    };
    // The picture folder is the local mapping of the fixed path, computed once here at
    // construction.
    m_firm = std::make_unique<FirmCommands>(
        host, FirmSetup{.rules = rules,
                        .openBook = [this](const char* book, const QString& caption) { m_referenceBooks->open(book, caption); },
                        .pictureFolder = parts.paths().map(QStringLiteral("C:\\Ziviz.db"))});
    m_firm->questions().clientDirectory = chooseClient(true);
    m_printing = std::make_unique<PrintCommands>(host, rules, m_sales->questions());
    m_documentPrinting = std::make_unique<DocumentPrintCommands>(host, rules);
    m_money = std::make_unique<MoneyCommands>(host, rules, access);
    m_money->questions().clientDirectory = chooseClient(false);
    auto chooseCompact = [this](qint64 current, QWidget* parent) { return m_clients->chooseCompact(current, parent); };
    m_money->questions().compactClients = chooseCompact;
    // A caller-supplied object is used without being owned. Only the fallback dialogs live in
    // unique_ptr members, for as long as this object.
    maintenance::MaintenanceQuestions* maintenanceQuestions = options.maintenanceQuestions;
    if (!maintenanceQuestions) {
        m_maintenanceDialogs = std::make_unique<MaintenanceDialogs>(access);
        maintenanceQuestions = m_maintenanceDialogs.get();
    }
    m_maintenance = std::make_unique<MaintenanceCommands>(host, rules, *maintenanceQuestions);
    // m_referenceBooks must already exist, because the catalogue receives it by reference.
    m_catalogue = std::make_unique<CatalogueCommands>(host, rules, *m_referenceBooks, &parts.registry(), parts.programPath());
    m_sales->questions().goodsCatalogue = [this](QWidget* parent) { return m_catalogue->choose(parent); };
    m_catalogue->printMovements = [this](qint64 goods, int movement) { m_documentPrinting->goodsMovementsOf(movement, goods); };
    receipts::ReceiptQuestions* receiptQuestions = options.receiptQuestions;
    if (!receiptQuestions) {
        m_receiptDialogs = std::make_unique<ReceiptDialogs>(rules, access);
        m_receiptDialogs->goodsCatalogue = [this](QWidget* parent) { return m_catalogue->choose(parent); };
        m_receiptDialogs->clientDirectory = chooseClient(false);
        m_receiptDialogs->compactClients = chooseCompact;
        receiptQuestions = m_receiptDialogs.get();
    }
    // The receipt commands share the reference books, the client choosers and the document
    // printing set up above.
    m_receipts = std::make_unique<ReceiptCommands>(
        host, ReceiptSetup{.rules = rules,
                           .paths = parts.paths(),
                           .questions = *receiptQuestions,
                           .openBook = [this](const char* book, const QString& caption) { m_referenceBooks->open(book, caption); },
                           .registry = &parts.registry(),
                           .programPath = parts.programPath(),
                           .changePassword = [&access] { return access.changeSupervisor(); },
                           .clientDirectory = chooseClient(false),
                           .compactClients = chooseCompact,
                           .printList = [this](int list) { m_documentPrinting->receiptList(list); },
                           .printJournal = [this] { m_documentPrinting->receiptJournal(); },
                           // The window's period becomes the main window's, then the statement.
                           .clientTurnover = [this, &parts](qint64 client, const QDate& from, const QDate& to) {
                               // m_reports is created after this lambda, so the lambda must not
                               // run during construction. A null periods pointer skips the
                               // pickers, and CheckBoxSinhroDat is read each time the lambda runs.
                               if (sales::PeriodPickers* p = m_reports->periods) {
                                   const bool sync = parts.settings().checked(QStringLiteral("CheckBoxSinhroDat"));
                                   p->changed(1, from, sync);
                                   p->changed(2, to, sync);
                               }
                               m_reports->clientStatement(client, from, to);
                           }});
    // Created last, which is safe because earlier lambdas reach m_reports only when called.
    m_reports = std::make_unique<reports::ui::ReportCommands>(host, rules);
    m_reports->chooseClient = chooseClient(false);
    m_reports->paths = &parts.paths();
    // "Создание БД" is "Работа с БД" of the selection window: the same password, the same utility.
    host.setCommand(QStringLiteral("Сервис|Управление Базой Данных|Создание БД"), [&parts, &host] {
        // The command does nothing when the administrator password is refused.
        if (!parts.startup().selection().askAdminPassword()) return;
        maintenance::openTableUtility(parts.store(), parts.paths(), parts.prompt(), host.commandWindow());
    });
}

// Defined here, where the owned command types are complete.
ProgramCommands::~ProgramCommands() = default;

// The tab's callbacks capture this and the tab itself, so both must outlive each other's use.
void ProgramCommands::attachClientTab(ClientTab& tab)
{
    tab.openDirectory = [this, &tab] { m_clients->openDirectory(&tab); };
    m_money->attachClientTab(tab);
    tab.clientTurnover = [this](qint64 client, const QDate& from, const QDate& to) { m_reports->clientStatement(client, from, to); };
}

sales::Invoices& ProgramCommands::invoices()
{
    // The invoices belong to the sales commands and live as long as they do.
    return m_sales->invoices();
}

} // namespace lv::app
