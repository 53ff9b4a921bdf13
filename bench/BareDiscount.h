#pragma once
// What the bare twins of the invoice discount work out between reading and
// writing, with the program's own arithmetic (sales/InvoiceMath.h, no
// table), so that they write the values the store writes: each line whose
// goods allow discounts priced at `percent` off its price-list price, its
// sums, and the header's totals moved by the difference, as "$" moves them.

#include "sales/InvoiceMath.h"

#include <QtGlobal>
#include <vector>

namespace lv::bench {

struct BareLine {
    qint64 code = 0;
    double listPrice = 0;   // Cena_Prodagi
    bool allowed = false;   // the goods item allows discounts, and no row of the line went to another point
    sales::LineFigures figures;
};

struct BareLineWrite {
    qint64 code = 0;
    double cenaSkid = 0, sumSkid = 0, sumNo = 0;
};

// The lines to write; `totals` and `moved` (the client's total) follow them.
inline std::vector<BareLineWrite> discountLines(const std::vector<BareLine>& lines, double percent, sales::TaxMode mode,
                                                sales::Totals& totals, double& moved)
{
    std::vector<BareLineWrite> out;
    for (const BareLine& l : lines) {
        if (!l.allowed) continue;
        const sales::LineFigures& old = l.figures;
        sales::LineFigures now = old;
        now.cenaSkid = sales::priceByPercent(l.listPrice, percent, false);
        const sales::LineSums sums = sales::lineSums(now.kol, now.cenaSkid, now.no, mode.oplata);
        now.sumSkid = sums.sumSkid;
        now.sumNo = sums.sumNo;
        if (now.cenaSkid == old.cenaSkid && now.sumSkid == old.sumSkid && now.sumNo == old.sumNo) continue;
        sales::addContribution(totals, old, mode, -1, sales::Share::PriceDependent);
        sales::addContribution(totals, now, mode, +1, sales::Share::PriceDependent);
        moved += now.sumSkid - old.sumSkid;
        out.push_back({l.code, now.cenaSkid, now.sumSkid, now.sumNo});
    }
    return out;
}

} // namespace lv::bench
