/*
 * Binds all the record-rule groups to the data module's views in one fixed sequence.
 */
#include "datamodule/rules/RecordRules.h"

#include "datamodule/rules/CalcFields.h"
#include "datamodule/rules/Defaults.h"
#include "datamodule/rules/Documents.h"
#include "datamodule/rules/Journal.h"
#include "datamodule/rules/Persistence.h"
#include "datamodule/rules/Reactions.h"
#include "datamodule/rules/RecordFilters.h"

namespace lv::store::rules {

void bindRecordRules(RuleContext& ctx)
{
    // Each binder chains after the rules already in a slot, so this order is the run order within
    // a shared hook.
    bindCalcFields(ctx);
    bindDefaults(ctx);
    bindJournal(ctx);
    bindDocumentRules(ctx);
    bindPersistence(ctx);
    bindRecordFilters(ctx);
    bindReactions(ctx);
}

} // namespace lv::store::rules
