#include "platform/Clock.h"

#include <atomic>
#include <limits>

namespace lv::platform {

namespace {

constexpr qint64 kSystem = std::numeric_limits<qint64>::min();
// The moment the clock stands at, in milliseconds since the epoch; kSystem when it runs.
std::atomic<qint64> g_standing{kSystem};

} // namespace

QDateTime Clock::now()
{
    const qint64 standing = g_standing.load(std::memory_order_relaxed);
    return standing == kSystem ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(standing);
}

void Clock::standAt(const QDateTime& moment)
{
    Q_ASSERT(moment.isValid());
    g_standing.store(moment.toMSecsSinceEpoch(), std::memory_order_relaxed);
}

void Clock::useSystem()
{
    g_standing.store(kSystem, std::memory_order_relaxed);
}

} // namespace lv::platform
