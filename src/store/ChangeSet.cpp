#include "store/ChangeSet.h"

#include <algorithm>

namespace lv::store {

ChangeSet::Table& ChangeSet::tableFor(const QString& schema, const QString& table)
{
    // The engine names a table the same way at every write: found by that
    // spelling without building a key; other spellings meet on the key.
    const auto spelled = m_bySpelling.constFind({schema, table});
    if (spelled != m_bySpelling.cend()) return m_tables[*spelled];
    const QString key = schema + QLatin1Char('|') + table.toUpper();
    auto it = m_index.constFind(key);
    if (it == m_index.cend()) {
        it = m_index.insert(key, m_tables.size());
        m_tables.push_back(Table{schema, table, {}, {}, false});
    }
    m_bySpelling.insert({schema, table}, *it);
    return m_tables[*it];
}

void RowChange::merge(RowWrite later, const QBitArray& laterFields)
{
    if (how == RowWrite::Updated && later == RowWrite::Updated) {
        if (fields.isEmpty() || laterFields.isEmpty()) {
            fields.clear();   // one write of unknown fields: any field
        } else {
            if (laterFields.size() > fields.size()) fields.resize(laterFields.size());
            QBitArray wider = laterFields;
            wider.resize(fields.size());
            fields |= wider;
        }
        return;
    }
    fields.clear();
    if (how == RowWrite::Updated) how = later;   // added or removed after all
    else if (later != RowWrite::Updated && later != how) how = RowWrite::Unknown;
}

void ChangeSet::note(const QString& schema, const QString& table, qint64 id, RowWrite how, const QBitArray& fields)
{
    Table& t = tableFor(schema, table);
    if (t.whole) return;
    const size_t place = size_t(&t - m_tables.data());
    if (const auto listed = m_listed.constFind({place, id}); listed != m_listed.cend()) {
        t.rows[*listed].merge(how, fields);
        return;
    }
    if (t.ids.size() >= kMostRows) {
        t.whole = true;
        return;
    }
    m_listed.insert({place, id}, t.ids.size());
    t.ids.push_back(id);
    t.rows.push_back(RowChange{id, how, how == RowWrite::Updated ? fields : QBitArray()});
    m_log.push_back({place, id});
}

void ChangeSet::noteWhole(const QString& schema, const QString& table)
{
    tableFor(schema, table).whole = true;
}

void ChangeSet::rollbackTo(Mark m)
{
    while (m_log.size() > m.entries) {
        const Entry e = m_log.back();
        m_log.pop_back();
        m_listed.remove({e.table, e.id});
        Table& t = m_tables[e.table];
        // Rows are logged in the order they were listed: the last is this one.
        if (!t.ids.empty() && t.ids.back() == e.id) {
            t.ids.pop_back();
            t.rows.pop_back();
        }
    }
}

void ChangeSet::clear()
{
    m_tables.clear();
    m_index.clear();
    m_bySpelling.clear();
    m_log.clear();
    m_listed.clear();
}

std::vector<ChangeSet::Table> ChangeSet::take()
{
    std::vector<Table> out;
    out.reserve(m_tables.size());
    // A table whose rows were all rolled back has nothing to tell.
    for (Table& t : m_tables) {
        Q_ASSERT(t.rows.size() == t.ids.size());   // invariant 3
        if (t.whole || !t.ids.empty()) out.push_back(std::move(t));
    }
    clear();
    return out;
}

} // namespace lv::store
