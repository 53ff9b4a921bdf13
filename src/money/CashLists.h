#pragma once
// The cash desk's period lists: the orders summed by client ("Отчет по
// кассе"), and the orders of accountable persons one by one ("Отчет по
// подотчетным лицам").

#include "forms/PreparedForm.h"

#include <QDate>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

enum class CashList { ByClient, ByPerson };

// The list over `from`..`to`; its rows are empty when the period has none.
// `cashier` above 0 keeps the orders that user wrote.
print::PreparedForm cashList(store::rules::RuleContext& ctx, CashList kind, const QDate& from, const QDate& to, qint64 cashier = 0);

} // namespace lv::money
