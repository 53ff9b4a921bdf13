/*
 * Maps each firm admission to the context's module check with its right constant, so a window and
 * its operations test the same right.
 */
#include "firm/FirmRights.h"

#include "datamodule/rules/RuleContext.h"

namespace lv::firm {

bool admitFirmDetails(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kFirmDetailsRight);
}

bool admitBankAccounts(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kBankAccountsRight);
}

bool admitChart(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kChartRight);
}

} // namespace lv::firm
