/*
 * Reads the three print switches into a ShownTotals; the discount lines need both CheckBoxSkid and
 * a discount of zero or more, so a zero discount still shows them.
 */
#include "print/ShownTotals.h"

#include "config/Settings.h"
#include "print/InvoiceData.h"

namespace lv::print {

ShownTotals shownTotals(const config::Settings& settings, const InvoiceData& invoice)
{
    return {
        .discount = settings.checked(QStringLiteral("CheckBoxSkid")) && invoice.discount >= 0,
        .vat = settings.checked(QStringLiteral("CheckBoxNDS")),
        .salesTax = settings.checked(QStringLiteral("CheckBoxNSP")),
    };
}

} // namespace lv::print
