#pragma once
// The name of the trading point the program works on, as report titles print it.

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "store/StoredRow.h"
#include "store/schema/Keys.h"

#include <QString>

namespace lv::reports {

inline QString tradingPointName(store::rules::RuleContext& ctx)
{
    using store::keys::Box;
    const store::StoredRow box(ctx.dm.store(), Box::table.db, Box::table, ctx.pointCode());
    return box.asString(Box::Name).trimmed();
}

} // namespace lv::reports
