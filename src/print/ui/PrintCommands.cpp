#include "print/ui/PrintCommands.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "print/Torg12.h"
#include "report/ui/PreviewWindow.h"
#include "sales/InvoiceTotals.h"
#include "store/View.h"
#include "widgets/CommandHost.h"

namespace lv::app {

namespace {

// The layouts "Нак&ладная" offers, by the setting's number.
const char* const kLayouts[] = {"",
                                "две колонки / одна колонка",
                                "товарная накладная ТОРГ-12",
                                "накладная в ширину с НДС",
                                "MX-18",
                                "M-11",
                                "товарно-транспортная",
                                "ТОРГ-13",
                                "ТОРГ-12 широкая"};

qint64 currentInvoice(store::rules::RuleContext& rules)
{
    store::View* n = rules.dm.find(QStringLiteral("Naklad"));
    return n && n->isOpen() && !n->isEmpty() ? n->recordId() : 0;
}

} // namespace

PrintCommands::PrintCommands(CommandHost& host, store::rules::RuleContext& rules) : m_host(host), m_rules(rules)
{
    m_host.setCommand(QStringLiteral("N54Click"), [this] {
        // Checked here as well as by the menu: a key or a button may run it too.
        if (!m_rules.checkModule(print::kInvoicePrintRight)) return;
        if (const qint64 invoice = currentInvoice(m_rules)) previewTorg12(invoice);
    });
    m_host.setCommand(QStringLiteral("PrintInvoice"), [this] {
        if (const qint64 invoice = currentInvoice(m_rules)) printInvoice(invoice);
    });
}

bool PrintCommands::prepare(qint64 invoice)
{
    // Every printed form shows the totals as the lines give them now.
    return sales::recalculateInvoice(m_rules, invoice, sales::Recalc::BeforePrint);
}

void PrintCommands::previewTorg12(qint64 invoice)
{
    if (!prepare(invoice)) return;
    std::optional<print::PreparedForm> form;
    try {
        form = print::torg12(m_rules, invoice);
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return;
    }
    if (form) report::PreviewWindow::showModal(report::Composite{form->report}, m_host.commandWindow());
}

void PrintCommands::printInvoice(qint64 invoice)
{
    if (!m_rules.checkModule(print::kInvoicePrintRight)) return;
    const int layout = m_rules.settings.number(QStringLiteral("SpinEditNumNaklad"));
    if (layout == 2) {
        previewTorg12(invoice);
        return;
    }
    const QString name = layout >= 1 && layout <= 8 ? QString::fromUtf8(kLayouts[layout]) : QString::number(layout);
    m_rules.prompt.inform(QStringLiteral("Сообщение"),
                          QStringLiteral("Печать накладной вида «%1» будет доступна в следующей версии программы. "
                                         "Товарная накладная ТОРГ-12 печатается уже сейчас: вид 2 в параметрах системы "
                                         "или меню «Документы» › «Накладная» › «Товарная ТОРГ-12 - узкая».")
                              .arg(name));
}

} // namespace lv::app
