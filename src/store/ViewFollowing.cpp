// Taking in the changes of its table the store reports: in place, among the
// records read in, or by reading the page again when that cannot be decided.

#include "store/View.h"

#include "store/StoreError.h"

#include <algorithm>
#include <utility>

namespace lv::store {

bool View::pageHolds(qint64 id)
{
    settled();
    if (m_state == ViewState::Edit && m_buffer.id == id) return true;
    for (const Row& r : m_page)
        if (r.id == id) return true;
    return false;
}

std::optional<View::Row> View::readAdmitted(qint64 id, bool withinPage)
{
    if (linkedToNothing()) return std::nullopt;
    QVariantList params;
    int fixed = 0;
    QString where = baseWhere(params, fixed);
    const QString byId = m_info->idColumn() + QStringLiteral(" = ?");
    where = where.isEmpty() ? byId : where + QStringLiteral(" AND ") + byId;
    params << id;
    // Between the first and the last record read in, unless the page
    // reaches the end of the view on that side.
    if (withinPage && !m_page.empty()) {
        if (m_hasMoreBefore) where += QStringLiteral(" AND ") + m_order.seekPredicate(Seek::AtOrAfter, fixed, orderKey(m_page.front()), params);
        if (m_hasMoreAfter) where += QStringLiteral(" AND NOT ") + m_order.seekPredicate(Seek::After, fixed, orderKey(m_page.back()), params);
    }
    // No order here: the engine goes straight to the record by its id.
    Statement& st = m_store.engine().cached(m_info->selectRow + QStringLiteral(" WHERE ") + where);
    for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params[i]);
    std::optional<Row> row;
    try {
        if (st.step()) row = readRow(st);
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    if (!row || !passesCallback(*row)) return std::nullopt;
    return row;
}

std::vector<WindowRow> View::readShown(const std::vector<qint64>& ids)
{
    requireOpen();
    std::vector<WindowRow> out;
    if (ids.empty() || linkedToNothing()) return out;
    QVariantList params;
    int fixed = 0;
    QString where = baseWhere(params, fixed);
    // As many marks as the next power of two, the last code repeated: a few
    // prepared texts serve every count.
    size_t marks = 1;
    while (marks < ids.size()) marks *= 2;
    QStringList list;
    for (size_t i = 0; i < marks; ++i) {
        list << QStringLiteral("?");
        params << ids[std::min(i, ids.size() - 1)];
    }
    const QString byIds = m_info->idColumn() + QStringLiteral(" IN (") + list.join(QLatin1Char(',')) + QLatin1Char(')');
    where = where.isEmpty() ? byIds : where + QStringLiteral(" AND ") + byIds;
    std::vector<Row> rows = readRows(m_info->selectRow + QStringLiteral(" WHERE ") + where, params);
    out.reserve(rows.size());
    for (Row& r : rows) {
        if (!passesCallback(r)) continue;
        computeCalc(r);
        out.push_back(WindowRow{r.id, std::move(r.values)});
    }
    return out;
}

std::vector<int> View::orderFields() const
{
    std::vector<int> out;
    for (const OrderColumn& c : m_order.columns())
        if (c.field >= 0) out.push_back(c.field);
    return out;
}

std::optional<std::vector<int>> View::placingFields() const
{
    if (m_filtered && (m_filter || hooks.onFilterRecord || prefilter)) return std::nullopt;
    return orderFields();
}

bool View::wouldShow(qint64 id, const std::optional<StoredRecord>* fresh)
{
    const Checked checked{*this};
    settled();
    if (!isOpen()) return false;
    if (fresh) {
        if (!fresh->has_value()) return false;   // gone: nothing of it to show
        if (const std::optional<bool> shown = wouldShowInMemory(**fresh)) return *shown;
    }
    return readAdmitted(id, true).has_value();
}

bool View::refreshRecord(qint64 id)
{
    const Checked checked{*this};
    settled();
    if (!isOpen() || m_state != ViewState::Browse) return false;
    auto held = std::find_if(m_page.begin(), m_page.end(), [id](const Row& r) { return r.id == id; });
    if (held == m_page.end()) return false;
    std::optional<Row> fresh = readAdmitted(id, false);
    if (!fresh || orderKey(*fresh) != orderKey(*held)) return false;
    *held = std::move(*fresh);
    if (held - m_page.begin() == m_pos) afterMove(false);
    return true;
}

void View::takeChange(qint64 id, const std::optional<StoredRecord>* fresh)
{
    const Checked checked{*this};
    if (pageHolds(id)) {
        if (fresh && *fresh && takeStored(**fresh)) return;
        if (!refreshRecord(id)) refresh();
    } else if (wouldShow(id, fresh)) {
        if (!fresh || !*fresh || !takeNew(**fresh)) refresh();
    }
}

void View::deferChange(qint64 id)
{
    const Checked checked{*this};
    m_pending.add(id);
}

void View::deferRefresh()
{
    const Checked checked{*this};
    m_pending.markAll();
}

void View::settle()
{
    const Checked checked{*this};
    // Not under a rule running on a record of this view, nor inside an edit
    // (its buffer stands), nor again from within: taken in on a later use.
    if (m_settling || m_scratch || m_state != ViewState::Browse) return;
    m_settling = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_settling};
    bool all = false;
    const std::vector<qint64> ids = m_pending.take(all);
    if (all) {
        refresh();
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        if (m_state != ViewState::Browse) {   // a rule began an edit: the rest waits
            // Through add(): what was deferred meanwhile counts towards the bound.
            for (size_t j = i; j < ids.size(); ++j) m_pending.add(ids[j]);
            return;
        }
        try {
            const std::optional<StoredRecord> fresh = readStored(m_store, *m_info, ids[i]);
            takeChange(ids[i], &fresh);
        } catch (const lv::platform::Error&) {
            // As when the change was told: the view keeps what it showed.
        }
    }
}

std::optional<View::StoredRecord> View::readStored(Store& store, const TableInfo& table, qint64 id)
{
    const RecordCache::Known known = store.keptImage(table, id);
    if (known.record) return *known.record;
    if (known.absent) return std::nullopt;
    const std::optional<quint64> version = store.engine().dataVersion(table.schema);
    Statement& st = store.engine().cached(table.selectById);
    st.bind(1, id);
    std::optional<StoredRecord> r;
    try {
        if (st.step()) {
            r.emplace();
            r->id = st.column(0).toLongLong();
            r->version = st.column(1).toLongLong();
            r->values.reserve(table.fields.size());
            for (size_t i = 0; i < table.fields.size(); ++i) r->values.push_back(st.storedColumn(int(i) + 2, table.fields[i].type));
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    if (r)
        store.keepImage(table, *r, version);
    else
        store.keepAbsence(table, id, version);
    return r;
}

View::Row View::rowOf(StoredRecord stored) const
{
    Row row;
    row.id = stored.id;
    row.version = stored.version;
    row.values = std::move(stored.values);
    row.values.resize(m_fields->size());   // room for the calculated fields
    return row;
}

bool View::takeStored(const StoredRecord& fresh)
{
    const Checked checked{*this};
    settled();
    if (!isOpen() || m_state != ViewState::Browse || !filterDecidedInMemory()) return false;
    auto held = std::find_if(m_page.begin(), m_page.end(), [&](const Row& r) { return r.id == fresh.id; });
    if (held == m_page.end()) return false;
    Row row = rowOf(fresh);
    if (orderKey(row) != orderKey(*held)) return false;
    if (!passesCallback(row)) return false;
    stamp(row);
    *held = std::move(row);
    if (held - m_page.begin() == m_pos) afterMove(false);
    return true;
}

bool View::takeNew(const StoredRecord& fresh)
{
    const Checked checked{*this};
    settled();
    if (!isOpen() || m_state != ViewState::Browse || m_page.empty() || int(m_page.size()) >= kPage || !current())
        return false;
    Row row = rowOf(fresh);
    const QVariantList key = orderKey(row);
    size_t at = m_page.size();
    for (size_t i = 0; i < m_page.size(); ++i) {
        const std::optional<int> c = compareKeys(key, orderKey(m_page[i]), 0);
        if (!c || *c == 0) return false;   // unknown order, or a tie the engine would break its own way
        if (*c < 0) {
            at = i;
            break;
        }
    }
    if (!passesCallback(row)) return false;
    stamp(row);
    m_page.insert(m_page.begin() + std::ptrdiff_t(at), std::move(row));
    if (int(at) <= m_pos) ++m_pos;
    m_eof = false;
    m_bof = m_pos == 0 && !m_hasMoreBefore;
    afterMove(false);
    return true;
}

} // namespace lv::store
