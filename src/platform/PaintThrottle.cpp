/*
 * Time comes from the injected clock, or else from a timer started at construction; both changed()
 * and painted() reset the time of the last paint.
 */
#include "platform/PaintThrottle.h"

namespace lv::platform {

PaintThrottle::PaintThrottle(qint64 intervalMs, Clock clock)
    : m_intervalMs(intervalMs), m_clock(std::move(clock))
{
    if (!m_clock) m_timer.start();
}

qint64 PaintThrottle::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

bool PaintThrottle::changed()
{
    const qint64 t = now();
    // With the 40 ms default, changes at 0, 30 and 45 ms paint, wait, then paint.
    if (m_lastPaint >= 0 && t - m_lastPaint < m_intervalMs) {
        m_pending = true;
        return false;
    }
    m_lastPaint = t;
    m_pending = false;
    return true;
}

void PaintThrottle::painted()
{
    m_lastPaint = now();
    m_pending = false;
}

} // namespace lv::platform
