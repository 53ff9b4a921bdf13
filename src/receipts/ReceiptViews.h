#pragma once
// How the receipt operations reach their records: views of their own by
// one field, in a logical database or in another trading point's tables, so
// no window's filter or position is ever moved; and one transaction per
// operation, its failure shown and rolled back whole. A record by its code
// is store/RecordByCode.h's reader.

#include "datamodule/Atomic.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/FieldKey.h"

#include <QString>
#include <functional>
#include <memory>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

// A logical database, or the schema of another trading point's directory.
struct Place {
    store::Db db = store::Db::RedoRazuSpider;
    QString schema;   // empty: `db`
};

std::unique_ptr<store::View> openTable(store::Store& s, const Place& at, store::TableKey table);
// An open view that shows no record, for appending: opening it reads nothing.
std::unique_ptr<store::View> appendView(store::Store& s, const Place& at, store::TableKey table);
// The records whose `field` is `value`, in code order.
std::unique_ptr<store::View> recordsWhere(store::Store& s, const Place& at, store::TableKey table, const QString& field,
                                          const QVariant& value);
inline std::unique_ptr<store::View> recordsWhere(store::Store& s, const Place& at, store::TableKey table,
                                                 store::FieldKey field, const QVariant& value)
{
    return recordsWhere(s, at, table, field.name(), value);
}

// One transaction, its failure said: the data module's helper.
using store::rules::atomically;

// One field of the record the view stands on, stored.
void storeField(store::View& v, const QString& field, const QVariant& value);
inline void storeField(store::View& v, store::FieldKey field, const QVariant& value) { storeField(v, field.name(), value); }

} // namespace lv::receipts
