#pragma once
// Records of a view's table changed since its page was read, left by
// View::deferChange() to be taken in when the view is next used. Past a few
// it is cheaper to read the page again: then all() stands instead of ids.
//
// Invariants: each id at most once; size() <= kMost; all() holds no ids.

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace lv::store {

class PendingChanges {
public:
    static constexpr size_t kMost = 16;

    bool empty() const { return m_ids.empty() && !m_all; }
    bool all() const { return m_all; }
    size_t size() const { return m_ids.size(); }
    const std::vector<qint64>& ids() const { return m_ids; }

    void add(qint64 id)
    {
        if (m_all || std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end()) return;
        if (m_ids.size() >= kMost) {
            m_ids.clear();
            m_all = true;
            return;
        }
        m_ids.push_back(id);
    }
    // Any record may have changed: the page is read whole.
    void markAll()
    {
        m_ids.clear();
        m_all = true;
    }
    void clear()
    {
        m_ids.clear();
        m_all = false;
    }
    // Empties the list: the ids to take in, and through `all` whether the
    // page is to be read whole instead.
    std::vector<qint64> take(bool& all)
    {
        all = m_all;
        m_all = false;
        std::vector<qint64> out;
        out.swap(m_ids);
        return out;
    }

private:
    std::vector<qint64> m_ids;
    bool m_all = false;
};

} // namespace lv::store
