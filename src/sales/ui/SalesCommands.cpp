/*
 * Binds the sales desk's command names to handlers on the host window. Each handler reads the
 * current invoice or line code from the Naklad or Rashod view, stores the desk's open edits where
 * the operation reads stored rows, and calls the invoice, write-off, return or sold-item service
 * with the shared rule context and question answerer. The constructor registers that answerer with
 * the rules before attaching any command. Stock commands run inside the host's runHeld and build a
 * fresh WriteOff or Returns from the current lot list on each call. The showOnDesk and
 * invoiceListChanged callbacks are skipped while unset.
 */
#include "sales/ui/SalesCommands.h"
#include "sales/InvoiceDiscounts.h"
#include "sales/ui/DiscountWindow.h"
#include "sales/ui/InvoiceNoteWindow.h"
#include "sales/ui/EventAdminWindow.h"
#include "sales/ui/ServiceWindow.h"
#include "sales/SerialEvents.h"
#include "sales/SoldItems.h"
#include "report/ui/PreviewWindow.h"

#include "datamodule/rules/RuleContext.h"
#include "sales/DeskHelpers.h"
#include "sales/InvoiceTotals.h"
#include "sales/LotList.h"
#include "sales/Returns.h"
#include "sales/WriteOff.h"
#include "sales/ui/DeskEdits.h"
#include "sales/ui/FilterBuilderDialog.h"
#include "store/StoredRow.h"
#include "store/View.h"
#include "widgets/CommandHost.h"
#include "platform/Error.h"

#include <QProgressDialog>

using lv::store::DmView;

namespace lv::app {

// m_questions is declared before m_invoices, so it is built first and m_invoices can take it. The
// three attach calls only register handlers; nothing runs until the host fires a command.
SalesCommands::SalesCommands(CommandHost& host, store::rules::RuleContext& rules, access::Access& access,
                             platform::Prompt& prompt, std::function<sales::LotList&()> lots)
    : m_host(host), m_rules(rules), m_lots(std::move(lots)), m_questions(rules, access, prompt, host.commandWindow()),
      m_invoices(rules, m_questions), m_filterBuilder(rules)
{
    // The desk answers what its operations, and the rules they set off, ask.
    m_rules.setQuestions(m_questions);
    attachInvoiceCommands();
    attachStockCommands();
    attachSoldItemCommands();
}

// Gives 0 when the Naklad view is closed or has no record id. Every invoice handler passes that 0
// on, or returns early on it.
qint64 SalesCommands::currentInvoice()
{
    store::View& n = m_rules.dm.view(DmView::Naklad);
    return n.isOpen() && n.recordId() != 0 ? n.asInt(QStringLiteral("Kod")) : 0;
}

// Gives 0 when the Rashod view is closed or empty, and returns the line's Kod otherwise.
qint64 SalesCommands::currentLine()
{
    store::View& lines = m_rules.dm.view(DmView::Rashod);
    return lines.isOpen() && !lines.isEmpty() ? lines.asInt(QStringLiteral("Kod")) : 0;
}

// The line just made becomes the current line of the desk.
void SalesCommands::showLine(qint64 line)
{
    store::View& lines = m_rules.dm.view(DmView::Rashod);
    // A zero code, meaning no line was made, leaves the lines' cursor where it was.
    if (line != 0 && lines.isOpen()) lines.locate(QStringLiteral("Kod"), line);
}

void SalesCommands::attachInvoiceCommands()
{
    CommandHost& h = m_host;
    h.setCommand(QStringLiteral("ButAddClick"), [this] { m_invoices.add(); });
    h.setCommand(QStringLiteral("ButDelClick"), [this] { m_invoices.remove(currentInvoice()); });
    h.setCommand(QStringLiteral("Button1Click"), [this] { m_invoices.changeDate(currentInvoice()); });
    h.setCommand(QStringLiteral("Button2Click"), [this] { m_invoices.changeClient(currentInvoice()); });
    h.setCommand(QStringLiteral("Button11Click"), [this] { m_invoices.chooseShippingDate(currentInvoice()); });
    // Tax switch: reads the stored SumSkid before and after a Switch recalculation and shows a
    // note built from both sums and the Oplata flag. due() builds a new StoredRow on each call, so
    // the second read sees what the recalculation stored. When the recalculation fails, no note is
    // shown.
    h.setCommand(QStringLiteral("Button26Click"), [this] {
        const qint64 kod = currentInvoice();
        if (kod == 0) return;
        auto due = [&] { return store::StoredRow(m_rules.dm.store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"), kod); };
        const double before = due().asDouble(QStringLiteral("SumSkid"));
        postDeskEdits(m_rules.dm);
        if (!sales::recalculateInvoice(m_rules, kod, sales::Recalc::Switch)) return;
        const store::StoredRow after = due();
        m_host.showNote(sales::taxSwitchNote(after.asBool(QStringLiteral("Oplata")), before, after.asDouble(QStringLiteral("SumSkid"))));
    });
    h.setCommand(QStringLiteral("N247Click"), [this] {
        // Open edits are stored first, so the VAT removal works on what the desk shows.
        postDeskEdits(m_rules.dm);
        if (const qint64 kod = currentInvoice()) sales::removeVat(m_rules, kod);
    });
    h.setCommand(QStringLiteral("SpeedButton1Click"), [this] {
        postDeskEdits(m_rules.dm, DeskLine::Leave);   // the line's typed price is the re-pricing's own
        sales::repriceEditedLine(m_rules, m_rules.dm.view(DmView::Rashod));
    });
    h.setCommand(QStringLiteral("N183Click"), [this] {
        const qint64 kod = currentInvoice();
        // The discount window opens only for an existing invoice whose prices mayChangePrices
        // allows to change.
        if (!kod || !sales::mayChangePrices(m_rules, kod)) return;
        DiscountWindow window(m_rules, kod, m_host.commandWindow());
        window.exec();
    });
    h.setCommand(QStringLiteral("Button23Click"), [this] {
        const qint64 kod = currentInvoice();
        if (!kod || !sales::mayOpenNote(m_rules, kod)) return;
        InvoiceNoteWindow window(m_rules, m_invoices, kod, m_host.commandWindow());
        window.exec();
    });
    h.setCommand(QStringLiteral("Сервис|Управление Базой Данных|Пересчет расхода"), [this] {
        store::View& listed = m_rules.dm.view(DmView::Naklad);
        // Module 231 gates the bulk recalculation. Only the invoices the list currently shows
        // (shownIds) are recalculated, and the progress bar has one step per code.
        if (!m_rules.checkModule(231) || !listed.isOpen()) return;
        const std::vector<qint64> codes = listed.shownIds();
        QProgressDialog progress(QStringLiteral("Пересчет расхода..."), QString(), 0, int(codes.size()), m_host.commandWindow());
        progress.setWindowModality(Qt::WindowModal);
        // The dialog appears only when the run lasts longer than 300 ms, so short runs show no
        // window.
        progress.setMinimumDuration(300);
        try {
            // The callback's first argument is the count done so far. A platform::Error thrown
            // mid-run ends the run and is reported; the "done" note is then not shown.
            const int done = sales::recalculateAllInvoices(m_rules, codes, [&](int number, int) { progress.setValue(number); });
            m_host.showNote(QStringLiteral("Пересчитано накладных: %1").arg(done));
        } catch (const platform::Error& e) {
            m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        }
    });
    h.setCommand(QStringLiteral("Button25Click"), [this] { m_invoices.toggleStatus(currentInvoice()); });
    // "&№/[...]": the window "Сервис" with the counters, the list's switches
    // and fresh numbers of the current invoice from its counters.
    h.setCommand(QStringLiteral("Button4Click"), [this] {
        // listChanged runs both while the window is open (through window.listChanged) and once
        // more after it closes, so the desk list reflects any change made in it.
        if (!m_invoices.mayChangeNumbers()) return;
        ServiceWindow window(m_rules, m_invoices, [this] { return currentInvoice(); }, m_host.commandWindow());
        window.listChanged = [this] { listChanged(); };
        window.exec();
        listChanged();
    });
    h.setCommand(QStringLiteral("LabelFilterClick"), [this] {
        if (!m_filterBuilder.toggleBox()) return;   // refused, or the box was closed
        FilterBuilderDialog dialog(m_filterBuilder, m_host.commandWindow());
        dialog.exec();
        // If the dialog closes with the box still open, a second toggle closes it, so the box is
        // always closed when this handler returns.
        if (m_filterBuilder.boxOpen()) m_filterBuilder.toggleBox();
        listChanged();   // the desk's list shows what the expression lets through
    });
}

void SalesCommands::listChanged()
{
    if (invoiceListChanged) invoiceListChanged();
}

void SalesCommands::showSoldLine(qint64 invoice, qint64 line)
{
    if (showOnDesk) showOnDesk(invoice, line);
}

void SalesCommands::attachSoldItemCommands()
{
    CommandHost& h = m_host;
    h.setCommand(QStringLiteral("N162Click"), [this] {
        // A sticker search that finds nothing leaves the desk as it is.
        if (const std::optional<sales::SoldLine> found = sales::SoldItemSearch(m_rules, m_questions).bySticker())
            showSoldLine(found->invoice, found->line);
    });
    h.setCommand(QStringLiteral("sn1Click"), [this] {
        sales::SoldItemSearch search(m_rules, m_questions);
        const std::optional<sales::SoldItemSearch::SerialFound> found = search.bySerial();
        if (!found) return;
        // A serial may be found without a sold line. The desk moves only when a line exists, but
        // the history is still looked up from the serial.
        if (found->line) showSoldLine(found->line->invoice, found->line->line);
        if (std::optional<print::PreparedForm> history = search.history(found->serial))
            report::PreviewWindow::showModal(history->reports, m_host.commandWindow());
    });
    h.setCommand(QStringLiteral("N160Click"), [this] {
        if (!sales::mayBrowseEvents(m_rules)) return;
        EventAdminWindow window(m_rules, m_host.commandWindow());
        window.exec();
    });
}

// writeOff stores the open edits and builds a new WriteOff each time it is called. Each command
// below calls it exactly once, so each sale reads the freshly stored rows and the current lot
// list.
void SalesCommands::attachStockCommands()
{
    // Selling from lots and returning lines. The services are made for each
    // command, as the host makes its lot list anew when the point changes.
    // The desk's open edits are stored first: the sale reads what is stored.
    auto writeOff = [this] {
        postDeskEdits(m_rules.dm);
        return std::make_unique<sales::WriteOff>(m_rules, m_lots(), m_questions);
    };
    CommandHost& h = m_host;
    // "+" while the product list is shown spreads a product over its lots, as "++".
    h.setCommand(QStringLiteral("ButtonAddClick"), [this, writeOff] {
        // In Products mode "+" spreads the product over lots, the same as "++". In lot mode the
        // line made from the lot becomes the current line.
        m_host.runHeld([&] {
            if (m_lots().mode() == sales::StockMode::Products)
                writeOff()->addProduct(currentInvoice());
            else
                showLine(writeOff()->addLot(currentInvoice()));
        });
    });
    h.setCommand(QStringLiteral("ButtonAddPraisClick"), [this, writeOff] { m_host.runHeld([&] { writeOff()->addProduct(currentInvoice()); }); });
    // A whole-lot write-off also shows the new line. The "++" and all-lots commands leave the
    // lines' cursor unchanged.
    h.setCommand(QStringLiteral("DBTextKolClick"), [this, writeOff] { m_host.runHeld([&] { showLine(writeOff()->addWholeLot(currentInvoice())); }); });
    h.setCommand(QStringLiteral("N9Click"), [this, writeOff] { m_host.runHeld([&] { writeOff()->addAllLots(currentInvoice()); }); });
    // Returns are built per call from the current lot list, like the write-off, and the open edits
    // are stored before the line's code is passed.
    h.setCommand(QStringLiteral("ButtonDelClick"), [this] {
        m_host.runHeld([&] {
            postDeskEdits(m_rules.dm);
            sales::Returns(m_rules, m_lots()).returnDeskLine(currentLine());
        });
    });
    h.setCommand(QStringLiteral("N11Click"), [this] {
        m_host.runHeld([&] {
            postDeskEdits(m_rules.dm);
            sales::Returns(m_rules, m_lots()).returnAll(currentInvoice());
        });
    });
}

} // namespace lv::app
