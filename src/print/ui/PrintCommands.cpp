/*
 * Binds each invoice form that has a menu handler to a command that prints it for the invoice
 * selected in the Naklad view, and reads the print options from the command window's check boxes
 * and copies spin box. Printing checks the rule, stores the desk edits, prepares the form, then
 * either sends it straight to the default printer or shows a modal preview.
 */
#include "print/ui/PrintCommands.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/Printing.h"
#include "sales/ui/DeskEdits.h"
#include "store/View.h"
#include "widgets/CommandHost.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QWidget>

using lv::store::DmView;

namespace lv::app {

namespace {

qint64 currentInvoice(store::rules::RuleContext& rules)
{
    store::View& n = rules.dm.view(DmView::Naklad);
    // 0 stands for no invoice, and the command then does nothing.
    return n.isOpen() && !n.isEmpty() ? n.recordId() : 0;
}

bool checked(const QWidget* window, const char* name, bool fallback)
{
    const auto* box = window ? window->findChild<QCheckBox*>(QLatin1String(name)) : nullptr;
    // A missing window or check box gives the fallback, so the options have defaults without the
    // widgets.
    return box ? box->isChecked() : fallback;
}

} // namespace

print::PrintOptions printOptionsOf(const QWidget* window)
{
    print::PrintOptions o;
    // Preview stays on unless the box exists and is cleared.
    o.preview = checked(window, "CheckBox1", true);
    o.printerMargins = checked(window, "CheckBox2", false);
    o.listPrice = checked(window, "CheckBoxPraisCena", false);
    o.noVatText = checked(window, "CheckBoxNoNDS", false);
    // Without the spin box, copies keep the PrintOptions default.
    if (const auto* copies = window ? window->findChild<QSpinBox*>(QStringLiteral("SpinEdit1")) : nullptr) o.copies = copies->value();
    return o;
}

PrintCommands::PrintCommands(CommandHost& host, store::rules::RuleContext& rules) : m_host(host), m_rules(rules)
{
    for (const print::InvoiceForm& form : print::invoiceForms()) {
        if (!*form.handler) continue;   // printed from the command line only
        m_host.setCommand(QString::fromLatin1(form.handler), [this, &form] {
            if (const qint64 invoice = currentInvoice(m_rules)) print(form, invoice);
        });
    }
}

bool PrintCommands::print(const print::InvoiceForm& form, qint64 invoice)
{
    // Asked before the desk's edits are stored: a refused form writes nothing.
    if (!print::admitInvoiceForm(m_rules, form)) return false;
    // Every printed form shows the totals as the lines give them now, with
    // what the desk holds in edit stored first.
    postDeskEdits(m_rules.dm);
    const print::PrintOptions options = printOptionsOf(m_host.commandWindow());
    std::optional<print::PreparedForm> prepared;
    try {
        prepared = print::prepareInvoiceForm(m_rules, form, invoice, options);
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    // A refused, failed or empty preparation returns false with nothing shown.
    if (!prepared) return false;
    // Direct printing happens only for ByScreen forms with preview off and no previewOnly flag;
    // every other case, and a failed print, ends in the preview.
    if (form.output == print::Output::ByScreen && !options.preview && !prepared->previewOnly) {
        try {
            report::printOnDefaultPrinter(prepared->reports);
            m_host.showNote(QStringLiteral("«%1» отправлена на принтер").arg(QString::fromUtf8(form.caption)));
            return true;
        } catch (const platform::Error& e) {
            // Nothing is lost: the form is shown, and printed from there.
            m_rules.prompt.warn(QStringLiteral("Сообщение"), e.message() + QStringLiteral(" Документ показан на экране."));
        }
    }
    report::PreviewWindow::showModal(prepared->reports, m_host.commandWindow());
    return true;
}

} // namespace lv::app
