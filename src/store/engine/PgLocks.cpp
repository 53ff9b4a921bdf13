/*
 * Takes and releases the server's session advisory locks for tables and records, counting nesting
 * per key in m_held so that only a first take and a last release reach the server. Every take
 * first runs catchUp, which either asks again for everything m_held records after the engine
 * reports a new session serial, or retries the releases that threw earlier and were queued in
 * m_pendingReleases. ask runs one of the statements below and reads its single boolean column.
 * release wraps ask and queues a failure instead of throwing. Table numbers come from a SHA-1 hash
 * of the key, records from the low 31 bits of their id.
 */
#include "store/engine/PgLocks.h"

#include "platform/Error.h"
#include "store/StoreError.h"
#include "store/engine/PgEngine.h"

#include <QCryptographicHash>

namespace lv::store {

namespace {

// The try_ forms answer false at once instead of waiting; each statement yields one row whose
// first column ask reads as the outcome.
constexpr char kShareTable[] = "SELECT pg_try_advisory_lock_shared(CAST(? AS bigint))";
constexpr char kTakeTable[] = "SELECT pg_try_advisory_lock(CAST(? AS bigint))";
constexpr char kReleaseShared[] = "SELECT pg_advisory_unlock_shared(CAST(? AS bigint))";
constexpr char kReleaseTable[] = "SELECT pg_advisory_unlock(CAST(? AS bigint))";
// Record locks use the two-integer form: the table number first, then the masked record id, so the
// same id in two tables never collides.
constexpr char kTakeRecord[] = "SELECT pg_try_advisory_lock(CAST(? AS integer), CAST(? AS integer))";
constexpr char kReleaseRecord[] = "SELECT pg_advisory_unlock(CAST(? AS integer), CAST(? AS integer))";
// Another session's lock on the record: two-number advisory keys are kept
// as classid/objid with objsubid 2.
constexpr char kHeldByOther[] =
    "SELECT 1 FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND objsubid = 2 "
    "AND database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = current_database()) "
    "AND classid = CAST(? AS oid) AND objid = CAST(? AS oid) AND pid <> pg_backend_pid()";

// Record codes past the 32-bit range share a lock with a smaller one: a
// refusal too many, never a lock missed.
qint32 recordNumber(qint64 id)
{
    // Clearing the top bit keeps the value non-negative, e.g. 0x80000005 becomes 5 and -1 becomes
    // 2147483647.
    return qint32(id & 0x7fffffff);
}

} // namespace

QString PgLocks::keyFor(const QString& directory, const QString& table) const
{
    // The table part is upper-cased, so "orders" and "ORDERS" in one directory give the same key
    // and lock; openTable's error shows only the part after the last dot.
    return m_engine.schemaFor(directory) + QLatin1Char('.') + table.toUpper();
}

qint32 PgLocks::tableNumber(const QString& key)
{
    // Any copy hashing the same key text gets the same number; two different keys can hash alike
    // and then refuse each other, which only costs an extra refusal.
    const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    // The first four hash bytes read big-endian, e.g. 9A 01 02 03 gives 0x9A010203, and the mask
    // below makes it 0x1A010203.
    const quint32 n = (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint8(h[3]);
    return qint32(n & 0x7fffffff);
}

bool PgLocks::ask(const char* sql, qint32 table, std::optional<qint64> id)
{
    // The statement is reset after reading so the next call finds it rewound with its parameters
    // cleared.
    Statement& st = m_engine.cached(QString::fromLatin1(sql));
    st.bind(1, table);
    // Only the record statements have a second parameter; the table statements are bound at
    // position 1 only.
    if (id) st.bind(2, recordNumber(*id));
    // No row, or a false or zero first column, counts as refused; for the unlock statements the
    // answer is read but release ignores it.
    const bool got = st.step() && st.column(0).toLongLong() != 0;
    st.reset();
    return got;
}

void PgLocks::release(const char* sql, qint32 table, std::optional<qint64> id)
{
    // A release that throws (failed transaction, lost connection) is kept for the next catchUp
    // rather than passed to the caller, so closing never fails.
    try {
        ask(sql, table, id);
    } catch (const platform::Error&) {
        m_pendingReleases.append({sql, table, id});
    }
}

void PgLocks::catchUp()
{
    // A changed serial means the engine is on a new connection, which holds none of the server
    // locks this copy counts.
    if (m_engine.sessionSerial() != m_session) {
        // A new connection holds nothing: what this copy held is asked for
        // again; what another copy took meanwhile stays with it.
        m_session = m_engine.sessionSerial();
        // Queued releases are dropped because the locks they name died with the old connection.
        m_pendingReleases.clear();
        for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
            const qint32 table = tableNumber(it.key());
            // The answers are not checked here: the entries stay in m_held with their counts
            // whatever the server says.
            if (it->exclusive > 0) ask(kTakeTable, table);
            if (it->opens > 0) ask(kShareTable, table);
            for (auto r = it->records.cbegin(); r != it->records.cend(); ++r) ask(kTakeRecord, table, r.key());
        }
        return;
    }
    // The queue is emptied before retrying, so a release that throws again is appended by release
    // to the fresh list, not to the one being walked.
    const QList<Pending> pending = std::exchange(m_pendingReleases, {});
    for (const Pending& p : pending) release(p.sql, p.table, p.id);
}

void PgLocks::openTable(const QString& key)
{
    catchUp();
    // operator[] creates an empty entry; on refusal it is removed again unless something else is
    // held on the key, so a failed request leaves no trace.
    Held& h = m_held[key];
    // Only the first open asks the server; nested opens just raise the count.
    if (h.opens == 0 && !ask(kShareTable, tableNumber(key))) {
        if (h.exclusive == 0 && h.records.isEmpty()) m_held.remove(key);
        throw StoreError(QStringLiteral("Таблица %1 открыта другим пользователем в монопольном режиме").arg(key.section(QLatin1Char('.'), -1)));
    }
    ++h.opens;
}

void PgLocks::closeTable(const QString& key)
{
    auto it = m_held.find(key);
    if (it == m_held.end() || it->opens == 0) return;
    // The shared lock goes back to the server only when the last nested open closes; an unmatched
    // close returns above without effect.
    if (--it->opens == 0) release(kReleaseShared, tableNumber(key));
    // The entry disappears once no open, exclusive hold or record is left on the key.
    if (it->opens == 0 && it->exclusive == 0 && it->records.isEmpty()) m_held.erase(it);
}

bool PgLocks::tryExclusive(const QString& key)
{
    catchUp();
    Held& h = m_held[key];
    // Like openTable, but a refusal returns false instead of throwing, and nested holds need no
    // server trip.
    if (h.exclusive == 0 && !ask(kTakeTable, tableNumber(key))) {
        if (h.opens == 0 && h.records.isEmpty()) m_held.remove(key);
        return false;
    }
    ++h.exclusive;
    return true;
}

void PgLocks::endExclusive(const QString& key)
{
    auto it = m_held.find(key);
    if (it == m_held.end() || it->exclusive == 0) return;
    if (--it->exclusive == 0) release(kReleaseTable, tableNumber(key));
    if (it->opens == 0 && it->exclusive == 0 && it->records.isEmpty()) m_held.erase(it);
}

bool PgLocks::tryLockRecord(const QString& key, qint64 id)
{
    catchUp();
    Held& h = m_held[key];
    // A record already held by this copy only gets its count raised; the server is not asked
    // again.
    if (auto r = h.records.find(id); r != h.records.end()) {
        ++*r;
        return true;
    }
    // The count map keys on the full 64-bit id while the server sees only the masked number, so
    // two ids differing only above bit 30 share one server lock.
    if (!ask(kTakeRecord, tableNumber(key), id)) {
        if (h.opens == 0 && h.exclusive == 0 && h.records.isEmpty()) m_held.remove(key);
        return false;
    }
    // The first hold starts at a count of one.
    h.records.insert(id, 1);
    return true;
}

void PgLocks::unlockRecord(const QString& key, qint64 id)
{
    auto it = m_held.find(key);
    if (it == m_held.end()) return;
    auto r = it->records.find(id);
    if (r == it->records.end()) return;
    // The entry is erased before the release, so a release that throws and is queued still leaves
    // the count consistent.
    if (--*r == 0) {
        it->records.erase(r);
        release(kReleaseRecord, tableNumber(key), id);
    }
    if (it->opens == 0 && it->exclusive == 0 && it->records.isEmpty()) m_held.erase(it);
}

bool PgLocks::lockedElsewhere(const QString& key, qint64 id)
{
    catchUp();
    // A record this copy holds itself is never reported as held elsewhere, without a server trip.
    if (const auto it = m_held.constFind(key); it != m_held.cend() && it->records.contains(id)) return false;
    // The catalog query excludes this connection's own backend, so only another session's lock on
    // the same database answers true.
    return ask(kHeldByOther, tableNumber(key), id);
}

} // namespace lv::store
