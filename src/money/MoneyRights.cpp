/*
 * Admits the cash desk, the orders list and the banknote count, each by its own module right
 * through RuleContext::checkModule.
 */
#include "money/MoneyRights.h"

#include "datamodule/rules/RuleContext.h"

namespace lv::money {

bool admitCashDesk(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kCashDeskRight);
}

bool admitOrdersList(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kOrdersListRight);
}

bool admitBanknoteCount(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kBanknoteRight);
}

} // namespace lv::money
