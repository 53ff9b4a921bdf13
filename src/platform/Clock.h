#pragma once
// The date and time of business: the day a record is stamped with, the year
// an order is numbered in, the "today" of a list. The logic asks this clock,
// never the wall clock itself. The program reads the system clock; a test
// stands the clock still at a moment of its choosing. Timeouts and elapsed
// times are not business: they stay on the steady clock.
//
// One clock for the whole process, safe to read from any thread.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace lv::platform {

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }

    // From now on the clock reads `moment` (local time) and stands still there.
    static void standAt(const QDateTime& moment);
    // Back to the system clock.
    static void useSystem();
};

} // namespace lv::platform
