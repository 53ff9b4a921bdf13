#pragma once
// What the money code repeats. A record by its code is store/RecordByCode.h's
// reader; the names of the codes a list shows are store/RecordsRead.h's
// `namesOfCodes`; a change made as one transaction is datamodule/Atomic.h's
// `atomically`.

#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/RecordByCode.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/schema/FieldKey.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace lv::money {

using store::RecordByCode;

} // namespace lv::money
