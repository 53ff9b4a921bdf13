#pragma once
// The lines of a receipt document: a line of a catalogue item is added with
// its distribution rows, its three prices and sums are recalculated as the
// person types, and it is deleted while none of its rows is in stock.
//
// Invariants:
//  1. After every line operation the document's totals, VAT analysis
//     included, are what its lines add up to (ReceiptTotals).
//  2. Each operation is one transaction; a refusal changes nothing.
//  3. Only who entered the document changes its lines, and never the lines
//     of a document that arrived from another trading point.
//  4. A distributed line (Old) is not recalculated: it changes only after
//     it was taken back from stock; only its supplier price may change, under its own right.

#include "receipts/SalePrice.h"

#include <QString>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

using store::rules::RuleContext;

inline constexpr int kReceiptRight = 12;
inline constexpr int kSupplierPriceRight = 2;

// The creator check of a receipt document: "Документ введен другим оператором!".
bool ownDocument(RuleContext& ctx, qint64 doc);

// Which sum, if any, the person typed by hand before leaving a field.
struct TypedSums {
    bool saleSum = false;       // Sum_SkladN1
    bool supplierSum = false;   // Sum_SkladN2
};

class ReceiptLines {
public:
    explicit ReceiptLines(RuleContext& ctx);

    // Whether lines may be added to (or deleted from) document `doc`; says why not.
    bool mayChange(qint64 doc, bool deleting);
    // A new line of goods `goods`, with one distribution row for the current
    // trading point (`onePoint`) or one per trading point. Its code.
    std::optional<qint64> insert(qint64 doc, qint64 goods, bool onePoint);

    // The line's prices and sums after the person left field `left`.
    bool recalculate(qint64 line, const QString& left, TypedSums typed = {});
    // Leaving the total quantity: the number of packages follows it.
    bool leaveTotal(qint64 line);

    // "Авто цена": the sale price from the supplier price and `markup` percent.
    bool autoPrice(qint64 line, int markup);
    // "Пересчет согласно %": every line of the document.
    int autoPriceAll(qint64 doc, int markup);
    // "$": the supplier price = rate × accounting price; an unreadable rate changes nothing.
    bool priceFromRate(qint64 line, const QString& rateText);
    // "Редактирование цены закупки" (right 2): a new supplier price, on a
    // distributed line too.
    bool setSupplierPrice(qint64 line, double price);
    // The same, the new price asked first (shown with `current`); an
    // unreadable price changes nothing. Asked only under the right.
    bool askSupplierPrice(qint64 line, const QString& current);

    // "Удалить товар": refused while a row of the line is in stock.
    bool remove(qint64 line);

private:
    // The receipts' right and the creator rule, for the line's document.
    bool mayEditLine(qint64 line);
    bool recalculateLine(qint64 line, const QString& left, TypedSums typed, bool distributedToo);

    RuleContext& m_ctx;
    SalePriceRounding m_rounding;
};

} // namespace lv::receipts
