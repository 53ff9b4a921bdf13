#pragma once
// A form printed for a client carries the numbers it shows: before an
// invoice's form is printed, the invoice is given each number the form
// prints and it lacks, as the desk's number boxes give them
// (sales::Invoices::numberForPrint). Never a "№" followed by nothing.

#include "print/InvoiceForms.h"

#include <QString>
#include <functional>

namespace lv::sales {
class Invoices;
}

namespace lv::print {

// Gives invoice `invoice` the numbers form `form` prints. `tell` hears of
// every number given just now ("Накладной 12 присвоен № 5"). False when the
// invoice still lacks one (cancelled, locked or failed, each said): the
// form is then not printed.
bool giveNumbers(const InvoiceForm& form, store::rules::RuleContext& ctx, sales::Invoices& invoices, qint64 invoice,
                 const std::function<void(const QString&)>& tell);

} // namespace lv::print
