#pragma once
// Every printed form of a sales invoice, once, as a table: the command that
// prints it, its name for printing without a window, the module right it
// needs, whether it follows "Э к р а н" or always previews, and the function
// that binds the invoice to the form's layout. The window's commands and the
// command line both print from this table, so they check the same right.

#include "forms/PreparedForm.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

using PrepareForm = std::function<std::optional<PreparedForm>(store::rules::RuleContext&, qint64 invoice, const PrintOptions&)>;

enum class Output {
    Preview,    // always the preview, from which the person prints
    ByScreen,   // the preview with "Э к р а н", else straight to the default printer
};

struct InvoiceForm {
    const char* handler;   // the window's command; empty for the command line only
    const char* name;      // laventa --print NAME; empty when not offered there
    const char* caption;
    int right;             // module right; 0 checks none
    Output output;
    PrepareForm prepare;   // empty: not printed by this version yet
};

const std::vector<InvoiceForm>& invoiceForms();

const InvoiceForm* formByHandler(const QString& handler);
const InvoiceForm* formByName(const QString& name);

// The form's right, its refusal said, and whether this version prints it (a
// form not printed yet says so). A window asks it before it stores what the
// desk holds in edit.
bool admitInvoiceForm(store::rules::RuleContext& ctx, const InvoiceForm& form);

// `form` bound to `invoice`, its totals first recalculated from the lines as
// every printed form shows them. None, with nothing written, without the
// form's right or when the form is not printed yet; none when the invoice
// cannot be recalculated or the form refuses it. A store error is thrown.
std::optional<PreparedForm> prepareInvoiceForm(store::rules::RuleContext& ctx, const InvoiceForm& form, qint64 invoice,
                                               const PrintOptions& options);

} // namespace lv::print
