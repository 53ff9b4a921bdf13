#pragma once
// The sales desk's commands — invoices, totals, selling from lots and
// returning lines, the invoice filter — attached to the window that hosts
// them, with the services they run and the questions those ask.

#include "sales/InvoiceFilterBuilder.h"
#include "sales/Invoices.h"
#include "sales/ui/DeskQuestions.h"

#include <functional>

namespace lv::sales {
class LotList;
}

namespace lv::app {

class CommandHost;

class SalesCommands {
public:
    // `lots` gives the host's lot list, which it makes anew when the
    // trading point changes.
    SalesCommands(CommandHost& host, store::rules::RuleContext& rules, access::Access& access, platform::Prompt& prompt,
                  std::function<sales::LotList&()> lots);

    sales::Invoices& invoices() { return m_invoices; }
    DeskQuestions& questions() { return m_questions; }

    // What the window that shows the desk does for these commands; unset,
    // nothing. A search's invoice and line become the desk's current ones;
    // a change of the invoice list's switches has the desk read it again.
    std::function<void(qint64 invoice, qint64 line)> showOnDesk;
    std::function<void()> invoiceListChanged;

private:
    void attachInvoiceCommands();
    void attachStockCommands();
    // "Поиск по стикеру", "Поиск по sn(артикулу)", "Просмотр событий".
    void attachSoldItemCommands();
    void showSoldLine(qint64 invoice, qint64 line);
    void listChanged();
    // What the desk stands on (0 when nothing): the codes it passes to an operation.
    qint64 currentInvoice();
    qint64 currentLine();
    void showLine(qint64 line);

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    std::function<sales::LotList&()> m_lots;
    DeskQuestions m_questions;
    sales::Invoices m_invoices;
    sales::InvoiceFilterBuilder m_filterBuilder;
};

} // namespace lv::app
