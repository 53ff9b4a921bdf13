/*
 * Each command first checks its own module right through the rule context and stops there when
 * refused. Only then does it run its work. The archive is taken of the directory bound to the
 * RedoRazuSpider database.
 */
#include "maintenance/ServiceCommands.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "maintenance/Archive.h"
#include "maintenance/MaintenanceQuestions.h"
#include "maintenance/MonthStart.h"
#include "stock/DocumentSums.h"
#include "store/Store.h"

namespace lv::maintenance {

QString pointDirectory(store::rules::RuleContext& ctx)
{
    return ctx.dm.store().directory(store::Db::RedoRazuSpider);
}

bool archiveTradingPoint(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    return ctx.checkModule(kArchiveRight) && archiveAsked(ctx.prompt, pointDirectory(ctx), progress, true);
}

bool admitPeriodEnd(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kPeriodEndRight);
}

bool admitReceiptRecount(store::rules::RuleContext& ctx, MaintenanceQuestions& questions)
{
    if (!ctx.checkModule(kReceiptRecountRight)) return false;
    // The cards are read again even when the sums window is then refused.
    refreshStockCards(ctx);
    return stock::admitSumsRecalculation(ctx, questions);
}

} // namespace lv::maintenance
