/*
 * Turns the stored lines of a sales invoice into grouped lines for the printed forms. invoiceLines
 * reads the invoice's lines through readFigures. It groups them by twelve columns and takes sums
 * of quantity, discounted sum and sales tax, plus the smallest line code. It orders the groups by
 * that code and copies each group's values into InvoiceLine fields by position. computeAmounts
 * then splits each line's price or sum into the part without VAT and the VAT. The positions in the
 * read and the indices used when copying must stay in step.
 */
#include "print/InvoiceLines.h"

#include "store/Store.h"
#include "store/Value.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/schema/Keys.h"

#include <algorithm>

namespace lv::print {

// Picks one of three splits: a cash line with sales tax inside the price, the line sum, or the
// unit price. Each one fills all four amounts, with no rounding.
void computeAmounts(InvoiceLine& l, const SplitRule& rule)
{
    // Built before the zero-quantity return, so even a line without quantity gets its name with
    // the article, joined by two spaces.
    l.nameWithArticle = l.article + QStringLiteral("  ") + l.name;
    // Leaves the computed amounts at their zero defaults. It also keeps the split by sum from
    // dividing by a zero quantity.
    if (l.quantity == 0) return;
    // The package count may be fractional: 25 pieces in packs of 10 give 2.5. A pack size of zero
    // or less leaves packages at 0.
    if (l.packSize > 0) l.packages = l.quantity / l.packSize;
    const double nds = l.vatRate;
    if (l.method == 1 && l.salesTaxRate != 0 && rule.salesTaxInPrice) {
        // The sales tax inside a cash price comes out before the VAT.
        const double k = 1 - l.salesTaxRate / (l.salesTaxRate + 100);
        // k takes the sales tax out of the price before VAT is split. Example: sales tax 5, VAT 0,
        // price 105 gives k = 1 - 5/105 = 100/105, and priceNoVat = 100.
        l.priceNoVat = k * l.price * 100 / (nds + 100);
        l.sumNoVat = l.priceNoVat * l.quantity;
        l.vat = k * l.price * (1 - 100 / (nds + 100)) * l.quantity;
        l.lineSum = k * l.price * l.quantity;
    } else if (rule.bySum) {
        // Splits the summed discounted sum; the unit price is not used here. Example: sum 236, VAT
        // 18 gives vat 36 and sumNoVat 200. With quantity 2, priceNoVat is 100.
        l.sumNoVat = l.sum - nds * l.sum / (nds + 100);
        l.priceNoVat = l.sumNoVat / l.quantity;
        l.vat = nds * l.sum / (nds + 100);
        l.lineSum = l.sum;
    } else {
        // Splits the unit price and multiplies by quantity. Example: price 118, VAT 18 gives
        // priceNoVat 100. With quantity 3, vat is 54 and lineSum is 354.
        l.priceNoVat = l.price - nds * l.price / (nds + 100);
        l.sumNoVat = l.priceNoVat * l.quantity;
        l.vat = nds * l.price / (nds + 100) * l.quantity;
        l.lineSum = l.price * l.quantity;
    }
}

// Lines that agree on all twelve group columns merge into one InvoiceLine, and their quantities
// and sums add up.
std::vector<InvoiceLine> invoiceLines(store::Store& store, qint64 invoice, const SplitRule& rule)
{
    using store::keys::Rashod;
    using Of = store::Figure::Of;
    // The grouping the forms have always printed from; the invoice's lines
    // found by the index on their invoice.
    const store::FiguresRead read{
        Rashod::table.db,
        Rashod::table,
        {{Of::Sum, {Rashod::Kol}}, {Of::Sum, {Rashod::SumSkid}}, {Of::Sum, {Rashod::SumNo}}, {Of::Min, {Rashod::Kod}}},
        {store::where::keyEquals(store.table(Rashod::table.db, Rashod::table), Rashod::Kod_Nakladnoi, invoice)},
        {Rashod::Country, Rashod::KodTD, Rashod::Kod_Tovar1, Rashod::Name, Rashod::Kod_Kateg, Rashod::Ci, Rashod::CenaSkid,
         Rashod::Nds, Rashod::No, Rashod::Met, Rashod::Orig_pak, Rashod::Artikul},
        {Rashod::Artikul, Rashod::Name}};
    // One FigureRow per group. values[0..3] follow the figure list above: the quantity sum,
    // discounted-sum sum, sales-tax sum and the smallest Kod.
    std::vector<store::FigureRow> rows = store::readFigures(store, read);
    // As the invoice lists its lines: each group where its first line stands.
    std::stable_sort(rows.begin(), rows.end(), [](const store::FigureRow& a, const store::FigureRow& b) { return a.values[3] < b.values[3]; });
    std::vector<InvoiceLine> out;
    for (const store::FigureRow& r : rows) {
        // g's indices follow the group column list: Country is 0 and Artikul is 11. Reordering
        // that list without changing these reads puts values into the wrong fields.
        const std::vector<QVariant>& g = r.group;
        InvoiceLine l;
        l.country = store::toInt(g[0]);
        l.customsCode = store::toText(g[1]);
        l.goods = store::toInt(g[2]);
        l.name = store::toText(g[3]);
        l.category = store::toInt(g[4]);
        l.unit = store::toText(g[5]);
        l.price = store::toDouble(g[6]);
        l.vatRate = store::toDouble(g[7]);
        l.salesTaxRate = store::toDouble(g[8]);
        l.method = store::toInt(g[9]);
        l.packSize = store::toDouble(g[10]);
        l.article = store::toText(g[11]);
        l.quantity = r.values[0];
        l.sum = r.values[1];
        l.salesTax = r.values[2];
        // Called only after every field it reads is set: price, rates, method, pack size, quantity
        // and sum.
        computeAmounts(l, rule);
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace lv::print
