/*
 * Functions free of any table, over LineFigures. lineSums derives a line's sum and sales tax,
 * vatParts splits the sum into VAT and net, and addContribution moves a line's share of each
 * header total. recalculate chains all three.
 */
#include "sales/InvoiceMath.h"

#include "platform/Money.h"

namespace lv::sales {

bool vatNetOfSalesTax(const LineFigures& line, TaxMode mode)
{
    return mode.paymentTypeT && line.met == 1 && line.no != 0 && !mode.oplata;
}

VatParts vatParts(const LineFigures& line, TaxMode mode)
{
    const double q = line.kol;
    const double c = line.cenaSkid;
    const double v = line.nds;
    // VAT included in the sum: 2 at 110 with 10 % gives A = 20, N = 200. Otherwise the included
    // sales tax is stripped first: 105 at 5 % gives base 100, then 1 at 20 % VAT gives A ≈ 16.67,
    // N ≈ 83.33.
    if (!vatNetOfSalesTax(line, mode)) return {q * c / (v + 100) * v, c * 100 / (v + 100) * q};
    const double t = line.no;
    const double base = c * (1 - t / (t + 100));
    return {base * q * (1 - 100 / (v + 100)), base * 100 / (v + 100) * q};
}

void addContribution(Totals& totals, const LineFigures& line, TaxMode mode, int sign, Share share)
{
    // Any negative sign subtracts; zero or positive adds.
    const double s = sign < 0 ? -1.0 : 1.0;
    // Sales tax by rate: the base is the line sum, the tax the line's SumNo.
    if (line.no == 3) {
        totals.np3Baza += s * line.sumSkid;
        totals.np3 += s * line.sumNo;
    } else if (line.no == 5) {
        totals.np5Baza += s * line.sumSkid;
        totals.np5 += s * line.sumNo;
    }
    // 18 % and 20 % both feed the NDS20 pair; other rates touch no VAT total.
    if (line.nds == 10 || line.nds == 18 || line.nds == 20) {
        const VatParts p = vatParts(line, mode);
        if (line.nds == 10) {
            totals.nds10 += s * p.vat;
            totals.sumN10Nds += s * p.net;
        } else {
            totals.nds20 += s * p.vat;
            totals.sumN20Nds += s * p.net;
        }
    }
    if (line.nds == 0) totals.sum0Nds += s * line.sumSkid;
    if (share == Share::Whole) {
        totals.sumPokupki += s * line.sumPokup;
        totals.sumProdagi += s * line.sumProdag;
    }
    totals.sumSkid += s * line.sumSkid;
    totals.dohod += s * (line.sumSkid - line.kol * line.cena);
}

LineSums lineSums(double kol, double price, double no, bool oplata)
{
    // 2 at 50 with 5 %: with Oplata, 105 is due and 5 is tax; without it, 100 is due, about 4.76
    // of it tax.
    if (no != 3 && no != 5) return {kol * price, 0.0};
    if (oplata) return {kol * price * (no * 0.01 + 1), kol * price / 100 * no};
    return {kol * price, kol * price / (no + 100) * no};
}

double priceByPercent(double priceListPrice, double percent, bool increase)
{
    const double price = increase ? priceListPrice * (percent * 0.01 + 1) : (1 - percent * 0.01) * priceListPrice;
    return platform::roundMoney(price);
}

Totals recalculate(std::vector<LineFigures>& lines, TaxMode mode)
{
    Totals totals;
    for (LineFigures& line : lines) {
        // Each line's stored sums are overwritten in place before its contribution is added.
        const LineSums sums = lineSums(line.kol, line.cenaSkid, line.no, mode.oplata);
        line.sumSkid = sums.sumSkid;
        line.sumNo = sums.sumNo;
        addContribution(totals, line, mode, +1);
    }
    return totals;
}

} // namespace lv::sales
