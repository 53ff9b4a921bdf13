#pragma once
// The journal of document header changes: GurnalOpen keeps an entry open
// with the header as it was; GurnalClose fills in the header as posted and
// stores the entry when the two texts differ. Both do nothing while the
// setting CheckBoxGurnal is off and swallow every failure of their own.

#include "datamodule/rules/RuleContext.h"

#include <QVariant>
#include <functional>

namespace lv::store::rules {

// One-line images of a header, as the journal keeps them.
QString salesHeaderImage(View& naklad);
// The same of a header read without a view: `value` gives a field's value.
QString salesHeaderImage(const std::function<QVariant(const QString&)>& value);
QString receiptHeaderImage(View& dok);

// True while the setting CheckBoxGurnal keeps the journal: callers skip
// making images nobody stores.
bool journalOn(RuleContext& ctx);

void gurnalOpen(RuleContext& ctx, const QString& image, int operationType, int pointCode, int operatorNumber,
                int systemNumber);
void gurnalClose(RuleContext& ctx, const QString& image);

// Before edit / before post of Naklad and Dok while their journal flag is 1.
void bindJournal(RuleContext& ctx);

} // namespace lv::store::rules
