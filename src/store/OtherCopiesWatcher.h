#pragma once
// Notices, within a fraction of a second, that another program copy
// committed to a file of the store, and has the store tell its open views
// (Store::takeOtherCopiesChanges). Runs on the event loop of the thread that
// owns the store; a paused watcher asks nothing, so an operation that stands
// on a view's current record across a dialog is not disturbed by it.

#include <QTimer>
#include <functional>

namespace lv::store {

class Store;

class OtherCopiesWatcher {
public:
    explicit OtherCopiesWatcher(Store& store, int intervalMs = 400);
    OtherCopiesWatcher(const OtherCopiesWatcher&) = delete;
    OtherCopiesWatcher& operator=(const OtherCopiesWatcher&) = delete;

    // Pauses nest; the watcher asks again once every pause has ended.
    void pause() { ++m_paused; }
    void resume();
    // One asking now (what the timer does); true when another copy had committed.
    bool check();
    // Asked before each timed check; false skips it (a window program passes
    // "no dialog is open").
    std::function<bool()> mayCheck;

private:
    Store& m_store;
    QTimer m_timer;
    int m_paused = 0;
};

} // namespace lv::store
