/*
 * Reads chosen fields of one record by id and writes chosen fields back, refusing the write when
 * the record is locked elsewhere or its version moved. The constructor turns field names into
 * indexes, builds the SELECT for partial reads and takes the table's UPDATE text for the written
 * fields. read() must succeed before write(): it sets m_id and m_version, which write() binds
 * after the values. When the read list is the whole table in its order, reads go through
 * View::readStored and each write hands the store an image of the record.
 */
#include "store/RecordUpdate.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"

#include <optional>
#include <string>

namespace lv::store {

RecordUpdate::RecordUpdate(Store& store, const TableInfo& table, const Names& read, const Names& write)
    : m_store(store), m_info(table), m_read(fieldsOf(read)), m_write(fieldsOf(write))
{
    // Column 0 is the id and column 1 the version, so read fields start at column 2, the offset
    // read() uses.
    QStringList cols{m_info.idColumn(), QStringLiteral("\"_ver\"")};
    for (int f : m_read) cols << m_info.fields[size_t(f)].quoted;
    m_select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                   .arg(cols.join(QStringLiteral(", ")), m_info.qualified(), m_info.idColumn());
    std::string marked(m_info.fields.size(), '\0');
    for (int f : m_write) marked[size_t(f)] = 1;
    // m_bindOrder maps statement parameters to write() values: with write list {C, A} and A before
    // C in the table it is {1, 0}, so parameter 1 takes values[1].
    m_update = &m_info.updateText(marked);
    // The statement sets the written fields in the table's field order.
    for (size_t f = 0; f < m_info.fields.size(); ++f)
        for (size_t i = 0; i < m_write.size(); ++i)
            if (m_write[i] == int(f)) m_bindOrder.push_back(int(i));
    m_values.resize(m_read.size());
    // True only when every field is read at its own index: {0, 1, 2} of a three-field table is
    // whole, {0, 2, 1} is not.
    m_whole = m_read.size() == m_info.fields.size();
    for (size_t i = 0; m_whole && i < m_read.size(); ++i) m_whole = m_read[i] == int(i);
}

QStringList RecordUpdate::allFields(const TableInfo& table)
{
    QStringList names;
    for (const auto& f : table.fields) names << f.name;
    return names;
}

const QVariant& RecordUpdate::value(const QString& field) const
{
    const int f = m_info.fieldIndex(field);
    // A whole record is read in the table's order: the field is its own place.
    if (f >= 0 && size_t(f) < m_read.size() && m_read[size_t(f)] == f) return m_values[size_t(f)];
    // Any other read list is searched in order; an unknown field (index -1) never matches and ends
    // in the throw.
    for (size_t i = 0; i < m_read.size(); ++i)
        if (m_read[i] == f && f >= 0) return m_values[i];
    throw StoreError(QStringLiteral("Поле %1 таблицы %2 не прочитано").arg(field, m_info.name));
}

std::vector<int> RecordUpdate::fieldsOf(const QStringList& names) const
{
    std::vector<int> out;
    for (const QString& name : names) {
        const int i = m_info.fieldIndex(name);
        if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(m_info.name, name));
        out.push_back(i);
    }
    return out;
}

bool RecordUpdate::read(qint64 id)
{
    // Clearing the id first means a missing or failed read leaves nothing for write() to store
    // into.
    m_id = 0;
    if (m_whole) {
        std::optional<StoredRecord> r = View::readStored(m_store, m_info, id);
        if (!r) return false;
        m_version = r->version;
        m_values = std::move(r->values);
        m_id = id;
        return true;
    }
    Statement& st = m_store.engine().cached(m_select);
    st.bind(1, id);
    try {
        if (!st.step()) {
            st.reset();
            return false;
        }
        // Column 1 holds the version that write() will name in its WHERE.
        m_version = st.column(1).toLongLong();
        for (size_t i = 0; i < m_read.size(); ++i)
            m_values[i] = st.storedColumn(int(i) + 2, m_info.fields[size_t(m_read[i])].type);
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    m_id = id;
    return true;
}

double RecordUpdate::asDouble(int i) const
{
    return toDouble(value(i));
}

void RecordUpdate::write(const QVariantList& values)
{
    if (m_id == 0) throw StoreError(QStringLiteral("Нет прочитанной записи в таблице %1").arg(m_info.name));
    if (values.size() != int(m_write.size()))
        throw StoreError(QStringLiteral("Неверное число значений для таблицы %1").arg(m_info.name));
    Locks& locks = m_store.locks();
    const bool inTransaction = m_store.transactionDepth() > 0;
    const bool refused = inTransaction ? locks.lockedElsewhere(m_info.lockPath, m_id)
                                       : !locks.tryLockRecord(m_info.lockPath, m_id);
    if (refused)
        throw StoreError(QStringLiteral("Запись таблицы %1 редактируется другим пользователем. Повторите позже.")
                             .arg(m_info.name));
    struct Unlock {
        Locks& locks;
        const QString& path;
        qint64 id;
        bool held;
        ~Unlock()
        {
            if (held) locks.unlockRecord(path, id);
        }
    } unlock{locks, m_info.lockPath, m_id, !inTransaction};

    std::optional<Transaction> tx;
    if (!inTransaction) tx.emplace(m_store);
    Engine& eng = m_store.engine();
    Statement& st = eng.cached(*m_update);
    int p = 1;
    // Written values bind first in statement order, then the id and the version read, in that
    // order.
    for (int i : m_bindOrder) st.bind(p++, toStorage(values[i], m_info.fields[size_t(m_write[size_t(i)])].type));
    st.bind(p++, m_id);
    st.bind(p++, m_version);
    try {
        st.step();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    // Any count other than one means the version or the row no longer matched; nothing is noted or
    // posted.
    if (eng.changes() != 1)
        throw StoreError(QStringLiteral("Запись таблицы %1 изменена или удалена другим пользователем. "
                                        "Изменения не сохранены.").arg(m_info.name));
    // Counting this write in m_version lets a following write() on the same read name the version
    // now stored.
    ++m_version;
    m_store.noteOwnWrite(m_info, m_id, m_version);
    if (m_whole) {
        // The record as the file now holds it: what was read, with each
        // written value as a write and a read give it back (invariant 5).
        for (size_t i = 0; i < m_write.size(); ++i) {
            const auto& f = m_info.fields[size_t(m_write[i])];
            // write() binds raw values through toStorage, so the image converts them again to the
            // form a read returns; an empty date, time or logical value stays empty.
            QVariant v = normalizeForField(values[int(i)], f.type, f.width, f.name);
            if (f.type == FieldType::Date || f.type == FieldType::Time || f.type == FieldType::Timestamp || f.type == FieldType::Logical)
                v = isEmptyValue(v) ? QVariant() : fromStorage(toStorage(v, f.type), f.type);
            m_values[size_t(m_write[i])] = v;
        }
        m_store.notePosted(m_info, StoredRecord{m_id, m_version, m_values});
    }
    if (tx) tx->commit();
}

} // namespace lv::store
