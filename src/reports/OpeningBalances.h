#pragma once
// Carrying clients' balances into the sales invoices as of today: after a
// period's documents are closed off (the period-end routine deletes them),
// each client's balance lives on in one invoice of its own.
//
// Invariants:
//  1. Each client gets one invoice without lines (its sum 0) dated today and
//     one payment of it by the client whose SUM is the client's balance; the
//     invoice's Payment is the sum of its payments, so it equals SUM. The
//     pair thus adds exactly the balance to the client's figures once: once
//     the documents it summarises are gone, the client's balance is what the
//     report showed. (A debtor at −300 gets a payment of −300: the invoice
//     shows 300 still owed on it.)
//  2. Every client's pair is written in one transaction: a refusal, a
//     failure or a right missing leaves every table as it was.
//  3. A zero balance carries nothing and gets no invoice.

#include "reports/ClientTurnover.h"
#include "reports/ReportChoices.h"

#include <optional>
#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports {

// After the preview of a collapsed list of `kind`: when the setting
// CheckBoxBalans is on, asks "Загрузить баланс на текущую дату в расходные
// накладные?" ("Подтверждение") and on Yes carries the balances of the
// clients the list shows, read again now. Returns how many clients were
// carried; nothing when the setting is off, the answer is No, the right of
// the list is missing or the write failed (said).
std::optional<int> offerOpeningBalances(store::rules::RuleContext& ctx, BalanceKind kind, const ReportChoices& choices);

// Carries the closing balances of `clients` (right 77 checked), as
// invariant 1 says, in one transaction. How many were carried; nothing
// when refused or failed (said).
std::optional<int> carryBalances(store::rules::RuleContext& ctx, const std::vector<ClientTurnover>& clients);

} // namespace lv::reports
