#pragma once
// The formulas behind the calculated fields of the data module's views, as
// plain functions of numbers, dates and texts. The binding in CalcFields.cpp
// reads the record and writes the results; everything here is pure.
//
// An empty optional, or an empty text where a text is returned, means the
// field is left unset for that record.

#include <QDate>
#include <QString>
#include <optional>

namespace lv::store::rules {

// A number as the system writes it: shortest decimal form (15 significant
// digits, no trailing zeros, no exponent for ordinary amounts) with a comma
// as the decimal separator: 150 → "150", 150.5 → "150,5".
QString numberText(double v);

// A date as the system writes it, "dd.MM.yyyy"; empty for the empty date.
QString dateText(const QDate& d);

// (value / base − 1) × 100: how far `value` is above `base`, in percent.
// None when base is 0.
std::optional<double> percentOver(double value, double base);

// ---- Stock list

// Whole packages "/" loose pieces: 13 by 5 → "2/3". Empty when origPak is 0.
QString packagesText(double kol, double origPak);

// Days from today to the end of the lot's date window, only when the
// window has begun (today ≥ dataMin) and is not a single day.
std::optional<int> dateWindowDaysLeft(const QDate& dataMin, const QDate& dataMax, const QDate& today);

// "цп<=цб" when the accounting price is not below the sale price, else
// "цз>=цп" when the purchase price is not below it, else empty.
QString priceWarning(double cena, double cenaPokup, double cenaProdag);

// A price level of the goods catalogue: the sale price less (percent − 100)
// percent of it, rounded to four decimals. 100 gives the price itself.
double priceLevel(double cenaProdag, double percent);

// ---- Sales

// VAT split of a sales line. r: VAT rate, s: sales tax rate (both in percent),
// q: line price, n: quantity. The sales tax is taken out of the price first
// when the line's tax method is 1, the rate is not 0 and the invoice does not
// add the tax on top (salesTaxOnTop false).
struct VatSplit {
    double dNds = 0;        // price without VAT (sales tax left in)
    double cenaNoNds = 0;   // price without VAT and sales tax
    double sumNoNds = 0;
    double sumNds = 0;
};
// None when r is −100 (no VAT base).
std::optional<VatSplit> vatSplit(double q, double n, double r, double s, double met, bool salesTaxOnTop);

// Warranty period text from the days between the invoice date and the end of
// the warranty: "14 дн." when not positive, else days, months or
// "years г. months мес.": 45 → "1 мес.", 400 → "1 г. 1 мес.".
QString warrantyText(qint64 days);

// The figures of an invoice or bill header that follow from its sums.
struct SaleFigures {
    double skid = 0;                      // price-list sum less the discounted sum
    double balans = 0;                    // discounted sum less payments
    std::optional<double> procent;        // discount as a percent of the price-list sum
    double sumFab = 0;                    // cost: discounted sum less income
    std::optional<double> proc;           // mark-up over cost
    std::optional<double> summaBonus;     // bonus due
    std::optional<double> dolgBonus;      // bonus still to pay
};
SaleFigures saleFigures(double sumProdagi, double sumSkid, double payment, double dohod, double procBonus,
                        double bonusPayment);

// ---- Receipts

// The unit words of a currency code: 1 "руб"/"коп", 2 "гр."/"коп",
// 3 "тен."/"тиын"; both empty for any other code.
struct CurrencyUnits {
    QString major;
    QString minor;
};
CurrencyUnits currencyUnits(int code);

// A sale price spelled for a price tag: 150.5 with code 1 → "150 руб 50 коп".
// Empty for a price not above 0.
QString priceTagText(double price, int currencyCode);

// A price with its VAT taken out: amount − amount / (nds + 100) × nds when
// nds > 0, else the amount itself.
double withoutVat(double amount, double nds);

// The note of a receipt entered at another trading point: the prefix and
// the seller code when either NDS10 or the seller code is not 0, else empty.
QString foreignReceiptText(double nds10, double kodProdavca);

// ---- Clients and people

// Client type and name: trimmed type + " " + trimmed name, trimmed again
// when `trimResult` is set ("ООО Ромашка").
QString clientTypeName(const QString& type, const QString& name, bool trimResult = true);
// Type, name and address for transport orders: "ООО Ромашка, Липовая 3".
QString clientTypeNameAddress(const QString& type, const QString& name, const QString& address);

// "Иванов И. П."
QString fioShort(const QString& surname, const QString& name, const QString& patronymic);
// "Иванов И.П."
QString fioInitials(const QString& surname, const QString& name, const QString& patronymic);
// "Иванов Иван Петрович"
QString fioFull(const QString& surname, const QString& name, const QString& patronymic);

} // namespace lv::store::rules
