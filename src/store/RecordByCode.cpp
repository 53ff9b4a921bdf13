/*
 * Reads one record by a key through a view ranged on that single value: either a view held as a
 * member, or a heap view that is returned only when the range found a record.
 */
#include "store/RecordByCode.h"

namespace lv::store {

void openOnCode(View& view, FieldKey key, qint64 code)
{
    view.setIndexFieldNames(key.name());
    view.setRange({code}, {code});
    view.open();
}

RecordByCode::RecordByCode(Store& s, TableKey table, FieldKey key, qint64 code) : view(s, table.db, table.name())
{
    openOnCode(view, key, code);
}

namespace {

std::unique_ptr<View> foundOrNull(std::unique_ptr<View> v, qint64 code)
{
    openOnCode(*v, kCodeField, code);
    return v->isEmpty() ? nullptr : std::move(v);
}

} // namespace

std::unique_ptr<View> recordByCode(Store& s, TableKey table, qint64 code)
{
    return foundOrNull(std::make_unique<View>(s, table.db, table.name()), code);
}

std::unique_ptr<View> recordByCode(Store& s, const QString& schema, TableKey table, qint64 code)
{
    // An empty schema falls back to the table's own database.
    if (schema.isEmpty()) return recordByCode(s, table, code);
    return foundOrNull(std::make_unique<View>(s, schema, table.name(), 0), code);
}

} // namespace lv::store
