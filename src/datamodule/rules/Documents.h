#pragma once
// Rules that keep documents consistent with their parts:
//  - a sales invoice above the firm's cash limit is pointed out after post;
//  - a document's Payment is the sum of its payment records, recomputed in
//    the same transaction as every post or delete of a payment, for the
//    document the payment names;
//  - deleting a bill, a client order or an advance report deletes its lines
//    by key in the same transaction, whatever any view's filter hides;
//  - an advance report's totals follow its expense documents.

#include "datamodule/rules/RuleContext.h"

namespace lv::store::rules {

void bindDocumentRules(RuleContext& ctx);

// The sum of the payments recorded for a document, by key.
double paymentsOf(RuleContext& ctx, Db db, const QString& paymentTable, qint64 documentCode);

// Sets the Payment of invoice (`sales`) or receipt `code` to the sum of its
// payments; for code that writes payments through views of its own.
void recomputeDocumentPayment(RuleContext& ctx, bool sales, qint64 code);

// Writes the advance report's totals into `report`, which is being edited:
// received = the three slots, spent = its lines' Sum by key, closing =
// opening + received − spent.
void fillAdvanceTotals(RuleContext& ctx, View& report);

// "Удалена оплата в накладной №…": what deleting a sales payment of
// `amount` from `invoice` says, naming the invoice's own client.
QString deletedPaymentText(RuleContext& ctx, qint64 invoice, const QString& amount);

} // namespace lv::store::rules
