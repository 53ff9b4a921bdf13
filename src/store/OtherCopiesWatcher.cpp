/*
 * Polls the store on a timer for commits by other program copies, skipping a tick when mayCheck is
 * set and returns false.
 */
#include "store/OtherCopiesWatcher.h"

#include "store/Store.h"

namespace lv::store {

OtherCopiesWatcher::OtherCopiesWatcher(Store& store, int intervalMs) : m_store(store)
{
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (!mayCheck || mayCheck()) check();
    });
    m_timer.start();
}

bool OtherCopiesWatcher::check()
{
    return m_store.takeOtherCopiesChanges();
}

} // namespace lv::store
