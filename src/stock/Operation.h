#pragma once
// What the catalogue-wide operations share. Each operation changes many
// records; it runs as one transaction, so it either changes all it meant to
// or nothing: a failure on any record rolls back the records before it and
// is shown to the person. A window shows the result it returns.

#include "datamodule/Atomic.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"
#include "store/RecordUpdate.h"
#include "store/View.h"

#include <QString>
#include <functional>

namespace lv::stock {

struct OperationResult {
    bool done = false;   // committed; false when refused, cancelled or failed
    int changed = 0;     // records stored with a new value
    int skipped = 0;     // records the operation left alone on purpose
};

// Each runs in one transaction through the data module's `atomically`
// (datamodule/Atomic.h).

// Calls `step` on every record `shared` shows from the first, in its order
// and filter, each on a view of its own keyed by `Kod`: the records are read
// from `shared` once, then rewritten apart from it, because posting on an
// ordered shared view re-places it in its order after every record.
void walkApart(store::View& shared, platform::Progress* progress, const QString& label,
               const std::function<void(store::View&)>& step);

// The same from the record `shared` stands on to the end: as a step that
// deletes its record works apart from `shared`, it neither moves it nor
// skips the record after the one deleted.
void walkApartFromCurrent(store::View& shared, platform::Progress* progress, const QString& label,
                          const std::function<void(store::View&)>& step);

// Calls `step` on every record `shared` shows from the first, in its order
// and filter, read by `update` as stored now; the step writes what it
// changes through `update`. As walkApart, but without a view per record:
// one prepared read and write serve them all.
void rewriteApart(store::View& shared, store::RecordUpdate& update, platform::Progress* progress, const QString& label,
                  const std::function<void(store::RecordUpdate&)>& step);

// Calls `step` on every record of `view` from the first (or from the
// current one) to the end. `step` returns true when it moved the view
// itself (a deleted record leaves the view on the next one); otherwise the
// walk moves on. Reports the share done to `progress` (may be null).
void walk(store::View& view, bool fromCurrent, platform::Progress* progress, const QString& label,
          const std::function<bool(store::View&)>& step);

// Edits the record the view stands on: `set` fills it, then it is stored.
// A refused store cancels the edit, so the view is not left half-edited
// after the transaction is rolled back.
void storeRecord(store::View& view, const std::function<void(store::View&)>& set);

// Asks the confirmation of an operation ("Подтверждение").
bool confirm(store::rules::RuleContext& ctx, const QString& text);

} // namespace lv::stock
