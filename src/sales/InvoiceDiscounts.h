#pragma once
// Changing the prices of a whole sales invoice at once: the discount and
// markup window (a percent or a sum, from the price-list prices; the
// purchase or the accounting prices), the invoice note window's re-pricing
// (a percent or one price for the lines of one goods item or category) and
// the re-pricing from the goods catalogue's price N.
//
// Every run is one transaction over the invoice (sales::repriceInvoice):
// a failure or a stop part way leaves every line as it was. A new price is
// always derived from the line's price-list price (Cena_Prodagi), never from
// its current price, so a discount applied twice gives the same prices as
// applied once. Each run starts with the operator check ("Документ введен
// другим оператором!") and is refused without a message on an invoice that
// went into a commission (KodPoruch above 0).

#include <QString>
#include <functional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

using store::rules::RuleContext;
using LineProgress = std::function<void(int line, int count)>;

inline constexpr const char* kEmptyInvoiceForSum = "В накладной нет суммы по прайсу: скидку на сумму не из чего рассчитать!";
inline constexpr const char* kSumNotBelowTotal = "Сумма скидки должна быть меньше суммы по прайсу!";
inline constexpr const char* kCatalogueRepricingOff = "Пересчет по прайсу отключен в [Параметрах системы]!";

inline constexpr int kPriceChangeRight = 11;

// The discount window may open on `invoice`: the user has right 11 and is
// its operator (else their messages) and it is not locked (silently).
bool mayChangePrices(RuleContext& ctx, qint64 invoice);
// The note window may open on `invoice`: right 11 and an invoice not locked (silently).
bool mayOpenNote(RuleContext& ctx, qint64 invoice);

enum class DiscountBy { Percent, Sum };

// "Применить =>": the lines whose goods item allows discounts get
// CenaSkid = roundMoney(Cena_Prodagi × (1 ± p/100)). By percent, p is the
// typed value (a text that is not a number is refused with a message before
// anything changes); by sum, p = roundMoney(A / (Sum_Prodagi / 100)) for the
// typed amount A, which must be a number below the invoice's Sum_Prodagi
// (an invoice without a price-list sum or an amount not below it is refused
// with a message; a text that is not a number changes nothing). An empty
// value changes nothing. True when the lines were re-priced.
bool applyDiscount(RuleContext& ctx, qint64 invoice, const QString& typed, DiscountBy by, bool markup,
                   const LineProgress& progress = {});
// "По ценам  закупки": every line at its purchase price Cena.
bool priceAtPurchase(RuleContext& ctx, qint64 invoice, const LineProgress& progress = {});
// "По учетным ценам": the invoice note becomes "Сумма по накладной: " and the
// invoice's SumSkid, then every line at its accounting price Cena_Pokup; in
// one transaction.
bool priceAtAccounting(RuleContext& ctx, qint64 invoice, const LineProgress& progress = {});

// The invoice's note (PS), made empty when it has none; its code.
qint64 ensureNote(RuleContext& ctx, qint64 invoice);
// The note's text saved (the note made when the invoice has none).
void saveNote(RuleContext& ctx, qint64 invoice, const QString& text);

// The invoice note window's "Применить =>": the lines of goods item
// `code` (byCategory false) or of category `code` (true), all lines when
// `code` is 0, get the typed price as it is (a text that is not a number
// above 0 changes nothing), or Cena_Prodagi × (1 ± percent/100) rounded.
struct NotePricing {
    qint64 code = 0;
    bool byCategory = false;
    bool byPrice = false;
    QString price;
    int percent = 0;
    bool markup = false;
};
bool applyNotePricing(RuleContext& ctx, qint64 invoice, const NotePricing& how, const LineProgress& progress = {});

// "NценыСчет": unless re-pricing from the catalogue is off in the settings
// (SpinEditCenaProdag 1: the message), asks "Пересчетать документ согласно
// прайса и N цены?"; on yes every line whose goods item has a positive price
// N (1…10) takes it as Cena_Prodagi and CenaSkid, and the header's
// Sum_Prodagi becomes the sum of every line's Cena_Prodagi × Kol.
bool priceFromCatalogue(RuleContext& ctx, qint64 invoice, int priceNumber, const LineProgress& progress = {});

} // namespace lv::sales
