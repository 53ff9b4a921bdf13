#pragma once
// The totals of a receipt document, always what its lines give: the three
// sums and the VAT analysis of the supplier sum. Every line operation ends
// here, so a document never keeps a stale total or VAT split.
//
// The supplier's balance (Klient_.Prihod, under CheckBoxDokSumKlient)
// follows the document's supplier sum by the difference each change makes.

#include <QString>
#include <QVariant>
#include <functional>
#include <unordered_map>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

using store::rules::RuleContext;

struct ReceiptSums {
    double purchase = 0;   // SUM_Pokupki: accounting sums (Sum_All)
    double sale = 0;       // Sum_Prodagi: sale sums (Sum_SkladN1)
    double supplier = 0;   // SUM_Sertifikat: supplier sums (Sum_SkladN2)
    double vat10 = 0;      // SUMN10NDS
    double vat20 = 0;      // SUMN20NDS: rates 18 and 20
    double vat0 = 0;       // SUM0NDS: supplier sums of lines without VAT
};

// What the lines of document `doc` add up to.
ReceiptSums sumLines(RuleContext& ctx, qint64 doc);

// Saves a header change of document `doc` on a view of its own, journalled
// under `operation` (empty: not journalled).
void saveReceiptHeader(RuleContext& ctx, qint64 doc, const QString& operation,
                       const std::function<void(store::View&)>& change);

// Writes the lines' sums into document `doc` (journalled under `operation`)
// and moves the supplier's balance by the change of the supplier sum.
void refreshTotals(RuleContext& ctx, qint64 doc, const QString& operation);

// What the receipts of each of `suppliers` add up to at supplier prices
// (SUM_Sertifikat, the amount owed to them), in one read for them all. A
// supplier without receipts is absent.
std::unordered_map<qint64, double> receiptSums(RuleContext& ctx, const QVariantList& suppliers);

// Moves the balance of supplier `supplier` by `amount` when the setting asks.
void moveSupplierBalance(RuleContext& ctx, qint64 supplier, double amount);

} // namespace lv::receipts
