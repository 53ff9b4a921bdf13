#pragma once
// A record read by its code: a view of its own, ranged on the code, so no
// window's filter or position moves, the read seeks on the code, and a post
// re-reads that record alone rather than a page of its neighbours.
//
// Every layer above the store reads a record by its code through this one
// reader: `RecordByCode` where the view lives on the stack, `recordByCode`
// where it is handed on (null when there is none).

#include "store/View.h"
#include "store/schema/FieldKey.h"

#include <QString>
#include <memory>

namespace lv::store {

// The code field most tables key their records by.
inline constexpr FieldKey kCodeField{u"Kod"};

// Ranges `view`, not yet open, on the records whose `key` is `code` and opens it.
void openOnCode(View& view, FieldKey key, qint64 code);

class RecordByCode {
public:
    RecordByCode(Store& s, TableKey table, FieldKey key, qint64 code);
    RecordByCode(Store& s, TableKey table, qint64 code) : RecordByCode(s, table, kCodeField, code) {}

    bool found() { return !view.isEmpty(); }

    View view;
};

// The record of `table` whose code is `code`, in the table's own database or,
// when `schema` is given, in that schema (another trading point's tables);
// null when there is none.
std::unique_ptr<View> recordByCode(Store& s, TableKey table, qint64 code);
std::unique_ptr<View> recordByCode(Store& s, const QString& schema, TableKey table, qint64 code);

} // namespace lv::store
