/*
 * Binds the cash-desk commands to the host by name and runs each as a modal window or report over
 * the shared rule context. The desk's sales payments take the invoice current in the Naklad view,
 * and the client tab gets the same payment actions through attachClientTab. One questions object,
 * built here around the supervisor check, is passed to every payment and cash operation, and the
 * banknote window is kept between uses.
 */
#include "money/ui/MoneyCommands.h"
#include "clients/ui/ClientTab.h"
#include "platform/Clock.h"

#include "access/Access.h"
#include "datamodule/rules/RuleContext.h"
#include "datamodule/DataModule.h"
#include "money/CashLists.h"
#include "money/MoneyRights.h"
#include "money/Payments.h"
#include "money/ui/AdvanceWindow.h"
#include "money/ui/BanknoteWindow.h"
#include "money/CashOrders.h"
#include "money/ui/CashWindow.h"
#include "money/ui/PaymentWindows.h"
#include "report/ui/PreviewWindow.h"
#include "store/View.h"
#include "widgets/Choosers.h"
#include "widgets/CommandHost.h"

using lv::store::DmView;

namespace lv::app {

namespace {

// Gives the record id of the invoice current in the Naklad view, or 0 when that view is closed or
// has no rows; newPayment and paymentList then do nothing.
qint64 deskInvoice(store::rules::RuleContext& rules)
{
    store::View& n = rules.dm.view(DmView::Naklad);
    return n.isOpen() && !n.isEmpty() ? n.recordId() : 0;
}

} // namespace

// The supervisor check captures `access` by reference, so `access` must outlive this object.
MoneyCommands::MoneyCommands(CommandHost& host, store::rules::RuleContext& rules, access::Access& access)
    : m_host(host), m_rules(rules), m_questions(rules, [&access] { return access.askSupervisor(); }, host.commandWindow())
{
    m_host.setCommand(QStringLiteral("Button22Click"), [this] { newPayment(deskInvoice(m_rules)); });
    m_host.setCommand(QStringLiteral("Button24Click"), [this] { paymentList(deskInvoice(m_rules)); });
    m_host.setCommand(QStringLiteral("N149Click"), [this] {
        if (!money::admitCashDesk(m_rules)) return;
        // The day's cash payments taken at the desks are in the cash book before it is shown.
        money::CashOrders(m_rules, m_questions).carryTodaysCashPayments();
        CashWindow window(m_rules, m_questions, m_host.commandWindow());
        // While the cash window runs, the questions are parented to it. They go back to the
        // command window before the window, a local, is destroyed at the end of this lambda.
        m_questions.setParent(&window);
        window.exec();
        m_questions.setParent(m_host.commandWindow());
    });
    // "Ордера (прочее)": the persons' orders of a period asked in the calendar (a cancelled choice is today).
    m_host.setCommand(QStringLiteral("Отчеты|Стандартные|Кассовый|Ордера (прочее)"), [this] {
        if (!money::admitOrdersList(m_rules)) return;
        const QDate from = chooseDate(platform::Clock::today(), m_host.commandWindow(), QStringLiteral("Начало периода")).value_or(platform::Clock::today());
        const QDate to = chooseDate(platform::Clock::today(), m_host.commandWindow(), QStringLiteral("Конец периода")).value_or(platform::Clock::today());
        print::PreparedForm form = money::cashList(m_rules, money::CashList::ByPerson, from, to);
        report::PreviewWindow::showModal(form.reports, m_host.commandWindow());
    });
    m_host.setCommand(QStringLiteral("Сервис|Купюры"), [this] {
        if (!money::admitBanknoteCount(m_rules)) return;
        banknotes().exec();
    });
}

void MoneyCommands::newPayment(qint64 invoice)
{
    if (!invoice) return;
    // A zero code from add means no payment was made, and no window opens.
    if (const qint64 payment = money::Payments(m_rules, money::PaymentSide::Sales, m_questions).add(invoice)) {
        PaymentWindow window(PaymentWindowSetup{m_rules, money::PaymentSide::Sales, m_questions}, payment, m_host.commandWindow());
        window.exec();
    }
}

void MoneyCommands::paymentList(qint64 invoice)
{
    if (!invoice) return;
    const std::optional<QList<qint64>> listed = money::Payments(m_rules, money::PaymentSide::Sales, m_questions).listOf(invoice);
    // When no list comes back the command returns silently; only an empty list is reported to the
    // user.
    if (!listed) return;
    if (listed->isEmpty()) {
        m_rules.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("По накладной нет оплат."));
        return;
    }
    PaymentListWindow window(PaymentWindowSetup{m_rules, money::PaymentSide::Sales, m_questions}, invoice, m_host.commandWindow());
    window.exec();
}

void MoneyCommands::attachClientTab(ClientTab& tab)
{
    // Each handler captures this object, and each mark-paid call builds its own Payments for the
    // sales side.
    tab.newPayment = [this](qint64 invoice) { newPayment(invoice); };
    tab.paymentList = [this](qint64 invoice) { paymentList(invoice); };
    tab.markPaid = [this](const std::vector<qint64>& invoices) {
        money::Payments(m_rules, money::PaymentSide::Sales, m_questions).markPaidInCash(invoices);
    };
}

// Defined here, where BanknoteWindow is a complete type, as the unique_ptr's deleter requires.
MoneyCommands::~MoneyCommands() = default;

money::BanknoteWindow& MoneyCommands::banknotes()
{
    if (!m_banknotes) m_banknotes = std::make_unique<money::BanknoteWindow>(m_host.commandWindow());
    return *m_banknotes;
}

} // namespace lv::app
