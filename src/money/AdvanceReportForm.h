#pragma once
// The printed advance report of the unified form АО-1: its front side (the
// person, what was received and spent, the balance before and after, the
// approved amount in words) and its back side (the expense documents with
// both sums and their totals), one after the other in one preview.

#include "forms/PreparedForm.h"

namespace lv::store {
class Store;
}

namespace lv::money {

const report::ReportDef& advanceFrontLayout();
const report::ReportDef& advanceBackLayout();

// The report `code`, read by key; empty when it is gone.
print::PreparedForm advanceReportForm(store::Store& store, qint64 code);

// The two rows "остаток" and "перерасход" of a balance: the amount in the
// first when above zero, its size in the second when below, " - " in the other.
std::pair<QString, QString> balanceRows(double balance);

} // namespace lv::money
