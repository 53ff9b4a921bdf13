#pragma once
// The lines of a sales invoice as the printed forms show them: grouped by
// goods, price, VAT and sales-tax rates, and the amounts each form prints —
// packages, the price and sum without VAT, the VAT, and the line sum — split
// out of the price the buyer pays. No rounding here: the forms print these
// with their own formats.

#include <QString>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::print {

struct InvoiceLine {
    // As grouped from the invoice's lines.
    qint64 goods = 0;        // Kod_Tovar1
    QString name;
    QString article;
    QString unit;            // Ci
    QString customsCode;     // KodTD
    qint64 country = 0;
    qint64 category = 0;     // Kod_Kateg
    double price = 0;        // CenaSkid
    double vatRate = 0;      // Nds, percent
    double salesTaxRate = 0; // No, percent
    qint64 method = 0;       // Met of the line
    double packSize = 0;     // Orig_Pak
    double quantity = 0;     // Kol_
    double sum = 0;          // SumSkid_
    double salesTax = 0;     // SumNo_
    // Computed for the forms.
    double packages = 0;     // Pak_
    double priceNoVat = 0;   // CenaNoNds_
    double sumNoVat = 0;     // SumNoNds_
    double vat = 0;          // SumNDS_
    double lineSum = 0;      // SumSkid_L
    QString nameWithArticle; // NameArt
};

// How the amounts are split: by the line sum in the one-column layout
// ("Настройка"), else by the price; `salesTaxInPrice` is the invoice's
// Oplata = false, when a cash line's sales tax sits inside its price.
struct SplitRule {
    bool bySum = false;
    bool salesTaxInPrice = true;
};

// Fills the computed amounts of `line`; nothing for a line without quantity.
void computeAmounts(InvoiceLine& line, const SplitRule& rule);

// The grouped lines of invoice `invoice` in the order the invoice lists its
// lines (a group stands where its first line does), with their amounts
// computed.
std::vector<InvoiceLine> invoiceLines(store::Store& store, qint64 invoice, const SplitRule& rule);

} // namespace lv::print
