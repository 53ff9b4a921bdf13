#include "store/Transaction.h"

#include "store/Store.h"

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

} // namespace lv::store
