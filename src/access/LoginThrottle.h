#pragma once
// Slows password guessing: after each refused login the next attempt for
// the same user must wait longer — 1 s, 2 s, 4 s … up to a minute. The
// count lives in the users' own database (the table LOGINS), so every
// program copy on the data sees and extends the same wait. A success
// clears it; a quiet quarter of an hour forgets it, so one slip next week
// costs no minute.
//
// Attempts made during the wait are not checked at all: the password is
// never compared, so guessing gains nothing from them. Reading the wait,
// checking the password and recording the outcome are one write
// transaction: attempts started together, in this copy or in others, take
// turns, and after a wait only the first of them is checked.

#include <QDateTime>
#include <functional>

namespace lv::store { class Store; }

namespace lv::access {

class LoginThrottle {
public:
    explicit LoginThrottle(store::Store& store);

    // The wait after `failures` refusals in a row, in seconds.
    static int delayAfter(int failures);

    struct Outcome {
        int wait = 0;            // seconds still to wait: `check` was not asked
        bool admitted = false;   // `check` was asked and said yes
    };
    // One attempt of `user` at `now`: when no wait stands, asks `check` and
    // records a refusal or clears the count on success.
    Outcome attempt(qint64 user, const QDateTime& now, const std::function<bool()>& check);

    // Seconds the user must still wait before an attempt is checked (0: now).
    int secondsToWait(qint64 user, const QDateTime& now);

private:
    struct Record { int failures = 0; QDateTime last; };
    Record read(qint64 user, const QDateTime& now);
    static int waitFor(const Record& r, const QDateTime& now);
    void ensureTable();

    store::Store& m_store;
    bool m_tableKnown = false;
};

} // namespace lv::access
