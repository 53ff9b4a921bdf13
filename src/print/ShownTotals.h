#pragma once
// Which totals lines of the firm's own invoice layouts print and which stay
// white, by the settings "печатать в накладных … скидку / НДС / налог с
// продаж".

namespace lv::config {
class Settings;
}

namespace lv::print {

struct InvoiceData;

struct ShownTotals {
    bool discount = false;   // "Сумма без скидки", "Скидка": not for a negative discount (a mark-up)
    bool vat = false;        // "В т.ч. НДС 18%", "10%"
    bool salesTax = false;   // "В т.ч. НП 5%"

    // The switches as bits, for a layout kept per combination.
    unsigned bits() const { return (discount ? 1u : 0u) | (vat ? 2u : 0u) | (salesTax ? 4u : 0u); }
    static ShownTotals of(unsigned bits) { return {bool(bits & 1u), bool(bits & 2u), bool(bits & 4u)}; }
};

ShownTotals shownTotals(const config::Settings& settings, const InvoiceData& invoice);

} // namespace lv::print
