#pragma once
// Every subsystem's commands, attached to one command host: the program's
// main window, or a bare host in tests. A subsystem that brings commands is
// added here once, and the program and every test that attaches the
// program's commands get it. The parts they work on come from the program's
// composition (app/startup/Composition.h), after a trading point has opened.

#include <functional>
#include <memory>

namespace lv::maintenance {
class MaintenanceQuestions;
}
namespace lv::receipts {
class ReceiptQuestions;
}
namespace lv::sales {
class Invoices;
class LotList;
}

namespace lv::reports::ui {
class ReportCommands;
}

namespace lv::app {

class CatalogueCommands;
class ClientCommands;
class ClientTab;
class CommandHost;
class Composition;
class DocumentPrintCommands;
class FirmCommands;
class MaintenanceCommands;
class MaintenanceDialogs;
class MoneyCommands;
class PrintCommands;
class ReceiptCommands;
class ReceiptDialogs;
class ReferenceBookCommands;
class SalesCommands;

class ProgramCommands {
public:
    struct Options {
        // The lot list the desk's operations stand on (the main window's).
        std::function<sales::LotList&()> lots;
        // Who answers the receipts' and the maintenance's questions; the
        // program's own dialogs when none is given.
        receipts::ReceiptQuestions* receiptQuestions = nullptr;
        maintenance::MaintenanceQuestions* maintenanceQuestions = nullptr;
    };

    ProgramCommands(Composition& parts, CommandHost& host, Options options);
    ~ProgramCommands();
    ProgramCommands(const ProgramCommands&) = delete;
    ProgramCommands& operator=(const ProgramCommands&) = delete;

    // The invoice operations the desk's own controls call.
    sales::Invoices& invoices();
    SalesCommands& sales() { return *m_sales; }
    reports::ui::ReportCommands& reports() { return *m_reports; }
    ReferenceBookCommands& referenceBooks() { return *m_referenceBooks; }
    CatalogueCommands& catalogue() { return *m_catalogue; }
    ClientCommands& clients() { return *m_clients; }
    // The client tab's buttons: the directory, payments and cash marks.
    void attachClientTab(ClientTab& tab);

private:
    // In the order they are attached; a later one may use an earlier one.
    std::unique_ptr<SalesCommands> m_sales;
    std::unique_ptr<ReferenceBookCommands> m_referenceBooks;
    std::unique_ptr<ClientCommands> m_clients;
    std::unique_ptr<FirmCommands> m_firm;
    std::unique_ptr<PrintCommands> m_printing;
    std::unique_ptr<DocumentPrintCommands> m_documentPrinting;
    std::unique_ptr<MoneyCommands> m_money;
    std::unique_ptr<MaintenanceDialogs> m_maintenanceDialogs;
    std::unique_ptr<MaintenanceCommands> m_maintenance;
    std::unique_ptr<CatalogueCommands> m_catalogue;
    std::unique_ptr<ReceiptDialogs> m_receiptDialogs;
    std::unique_ptr<ReceiptCommands> m_receipts;
    std::unique_ptr<reports::ui::ReportCommands> m_reports;
};

} // namespace lv::app
