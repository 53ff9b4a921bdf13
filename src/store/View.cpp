// A view's life: creation, opening and closing, and the state checks the
// other parts share. The parts by concern: ViewAdmission (what the view
// admits), ViewPages (reading and moving), ViewEditing, ViewFields and
// ViewFollowing (changes the store reports).

#include "store/View.h"

#include "store/StoreError.h"
#include "store/schema/Catalogue.h"

#include <algorithm>

namespace lv::store {

namespace {

// Message for requireBrowse; %1 receives the table's name as the catalogue gives it.
const QString kNotBrowse = QStringLiteral("Таблица %1 находится в режиме редактирования");

} // namespace

// m_info stays null until open(), so tableName() returns this stripped name until then.
View::View(Store& store, Db db, const QString& table)
    : m_store(store), m_db(db), m_tableName(stripTableExtension(table))
{
    m_store.registerView(this);
}

// The int only selects this overload; a non-empty m_schema makes open() look the table up with
// tableInSchema instead of by database.
View::View(Store& store, const QString& schema, const QString& table, int)
    : m_store(store), m_db(Db::Fixed), m_schema(schema), m_tableName(stripTableExtension(table))
{
    m_store.registerView(this);
}

View::~View()
{
    // Links are cut before close(), so close() does not empty the former details and they never
    // point at a destroyed master.
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
        m_master = nullptr;
    }
    for (View* d : m_details) d->m_master = nullptr;
    m_details.clear();
    if (m_storeGone) return;   // the store went first; nothing of it is left to release
    // close() may throw, and a destructor must not, so its failure is dropped; unregistering still
    // follows.
    try {
        close();
    } catch (...) {
    }
    m_store.unregisterView(this);
}

void View::detachFromStore()
{
    // Called when the store is destroyed first; m_storeGone then makes the destructor skip close()
    // and unregisterView.
    m_state = ViewState::Inactive;
    m_page.clear();
    m_storeGone = true;
}

QString View::tableName() const
{
    return m_info ? m_info->name : m_tableName;
}

void View::open()
{
    const Checked checked{*this};
    if (isOpen()) return;
    m_info = m_schema.isEmpty() ? &m_store.table(m_db, m_tableName) : &m_store.tableInSchema(m_schema, m_tableName);
    m_lockPath = m_info->lockPath;
    // The table lock is taken before the try, so the catch below is what gives it back when any
    // later step throws.
    m_store.locks().openTable(m_lockPath);
    try {
        rebuildFieldList();
        if (!m_indexFieldsText.isEmpty())
            applyOrder(parseFieldList(m_indexFieldsText), {});
        else
            setIndexName(m_indexName);
        if (!m_filterText.isEmpty()) setFilter(m_filterText);
        // The state becomes Browse just before viewOpened, so the catch calls viewClosed only once
        // registration may have happened.
        m_state = ViewState::Browse;
        m_store.viewOpened(this);
        loadFirst();
        afterMove(true);
    } catch (...) {
        if (m_state != ViewState::Inactive) m_store.viewClosed(this);
        m_state = ViewState::Inactive;
        m_store.locks().closeTable(m_lockPath);
        throw;
    }
}

void View::close()
{
    const Checked checked{*this};
    // Waiting changes are dropped even on a closed view, so a closed view never holds one.
    m_pending.clear();
    if (!isOpen()) return;
    if (m_state == ViewState::Edit || m_state == ViewState::Insert) cancel();
    releaseLock();
    m_store.locks().closeTable(m_lockPath);
    m_store.viewClosed(this);
    m_state = ViewState::Inactive;
    m_page.clear();
    m_readEmpty = false;
    m_pos = -1;
    m_bof = m_eof = true;
    m_lastNotifiedId = -1;
    // With no current record on the master, open details show nothing.
    for (View* d : m_details)
        if (d->isOpen()) d->setEmpty();
}

View::Row* View::current()
{
    if (m_pos < 0 || m_pos >= int(m_page.size())) return nullptr;
    return &m_page[size_t(m_pos)];
}

const View::Row* View::current() const
{
    if (m_pos < 0 || m_pos >= int(m_page.size())) return nullptr;
    return &m_page[size_t(m_pos)];
}

View::Row* View::active()
{
    // A record under a filter or calculation rule comes first, then the edit buffer, then the
    // page's current record.
    if (m_scratch) return m_scratch;
    if (m_state == ViewState::Edit || m_state == ViewState::Insert) return &m_buffer;
    return current();
}

void View::requireOpen() const
{
    if (!isOpen()) throw StoreError(QStringLiteral("Таблица %1 не открыта").arg(m_tableName));
}

void View::requireBrowse(const char*) const
{
    requireOpen();
    if (m_state != ViewState::Browse) throw StoreError(kNotBrowse.arg(m_info->name));
}

void View::afterRollback()
{
    const Checked checked{*this};
    // Only a browsing view re-reads after a rollback, which leaves an edit or insert buffer as it
    // is; a failed re-read is ignored.
    if (m_state == ViewState::Browse) {
        try {
            refresh();
        } catch (...) {
        }
    }
}

} // namespace lv::store
