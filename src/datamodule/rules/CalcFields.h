#pragma once
// Calculated fields of the data module's views: stock lots and the stock
// list, sales invoices and lines, receipts, lines and distributions, bills,
// clients, goods, people, cash orders, transport orders, vehicles, module
// descriptions and production. Each is computed from the record being read
// (and, for a few, the current record of its master view) whenever a record
// is read into the view; the formulas live in CalcFormulas.h.

namespace lv::store::rules {

class RuleContext;

// Declares the calculated fields, and the lookup fields they read, on the
// views of the data module, and chains their calculation rules. Call once,
// after the data module is built and before its views are opened; `ctx`
// must outlive the views. A view missing from the data module is skipped.
void bindCalcFields(RuleContext& ctx);

} // namespace lv::store::rules
