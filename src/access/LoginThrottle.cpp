/*
 * Keeps one LOGINS row per user with the number of refusals in a row and the time of the last one.
 * attempt takes a write transaction and reads the row through read, which drops a stale count. It
 * turns the count into a wait with waitFor and delayAfter, and calls the check only when no wait
 * is left. It then deletes the row on success or writes the raised count. secondsToWait reads the
 * same wait without writing, and ensureTable runs first so older data gains the table.
 */
#include "access/LoginThrottle.h"

#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <algorithm>

namespace lv::access {

namespace {

using Logins = store::keys::Logins;

// delayAfter gives 1, 2, 4, 8, 16 and 32 s for 1 to 6 refusals, and this cap from the seventh on.
constexpr int kLongestWait = 60;         // seconds
constexpr qint64 kForgetAfter = 15 * 60;  // seconds without a refusal

// The user's row of LOGINS, when there is one, current in `v`.
bool openRow(store::View& v, qint64 user)
{
    v.setIndexFieldNames(Logins::User);
    v.setRange({user}, {user});
    v.open();
    return !v.isEmpty();
}

} // namespace

LoginThrottle::LoginThrottle(store::Store& store) : m_store(store) {}

int LoginThrottle::delayAfter(int failures)
{
    if (failures <= 0) return 0;
    // Returning early keeps the shift small for any large count.
    if (failures > 6) return kLongestWait;
    return std::min(kLongestWait, 1 << (failures - 1));
}

void LoginThrottle::ensureTable()
{
    if (m_tableKnown) return;
    // An installation made before the table was declared gains it here.
    if (!m_store.tableExists(Logins::table.db, Logins::table)) {
        store::Transaction t(m_store);
        // Checked again inside the transaction because another copy may have created the table
        // between the two checks.
        if (!m_store.tableExists(Logins::table.db, Logins::table))
            m_store.createTable(Logins::table.db, *store::findTable(Logins::table.db, Logins::table));
        t.commit();
    }
    m_tableKnown = true;
}

LoginThrottle::Record LoginThrottle::read(qint64 user, const QDateTime& now)
{
    ensureTable();
    store::View v(m_store, Logins::table.db, Logins::table);
    Record r;
    if (openRow(v, user)) {
        r.failures = int(v.asInt(Logins::Failures));
        r.last = QDateTime::fromString(v.asString(Logins::Last), Qt::ISODateWithMs);
    }
    // An unreadable time or a refusal older than 15 minutes reads as no record, so the next
    // refusal counts from 1 even though the old row is still stored.
    if (!r.last.isValid() || r.last.secsTo(now) > kForgetAfter) return {};
    return r;
}

int LoginThrottle::waitFor(const Record& r, const QDateTime& now)
{
    if (r.failures == 0) return 0;
    // Clamped at 0 so a clock set back never lengthens the wait beyond the full delay.
    const qint64 passedMs = std::max<qint64>(0, r.last.msecsTo(now));
    const qint64 leftMs = delayAfter(r.failures) * 1000LL - passedMs;
    // Rounds up to whole seconds. For example, 4 refusals give 8000 ms; with 2500 ms passed, 5500
    // ms are left and the wait is 6 s.
    return leftMs > 0 ? static_cast<int>((leftMs + 999) / 1000) : 0;
}

int LoginThrottle::secondsToWait(qint64 user, const QDateTime& now)
{
    return waitFor(read(user, now), now);
}

LoginThrottle::Outcome LoginThrottle::attempt(qint64 user, const QDateTime& now, const std::function<bool()>& check)
{
    ensureTable();
    // The write transaction is taken before the wait is read: another
    // attempt waits for this one's outcome and reads it.
    store::Transaction t(m_store);
    const Record r = read(user, now);
    Outcome out;
    out.wait = waitFor(r, now);
    // Leaving without commit lets the transaction drop, so a waited attempt neither extends nor
    // resets the count.
    if (out.wait > 0) return out;   // nothing written: rolled back
    out.admitted = check();
    store::View v(m_store, Logins::table.db, Logins::table);
    const bool stored = openRow(v, user);
    if (out.admitted) {
        if (stored) v.remove();
    } else {
        if (stored) v.edit();
        else v.append();
        v.setValue(Logins::User, user);
        v.setValue(Logins::Failures, r.failures + 1);
        v.setValue(Logins::Last, now.toUTC().toString(Qt::ISODateWithMs));
        v.post();
    }
    t.commit();
    return out;
}

} // namespace lv::access
