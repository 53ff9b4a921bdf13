#pragma once
// Notices, within a fraction of a second, that another program copy
// committed to a file of the store, and has the store tell its open views
// (Store::takeOtherCopiesChanges). Runs on the event loop of the thread that
// owns the store; mayCheck lets the program skip a check while an operation
// stands on a view's current record across a dialog.

#include <QTimer>
#include <functional>

namespace lv::store {

class Store;

class OtherCopiesWatcher {
public:
    explicit OtherCopiesWatcher(Store& store, int intervalMs = 400);
    OtherCopiesWatcher(const OtherCopiesWatcher&) = delete;
    OtherCopiesWatcher& operator=(const OtherCopiesWatcher&) = delete;

    // One asking now (what the timer does); true when another copy had committed.
    bool check();
    // Asked before each timed check; false skips it (a window program passes
    // "no question is open", ChangeSubscription::questionOpen).
    std::function<bool()> mayCheck;

private:
    Store& m_store;
    QTimer m_timer;
};

} // namespace lv::store
