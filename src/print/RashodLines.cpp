/*
 * Reads every line of one sales invoice into RashodLine values, text fields trimmed, with the
 * no-VAT price, sum and VAT worked out per line by vatSplit.
 */
#include "print/RashodLines.h"

#include "datamodule/rules/CalcFormulas.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::print {

std::vector<RashodLine> rashodLines(store::Store& store, qint64 invoice, bool salesTaxOnTop)
{
    using store::keys::Rashod;
    store::View v(store, Rashod::table.db, Rashod::table);
    v.setIndexFieldNames(QStringLiteral("Kod_Nakladnoi;Kod"));
    // With the index on Kod_Nakladnoi;Kod, the range invoice..invoice keeps only this invoice's
    // lines, ordered by line code.
    v.setRange({invoice}, {invoice});
    v.open();
    std::vector<RashodLine> out;
    for (v.first(); !v.eof(); v.next()) {
        RashodLine l;
        l.goods = v.asInt(Rashod::Kod_Tovar1);
        l.lot = v.asInt(Rashod::KodPrihoda);
        l.name = v.asString(Rashod::Name).trimmed();
        l.article = v.asString(Rashod::Artikul).trimmed();
        l.unit = v.asString(Rashod::Ci).trimmed();
        l.packages = v.asDouble(Rashod::PAK);
        l.quantity = v.asDouble(Rashod::Kol);
        l.price = v.asDouble(Rashod::CenaSkid);
        l.sum = v.asDouble(Rashod::SumSkid);
        l.listPrice = v.asDouble(Rashod::Cena_Prodagi);
        l.cost = v.asDouble(Rashod::Cena);
        l.costSum = v.asDouble(Rashod::Sum);
        l.vatRate = v.asDouble(Rashod::Nds);
        l.salesTax = v.asDouble(Rashod::SumNo);
        l.country = v.asInt(Rashod::Country);
        l.customsCode = v.asString(Rashod::KodTD).trimmed();
        // When vatSplit yields nothing, priceNoVat, sumNoVat and vat stay 0.
        if (const auto split = store::rules::vatSplit(l.price, l.quantity, l.vatRate, v.asDouble(Rashod::No),
                                                      v.asDouble(Rashod::Met), salesTaxOnTop)) {
            l.priceNoVat = split->cenaNoNds;
            l.sumNoVat = split->sumNoNds;
            l.vat = split->sumNds;
        }
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace lv::print
