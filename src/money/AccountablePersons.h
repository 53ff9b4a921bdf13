#pragma once
// The employee card of the accountable persons' window (SPRCIVIL): new
// employees and changes to their card, each written in one step.

#include "store/schema/FieldKey.h"

#include <QVariantMap>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

// The card fields the window edits, with the codes its books give.
struct CardBook {
    const char* caption;   // the white caption that opens the book
    const char* view;      // the book's data-module view
    const char* bookId;    // its columns, as the reference books describe it
    store::FieldKey field; // the card field that keeps the chosen code
    const char* code;      // the book's field that code is
};
extern const CardBook kCardBooks[13];

extern const store::FieldKey kPersonFields[];
extern const int kPersonFieldCount;

// Writes `fields` into the employee `code`, or a new employee when `code` is
// 0, behind the cash desk's right; the employee's code, or 0 when refused or
// failed (the refusal or the store's message said).
qint64 savePerson(store::rules::RuleContext& ctx, qint64 code, const QVariantMap& fields);

} // namespace lv::money
