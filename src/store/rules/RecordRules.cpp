/*
 * Binds the record rules to one RuleContext by calling each rule group's binder in a fixed order:
 * calculated fields, defaults, journal, documents, persistence, record filters, then reactions.
 */
#include "store/rules/RecordRules.h"

#include "store/rules/CalcFields.h"
#include "store/rules/Defaults.h"
#include "store/rules/Documents.h"
#include "store/rules/Journal.h"
#include "store/rules/Persistence.h"
#include "store/rules/Reactions.h"
#include "store/rules/RecordFilters.h"

namespace lv::store::rules {

void bindRecordRules(RuleContext& ctx)
{
    bindCalcFields(ctx);
    bindDefaults(ctx);
    bindJournal(ctx);
    bindDocumentRules(ctx);
    bindPersistence(ctx);
    bindRecordFilters(ctx);
    bindReactions(ctx);
}

} // namespace lv::store::rules
