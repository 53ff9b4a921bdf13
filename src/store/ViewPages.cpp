// Reading a view's records a page at a time by key, and moving through them.

#include "store/View.h"

#include "store/StoreError.h"
#include "store/Value.h"

#include <algorithm>

namespace lv::store {

// Columns come in the selectRow layout: id at 0, version at 1, then the stored fields from 2.
// values is sized to every field the view has, so the slots past the stored ones start empty.
View::Row View::readRow(Statement& st) const
{
    Row r;
    r.id = st.column(0).toLongLong();
    r.version = st.column(1).toLongLong();
    r.values.resize(m_fields->size());
    for (size_t i = 0; i < m_info->fields.size(); ++i)
        r.values[i] = st.storedColumn(int(i) + 2, m_info->fields[i].type);
    stamp(r);
    return r;
}

// A read outside any transaction has serial 0 and gets no mark, so stillAsRead never counts such a
// row as current.
void View::stamp(Row& row) const
{
    row.readTx = m_store.transactionSerial();
    row.readMark = row.readTx != 0 ? m_store.engine().writeMark() : 0;
}

// True only for a row read in the transaction still open, whose id this connection has not written
// since the mark was taken.
bool View::stillAsRead(const Row& row) const
{
    // The open transaction holds the write lock of the file: no other copy
    // writes until it ends, so only this connection's own writes count.
    return row.readTx != 0 && row.readTx == m_store.transactionSerial() &&
           m_store.engine().lastWriteOf(m_info->schema, m_info->name, row.id) <= row.readMark;
}

// Reads up to `limit` rows strictly past `key`, or from it for AtOrAfter, in the view's order, or
// in reverse for Before. For columns (name, id) and an After key (A, 7), the parts are name = ?
// AND id > ? with [A, 7], then name > ? with [A], so rows sharing name A come before the later
// names.
std::vector<View::Row> View::fetchPast(const QString& where, const QVariantList& params, Seek seek, int fixed,
                                       const QVariantList& key, int limit)
{
    const bool down = seek == Seek::Before;
    const std::vector<ViewOrder::SeekPart> parts = m_order.seekParts(seek, fixed, key);
    // A single part means only the id column is left after the pinned ones, and the plain ordered
    // read serves.
    if (parts.size() == 1) {
        QVariantList p = params;
        p += parts.front().params;
        return fetch(where.isEmpty() ? parts.front().predicate : where + QStringLiteral(" AND ") + parts.front().predicate, p,
                     down, limit, fixed);
    }
    // The parts one after the other under one LIMIT: the engine runs them in
    // turn and stops as soon as the page is full.
    QStringList selects;
    QVariantList all;
    for (const ViewOrder::SeekPart& part : parts) {
        QString sql = m_info->selectRow + QStringLiteral(" WHERE ") +
                      (where.isEmpty() ? part.predicate : where + QStringLiteral(" AND ") + part.predicate);
        // Columns a part pins by equality are the same in all its rows, so its ORDER BY starts at
        // the first column it does not pin.
        const QString ob = m_order.orderBy(part.pinned, down);
        if (!ob.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ob;
        if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
        // Named, as a server engine requires of a subquery in FROM.
        selects << QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") AS part%1").arg(selects.size());
        // Each subquery repeats the base where before its own predicate, so the base parameters
        // are added again for every part, in the same order as the placeholders.
        all += params;
        all += part.params;
    }
    QString sql = selects.join(QStringLiteral(" UNION ALL "));
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    return readRows(sql, all);
}

// descending reverses every column of the order, so a backward read returns the nearest rows
// first. A limit of 0 or less adds no LIMIT and reads every match, as recordCount, findKey and
// locate use it.
std::vector<View::Row> View::fetch(const QString& extraWhere, const QVariantList& extraParams, bool descending,
                                   int limit, int fixed)
{
    QString sql = m_info->selectRow;
    if (!extraWhere.isEmpty()) sql += QStringLiteral(" WHERE ") + extraWhere;
    const QString ob = m_order.orderBy(fixed, descending);
    if (!ob.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ob;
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    return readRows(sql, extraParams);
}

// The statement comes from the engine's cache by its text and is bound from 1. It is reset both
// when the read ends and when it throws, so the next call with the same text finds it ready.
std::vector<View::Row> View::readRows(const QString& sql, const QVariantList& params)
{
    Statement& st = m_store.engine().cached(sql);
    for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params[i]);
    std::vector<Row> rows;
    try {
        while (st.step()) rows.push_back(readRow(st));
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    return rows;
}

// Returns nullopt when this shortcut does not apply, so loadFrom falls back to the page query. It
// returns false when no record has the code, and true with a one-record page positioned on it.
std::optional<bool> View::loadById(Seek seek)
{
    // A range of one code on the table's key (a record opened by its code):
    // read by its identity with the table's prepared text, as the page query
    // would find it.
    if (m_filtered) return std::nullopt;
    const auto& cols = m_order.columns();
    if (cols.empty()) return std::nullopt;
    std::vector<KeyCondition> keys;
    int fixed = 0;
    if (!keyConditions(keys, fixed) || keys.size() != 1 || keys[0].op != KeyCondition::Equal || keys[0].col != 0)
        return std::nullopt;
    const int field = cols[0].field;
    // The first order column must be the record identity: the id itself, or the table's key field
    // when codes are assigned automatically.
    const bool byIdentity = field < 0 || (m_info->autoKey && field == m_info->fieldIndex(m_info->key));
    const int type = keys[0].value.typeId();
    if (!byIdentity || (type != QMetaType::LongLong && type != QMetaType::Int)) return std::nullopt;
    // Codes are assigned from 1 up: a negative one (the empty range of a
    // view opened only to add records) names no record, and asking costs a
    // statement in every sale.
    const qint64 code = keys[0].value.toLongLong();
    if (code < 0) return false;
    std::optional<StoredRecord> stored = readStored(m_store, *m_info, code);
    if (!stored) return false;
    Row row = rowOf(std::move(*stored));
    stamp(row);
    m_page.clear();
    m_page.push_back(std::move(row));
    m_pos = 0;
    m_hasMoreBefore = false;
    m_hasMoreAfter = seek == Seek::Before;   // as a page read backwards leaves it
    return true;
}

// Fills the page with callback-accepted rows, starting from `key`, or from the start (or, for
// Before, the end) when the key is empty. Each round fetches a page's worth of rows and continues
// past the last row fetched, whether or not the callback kept it, so rejected rows do not leave
// the page short. After the first round the seek turns strict, so the last row fetched is not read
// again. On false the page is left as it was.
bool View::loadFrom(Seek seek, const QVariantList& key)
{
    m_readEmpty = false;
    // A detail of a master without a record holds nothing: no need to ask.
    if (linkedToNothing()) return false;
    // Only a read from an empty key may take the by-identity shortcut; reads that go on past a key
    // always use the page query.
    if (key.isEmpty())
        if (const std::optional<bool> loaded = loadById(seek)) return *loaded;
    QVariantList params;
    int fixed = 0;
    QString where = baseWhere(params, fixed);
    const bool down = seek == Seek::Before;
    std::vector<Row> accepted;
    QVariantList from = key;
    bool exhausted = false;
    while (int(accepted.size()) < kPage && !exhausted) {
        std::vector<Row> rows = from.isEmpty()
                                    ? fetch(where, params, down, kPage, fixed)
                                    : fetchPast(where, params, accepted.empty() ? seek : (down ? Seek::Before : Seek::After),
                                                fixed, from, kPage);
        // A round that comes back short means the engine has no more rows in that direction. A
        // full round leaves this open, so more rows are assumed.
        exhausted = int(rows.size()) < kPage;
        if (rows.empty()) break;
        from = orderKey(rows.back());
        for (Row& r : rows)
            if (passesCallback(r)) accepted.push_back(std::move(r));
    }
    // A backward read arrives nearest-first; reversing it puts the page in the view's order, with
    // the row nearest the key last.
    if (down) std::reverse(accepted.begin(), accepted.end());
    if (accepted.empty()) return false;
    m_page = std::move(accepted);
    // Read backwards, the page ends just before the key, so something follows it. loadLast,
    // reading from the very end, clears this flag afterwards.
    if (down) {
        m_hasMoreBefore = !exhausted;
        m_hasMoreAfter = true;
        m_pos = int(m_page.size()) - 1;
    } else {
        m_hasMoreAfter = !exhausted;
        // Starting from a key, rows may lie before it; reposition checks this precisely with a
        // one-row read.
        m_hasMoreBefore = !key.isEmpty();
        m_pos = 0;
    }
    return true;
}

// Brings the view into the empty-page state, with no current record, both ends reached and nothing
// beyond, and lets the details follow.
void View::setEmpty()
{
    const Checked checked{*this};
    m_page.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_hasMoreAfter = m_hasMoreBefore = false;
    notifyDetails();
}

void View::loadFirst()
{
    if (!loadFrom(Seek::AtOrAfter, {})) {
        setEmpty();
        // Remembers that the read found nothing, so first() and last() do not read again while the
        // page stays empty; loadFrom clears it on its next read.
        m_readEmpty = true;
        return;
    }
    m_hasMoreBefore = false;
    m_bof = true;
    m_eof = false;
}

void View::loadLast()
{
    if (!loadFrom(Seek::Before, {})) {
        setEmpty();
        m_readEmpty = true;
        return;
    }
    m_hasMoreAfter = false;
    m_eof = true;
    m_bof = false;
}

// For a current record that was deleted, AtOrAfter lands on the next one. When nothing follows,
// the view falls back to the last record, and eof is cleared because the view stands on a record.
void View::reposition(const QVariantList& key)
{
    // On the record with this key, or the next one, or else the last one.
    if (loadFrom(Seek::AtOrAfter, key)) {
        m_bof = m_eof = false;
        // Is there anything before? Cheap check by one row.
        QVariantList p;
        int fixed = 0;
        const QString w = baseWhere(p, fixed);
        // The base where alone, without the callback, decides this, so a rejected row before the
        // page still counts as something before.
        m_hasMoreBefore = !fetchPast(w, p, Seek::Before, fixed, orderKey(m_page.front()), 1).empty();
        if (!m_hasMoreBefore) m_bof = true;
        return;
    }
    loadLast();
    if (!m_page.empty()) m_eof = false;
}

// Details and the onDataChange hook are told only when the caller reports a change or the current
// id differs from the last one told, so repeated calls on the same record stay silent.
void View::afterMove(bool recordChanged)
{
    // The current record's calculated fields are computed when first read.
    const qint64 id = recordId();
    if (recordChanged || id != m_lastNotifiedId) {
        m_lastNotifiedId = id;
        notifyDetails();
        if (hooks.onDataChange) hooks.onDataChange(*this, -1);
    }
}

void View::notifyDetails()
{
    // Walking a copy keeps the loop valid even if the list of details changes while a detail
    // follows this view.
    for (View* d : std::vector<View*>(m_details))
        if (d->isOpen()) d->followMaster();
}

void View::first()
{
    const Checked checked{*this};
    settled();
    requireBrowse("first");
    const qint64 before = recordId();
    // The page is read again only when rows lie before it, or when it is empty and no read has
    // found it so. Otherwise the first row held is already the view's first.
    if (m_hasMoreBefore || (m_page.empty() && !m_readEmpty)) loadFirst();
    else m_pos = m_page.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_page.empty();
    afterMove(before != recordId());
}

void View::last()
{
    const Checked checked{*this};
    settled();
    requireBrowse("last");
    const qint64 before = recordId();
    // Mirrors first(): the page is read again only when rows lie beyond it, or when it is empty
    // and not yet known to be so.
    if (m_hasMoreAfter || (m_page.empty() && !m_readEmpty)) loadLast();
    else m_pos = int(m_page.size()) - 1;
    m_eof = true;
    m_bof = m_page.empty();
    afterMove(before != recordId());
}

// There are three cases: step within the page; at the page's end, read the page after its last
// key; or stop at eof. At eof the view stays on its last record and afterMove is not called.
void View::next()
{
    const Checked checked{*this};
    settled();
    requireBrowse("next");
    if (m_page.empty()) {
        m_eof = true;
        return;
    }
    if (m_pos + 1 < int(m_page.size())) {
        ++m_pos;
        m_bof = false;
        m_eof = false;
        afterMove(true);
        return;
    }
    if (m_hasMoreAfter) {
        const QVariantList key = orderKey(m_page.back());
        std::vector<Row> keep = m_page;
        if (loadFrom(Seek::After, key)) {
            m_hasMoreBefore = true;
            m_bof = m_eof = false;
            afterMove(true);
            return;
        }
        // Nothing past the page was accepted, for example because every later row was rejected by
        // the callback. The view stays on its last record, and the page is marked as reaching the
        // end.
        m_page = std::move(keep);
        m_pos = int(m_page.size()) - 1;
        m_hasMoreAfter = false;
    }
    m_eof = true;
    m_bof = false;
}

// Mirrors next(): step back within the page, read the page before its first key, or stop at bof on
// the first record.
void View::prior()
{
    const Checked checked{*this};
    settled();
    requireBrowse("prior");
    if (m_page.empty()) {
        m_bof = true;
        return;
    }
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
        afterMove(true);
        return;
    }
    if (m_hasMoreBefore) {
        const QVariantList key = orderKey(m_page.front());
        std::vector<Row> keep = m_page;
        if (loadFrom(Seek::Before, key)) {
            m_hasMoreAfter = true;
            m_bof = m_eof = false;
            afterMove(true);
            return;
        }
        m_page = std::move(keep);
        m_pos = 0;
        m_hasMoreBefore = false;
    }
    m_bof = true;
    m_eof = false;
}

bool View::isEmpty()
{
    settled();
    requireOpen();
    // An insert in progress counts as a record, even over an empty page.
    if (m_state == ViewState::Insert) return false;
    return m_page.empty();
}

int View::recordCount()
{
    const Checked checked{*this};
    settled();
    requireOpen();
    QVariantList params;
    int fixed = 0;
    const QString where = baseWhere(params, fixed);
    // With the filter callback active, a COUNT cannot apply it, so every matching row is read and
    // tested one by one.
    if (m_filtered && hooks.onFilterRecord) {
        int n = 0;
        std::vector<Row> rows = fetch(where, params, false, -1, fixed);
        for (Row& r : rows)
            if (passesCallback(r)) ++n;
        return n;
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_info->qualified());
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    Statement& st = m_store.engine().cached(sql);
    for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params[i]);
    st.step();
    const int n = st.column(0).toInt();
    st.reset();
    return n;
}

// The values pin the order columns from `fixed` onwards by equality, one value per column in
// order. A match accepted by the callback becomes the current record through reposition, which
// reads the page around its key again.
bool View::findKey(const QVariantList& values)
{
    const Checked checked{*this};
    settled();
    requireBrowse("findKey");
    const auto cols = m_order.columns();
    QVariantList params;
    int fixed = 0;
    const QString base = baseWhere(params, fixed);
    QStringList conds;
    if (!base.isEmpty()) conds << base;
    for (int i = 0; i < values.size(); ++i) {
        const int col = fixed + i;
        if (col >= int(cols.size())) throw StoreError(QStringLiteral("Слишком много значений ключа для таблицы %1").arg(m_info->name));
        conds << cols[size_t(col)].expression + QStringLiteral(" = ?");
        if (cols[size_t(col)].field < 0) {   // the record code closes every order
            params << toInt(values[i]);
            continue;
        }
        params << keyStorage(col, values[i]);
    }
    // A limit of 1 is the common case: the first match in the view's order is the one to land on.
    std::vector<Row> rows = fetch(conds.join(QStringLiteral(" AND ")), params, false, 1, fixed);
    for (Row& r : rows) {
        if (!passesCallback(r)) continue;   // rare: fall back to a forward search below
        reposition(orderKey(r));
        return true;
    }
    if (!rows.empty() && hooks.onFilterRecord && m_filtered) {
        // The first match was hidden by the callback: look further.
        std::vector<Row> more = fetch(conds.join(QStringLiteral(" AND ")), params, false, -1, fixed);
        for (Row& r : more)
            if (passesCallback(r)) {
                reposition(orderKey(r));
                return true;
            }
    }
    return false;
}

// Each field and value pair adds one condition to the base where. The first match in the view's
// order that the callback accepts becomes the current record, and the details follow if the id
// changed.
bool View::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    const Checked checked{*this};
    settled();
    requireBrowse("locate");
    if (fields.size() != values.size()) throw StoreError(QStringLiteral("Поиск: число полей и значений не совпадает"));
    QVariantList params;
    int fixed = 0;
    QString where = baseWhere(params, fixed);
    QStringList conds;
    if (!where.isEmpty()) conds << where;
    for (int i = 0; i < fields.size(); ++i) {
        const int fi = requireField(fields[i]);
        // Calculated fields have indexes past the stored ones and have no column to compare.
        if (fi >= int(m_info->fields.size()))
            throw StoreError(QStringLiteral("Поиск по вычисляемому полю %1 не поддерживается").arg(fields[i]));
        const FieldRef& f = (*m_fields)[size_t(fi)];
        const QString col = Engine::quote(f.name);
        if (isTextType(f.type)) {
            const QString text = toText(values[i]);
            // The collated expression is what the name indexes hold: a range or
            // equality on it lets the engine seek instead of reading the table.
            const QString collated = tablefile::orderExpression(m_info->fields[size_t(fi)]);
            // For a partial key "Ab", the range is collated >= 'Ab' and collated < 'Ab' followed
            // by U+FFFF, which lets the engine seek. The prefix test then checks the match
            // exactly. With an empty text there is no range, and the case-sensitive test
            // substr(..., 1, 0) = '' holds for every row.
            if (options.partialKey) {
                if (!text.isEmpty()) {
                    conds << collated + QStringLiteral(" >= ?") << collated + QStringLiteral(" < ?");
                    params << text << text + QChar(0xFFFF);
                }
                if (options.caseInsensitive) {
                    conds << QStringLiteral("ru_prefix(%1, ?)").arg(col);
                } else {
                    conds << QStringLiteral("substr(COALESCE(%1,''), 1, %2) = ?").arg(col).arg(text.size());
                }
                params << text;
            } else {
                conds << collated + QStringLiteral(" = ?");
                params << text;
                if (!options.caseInsensitive) {
                    // Case-sensitive matching needs the raw column to be equal too, because the
                    // collated expression alone can match other spellings.
                    conds << QStringLiteral("COALESCE(%1,'') = ?").arg(col);
                    params << text;
                }
            }
        } else if (m_info->autoKey && fi == m_info->fieldIndex(m_info->key)) {
            // The record code itself: straight to the primary key.
            conds << col + QStringLiteral(" = ?");
            params << toInt(values[i]);
        } else {
            QVariant v = toStorage(normalizeForField(values[i], f.type, f.width, f.name), f.type);
            conds << tablefile::orderExpression(m_info->fields[size_t(fi)]) + QStringLiteral(" = ?");
            // A value that isEmptyValue reports as empty is compared as the type's zero.
            params << (isEmptyValue(v) ? zeroFor(f.type) : v);
        }
    }
    const QString w = conds.join(QStringLiteral(" AND "));
    const bool callback = m_filtered && hooks.onFilterRecord;
    // With the callback active, every match is read so that the first one it accepts can be found.
    std::vector<Row> rows = fetch(w, params, false, callback ? -1 : 1, fixed);
    for (Row& r : rows) {
        if (!passesCallback(r)) continue;
        const qint64 before = recordId();
        reposition(orderKey(r));
        afterMove(before != recordId());
        return true;
    }
    return false;
}

// Pending changes are dropped because the page is read again as the file now stands. The view
// stays on the current record's key, or the next record if that one is gone, or starts at the
// first record when there is none.
void View::refresh()
{
    const Checked checked{*this};
    requireOpen();
    if (m_state != ViewState::Browse) return;   // an open edit keeps its buffer
    m_pending.clear();   // the page is read again as the file is now
    const qint64 before = recordId();
    if (const Row* r = current()) reposition(orderKey(*r));
    else loadFirst();
    afterMove(before != recordId());
}

// Like refresh, but always starts again from the first record.
void View::readFromFirst()
{
    const Checked checked{*this};
    requireOpen();
    if (m_state != ViewState::Browse) return;   // an open edit keeps its buffer
    m_pending.clear();   // the page is read again as the file is now
    const qint64 before = recordId();
    loadFirst();
    afterMove(before != recordId());
}

// Lists the id of every record the view shows, in its order, and reads the whole result set rather
// than a page.
std::vector<qint64> View::shownIds()
{
    settled();
    requireOpen();
    QVariantList params;
    int fixed = 0;
    const QString where = baseWhere(params, fixed);
    const bool tested = m_filtered && hooks.onFilterRecord;
    // The callback reads whole records; without it the identities suffice.
    QString sql = tested ? m_info->selectRow : QStringLiteral("SELECT %1 FROM %2").arg(m_info->idColumn(), m_info->qualified());
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    const QString ob = m_order.orderBy(fixed, false);
    if (!ob.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ob;
    Statement& st = m_store.engine().cached(sql);
    for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params[i]);
    std::vector<qint64> ids;
    try {
        while (st.step()) {
            if (!tested) {
                ids.push_back(st.column(0).toLongLong());
                continue;
            }
            Row row = readRow(st);
            if (passesCallback(row)) ids.push_back(row.id);
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    return ids;
}

// Returns 0 when there is no current record, as on an empty page.
qint64 View::recordId()
{
    settled();
    const Row* r = current();
    return r ? r->id : 0;
}

} // namespace lv::store
