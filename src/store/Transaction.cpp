#include "store/Transaction.h"

#include "store/Store.h"
#include "store/engine/Engine.h"

namespace lv::store {

Transaction::Transaction(Store& store) : m_store(store)
{
    m_store.begin();
}

Transaction::~Transaction()
{
    if (m_open) {
        try { m_store.rollback(); } catch (...) {}
    }
}

void Transaction::commit()
{
    if (!m_open) return;
    m_open = false;
    m_store.commit();
}

void Transaction::rollback()
{
    if (!m_open) return;
    m_open = false;
    m_store.rollback();
}

ReadGroup::ReadGroup(Store& store) : m_store(store)
{
    if (m_store.transactionDepth() > 0) return;
    try {
        m_store.engine().beginReads();
        m_grouped = true;
    } catch (...) {
        // Ungrouped reads are slower, not wrong.
    }
}

ReadGroup::~ReadGroup()
{
    if (!m_grouped || m_store.transactionDepth() > 0) return;
    try { m_store.engine().endReads(); } catch (...) {}
}

} // namespace lv::store
