/*
 * Scopes a store transaction and groups reads that happen outside one. A Transaction begins in its
 * constructor and rolls back in its destructor unless commit() or rollback() ran first. ReadGroup
 * and ReadGroupAtFirstRead open an engine read group only when there is no transaction and no
 * other group is active. They end the group on destruction only if they opened it and no
 * transaction is open at that time.
 */
#include "store/Transaction.h"

#include "store/Store.h"
#include "store/engine/Engine.h"
#include "store/engine/SqliteEngine.h"
#include "store/ReadGroupAtFirstRead.h"

namespace lv::store {

Transaction::Transaction(Store& store) : m_store(store)
{
    m_store.begin();
}

Transaction::~Transaction()
{
    if (m_open) {
        // Errors are swallowed because a destructor may run while another exception unwinds.
        try { m_store.rollback(); } catch (...) {}
    }
}

void Transaction::commit()
{
    if (!m_open) return;
    // m_open is cleared before committing, so if commit throws, the destructor does not roll back.
    m_open = false;
    m_store.commit();
}

void Transaction::rollback()
{
    if (!m_open) return;
    m_open = false;
    m_store.rollback();
}

namespace {

// The embedded engine, when the store runs on it.
SqliteEngine* embedded(Store& store)
{
    return dynamic_cast<SqliteEngine*>(&store.engine());
}

} // namespace

ReadGroup::ReadGroup(Store& store) : m_store(store)
{
    // Inside a transaction the reads already see one state, so no group is opened.
    if (m_store.transactionDepth() > 0) return;
    // Inside another group, the engine's grouping is that group's to end.
    if (SqliteEngine* e = embedded(m_store); e && !e->readsIdle()) return;
    try {
        // m_grouped is set only after beginReads succeeds, so the destructor never ends a group it
        // did not open.
        m_store.engine().beginReads();
        m_grouped = true;
    } catch (...) {
        // Ungrouped reads are slower, not wrong.
    }
}

ReadGroupAtFirstRead::ReadGroupAtFirstRead(Store& store) : m_store(store)
{
    SqliteEngine* e = embedded(m_store);
    // Other engines group at once, through an ordinary ReadGroup.
    if (!e) {
        m_eager.emplace(m_store);
        return;
    }
    if (m_store.transactionDepth() > 0 || !e->readsIdle()) return;
    // The group starts lazily at the first read, so a scope that reads nothing takes no read
    // transaction.
    e->beginReadsAtFirstRead();
    m_grouped = true;
}

ReadGroupAtFirstRead::~ReadGroupAtFirstRead()
{
    // If a transaction is open when the scope ends, ending the read group is left to it.
    if (!m_grouped || m_store.transactionDepth() > 0) return;
    try { m_store.engine().endReads(); } catch (...) {}
}

ReadGroup::~ReadGroup()
{
    if (!m_grouped || m_store.transactionDepth() > 0) return;
    try { m_store.engine().endReads(); } catch (...) {}
}

} // namespace lv::store
