/*
 * Builds one record field by field and writes it with a single INSERT that names only the fields
 * holding a value. set() checks and converts each value for its field, and insert() turns the
 * filled fields into a byte mask that picks the table's insert text and the order of its
 * parameters. insert() opens its own Transaction only when the store has none open. It tells the
 * store of the new id and of an image of what was written before committing, then empties the
 * values for the next record.
 */
#include "store/RecordInsert.h"

#include "store/StoreError.h"
#include "store/StoredRecord.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/engine/Engine.h"

#include <optional>
#include <string>

namespace lv::store {

RecordInsert::RecordInsert(Store& store, const TableInfo& table)
    : m_store(store), m_info(table), m_keyField(table.autoKey ? table.fieldIndex(table.key) : -1), m_values(table.fields.size())
{
}

int RecordInsert::fieldOf(const QString& name) const
{
    const int i = m_info.fieldIndex(name);
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(m_info.name, name));
    return i;
}

void RecordInsert::set(const QString& field, const QVariant& value)
{
    const int i = fieldOf(field);
    const auto& f = m_info.fields[size_t(i)];
    // Only the counter that is the key is refused; another AutoInc field may be set, but insert()
    // never marks it, so its value is not written.
    if (f.type == FieldType::AutoInc && i == m_keyField)
        throw StoreError(QStringLiteral("Поле %1 заполняется автоматически").arg(f.name));
    m_values[size_t(i)] = normalizeForField(value, f.type, f.width, f.name);
}

QVariant RecordInsert::value(const QString& field) const
{
    return m_values[size_t(fieldOf(field))];
}

void RecordInsert::clear()
{
    m_values.assign(m_info.fields.size(), QVariant());
}

qint64 RecordInsert::insert()
{
    const size_t n = m_info.fields.size();
    // One byte per field, 1 for a field written; it also selects the insert text, so inserts that
    // fill the same fields share one cached statement.
    std::string marked(n, '\0');
    for (size_t i = 0; i < n; ++i)
        marked[i] = m_info.fields[i].type != FieldType::AutoInc && !isEmptyValue(m_values[i]);
    std::optional<Transaction> tx;
    if (m_store.transactionDepth() == 0) tx.emplace(m_store);
    Engine& eng = m_store.engine();
    Statement& st = eng.cached(m_info.insertText(marked));
    // Parameters count from 1 over marked fields in table order: with field 0 empty and fields 1
    // and 2 set, field 1 binds to 1 and field 2 to 2.
    int p = 1;
    for (size_t i = 0; i < n; ++i)
        if (marked[i]) st.bind(p++, toStorage(m_values[i], m_info.fields[i].type));
    try {
        st.step();
    } catch (...) {
        // The cached statement is reset before the error leaves so the next insert can use it.
        st.reset();
        throw;
    }
    st.reset();
    const qint64 id = eng.lastInsertId();
    // The record as the file now holds it (invariant 2): what was written,
    // through the conversions a write and a read make; nothing elsewhere.
    StoredRecord image{id, 0, {}};
    image.values.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const FieldType t = m_info.fields[i].type;
        if (marked[i]) image.values[i] = (t == FieldType::Date || t == FieldType::Time || t == FieldType::Timestamp ||
                                          t == FieldType::Logical)
                                             ? fromStorage(toStorage(m_values[i], t), t)
                                             : m_values[i];
    }
    if (m_keyField >= 0) image.values[size_t(m_keyField)] = id;
    m_store.noteOwnWrite(m_info, id, 0);
    m_store.notePosted(m_info, std::move(image));
    if (tx) tx->commit();
    // Values are cleared only after a successful write; a throw above leaves them set for another
    // try.
    m_values.assign(n, QVariant());
    return id;
}

} // namespace lv::store
