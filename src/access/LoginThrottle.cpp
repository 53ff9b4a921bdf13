#include "access/LoginThrottle.h"

#include "store/Store.h"
#include "store/Transaction.h"
#include "store/engine/Engine.h"

#include <algorithm>

namespace lv::access {

namespace {

constexpr int kLongestWait = 60;         // seconds
constexpr qint64 kForgetAfter = 15 * 60;  // seconds without a refusal

} // namespace

LoginThrottle::LoginThrottle(store::Store& store) : m_store(store) {}

int LoginThrottle::delayAfter(int failures)
{
    if (failures <= 0) return 0;
    if (failures > 6) return kLongestWait;
    return std::min(kLongestWait, 1 << (failures - 1));
}

QString LoginThrottle::table()
{
    if (m_table.isEmpty()) {
        // Kept beside the users: every copy that can log in reaches it.
        const QString t = store::Engine::quote(m_store.schema(store::Db::Account)) + QStringLiteral("._logins");
        m_store.engine().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1"
                                             "(\"user\" INTEGER PRIMARY KEY, failures INTEGER NOT NULL, last TEXT NOT NULL)")
                                  .arg(t));
        m_table = t;
    }
    return m_table;
}

LoginThrottle::Record LoginThrottle::read(qint64 user, const QDateTime& now)
{
    auto st = m_store.engine().prepare(QStringLiteral("SELECT failures, last FROM %1 WHERE \"user\" = ?").arg(table()));
    st->bind(1, user);
    Record r;
    if (st->step()) {
        r.failures = st->column(0).toInt();
        r.last = QDateTime::fromString(st->column(1).toString(), Qt::ISODateWithMs);
    }
    if (!r.last.isValid() || r.last.secsTo(now) > kForgetAfter) return {};
    return r;
}

int LoginThrottle::secondsToWait(qint64 user, const QDateTime& now)
{
    const Record r = read(user, now);
    if (r.failures == 0) return 0;
    const qint64 passedMs = std::max<qint64>(0, r.last.msecsTo(now));
    const qint64 leftMs = delayAfter(r.failures) * 1000LL - passedMs;
    return leftMs > 0 ? static_cast<int>((leftMs + 999) / 1000) : 0;
}

void LoginThrottle::refused(qint64 user, const QDateTime& now)
{
    store::Transaction t(m_store);
    const Record r = read(user, now);
    auto st = m_store.engine().prepare(QStringLiteral("INSERT INTO %1(\"user\", failures, last) VALUES(?, ?, ?) "
                                                                        "ON CONFLICT(\"user\") DO UPDATE SET failures = excluded.failures, last = excluded.last").arg(table()));
    st->bind(1, user);
    st->bind(2, r.failures + 1);
    st->bind(3, now.toUTC().toString(Qt::ISODateWithMs));
    st->step();
    t.commit();
}

void LoginThrottle::admitted(qint64 user)
{
    auto st = m_store.engine().prepare(QStringLiteral("DELETE FROM %1 WHERE \"user\" = ?").arg(table()));
    st->bind(1, user);
    st->step();
}

} // namespace lv::access
