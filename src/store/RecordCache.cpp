/*
 * Keeps three kinds of knowledge, each checked against the engine before use: images and absences
 * by record id, tagged with the file's data version; posts of the open transaction, tagged with
 * its serial and the engine's write mark; and yes/no answers by question text. find() tries a post
 * first, then a kept entry, and a stale kept entry or answer is erased when met. takeValidPosts()
 * and keepCarried() turn surviving posts into kept images at commit.
 */
#include "store/RecordCache.h"

#include "store/TableFile.h"
#include "store/engine/Engine.h"

#include <algorithm>

namespace lv::store {

namespace {
// A bulk read or write keeps no more than a few hundred images: past that
// the records are read again as before.
constexpr size_t kMostKept = 512;
constexpr size_t kMostPosted = 256;
constexpr qsizetype kMostAnswers = 64;
} // namespace

void RecordCache::setEnabled(bool on)
{
    m_on = on;
    // Switching in either direction clears everything, so nothing taken under the old setting
    // survives.
    forgetAll();
}

bool RecordCache::stillAsPosted(const RecordRef& ref, const Posted& p, quint64 serial) const
{
    // For mark 7, a last write of 7 keeps the post and a later write numbered 9 drops it. A
    // different serial means a rollback or another transaction intervened.
    return p.serial == serial && m_engine.lastWriteOf(ref.first->schema, ref.first->name, ref.second) <= p.mark;
}

const StoredRecord* RecordCache::posted(const TableInfo& table, qint64 id, quint64 serial) const
{
    // Serial 0 stands for being outside a transaction, where no post can apply.
    if (serial == 0 || !m_on) return nullptr;
    const auto it = m_posted.find({&table, id});
    return it != m_posted.end() && stillAsPosted(it->first, it->second, serial) ? &it->second.record : nullptr;
}

const RecordCache::Kept* RecordCache::valid(const TableInfo& table, qint64 id)
{
    const auto it = m_kept.find(id);
    if (it == m_kept.end()) return nullptr;
    // Entries under one id are kept per table. Only the entry for this table is checked, with one
    // reading of its schema's data version.
    for (auto k = it->begin(); k != it->end(); ++k) {
        if (k->table != &table) continue;
        const std::optional<quint64> now = m_engine.dataVersion(table.schema);
        // An unknown data version counts as changed.
        if (now && *now == k->dataVersion) return &*k;
        // The loop returns right after the erase, so the invalidated iterator is never advanced.
        it->erase(k);   // another connection has committed since
        --m_keptCount;
        return nullptr;
    }
    return nullptr;
}

RecordCache::Known RecordCache::find(const TableInfo& table, qint64 id, quint64 serial)
{
    if (const StoredRecord* p = posted(table, id, serial)) return {p, false};
    const Kept* k = valid(table, id);
    if (!k) return {};
    return k->absent ? Known{nullptr, true} : Known{&k->record, false};
}

void RecordCache::keep(const TableInfo& table, StoredRecord record, std::optional<quint64> dataVersion)
{
    const qint64 id = record.id;
    put(table, id, std::move(record), false, dataVersion);
}

void RecordCache::keepAbsence(const TableInfo& table, qint64 id, std::optional<quint64> dataVersion)
{
    StoredRecord none;
    none.id = id;
    put(table, id, std::move(none), true, dataVersion);
}

void RecordCache::put(const TableInfo& table, qint64 id, StoredRecord record, bool absent, std::optional<quint64> dataVersion)
{
    // Kind a needs a data version that is exact when read.
    if (!dataVersion || !m_on || !m_engine.dataVersionIsExact()) return;
    // At the bound every kept entry goes at once: the 513th put finds 512 kept, clears them all,
    // and is stored as the only one.
    if (m_keptCount >= kMostKept) {
        m_kept.clear();
        m_keptCount = 0;
    }
    std::vector<Kept>& same = m_kept[id];
    // An entry for the same table is overwritten in place, so the count does not change.
    for (Kept& k : same)
        if (k.table == &table) {
            k.dataVersion = *dataVersion;
            k.record = std::move(record);
            k.absent = absent;
            return;
        }
    same.push_back({&table, *dataVersion, std::move(record), absent});
    ++m_keptCount;
}

std::optional<bool> RecordCache::answer(const TableInfo& table, const QString& question)
{
    const auto it = m_answers.find(question);
    // The entry must be for the same TableInfo object, so the same question text about another
    // table misses.
    if (it == m_answers.end() || it->table != &table) return std::nullopt;
    const std::optional<quint64> now = m_engine.dataVersion(table.schema);
    if (now && *now == it->dataVersion) return it->yes;
    m_answers.erase(it);   // another connection has committed since
    return std::nullopt;
}

void RecordCache::keepAnswer(const TableInfo& table, const QString& question, bool yes, std::optional<quint64> dataVersion)
{
    if (!dataVersion || !m_on || !m_engine.dataVersionIsExact()) return;
    // When full, every answer is dropped before the new one goes in.
    if (m_answers.size() >= kMostAnswers) m_answers.clear();
    m_answers.insert(question, {&table, *dataVersion, yes});
}

void RecordCache::notePost(const TableInfo& table, StoredRecord record, quint64 serial)
{
    // When the map is full, only an entry already present may be overwritten. A new post is then
    // not noted, and its record is read from the file.
    if (!m_on || serial == 0 || (m_posted.size() >= kMostPosted && !m_posted.count({&table, record.id}))) return;
    const qint64 id = record.id;
    // The write mark is read right after the write that produced this record.
    m_posted[{&table, id}] = Posted{serial, m_engine.writeMark(), std::move(record)};
}

std::vector<RecordCache::Carried> RecordCache::takeValidPosts(quint64 serial)
{
    // With the file's version this transaction saw: this connection's own
    // commit leaves it as it is.
    std::vector<Carried> out;
    for (auto& [ref, p] : m_posted)
        if (stillAsPosted(ref, p, serial)) out.push_back({ref.first, std::move(p.record), m_engine.dataVersion(ref.first->schema)});
    // Posts that are no longer valid go along with the carried ones.
    m_posted.clear();
    return out;
}

void RecordCache::keepCarried(std::vector<Carried> carried)
{
    for (Carried& c : carried) keep(*c.table, std::move(c.record), c.dataVersion);
}

void RecordCache::forget(const QString& schema, const QString& table, qint64 id)
{
    const auto sameTable = [&](const TableInfo* t) {
        // The schema must match exactly, while the table name may differ in letter case.
        return t->schema == schema && (t->name == table || t->name.compare(table, Qt::CaseInsensitive) == 0);
    };
    // Every answer about the table goes, whatever the id, since a written row may change any
    // answer about its table.
    for (auto a = m_answers.begin(); a != m_answers.end();)
        a = sameTable(a->table) ? m_answers.erase(a) : std::next(a);
    // A post's image is checked against the engine's write mark instead.
    const auto it = m_kept.find(id);
    if (it == m_kept.end()) return;
    const auto gone = std::remove_if(it->begin(), it->end(), [&](const Kept& k) { return sameTable(k.table); });
    // remove_if moves the entries to drop to the tail, and the count falls by how many ended up
    // there.
    m_keptCount -= size_t(it->end() - gone);
    it->erase(gone, it->end());
}

void RecordCache::forgetAll()
{
    // Own versions are not touched; only images, posts and answers go.
    m_posted.clear();
    m_kept.clear();
    m_keptCount = 0;
    m_answers.clear();
}

} // namespace lv::store
