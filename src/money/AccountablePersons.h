#pragma once
// The employee card of the accountable persons' window (SPRCIVIL): new
// employees and changes to their card, each written in one step.

#include <QVariantMap>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

// The card fields the window edits.
extern const char* const kPersonFields[];
extern const int kPersonFieldCount;

// Writes `fields` into the employee `code`, or a new employee when `code` is
// 0; the employee's code, or 0 when it failed (the store's message said).
qint64 savePerson(store::rules::RuleContext& ctx, qint64 code, const QVariantMap& fields);

} // namespace lv::money
