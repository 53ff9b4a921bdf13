#pragma once
// The printed forms of the current sales invoice attached to the window
// that hosts them: each command recalculates the invoice's totals, binds its
// form and shows the preview, from which the person prints.

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;

class PrintCommands {
public:
    PrintCommands(CommandHost& host, store::rules::RuleContext& rules);

    // "Товарная ТОРГ-12 - узкая" of invoice `invoice`, previewed.
    void previewTorg12(qint64 invoice);
    // "Нак&ладная": the layout the settings choose (SpinEditNumNaklad).
    void printInvoice(qint64 invoice);

private:
    bool prepare(qint64 invoice);

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
};

} // namespace lv::app
