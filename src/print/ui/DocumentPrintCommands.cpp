/*
 * Wires the document menu's print entries to handlers that check the rule for the form, ask what
 * it needs (the receipt document, a warehouse code, a goods code, a period), prepare the form and
 * show it in a modal preview. A platform::Error raised while preparing is shown in an error prompt
 * and nothing is previewed. Both period prompts go through askDate, the one step that can be
 * replaced.
 */
#include "print/ui/DocumentPrintCommands.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "print/PeriodForms.h"
#include "print/ReceiptForms.h"
#include "report/ui/PreviewWindow.h"
#include "store/View.h"
#include "widgets/Choosers.h"
#include "widgets/CommandHost.h"
#include "platform/Prompt.h"

using lv::store::DmView;

namespace lv::app {

namespace {


// The receipt lists by their menu entries.
struct ReceiptEntry {
    const char* handler;
    print::ReceiptList kind;
};
// The constructor binds each handler name here, and the handler passes its kind to receiptList as
// an int.
constexpr ReceiptEntry kReceiptEntries[] = {
    {"N131Click", print::ReceiptList::ControlList}, {"N132Click", print::ReceiptList::BySale},
    {"N133Click", print::ReceiptList::AllPoints},   {"N134Click", print::ReceiptList::OnePoint},
    {"N135Click", print::ReceiptList::Sales},
};

} // namespace

DocumentPrintCommands::DocumentPrintCommands(CommandHost& host, store::rules::RuleContext& rules) : m_host(host), m_rules(rules)
{
    // By default the calendar opens on today's date over the command window.
    askDate = [this](const QString& title) { return chooseDate(platform::Clock::today(), m_host.commandWindow(), title); };
    for (const ReceiptEntry& e : kReceiptEntries)
        m_host.setCommand(QLatin1String(e.handler), [this, &e] { receiptList(int(e.kind)); });
    m_host.setCommand(QStringLiteral("N148Click"), [this] { receiptJournal(); });
    m_host.setCommand(QStringLiteral("N137Click"), [this] { goodsMovements(int(print::Movement::Received)); });
    m_host.setCommand(QStringLiteral("N138Click"), [this] { goodsMovements(int(print::Movement::Sold)); });
    m_host.setCommand(QStringLiteral("N243Click"), [this] { documentRegister(); });
}

void DocumentPrintCommands::receiptJournal()
{
    try {
        if (std::optional<print::PreparedForm> form = print::receiptJournal(m_rules))
            report::PreviewWindow::showModal(form->reports, m_host.commandWindow());
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void DocumentPrintCommands::receiptList(int kind)
{
    // The rule check comes first, then the current receipt document: if the Dok view is not open
    // or is empty, the user is told where to pick one.
    if (!print::admitReceiptList(m_rules, print::ReceiptList(kind))) return;
    store::View& dok = m_rules.dm.view(DmView::Dok);
    if (!dok.isOpen() || dok.isEmpty()) {
        m_rules.prompt.inform(platform::kMessageCaption, QStringLiteral("Нет приходного документа: выберите его в окне «Приход товара»."));
        return;
    }
    int point = 0;
    if (print::ReceiptList(kind) == print::ReceiptList::OnePoint) {
        // Only the one-point list needs a warehouse code, offered as 1; cancelling prints nothing.
        const std::optional<QString> answer =
            m_rules.prompt.askText(QStringLiteral("Контроль"), QStringLiteral("Код склада"), QStringLiteral("1"));
        if (!answer) return;
        bool ok = false;
        point = answer->trimmed().toInt(&ok);
        if (!ok) point = 0;   // refused below with the form's own message
    }
    try {
        std::optional<print::PreparedForm> form = print::receiptList(m_rules, dok.asInt(QStringLiteral("Kod")), print::ReceiptList(kind), point);
        if (form) report::PreviewWindow::showModal(form->reports, m_host.commandWindow());
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

// Two calendars are shown in turn, and cancelling either one stops. A one-day period with equal
// dates passes; a reversed one is warned about and refused.
std::optional<std::pair<QDate, QDate>> DocumentPrintCommands::askPeriod()
{
    const std::optional<QDate> from = askDate(QStringLiteral("Начало периода"));
    if (!from) return std::nullopt;
    const std::optional<QDate> to = askDate(QStringLiteral("Конец периода"));
    if (!to) return std::nullopt;
    if (*to < *from) {
        m_rules.prompt.warn(platform::kMessageCaption, QStringLiteral("Конец периода раньше его начала."));
        return std::nullopt;
    }
    return std::make_pair(*from, *to);
}

void DocumentPrintCommands::goodsMovements(int movement)
{
    if (!print::admitGoodsMovements(m_rules, print::Movement(movement))) return;
    const std::optional<QString> answer = m_rules.prompt.askText(QStringLiteral("Контроль"), QStringLiteral("Введите код товара"));
    if (!answer) return;
    bool ok = false;
    const qint64 goods = answer->trimmed().toLongLong(&ok);
    // Text that is not a whole number and values of 0 or below, such as "-5", are both refused
    // before any period is asked.
    if (!ok || goods <= 0) {
        m_rules.prompt.warn(platform::kMessageCaption, QStringLiteral("Код товара должен быть целым числом больше 0."));
        return;
    }
    goodsMovementsOf(movement, goods);
}

void DocumentPrintCommands::goodsMovementsOf(int movement, qint64 goods)
{
    // Checked again because this method is public and can be called without going through
    // goodsMovements.
    if (!print::admitGoodsMovements(m_rules, print::Movement(movement))) return;
    const std::optional<std::pair<QDate, QDate>> period = askPeriod();
    if (!period) return;
    try {
        std::optional<print::PreparedForm> form =
            print::goodsMovements(m_rules, goods, print::Movement(movement), period->first, period->second);
        if (form) report::PreviewWindow::showModal(form->reports, m_host.commandWindow());
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void DocumentPrintCommands::documentRegister()
{
    const std::optional<std::pair<QDate, QDate>> period = askPeriod();
    if (!period) return;
    try {
        // This form comes back as a value rather than an optional, so once prepared it is always
        // previewed.
        print::PreparedForm form = print::documentRegister(m_rules, period->first, period->second);
        report::PreviewWindow::showModal(form.reports, m_host.commandWindow());
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

} // namespace lv::app
