// Changing records through a view: the edit buffer, the record lock, the
// version check, post and delete with the rules around them.

#include "store/View.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"

#include <optional>
#include <string>

namespace lv::store {

std::vector<QVariant> View::newRowValues() const
{
    return std::vector<QVariant>(m_fields->size());
}

void View::insert()
{
    const Checked checked{*this};
    settled();
    requireBrowse("insert");
    m_returnKey = current() ? orderKey(*current()) : QVariantList();
    m_buffer = Row{};
    m_buffer.values = newRowValues();
    m_modified.assign(m_fields->size(), false);
    m_state = ViewState::Insert;
    try {
        // New detail records receive the link values of the master.
        if (m_master && m_master->isOpen()) {
            const QVariantList mv = masterValues();
            const auto& cols = m_order.columns();
            for (int i = 0; i < mv.size() && i < int(cols.size()) - 1; ++i) setValue(cols[size_t(i)].field, mv[i]);
        }
        if (hooks.onNewRecord) hooks.onNewRecord(*this);
    } catch (...) {
        m_state = ViewState::Browse;
        throw;
    }
    if (hooks.onDataChange) hooks.onDataChange(*this, -1);
}

void View::append()
{
    const Checked checked{*this};
    insert();
}

void View::appendWithKey(qint64 key)
{
    const Checked checked{*this};
    requireOpen();
    if (!m_info->autoKey) throw StoreError(QStringLiteral("Таблица %1 не нумерует записи сама").arg(m_info->name));
    if (key <= 0) throw StoreError(QStringLiteral("Неверный код записи %1 для таблицы %2").arg(key).arg(m_info->name));
    insert();
    // Set past setValue(), which keeps the code to the store; post() writes a code it finds here.
    m_buffer.values[size_t(m_info->fieldIndex(m_info->key))] = key;
}

void View::edit()
{
    const Checked checked{*this};
    settled();
    requireOpen();
    if (m_state == ViewState::Edit || m_state == ViewState::Insert) return;
    Row* r = current();
    if (!r) throw StoreError(QStringLiteral("Нет текущей записи в таблице %1").arg(m_info->name));
    if (hooks.beforeEdit) hooks.beforeEdit(*this);
    if (!m_store.locks().tryLockRecord(m_lockPath, r->id))
        throw StoreError(QStringLiteral("Запись таблицы %1 редактируется другим пользователем. Повторите позже.")
                             .arg(m_info->name));
    m_lockedId = r->id;
    // A record another copy changed since it was read is not edited on top
    // of stale values: the view shows the fresh record and the edit is refused.
    if (stillAsRead(*r)) {
        m_buffer = *r;
        m_modified.assign(m_fields->size(), false);
        m_state = ViewState::Edit;
        return;
    }
    Statement& st = m_store.engine().cached(m_info->selectById);
    st.bind(1, r->id);
    const bool exists = st.step();
    Row fresh;
    if (exists) fresh = readRow(st);
    st.reset();
    if (exists && fresh.version != r->version && m_store.ownVersion(*m_info, r->id) == fresh.version) {
        // Changed by this program through another view: edit the fresh record.
        fresh.values.resize(m_fields->size());
        *r = fresh;
    } else if (!exists || fresh.version != r->version) {
        releaseLock();
        refresh();
        throw StoreError(exists ? QStringLiteral("Запись таблицы %1 изменена другим пользователем. "
                                                 "Данные обновлены, повторите действие.").arg(m_info->name)
                                : QStringLiteral("Запись таблицы %1 удалена другим пользователем.").arg(m_info->name));
    }
    m_buffer = *r;
    m_modified.assign(m_fields->size(), false);
    m_state = ViewState::Edit;
}

void View::releaseLock()
{
    if (m_lockedId != 0) {
        m_store.locks().unlockRecord(m_lockPath, m_lockedId);
        m_lockedId = 0;
    }
}

void View::post()
{
    const Checked checked{*this};
    requireOpen();
    if (m_state == ViewState::Browse) return;
    // The other views hear of the post once this one stands on it.
    Store::DeliveryHold hold(m_store);
    m_postingInsert = m_state == ViewState::Insert;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_postingInsert};
    if (hooks.beforePost) hooks.beforePost(*this);

    Engine& eng = m_store.engine();
    const size_t n = m_info->fields.size();
    const bool wasInsert = m_state == ViewState::Insert;
    QVariantList key;
    {
        // One write statement is atomic in the engine, so inside an open
        // transaction the post needs a savepoint of its own only when rules
        // after it write more.
        std::optional<Transaction> tx;
        if (m_store.transactionDepth() == 0 || hooks.afterPost) tx.emplace(m_store);
        // The statement's text comes from the set of fields it writes.
        std::string marked(n, '\0');
        if (m_state == ViewState::Insert) {
            // The store assigns counters, but for a code given by appendWithKey().
            const int givenKey = m_info->autoKey ? m_info->fieldIndex(m_info->key) : -1;
            for (size_t i = 0; i < n; ++i)
                marked[i] = (m_info->fields[i].type != FieldType::AutoInc || int(i) == givenKey) &&
                            !isEmptyValue(m_buffer.values[i]);
            if (givenKey >= 0 && marked[size_t(givenKey)]) {
                Statement& exists = eng.cached(m_info->existsById);
                exists.bind(1, m_buffer.values[size_t(givenKey)]);
                const bool taken = exists.step();
                exists.reset();
                if (taken)
                    throw StoreError(QStringLiteral("Запись с кодом %1 уже есть в таблице %2. Запись не сохранена.")
                                         .arg(m_buffer.values[size_t(givenKey)].toLongLong()).arg(m_info->name));
            }
            Statement& st = eng.cached(m_info->insertText(marked));
            int p = 1;
            for (size_t i = 0; i < n; ++i)
                if (marked[i]) st.bind(p++, toStorage(m_buffer.values[i], m_info->fields[i].type));
            st.step();
            st.reset();
            m_buffer.id = eng.lastInsertId();
            m_buffer.version = 0;
            if (m_info->autoKey) m_buffer.values[size_t(m_info->fieldIndex(m_info->key))] = m_buffer.id;
        } else {
            for (size_t i = 0; i < n; ++i) marked[i] = m_modified[i];
            Statement& st = eng.cached(m_info->updateText(marked));
            int p = 1;
            for (size_t i = 0; i < n; ++i)
                if (marked[i]) st.bind(p++, toStorage(m_buffer.values[i], m_info->fields[i].type));
            st.bind(p++, m_buffer.id);
            st.bind(p++, m_buffer.version);
            QBitArray written{qsizetype(n)};
            for (size_t i = 0; i < n; ++i)
                if (marked[i]) written.setBit(qsizetype(i));
            const Store::WritingFields naming(m_store, *m_info, m_buffer.id, std::move(written));
            st.step();
            st.reset();
            if (eng.changes() != 1)
                throw StoreError(QStringLiteral("Запись таблицы %1 изменена или удалена другим пользователем. "
                                                "Изменения не сохранены.").arg(m_info->name));
            ++m_buffer.version;
        }
        m_store.noteOwnWrite(*m_info, m_buffer.id, m_buffer.version);
        m_store.notePosted(*m_info, storedImage(m_buffer, wasInsert));
        // Rules after the post see the posted record as current.
        runOn(m_buffer, hooks.afterPost);
        if (tx) tx->commit();
    }
    releaseLock();
    m_buffer.calculated = false;
    key = orderKey(m_buffer);
    const bool wasEdit = m_state == ViewState::Edit;
    m_state = ViewState::Browse;
    const qint64 id = m_buffer.id;
    m_postedId = id;
    // A view that holds this one record alone, unfiltered and without rules
    // after the post, keeps what it wrote: the row is stored as posted.
    if (wasEdit && !hooks.afterPost && !m_filtered && m_page.size() == 1 && m_pos == 0 && !m_hasMoreBefore &&
        !m_hasMoreAfter && m_page[0].id == id && orderKey(m_page[0]) == key) {
        m_page[0] = std::move(m_buffer);
        stamp(m_page[0]);
        afterMove(true);
        return;
    }
    // A new record this view's link or range keeps out leaves an empty view
    // as it was (a one-record view opened only to add through it).
    if (!wasEdit && !hooks.afterPost && m_page.empty()) {
        StoredRecord added{id, m_buffer.version, m_buffer.values};
        if (wouldShowInMemory(added) == false) {
            setEmpty();
            afterMove(true);
            return;
        }
    }
    reposition(key);
    if (recordId() != id && m_filtered) {
        // The posted record is hidden by the filter: stay near it.
    }
    afterMove(true);
}

void View::cancel()
{
    const Checked checked{*this};
    requireOpen();
    if (m_state == ViewState::Browse) return;
    const bool wasInsert = m_state == ViewState::Insert;
    releaseLock();
    m_state = ViewState::Browse;
    m_modified.assign(m_fields->size(), false);
    if (wasInsert) {
        if (!m_returnKey.isEmpty()) reposition(m_returnKey);
        else loadFirst();
    }
    afterMove(true);
}

void View::remove()
{
    const Checked checked{*this};
    settled();
    requireOpen();
    Store::DeliveryHold hold(m_store);
    if (m_state == ViewState::Insert) {
        cancel();
        return;
    }
    if (m_state == ViewState::Edit) {
        // Deleting the record being edited: drop the edit first, keep its lock.
        m_state = ViewState::Browse;
    }
    Row* r = current();
    if (!r) throw StoreError(QStringLiteral("Нет текущей записи в таблице %1").arg(m_info->name));
    Row gone = *r;
    if (hooks.beforeDelete) hooks.beforeDelete(*this);
    const bool hadLock = m_lockedId == gone.id;
    if (!hadLock && !m_store.locks().tryLockRecord(m_lockPath, gone.id))
        throw StoreError(QStringLiteral("Запись таблицы %1 редактируется другим пользователем. Повторите позже.")
                             .arg(m_info->name));
    if (!hadLock) m_lockedId = gone.id;
    // Changed by this program through another view (inside one transaction,
    // before the commit tells this view): deleted as it stands now, as edit()
    // edits it. A change by another copy is still refused below.
    if (!stillAsRead(gone)) {
        if (const std::optional<StoredRecord> now = readStored(m_store, *m_info, gone.id);
            now && now->version != gone.version && m_store.ownVersion(*m_info, gone.id) == now->version)
            gone.version = now->version;
    }
    try {
        Transaction tx(m_store);
        Statement& st = m_store.engine().cached(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND \"_ver\" = ?")
                                                    .arg(m_info->qualified(), m_info->idColumn()));
        st.bind(1, gone.id);
        st.bind(2, gone.version);
        st.step();
        st.reset();
        if (m_store.engine().changes() != 1)
            throw StoreError(QStringLiteral("Запись таблицы %1 изменена или удалена другим пользователем. "
                                            "Удаление отменено.").arg(m_info->name));
        runOn(gone, hooks.afterDelete);
        tx.commit();
    } catch (...) {
        releaseLock();
        throw;
    }
    releaseLock();
    reposition(orderKey(gone));
    afterMove(true);
}

View::StoredRecord View::storedImage(const Row& written, bool inserted) const
{
    // Each value as the file gives it back: through the same conversions a
    // write and a read make. An insert leaves counter fields other than the
    // key to the file, which stores nothing in them.
    // An edit leaves the fields it did not change as they were read.
    StoredRecord r{written.id, written.version, {}};
    const size_t n = m_info->fields.size();
    const int keyField = m_info->autoKey ? m_info->fieldIndex(m_info->key) : -1;
    r.values.assign(written.values.begin(), written.values.begin() + std::ptrdiff_t(n));
    for (size_t i = 0; i < n; ++i) {
        QVariant& v = r.values[i];
        if (!inserted && !m_modified[i]) continue;
        if (isEmptyValue(v) || (inserted && m_info->fields[i].type == FieldType::AutoInc && int(i) != keyField)) {
            v = QVariant();
            continue;
        }
        // Text, numbers and counters are held in their stored form already.
        const FieldType t = m_info->fields[i].type;
        if (t == FieldType::Date || t == FieldType::Time || t == FieldType::Timestamp || t == FieldType::Logical)
            v = fromStorage(toStorage(v, t), t);
    }
    return r;
}

} // namespace lv::store
