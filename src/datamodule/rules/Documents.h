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

} // namespace lv::store::rules
