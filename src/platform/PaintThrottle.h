#pragma once
// Paces the painting of a display that changes faster than anyone can read
// it (a gauge stepped for every table opened): a change is painted at once
// when the last paint is at least an interval old, else it waits. The
// display keeps a change passed over for its next paint.

#include <QElapsedTimer>
#include <functional>

namespace lv::platform {

class PaintThrottle {
public:
    // Milliseconds from any fixed start, never decreasing.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kIntervalMs = 40;

    // Without a clock, the steady clock of the process.
    explicit PaintThrottle(qint64 intervalMs = kIntervalMs, Clock clock = {});

    // Notes a change; true when it is to be painted now (then counted painted).
    bool changed();
    // Notes a paint made regardless of the pace (the last state of a run).
    void painted();
    // A change made since the last paint.
    bool pending() const { return m_pending; }

private:
    qint64 now() const;

    qint64 m_intervalMs;
    Clock m_clock;
    QElapsedTimer m_timer;
    qint64 m_lastPaint = -1;   // none yet: the first change paints
    bool m_pending = false;
};

} // namespace lv::platform
