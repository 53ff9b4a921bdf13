#pragma once
// The arithmetic of sales invoice totals, free of any table: what one line
// contributes to the stored totals of its invoice, the line sums, the price
// change by a percentage and the full recalculation over a list of lines.
//
// Amounts are doubles kept as the formulas produce them; nothing here rounds
// except priceByPercent, which rounds the new price with roundMoney.
// Percentages are compared exactly: a VAT rate of 12 has no total of its
// own, and a sales tax of 4 is no sales tax at all.

#include <vector>

namespace lv::sales {

// The fields of a sales line (RASHOD) the totals read.
struct LineFigures {
    double kol = 0;        // Kol, quantity
    double cenaSkid = 0;   // CenaSkid, price charged
    double cena = 0;       // Cena, purchase price
    double nds = 0;        // Nds, VAT percent (0, 10, 18, 20 recognised)
    double no = 0;         // No, sales tax percent (3, 5 recognised)
    int met = 0;           // Met, payment type copied from the invoice
    double sumSkid = 0;    // SumSkid, line sum to pay
    double sumNo = 0;      // SumNo, sales tax of the line
    double sumPokup = 0;   // SUM_Pokup, sum at the accounting price
    double sumProdag = 0;  // SUM_Prodag, price-list sum
};

// The stored totals of an invoice header (NAKLAD), one member per field.
struct Totals {
    double sumSkid = 0;     // SumSkid
    double sumProdagi = 0;  // Sum_Prodagi
    double sumPokupki = 0;  // SUM_Pokupki
    double dohod = 0;       // Dohod
    double nds10 = 0;       // NDS10
    double sumN10Nds = 0;   // SUMN10NDS
    double nds20 = 0;       // NDS20 (lines at 18 % and 20 %)
    double sumN20Nds = 0;   // SUMN20NDS
    double sum0Nds = 0;     // SUM0NDS
    double np3Baza = 0;     // NP3BazaSUM
    double np3 = 0;         // NP3SUM
    double np5Baza = 0;     // NP5BazaSUM
    double np5 = 0;         // NP5SUM

    bool operator==(const Totals&) const = default;
};

// How the invoice treats taxes.
struct TaxMode {
    bool oplata = false;        // Oplata: sales tax added on top (true) or included (false)
    bool paymentTypeT = false;  // the invoice's payment type has M = "T"
};

struct VatParts {
    double vat = 0;   // A: the line's VAT
    double net = 0;   // N: the line's sum without VAT
};

// True when the line's VAT is computed on its price net of sales tax: the
// payment type is "T", the line's Met is 1, its sales tax is not 0 and the
// tax is included in the price (Oplata false).
bool vatNetOfSalesTax(const LineFigures& line, TaxMode mode);
VatParts vatParts(const LineFigures& line, TaxMode mode);

// Which parts of a contribution move: all of them, or only those that
// follow the price (without SUM_Pokupki and Sum_Prodagi), as a re-pricing does.
enum class Share { Whole, PriceDependent };

// Adds (sign +1) or subtracts (sign -1) the line's contribution, read from
// its stored sums, to `totals`.
void addContribution(Totals& totals, const LineFigures& line, TaxMode mode, int sign, Share share = Share::Whole);

struct LineSums {
    double sumSkid = 0;
    double sumNo = 0;
};

// Line sums of a line, the same whether it is added, re-priced or rebuilt by
// the full recalculation (which every print runs), so none of them moves the
// amount due: only rates 3 and 5 carry sales tax. With Oplata the tax is
// added on top; without it the sum is the price times the quantity and the
// tax is the part of it at the line's rate. Any other rate: price × quantity,
// no tax.
LineSums lineSums(double kol, double price, double no, bool oplata);

// The new price of a percentage change, always from the price-list price
// (so repeating it does not compound), rounded to money.
double priceByPercent(double priceListPrice, double percent, bool increase);

// The full recalculation: each line's sums are rewritten by lineSums under
// `mode.oplata` and the totals are rebuilt from
// zero by adding every line's whole contribution in list order.
Totals recalculate(std::vector<LineFigures>& lines, TaxMode mode);

} // namespace lv::sales
