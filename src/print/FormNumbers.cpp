/*
 * Gives an invoice the numbers a form prints, just before printing. numbersShown says whether the
 * form shows the invoice number and the tax-invoice number; each wanted number is then requested
 * from Invoices::numberForPrint, in that order.
 */
#include "print/FormNumbers.h"

#include "sales/Invoices.h"

namespace lv::print {

bool giveNumbers(const InvoiceForm& form, store::rules::RuleContext& ctx, sales::Invoices& invoices, qint64 invoice,
                 const std::function<void(const QString&)>& tell)
{
    using Kind = sales::Invoices::PrintedNumber;
    const NumbersShown shown = numbersShown(form, ctx, invoice);
    const struct {
        bool wanted;
        Kind kind;
        const char* given;
    } numbers[] = {
        {shown.invoice, Kind::Invoice, "Накладной %1 присвоен № %2"},
        {shown.tax, Kind::TaxInvoice, "Накладной %1 присвоен № счета-фактуры %2"},
    };
    for (const auto& n : numbers) {
        if (!n.wanted) continue;
        const std::optional<sales::Invoices::NumberForPrint> number = invoices.numberForPrint(invoice, n.kind);
        // Stops at the first number that cannot be had, so a failed invoice number means the tax
        // number is never requested.
        if (!number) return false;
        // Only numbers issued by this call are reported. A number the invoice already held passes
        // silently.
        if (number->issued && tell) tell(QString::fromUtf8(n.given).arg(invoice).arg(number->number));
    }
    return true;
}

} // namespace lv::print
