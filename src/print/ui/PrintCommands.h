#pragma once
// The printed forms of the current sales invoice attached to the window
// that hosts them: each command checks its right, recalculates the
// invoice's totals, gives the invoice the numbers the form shows and it
// lacks (print/FormNumbers.h), binds its form and shows the preview (from
// which the person prints) or prints on the default printer, as the form
// and the window's "Э к р а н" say.

#include "print/InvoiceForms.h"

#include <memory>

class QWidget;

namespace lv::sales {
class Invoices;
class SalesQuestions;
}

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;

class PrintCommands {
public:
    // `questions` asks for the number of an internal invoice that has none.
    PrintCommands(CommandHost& host, store::rules::RuleContext& rules, sales::SalesQuestions& questions);
    ~PrintCommands();

    // Prints form `form` of invoice `invoice`; false when nothing was shown
    // or printed (refused, not found, or failed, each said to the person).
    bool print(const print::InvoiceForm& form, qint64 invoice);

private:
    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    std::unique_ptr<sales::Invoices> m_invoices;
};

// The print controls of the window `window` holds (by their names); the
// defaults where a control is missing.
print::PrintOptions printOptionsOf(const QWidget* window);

} // namespace lv::app
