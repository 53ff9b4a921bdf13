/*
 * Reads one record of a table by its id and returns its field values, either raw or converted by
 * the value helpers in Value.h. A record that is not found is not an error: every field then reads
 * as empty.
 */
#include "store/StoredRow.h"

#include "store/StoreError.h"
#include "store/Value.h"

namespace lv::store {

// m_info is declared before m_record, so it is bound before readStored uses it. The row holds a
// reference, so the table info must outlive the row.
StoredRow::StoredRow(Store& store, Db db, const QString& table, qint64 id)
    : m_info(store.table(db, table)), m_record(View::readStored(store, m_info, id))
{
}

StoredRow::StoredRow(Store& store, const TableInfo& table, qint64 id) : m_info(table), m_record(View::readStored(store, table, id)) {}

QVariant StoredRow::value(const QString& name) const
{
    const int i = m_info.fieldIndex(name);
    // The field name is checked before the record is, so an unknown name throws even when the
    // record is missing.
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(m_info.name, name));
    // For a missing record the invalid QVariant becomes 0, 0.0, empty text, kDateZero, midnight or
    // false in the as* readers.
    return m_record ? m_record->values[size_t(i)] : QVariant();
}

qint64 StoredRow::asInt(const QString& name) const { return toInt(value(name)); }
double StoredRow::asDouble(const QString& name) const { return toDouble(value(name)); }
QString StoredRow::asString(const QString& name) const { return toText(value(name)); }
QDate StoredRow::asDate(const QString& name) const { return toDate(value(name)); }
QTime StoredRow::asTime(const QString& name) const { return toTime(value(name)); }
bool StoredRow::asBool(const QString& name) const { return toBool(value(name)); }

} // namespace lv::store
