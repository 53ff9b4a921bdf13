/*
 * Turns a view's low and high key lists into storage-form conditions on the order columns after
 * the linked ones. set() stores the bounds, and conditions() builds the result once and returns it
 * from a cache until set() or forget() clears it.
 */
#include "store/ViewRange.h"

#include "store/Value.h"

#include <algorithm>
#include <utility>

namespace lv::store {

void ViewRange::set(const QVariantList& low, const QVariantList& high)
{
    m_low = low;
    m_high = high;
    m_valid = false;
}

const ViewRange::Conditions& ViewRange::conditions(int fixed, int orderFields, const Storage& storage) const
{
    // The cache checks only `fixed`, so a change of `orderFields` or `storage` needs forget()
    // first.
    if (m_valid && m_conds.fixedBase == fixed) return m_conds;
    Conditions rc;
    rc.fixedBase = fixed;
    const int n = int(std::max(m_low.size(), m_high.size()));
    bool allEqual = true;
    for (int i = 0; i < n; ++i) {
        const int col = fixed + i;
        if (col >= orderFields) break;
        const QVariant lo = m_low.value(i);
        const QVariant hi = m_high.value(i);
        const bool haveLo = i < m_low.size();
        const bool haveHi = i < m_high.size();
        // Equal text and type give one Equal condition. For example, low {5,"a"} and high {5,"b"}
        // give Equal on column fixed, then AtLeast and AtMost on fixed+1.
        if (haveLo && haveHi && toText(lo) == toText(hi) && lo.typeId() == hi.typeId()) {
            rc.conds.push_back({col, KeyCondition::Equal, storage(col, lo)});
            continue;
        }
        allEqual = false;
        if (haveLo) rc.conds.push_back({col, KeyCondition::AtLeast, storage(col, lo)});
        if (haveHi) rc.conds.push_back({col, KeyCondition::AtMost, storage(col, hi)});
    }
    // Holds only if every compared position was equal, capped at the order fields left.
    if (allEqual) rc.fixedAdded = std::min(n, orderFields - fixed);
    m_conds = std::move(rc);
    m_valid = true;
    return m_conds;
}

} // namespace lv::store
