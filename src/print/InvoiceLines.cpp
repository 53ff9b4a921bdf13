#include "print/InvoiceLines.h"

#include "store/Store.h"
#include "store/Value.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

namespace lv::print {

void computeAmounts(InvoiceLine& l, const SplitRule& rule)
{
    l.nameWithArticle = l.article + QStringLiteral("  ") + l.name;
    if (l.quantity == 0) return;
    if (l.packSize > 0) l.packages = l.quantity / l.packSize;
    const double nds = l.vatRate;
    if (l.method == 1 && l.salesTaxRate != 0 && rule.salesTaxInPrice) {
        // The sales tax inside a cash price comes out before the VAT.
        const double k = 1 - l.salesTaxRate / (l.salesTaxRate + 100);
        l.priceNoVat = k * l.price * 100 / (nds + 100);
        l.sumNoVat = l.priceNoVat * l.quantity;
        l.vat = k * l.price * (1 - 100 / (nds + 100)) * l.quantity;
        l.lineSum = k * l.price * l.quantity;
    } else if (rule.bySum) {
        l.sumNoVat = l.sum - nds * l.sum / (nds + 100);
        l.priceNoVat = l.sumNoVat / l.quantity;
        l.vat = nds * l.sum / (nds + 100);
        l.lineSum = l.sum;
    } else {
        l.priceNoVat = l.price - nds * l.price / (nds + 100);
        l.sumNoVat = l.priceNoVat * l.quantity;
        l.vat = nds * l.price / (nds + 100) * l.quantity;
        l.lineSum = l.price * l.quantity;
    }
}

std::vector<InvoiceLine> invoiceLines(store::Store& store, qint64 invoice, const SplitRule& rule)
{
    using store::keys::Rashod;
    const QString table = store.table(Rashod::table.db, Rashod::table).qualified();
    // The grouping the forms have always printed from.
    auto st = store.engine().prepare(QStringLiteral(
        "SELECT Country, KodTD, Kod_Tovar1, Name, Kod_Kateg, Ci, CenaSkid, Nds, \"No\", Met, SUM(Kol), SUM(SumSkid), "
        "SUM(SumNo), Orig_Pak, Artikul FROM %1 WHERE Kod_Nakladnoi = ? "
        "GROUP BY Country, KodTD, Kod_Tovar1, Name, Kod_Kateg, Ci, CenaSkid, Nds, \"No\", Met, Orig_Pak, Artikul "
        "ORDER BY COALESCE(Artikul, '') COLLATE RU_NOCASE, COALESCE(Name, '') COLLATE RU_NOCASE").arg(table));
    st->bind(1, invoice);
    std::vector<InvoiceLine> out;
    while (st->step()) {
        InvoiceLine l;
        l.country = store::toInt(st->column(0));
        l.customsCode = store::toText(st->column(1));
        l.goods = store::toInt(st->column(2));
        l.name = store::toText(st->column(3));
        l.category = store::toInt(st->column(4));
        l.unit = store::toText(st->column(5));
        l.price = store::toDouble(st->column(6));
        l.vatRate = store::toDouble(st->column(7));
        l.salesTaxRate = store::toDouble(st->column(8));
        l.method = store::toInt(st->column(9));
        l.quantity = store::toDouble(st->column(10));
        l.sum = store::toDouble(st->column(11));
        l.salesTax = store::toDouble(st->column(12));
        l.packSize = store::toDouble(st->column(13));
        l.article = store::toText(st->column(14));
        computeAmounts(l, rule);
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace lv::print
