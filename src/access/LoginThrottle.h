#pragma once
// Slows password guessing: after each refused login the next attempt for
// the same user must wait longer — 1 s, 2 s, 4 s … up to a minute. The
// count lives in the users' own database, so every program copy on the
// data sees and extends the same wait. A success clears it; a quiet
// quarter of an hour forgets it, so one slip next week costs no minute.
//
// Attempts made during the wait are not checked at all: the password is
// never compared, so guessing gains nothing from them.

#include <QDateTime>

namespace lv::store { class Store; }

namespace lv::access {

class LoginThrottle {
public:
    explicit LoginThrottle(store::Store& store);

    // The wait after `failures` refusals in a row, in seconds.
    static int delayAfter(int failures);

    // Seconds the user must still wait before an attempt is checked (0: now).
    int secondsToWait(qint64 user, const QDateTime& now);
    void refused(qint64 user, const QDateTime& now);
    void admitted(qint64 user);

private:
    struct Record { int failures = 0; QDateTime last; };
    Record read(qint64 user, const QDateTime& now);
    QString table();

    store::Store& m_store;
    QString m_table;   // quoted, once the table is known to exist
};

} // namespace lv::access
