#pragma once
// The printed forms of the current sales invoice attached to the window
// that hosts them: each command checks its right, recalculates the
// invoice's totals, binds its form and shows the preview (from which the
// person prints) or prints on the default printer, as the form and the
// window's "Э к р а н" say.

#include "print/InvoiceForms.h"

class QWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;

class PrintCommands {
public:
    PrintCommands(CommandHost& host, store::rules::RuleContext& rules);

    // Prints form `form` of invoice `invoice`; false when nothing was shown
    // or printed (refused, not found, or failed, each said to the person).
    bool print(const print::InvoiceForm& form, qint64 invoice);

private:
    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
};

// The print controls of the window `window` holds (by their names); the
// defaults where a control is missing.
print::PrintOptions printOptionsOf(const QWidget* window);

} // namespace lv::app
