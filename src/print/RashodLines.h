#pragma once
// The lines of a sales invoice one by one, in the order they were entered,
// as the forms that list every line (not grouped by goods) print them.

#include <QString>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::print {

struct RashodLine {
    qint64 goods = 0;         // Kod_Tovar1
    qint64 lot = 0;           // KodPrihoda: the lot's distribution row
    QString name;
    QString article;
    QString unit;             // Ci
    double packages = 0;      // PAK
    double quantity = 0;      // Kol
    double price = 0;         // CenaSkid
    double sum = 0;           // SumSkid
    double listPrice = 0;     // Cena_Prodagi
    double cost = 0;          // Cena: the purchase price
    double costSum = 0;       // Sum
    double vatRate = 0;       // Nds
    double salesTax = 0;      // SumNo
    qint64 country = 0;       // Country
    QString customsCode;      // KodTD
    // The price and sum without VAT (and without the sales tax a cash line
    // carries inside its price), and the VAT of the line.
    double priceNoVat = 0;    // CenaNoNds
    double sumNoVat = 0;      // SumNoNds
    double vat = 0;           // SumNds
};

// The lines of invoice `invoice` in entry order; `salesTaxOnTop` is the
// invoice's Oplata.
std::vector<RashodLine> rashodLines(store::Store& store, qint64 invoice, bool salesTaxOnTop);

} // namespace lv::print
