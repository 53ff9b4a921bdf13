/*
 * Holds the table of every printable invoice form and the path a print takes through it. A window
 * command or a command-line name finds an entry through formByHandler or formByName.
 * prepareInvoiceForm then admits it (module right, and whether a prepare function exists),
 * recalculates the invoice's totals and only then calls the entry's prepare. The invoice button's
 * own entry, invoiceBySetting, picks a layout from the settings and dispatches to other table
 * entries by their command names through byHandler.
 */
#include "print/InvoiceForms.h"

#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "print/InvoiceData.h"
#include "print/Bills.h"
#include "print/CashOrderForms.h"
#include "print/M11.h"
#include "print/Mx18.h"
#include "print/OneColumnInvoice.h"
#include "print/PurchaseInvoice.h"
#include "print/SalesReceipt.h"
#include "print/StateForms.h"
#include "print/TaxInvoice.h"
#include "print/Torg12.h"
#include "print/Torg12Wide.h"
#include "print/Torg13.h"
#include "print/Ttn.h"
#include "print/TwoColumnInvoice.h"
#include "print/WideInvoice.h"
#include "platform/Prompt.h"
#include "sales/InvoiceTotals.h"

namespace lv::print {

namespace {

// Short aliases that keep the table rows on one line.
constexpr Output P = Output::Preview;
constexpr Output S = Output::ByScreen;

// The module rights of the forms' families.
constexpr int kTaxInvoice = 10;
// These module-right numbers are passed to RuleContext::checkModule by admitInvoiceForm.
constexpr int kSalesReceipt = 98;
constexpr int kCashIn = 8;
constexpr int kCashOut = 7;
constexpr int kBill = 117;

// The menu entries the invoice button runs for the settings' layouts 4 to 8.
const char* const kLayoutEntries[] = {"MX181Click", "N1110Click", "N234Click", "N1310Click", "N1211Click"};

// Always returns none, after telling the person the form cannot be printed yet.
std::optional<PreparedForm> notYet(store::rules::RuleContext& ctx, const QString& caption)
{
    ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Печать формы «%1» будет доступна в следующей версии программы.").arg(caption));
    return std::nullopt;
}

// Calls the found entry's prepare directly, with no right check or recalculation of its own. When
// the command is not in the table, the message names the command itself, since there is no caption
// to show.
std::optional<PreparedForm> byHandler(const char* handler, store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    const InvoiceForm* f = formByHandler(QString::fromLatin1(handler));
    if (!f || !f->prepare) return notYet(ctx, f ? QString::fromUtf8(f->caption) : QString::fromLatin1(handler));
    return f->prepare(ctx, invoice, options);
}

// The one-column invoice the invoice's legal mark chooses.
std::optional<PreparedForm> oneColumnByLegal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    // The invoice is read only for its legal mark. When it is missing, readInvoice has already
    // said so.
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    return d->legal ? oneColumnExternal(ctx, invoice, options) : oneColumnInternal(ctx, invoice, options);
}

// "Нак&ладная": the layout the settings choose.
std::optional<PreparedForm> invoiceBySetting(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    // The setting chooses layouts 1 to 8, and each branch below maps its value to a table entry.
    const int layout = ctx.settings.number(QStringLiteral("SpinEditNumNaklad"));
    if (layout == 1) {
        const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
        if (!d) return std::nullopt;
        // oneColumn comes from system.Installations. Without it, layout 1 prints the two-column
        // invoice.
        if (d->oneColumn) {
            // "кол-во накладных" copies of the one-column invoice, as one job.
            std::optional<PreparedForm> form = byHandler(d->legal ? "N150Click" : "N151Click", ctx, invoice, options);
            // The first report is repeated so that the form holds `copies` reports in all: 3
            // copies give the original plus two. A copies value of 1 or less leaves a single
            // report.
            if (form && !form->reports.empty())
                for (int copy = 1; copy < options.copies; ++copy) form->reports.push_back(form->reports.front());
            return form;
        }
        return byHandler(d->legal ? "N152Click" : "N153Click", ctx, invoice, options);
    }
    if (layout == 2) return byHandler("N54Click", ctx, invoice, options);
    if (layout == 3) return byHandler("WideInvoice", ctx, invoice, options);
    // The layout indexes kLayoutEntries from 4: layout 4 runs "MX181Click" and layout 8 runs
    // "N1211Click". These forms are marked preview-only, whatever the entry's own output.
    if (layout >= 4 && layout <= 8) {
        std::optional<PreparedForm> form = byHandler(kLayoutEntries[layout - 4], ctx, invoice, options);
        if (form) form->previewOnly = true;
        return form;
    }
    // Any other value, including 0 from an unset setting, prints nothing.
    ctx.prompt.warn(QStringLiteral("Сообщение"), QStringLiteral("Вид накладной %1 не предусмотрен: выберите от 1 до 8 в параметрах системы.").arg(layout));
    return std::nullopt;
}

} // namespace

const std::vector<InvoiceForm>& invoiceForms()
{
    // Built once and shared. Entries with an empty name are never found by formByName. "N56Click"
    // and "Button8Click" share purchaseInvoice but differ in output. Right 0, as on "N151Click"
    // and the state forms, means no module check.
    static const std::vector<InvoiceForm> forms{
        // ---- The invoice button and the invoice's layouts
        {"PrintInvoice", "", "Накладная", kInvoicePrintRight, S, &invoiceBySetting},
        {"N54Click", "torg12", "Товарная накладная ТОРГ-12 (узкая)", kInvoicePrintRight, P, &torg12},
        {"N1211Click", "torg12-wide", "Товарная накладная ТОРГ-12 (широкая)", kInvoicePrintRight, P, &torg12Wide},
        {"", "invoice", "Накладная в одну колонку (внешняя для юр. лица, иначе внутренняя)", kInvoicePrintRight, P, &oneColumnByLegal},
        {"N150Click", "invoice-external", "Накладная в одну колонку, внешняя", kInvoicePrintRight, P, &oneColumnExternal},
        {"N151Click", "invoice-internal", "Накладная в одну колонку, внутренняя", 0, P, &oneColumnInternal},
        {"N152Click", "invoice-2col", "Накладная в две колонки, внешняя", kInvoicePrintRight, P, &twoColumnExternal},
        {"N153Click", "invoice-2col-internal", "Накладная в две колонки, внутренняя", kInvoicePrintRight, P, &twoColumnInternal},
        {"WideInvoice", "invoice-wide", "Накладная в ширину с НДС", kInvoicePrintRight, P, &wideInvoice},
        {"N56Click", "invoice-purchase", "Накладная с закупкой", kInvoicePrintRight, P, &purchaseInvoice},
        {"Button8Click", "", "Накладная с закупкой", kInvoicePrintRight, S, &purchaseInvoice},
        {"MX181Click", "mx18", "Накладная на передачу MX-18", kInvoicePrintRight, P, &mx18},
        {"N1110Click", "m11", "Требование-накладная М-11", kInvoicePrintRight, P, &m11},
        {"N234Click", "ttn", "Товарно-транспортная накладная", kInvoicePrintRight, P, &ttn},
        {"N1310Click", "torg13", "Накладная на внутреннее перемещение ТОРГ-13", kInvoicePrintRight, P, &torg13},
        // ---- Tax invoices
        {"N60Click", "tax-invoice", "Счет-фактура (простая)", kTaxInvoice, S, &taxInvoice},
        {"PrintTaxInvoice", "", "Счет-фактура (простая)", kTaxInvoice, S, &taxInvoice},
        {"N61Click", "tax-invoice-summary", "Счет-фактура (сводная)", kTaxInvoice, S, &taxInvoiceSummary},
        {"N232Click", "tax-invoice-wide", "Счет-фактура (широкая)", kTaxInvoice, P, &taxInvoiceWide},
        // ---- Sales receipts
        {"N146Click", "receipt", "Товарный чек", kSalesReceipt, P, &salesReceipt},
        {"PrintSalesReceipt", "", "Товарный чек", kSalesReceipt, S, &salesReceipt},
        {"N154Click", "receipt-2col", "Товарный чек в две колонки, внешний", kInvoicePrintRight, P, &twoColumnReceiptExternal},
        {"N155Click", "receipt-2col-internal", "Товарный чек в две колонки, внутренний", kInvoicePrintRight, P, &twoColumnReceiptInternal},
        {"N233Click", "receipt-wide", "Товарный чек, 2-ой в ширину", kSalesReceipt, P, &salesReceiptTwice},
        // ---- Cash orders
        {"N62Click", "cash-in", "Приходный кассовый ордер", kCashIn, P, &cashOrderIn},
        {"PrintCashOrder", "", "Приходный кассовый ордер", kCashIn, S, &cashOrderIn},
        {"N63Click", "cash-in-simple", "Приходный кассовый ордер (простой)", kCashIn, P, &cashOrderInSimple},
        {"N67Click", "cash-in-certificate", "Приходный кассовый ордер за сертификат", kCashIn, S, &cashOrderInCertificate},
        {"N52Click", "cash-out", "Расходный кассовый ордер", kCashOut, P, &cashOrderOut},
        // ---- Bills and the state institutions' forms
        {"N213Click", "bill", "Счет на основании расхода", kBill, P, &bill},
        {"N241Click", "bill-state", "Счет для гос. организации", kBill, P, &stateBill},
        {"N4101Click", "form410", "Ведомость выдачи материалов. Форма 410", 0, P, &form410},
        {"N4311Click", "form431", "Заборная карта. Форма 431", 0, P, &form431},
        {"N4341Click", "form434", "Накладная (требование). Форма 434", 0, P, &form434},
    };
    return forms;
}

// Linear search that returns the first entry whose command matches.
const InvoiceForm* formByHandler(const QString& handler)
{
    for (const InvoiceForm& f : invoiceForms())
        if (QLatin1String(f.handler) == handler) return &f;
    return nullptr;
}

const InvoiceForm* formByName(const QString& name)
{
    // The empty-name guard keeps window-only entries, whose name is "", from matching an empty
    // request.
    if (name.isEmpty()) return nullptr;
    for (const InvoiceForm& f : invoiceForms())
        if (QString::fromUtf8(f.name) == name) return &f;
    return nullptr;
}

bool admitInvoiceForm(store::rules::RuleContext& ctx, const InvoiceForm& form)
{
    // A right of 0 or less skips the check. A refused right returns false before the prepare
    // function is even looked at.
    if (form.right > 0 && !ctx.checkModule(form.right)) return false;
    if (!form.prepare) {
        ctx.prompt.inform(QStringLiteral("Сообщение"),
                          QStringLiteral("Печать формы «%1» будет доступна в следующей версии программы.").arg(QString::fromUtf8(form.caption)));
        return false;
    }
    return true;
}

std::optional<PreparedForm> prepareInvoiceForm(store::rules::RuleContext& ctx, const InvoiceForm& form, qint64 invoice,
                                               const PrintOptions& options)
{
    if (!admitInvoiceForm(ctx, form)) return std::nullopt;
    // Totals are recalculated from the lines before binding, and a failed recalculation means
    // nothing is prepared.
    if (!sales::recalculateInvoice(ctx, invoice, sales::Recalc::BeforePrint)) return std::nullopt;
    return form.prepare(ctx, invoice, options);
}

} // namespace lv::print
