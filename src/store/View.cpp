#include "store/View.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/engine/RussianText.h"
#include "store/filter/FilterParser.h"
#include "store/schema/Catalogue.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace lv::store {

namespace {

constexpr int kPage = 64;

const QString kNotBrowse = QStringLiteral("Таблица %1 находится в режиме редактирования");

QVariant zeroFor(FieldType t)
{
    if (isNumericType(t)) return t == FieldType::Number || t == FieldType::Money ? QVariant(0.0) : QVariant(qint64(0));
    return QString();
}

} // namespace

View::View(Store& store, Db db, const QString& table)
    : m_store(store), m_db(db), m_tableName(stripTableExtension(table))
{
    m_store.registerView(this);
}

View::View(Store& store, const QString& schema, const QString& table, int)
    : m_store(store), m_db(Db::Fixed), m_schema(schema), m_tableName(stripTableExtension(table))
{
    m_store.registerView(this);
}

View::~View()
{
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
        m_master = nullptr;
    }
    for (View* d : m_details) d->m_master = nullptr;
    m_details.clear();
    if (m_storeGone) return;   // the store went first; nothing of it is left to release
    try {
        close();
    } catch (...) {
    }
    m_store.unregisterView(this);
}

void View::detachFromStore()
{
    m_state = ViewState::Inactive;
    m_page.clear();
    m_storeGone = true;
}

QString View::tableName() const
{
    return m_info ? m_info->name : m_tableName;
}

// ------------------------------------------------------------------ opening

void View::open()
{
    if (isOpen()) return;
    m_info = m_schema.isEmpty() ? &m_store.table(m_db, m_tableName) : &m_store.tableInSchema(m_schema, m_tableName);
    m_lockPath = m_info->lockPath;
    m_store.locks().openTable(m_lockPath);
    try {
        rebuildFieldList();
        if (!m_indexFieldsText.isEmpty())
            applyOrder(parseFieldList(m_indexFieldsText), {});
        else
            setIndexName(m_indexName);
        if (!m_filterText.isEmpty()) setFilter(m_filterText);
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
    m_pending.clear();
    m_pendingAll = false;
    if (!isOpen()) return;
    if (m_state == ViewState::Edit || m_state == ViewState::Insert) cancel();
    releaseLock();
    m_store.locks().closeTable(m_lockPath);
    m_store.viewClosed(this);
    m_state = ViewState::Inactive;
    m_page.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_lastNotifiedId = -1;
    for (View* d : m_details)
        if (d->isOpen()) d->setEmpty();
}

void View::rebuildFieldList()
{
    m_rangeConds.valid = false;
    if (m_extra.empty()) {
        m_fields = m_info->fieldRefs();
    } else {
        auto list = std::make_shared<std::vector<FieldRef>>(*m_info->fieldRefs());
        for (ExtraField& e : m_extra) {
            list->push_back({e.name, e.type, e.width});
            if (e.lookup) e.keyField = fieldIndex(e.lookupSql.section(QLatin1Char('\x1f'), 0, 0));
        }
        m_fields = std::move(list);
    }
    m_modified.assign(m_fields->size(), false);
}

void View::addCalcField(const QString& name, FieldType type, int width)
{
    if (isOpen()) throw StoreError(QStringLiteral("Вычисляемое поле %1 объявляется до открытия таблицы").arg(name));
    m_extra.push_back({name, type, effectiveWidth(type, width), false, -1, {}});
}

void View::addLookupField(const QString& name, const QString& keyField, Db db, const QString& table,
                          const QString& lookupKeyField, const QString& resultField)
{
    if (isOpen()) throw StoreError(QStringLiteral("Поле подстановки %1 объявляется до открытия таблицы").arg(name));
    const TableInfo& t = m_store.table(db, table);
    const int rf = t.fieldIndex(resultField);
    const int kf = t.fieldIndex(lookupKeyField);
    if (rf < 0 || kf < 0)
        throw StoreError(QStringLiteral("Поле подстановки %1: нет поля %2 в таблице %3")
                             .arg(name, rf < 0 ? resultField : lookupKeyField, t.name));
    // The key field name rides in front of the statement until open resolves it.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                            .arg(Engine::quote(t.fields[rf].name), t.qualified(), tablefile::orderExpression(t.fields[kf]));
    m_extra.push_back({name, t.fields[rf].type, t.fields[rf].width, true, -1, keyField + QLatin1Char('\x1f') + sql});
}

// ------------------------------------------------------------------ order, range, link, filter

std::vector<int> View::parseFieldList(const QString& fields) const
{
    std::vector<int> out;
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int i = m_info->fieldIndex(f.trimmed());
        if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(m_info->name, f.trimmed()));
        out.push_back(i);
    }
    return out;
}

void View::applyOrder(const std::vector<int>& fields, const QString& indexName)
{
    // Keep the current record: its key in the new order positions the view.
    std::optional<Row> keep;
    if (isOpen() && current()) keep = *current();
    m_order.set(*m_info, fields);
    m_rangeConds.valid = false;
    m_indexName = indexName;
    if (isOpen() && m_state == ViewState::Browse) {
        if (keep) reposition(orderKey(*keep));
        else loadFirst();
    }
}

void View::setIndexName(const QString& name)
{
    settled();
    m_indexFieldsText.clear();
    if (!m_info) {
        m_indexName = name;
        return;
    }
    if (name.isEmpty()) {
        std::vector<int> f;
        const int k = m_info->key.isEmpty() ? -1 : m_info->fieldIndex(m_info->key);
        if (k >= 0 && !m_info->autoKey) f.push_back(k);
        applyOrder(f, {});
        return;
    }
    const IndexInfo* idx = m_info->index(name);
    if (!idx) throw StoreError(QStringLiteral("У таблицы %1 нет индекса %2").arg(m_info->name, name));
    applyOrder(parseFieldList(idx->fields.join(QLatin1Char(';'))), idx->name);
}

void View::setIndexFieldNames(const QString& fields)
{
    settled();
    m_indexFieldsText = fields;
    m_indexName.clear();
    if (m_info) applyOrder(parseFieldList(fields), {});
}

void View::setRange(const QVariantList& low, const QVariantList& high)
{
    settled();
    m_rangeLow = low;
    m_rangeHigh = high;
    m_rangeConds.valid = false;
    if (isOpen()) {
        requireBrowse("setRange");
        loadFirst();
        afterMove(true);
    }
}

void View::cancelRange()
{
    setRange({}, {});
}

bool View::findKey(const QVariantList& values)
{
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

void View::setMaster(View* master, const QString& masterFields)
{
    settled();
    clearMaster();
    m_master = master;
    m_masterFields.clear();
    for (const QString& f : masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) m_masterFields << f.trimmed();
    master->m_details.push_back(this);
    if (isOpen()) followMaster();
}

void View::clearMaster()
{
    settled();
    if (!m_master) return;
    auto& d = m_master->m_details;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    m_master = nullptr;
    m_masterFields.clear();
    if (isOpen() && m_state == ViewState::Browse) {
        loadFirst();
        afterMove(true);
    }
}

QVariantList View::masterValues() const
{
    QVariantList out;
    for (const QString& f : m_masterFields) out << m_master->value(f);
    return out;
}

void View::followMaster()
{
    if (m_state != ViewState::Browse) return;
    loadFirst();
    afterMove(true);
}

void View::setFilter(const QString& expression)
{
    settled();
    m_filterText = expression.trimmed();
    if (!m_info) return;
    if (m_filterText.isEmpty()) {
        m_filter.reset();
    } else {
        m_filter = FilterExpression::parse(m_filterText, [this](const QString& name) -> std::optional<FilterField> {
            const int i = m_info->fieldIndex(name);
            if (i < 0) return std::nullopt;
            return FilterField{i, m_info->fields[size_t(i)].name, m_info->fields[size_t(i)].type};
        });
    }
    if (isOpen() && m_filtered && m_state == ViewState::Browse) {
        loadFirst();
        afterMove(true);
    }
}

void View::setFiltered(bool on)
{
    settled();
    if (m_filtered == on) return;
    m_filtered = on;
    if (isOpen() && m_state == ViewState::Browse) {
        if (const Row* r = current()) reposition(orderKey(*r));
        else loadFirst();
        afterMove(true);
    }
}

// ------------------------------------------------------------------ SQL

QVariant View::keyStorage(int col, const QVariant& v) const
{
    const FieldRef& f = (*m_fields)[size_t(m_order.columns()[size_t(col)].field)];
    QVariant s = toStorage(normalizeForField(v, f.type, f.width, f.name), f.type);
    return isEmptyValue(s) ? zeroFor(f.type) : s;
}

bool View::masterConditions(std::vector<KeyCondition>& out, int& fixed) const
{
    // Master link: equality on the leading order fields.
    fixed = 0;
    if (!m_master) return true;
    if (linkedToNothing()) return false;
    const QVariantList mv = masterValues();
    if (mv.isEmpty()) return false;
    if (mv.size() > int(m_order.columns().size()) - 1)
        throw StoreError(QStringLiteral("Связь таблицы %1: индекс короче списка полей связи").arg(m_info->name));
    for (int i = 0; i < mv.size(); ++i) out.push_back({i, KeyCondition::Equal, keyStorage(i, mv[i])});
    fixed = int(mv.size());
    return true;
}

const View::RangeConditions& View::rangeConditions(int fixed) const
{
    // Range on the order fields following the link.
    if (m_rangeConds.valid && m_rangeConds.fixedBase == fixed) return m_rangeConds;
    const int orderFields = int(m_order.columns().size()) - 1;
    RangeConditions rc;
    rc.valid = true;
    rc.fixedBase = fixed;
    const int n = int(std::max(m_rangeLow.size(), m_rangeHigh.size()));
    bool allEqual = true;
    for (int i = 0; i < n; ++i) {
        const int col = fixed + i;
        if (col >= orderFields) break;
        const QVariant lo = m_rangeLow.value(i);
        const QVariant hi = m_rangeHigh.value(i);
        const bool haveLo = i < m_rangeLow.size();
        const bool haveHi = i < m_rangeHigh.size();
        if (haveLo && haveHi && toText(lo) == toText(hi) && lo.typeId() == hi.typeId()) {
            rc.conds.push_back({col, KeyCondition::Equal, keyStorage(col, lo)});
            continue;
        }
        allEqual = false;
        if (haveLo) rc.conds.push_back({col, KeyCondition::AtLeast, keyStorage(col, lo)});
        if (haveHi) rc.conds.push_back({col, KeyCondition::AtMost, keyStorage(col, hi)});
    }
    if (allEqual) rc.fixedAdded = std::min(n, orderFields - fixed);
    m_rangeConds = std::move(rc);
    return m_rangeConds;
}

bool View::keyConditions(std::vector<KeyCondition>& out, int& fixed) const
{
    if (!masterConditions(out, fixed)) return false;
    const RangeConditions& range = rangeConditions(fixed);
    out.insert(out.end(), range.conds.begin(), range.conds.end());
    fixed += range.fixedAdded;
    return true;
}

QString View::baseWhere(QVariantList& params, int& fixed) const
{
    QStringList conds;
    std::vector<KeyCondition> keys;
    if (!keyConditions(keys, fixed)) conds << QStringLiteral("0");
    const auto& cols = m_order.columns();
    for (const KeyCondition& k : keys) {
        const char* op = k.op == KeyCondition::Equal ? " = ?" : k.op == KeyCondition::AtLeast ? " >= ?" : " <= ?";
        conds << cols[size_t(k.col)].expression + QLatin1String(op);
        params << k.value;
    }
    if (m_filtered && m_filter) conds << m_filter->toSql(params);
    if (m_filtered && prefilter) {
        const Prefilter p = prefilter();
        if (!p.sql.isEmpty()) {
            conds << QLatin1Char('(') + p.sql + QLatin1Char(')');
            params += p.params;
        }
    }
    return conds.join(QStringLiteral(" AND "));
}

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

void View::stamp(Row& row) const
{
    row.readTx = m_store.transactionSerial();
    row.readMark = row.readTx != 0 ? m_store.engine().writeMark() : 0;
}

bool View::stillAsRead(const Row& row) const
{
    // The open transaction holds the write lock of the file: no other copy
    // writes until it ends, so only this connection's own writes count.
    return row.readTx != 0 && row.readTx == m_store.transactionSerial() &&
           m_store.engine().lastWriteOf(m_info->schema, m_info->name, row.id) <= row.readMark;
}

bool View::linkedToNothing() const
{
    return m_master && !(m_master->isOpen() && (m_master->current() || m_master->m_state == ViewState::Insert));
}

std::vector<View::Row> View::fetch(const QString& extraWhere, const QVariantList& extraParams, bool descending,
                                   int limit, int fixed)
{
    QString sql = m_info->selectRow;
    if (!extraWhere.isEmpty()) sql += QStringLiteral(" WHERE ") + extraWhere;
    const QString ob = m_order.orderBy(fixed, descending);
    if (!ob.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ob;
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    Statement& st = m_store.engine().cached(sql);
    for (int i = 0; i < extraParams.size(); ++i) st.bind(i + 1, extraParams[i]);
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

QVariantList View::orderKey(const Row& row) const
{
    return orderKeyOf(row.id, row.values);
}

QVariantList View::orderKeyOf(qint64 id, const std::vector<QVariant>& values) const
{
    QVariantList key;
    key.reserve(qsizetype(m_order.columns().size()));
    for (const OrderColumn& c : m_order.columns()) {
        if (c.field < 0) {
            key << id;
            continue;
        }
        const FieldRef& f = (*m_fields)[size_t(c.field)];
        const QVariant s = toStorage(values[size_t(c.field)], f.type);
        key << (isEmptyValue(s) ? zeroFor(f.type) : s);
    }
    return key;
}

// ------------------------------------------------------------------ positioning

void View::computeCalc(Row& row)
{
    if (row.calculated) return;
    row.calculated = true;
    const size_t base = m_info->fields.size();
    for (size_t e = 0; e < m_extra.size(); ++e) {
        const ExtraField& x = m_extra[e];
        if (!x.lookup) continue;
        QVariant result;
        if (x.keyField >= 0 && !isEmptyValue(row.values[size_t(x.keyField)])) {
            Statement& st = m_store.engine().cached(x.lookupSql.section(QLatin1Char('\x1f'), 1));
            st.bind(1, toStorage(row.values[size_t(x.keyField)], (*m_fields)[size_t(x.keyField)].type));
            if (st.step()) result = fromStorage(st.column(0), x.type);
            st.reset();
        }
        row.values[base + e] = result;
    }
    if (hooks.onCalcFields) {
        const Row* saved = m_scratch;
        m_scratch = &row;
        m_inCalc = true;
        try {
            hooks.onCalcFields(*this);
        } catch (...) {
            m_inCalc = false;
            m_scratch = saved;
            throw;
        }
        m_inCalc = false;
        m_scratch = saved;
    }
}

void View::runOn(const Row& row, const std::function<void(View&)>& rule)
{
    if (!rule) return;
    const Row* saved = m_scratch;
    m_scratch = &row;
    try {
        rule(*this);
    } catch (...) {
        m_scratch = saved;
        throw;
    }
    m_scratch = saved;
}

bool View::passesCallback(Row& row)
{
    if (!m_filtered || !hooks.onFilterRecord) return true;
    // Calculated fields the rule reads are computed as it reads them (value()).
    bool ok = false;
    runOn(row, [&](View& v) { ok = hooks.onFilterRecord(v); });
    return ok;
}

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
    const bool byIdentity = field < 0 || (m_info->autoKey && field == m_info->fieldIndex(m_info->key));
    const int type = keys[0].value.typeId();
    if (!byIdentity || (type != QMetaType::LongLong && type != QMetaType::Int)) return std::nullopt;
    std::optional<StoredRecord> stored = readStored(m_store, *m_info, keys[0].value.toLongLong());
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

bool View::loadFrom(Seek seek, const QVariantList& key)
{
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
        QVariantList p = params;
        QString w = where;
        if (!from.isEmpty()) {
            const QString pred = m_order.seekPredicate(accepted.empty() ? seek : (down ? Seek::Before : Seek::After),
                                                       fixed, from, p);
            w = w.isEmpty() ? pred : w + QStringLiteral(" AND ") + pred;
        }
        std::vector<Row> rows = fetch(w, p, down, kPage, fixed);
        exhausted = int(rows.size()) < kPage;
        if (rows.empty()) break;
        from = orderKey(rows.back());
        for (Row& r : rows)
            if (passesCallback(r)) accepted.push_back(std::move(r));
    }
    if (down) std::reverse(accepted.begin(), accepted.end());
    if (accepted.empty()) return false;
    m_page = std::move(accepted);
    if (down) {
        m_hasMoreBefore = !exhausted;
        m_hasMoreAfter = true;
        m_pos = int(m_page.size()) - 1;
    } else {
        m_hasMoreAfter = !exhausted;
        m_hasMoreBefore = !key.isEmpty();
        m_pos = 0;
    }
    return true;
}

void View::setEmpty()
{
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
        return;
    }
    m_hasMoreAfter = false;
    m_eof = true;
    m_bof = false;
}

void View::reposition(const QVariantList& key)
{
    // On the record with this key, or the next one, or else the last one.
    if (loadFrom(Seek::AtOrAfter, key)) {
        m_bof = m_eof = false;
        // Is there anything before? Cheap check by one row.
        QVariantList p;
        int fixed = 0;
        QString w = baseWhere(p, fixed);
        const QString pred = m_order.seekPredicate(Seek::Before, fixed, orderKey(m_page.front()), p);
        w = w.isEmpty() ? pred : w + QStringLiteral(" AND ") + pred;
        m_hasMoreBefore = !fetch(w, p, true, 1, fixed).empty();
        if (!m_hasMoreBefore) m_bof = true;
        return;
    }
    loadLast();
    if (!m_page.empty()) m_eof = false;
}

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
    for (View* d : std::vector<View*>(m_details))
        if (d->isOpen()) d->followMaster();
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

const View::Row* View::active() const
{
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

void View::first()
{
    settled();
    requireBrowse("first");
    const qint64 before = recordId();
    if (m_hasMoreBefore || m_page.empty()) loadFirst();
    else m_pos = m_page.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_page.empty();
    afterMove(before != recordId());
}

void View::last()
{
    settled();
    requireBrowse("last");
    const qint64 before = recordId();
    if (m_hasMoreAfter || m_page.empty()) loadLast();
    else m_pos = int(m_page.size()) - 1;
    m_eof = true;
    m_bof = m_page.empty();
    afterMove(before != recordId());
}

void View::next()
{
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
        m_page = std::move(keep);
        m_pos = int(m_page.size()) - 1;
        m_hasMoreAfter = false;
    }
    m_eof = true;
    m_bof = false;
}

void View::prior()
{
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

bool View::isEmpty() const
{
    settled();
    requireOpen();
    if (m_state == ViewState::Insert) return false;
    return m_page.empty();
}

int View::recordCount()
{
    settled();
    requireOpen();
    QVariantList params;
    int fixed = 0;
    const QString where = baseWhere(params, fixed);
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

bool View::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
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
        if (fi >= int(m_info->fields.size()))
            throw StoreError(QStringLiteral("Поиск по вычисляемому полю %1 не поддерживается").arg(fields[i]));
        const FieldRef& f = (*m_fields)[size_t(fi)];
        const QString col = Engine::quote(f.name);
        if (isTextType(f.type)) {
            const QString text = toText(values[i]);
            // The collated expression is what the name indexes hold: a range or
            // equality on it lets the engine seek instead of reading the table.
            const QString collated = tablefile::orderExpression(m_info->fields[size_t(fi)]);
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
            params << (isEmptyValue(v) ? zeroFor(f.type) : v);
        }
    }
    const QString w = conds.join(QStringLiteral(" AND "));
    const bool callback = m_filtered && hooks.onFilterRecord;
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

void View::refresh()
{
    requireOpen();
    if (m_state != ViewState::Browse) return;   // an open edit keeps its buffer
    m_pending.clear();   // the page is read again as the file is now
    m_pendingAll = false;
    const qint64 before = recordId();
    if (const Row* r = current()) reposition(orderKey(*r));
    else loadFirst();
    afterMove(before != recordId());
}

void View::afterRollback()
{
    if (m_state == ViewState::Browse) {
        try {
            refresh();
        } catch (...) {
        }
    }
}

qint64 View::recordId() const
{
    settled();
    const Row* r = current();
    return r ? r->id : 0;
}

// ------------------------------------------------------------------ changes

std::vector<QVariant> View::newRowValues() const
{
    return std::vector<QVariant>(m_fields->size());
}

void View::insert()
{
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
    insert();
}

void View::appendWithKey(qint64 key)
{
    requireOpen();
    if (!m_info->autoKey) throw StoreError(QStringLiteral("Таблица %1 не нумерует записи сама").arg(m_info->name));
    if (key <= 0) throw StoreError(QStringLiteral("Неверный код записи %1 для таблицы %2").arg(key).arg(m_info->name));
    insert();
    // Set past setValue(), which keeps the code to the store; post() writes a code it finds here.
    m_buffer.values[size_t(m_info->fieldIndex(m_info->key))] = key;
}

void View::edit()
{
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

bool View::pageHolds(qint64 id) const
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

std::optional<int> View::compareKeyValue(int col, const QVariant& a, const QVariant& b) const
{
    auto integral = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Bool || t == QMetaType::ULongLong;
    };
    auto numeric = [&](const QVariant& v) { return integral(v) || v.typeId() == QMetaType::Double; };
    if (integral(a) && integral(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString) return std::nullopt;
    const QString x = a.toString(), y = b.toString();
    if (x == y) return 0;
    // Text orders under the Russian collation the engine was given (the
    // same comparison); plain text (dates, times) by its characters when
    // they are ASCII.
    const int field = m_order.columns()[size_t(col)].field;
    if (field < 0) return std::nullopt;
    if (isTextType((*m_fields)[size_t(field)].type)) {
        const int c = ruCompare(x, y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    for (const QString* t : {&x, &y})
        for (QChar c : *t)
            if (c.unicode() > 0x7f) return std::nullopt;
    return x < y ? -1 : 1;
}

std::optional<int> View::compareKeys(const QVariantList& a, const QVariantList& b, int fixed) const
{
    for (int i = fixed; i < a.size() && i < b.size(); ++i) {
        const std::optional<int> c = compareKeyValue(i, a[i], b[i]);
        if (!c) return std::nullopt;
        if (*c != 0) return c;
    }
    return 0;
}

std::optional<bool> View::wouldShowInMemory(const StoredRecord& fresh)
{
    if (!filterDecidedInMemory()) return std::nullopt;
    std::vector<KeyCondition> linked;
    int fixed = 0;
    if (!masterConditions(linked, fixed)) return false;
    const RangeConditions& range = rangeConditions(fixed);
    fixed += range.fixedAdded;
    const QVariantList key = orderKeyOf(fresh.id, fresh.values);   // order fields are table fields
    bool known = true;
    bool admitted = true;
    auto test = [&](const KeyCondition& k) {
        const std::optional<int> c = compareKeyValue(k.col, key[k.col], k.value);
        if (!c) {
            known = false;
            return;
        }
        admitted = admitted && (k.op == KeyCondition::Equal ? *c == 0 : k.op == KeyCondition::AtLeast ? *c >= 0 : *c <= 0);
    };
    for (const KeyCondition& k : linked) test(k);
    for (const KeyCondition& k : range.conds) test(k);
    if (!admitted) return false;
    if (!known) return std::nullopt;
    if (m_filtered) {
        Row row = rowOf(fresh);
        if (!passesCallback(row)) return false;
    }
    // Admitted: it shows when it falls among the records read in.
    if (m_page.empty()) return true;
    if (m_hasMoreBefore) {
        const std::optional<int> c = compareKeys(key, orderKey(m_page.front()), fixed);
        if (!c) return std::nullopt;
        if (*c < 0) return false;
    }
    if (m_hasMoreAfter) {
        const std::optional<int> c = compareKeys(key, orderKey(m_page.back()), fixed);
        if (!c) return std::nullopt;
        if (*c > 0) return false;
    }
    return true;
}

bool View::wouldShow(qint64 id, const std::optional<StoredRecord>* fresh)
{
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
    if (pageHolds(id)) {
        if (fresh && *fresh && takeStored(**fresh)) return;
        if (!refreshRecord(id)) refresh();
    } else if (wouldShow(id, fresh)) {
        if (!fresh || !*fresh || !takeNew(**fresh)) refresh();
    }
}

void View::deferChange(qint64 id)
{
    constexpr size_t kMostPending = 16;
    if (m_pendingAll || std::find(m_pending.begin(), m_pending.end(), id) != m_pending.end()) return;
    if (m_pending.size() >= kMostPending) {
        m_pending.clear();
        m_pendingAll = true;
        return;
    }
    m_pending.push_back(id);
}

void View::deferRefresh()
{
    m_pending.clear();
    m_pendingAll = true;
}

void View::settle()
{
    // Not under a rule running on a record of this view, nor inside an edit
    // (its buffer stands), nor again from within: taken in on a later use.
    if (m_settling || m_scratch || m_state != ViewState::Browse) return;
    m_settling = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_settling};
    const std::vector<qint64> ids = std::exchange(m_pending, {});
    if (std::exchange(m_pendingAll, false)) {
        refresh();
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        if (m_state != ViewState::Browse) {   // a rule began an edit: the rest waits
            m_pending.insert(m_pending.end(), ids.begin() + std::ptrdiff_t(i), ids.end());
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
    if (const StoredRecord* image = store.keptImage(table, id)) return *image;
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
    if (r) store.keepImage(table, *r, version);
    return r;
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

View::Row View::rowOf(StoredRecord stored) const
{
    Row row;
    row.id = stored.id;
    row.version = stored.version;
    row.values = std::move(stored.values);
    row.values.resize(m_fields->size());   // room for the calculated fields
    return row;
}

bool View::filterDecidedInMemory() const
{
    // The prefilter only spares the callback records it would reject, so
    // without a filter expression the callback alone decides.
    return !m_filtered || !m_filter;
}

bool View::takeStored(const StoredRecord& fresh)
{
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

void View::cancel()
{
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

// ------------------------------------------------------------------ fields

int View::fieldIndex(const QString& name) const
{
    if (m_info) {
        const int i = m_info->fieldIndex(name);
        if (i >= 0) return i;
    }
    for (size_t e = 0; e < m_extra.size(); ++e)
        if (m_extra[e].name.compare(name, Qt::CaseInsensitive) == 0)
            return int((m_info ? m_info->fields.size() : 0) + e);
    return -1;
}

int View::requireField(const QString& name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(m_info->name, name));
    return i;
}

QVariant View::value(int i) const
{
    settled();
    requireOpen();
    const Row* r = active();
    if (!r || i < 0 || i >= int(r->values.size())) return {};
    if (i >= int(m_info->fields.size()) && !r->calculated && !m_inCalc) {
        const_cast<View*>(this)->computeCalc(*const_cast<Row*>(r));
    }
    return r->values[size_t(i)];
}

bool View::isNull(const QString& name) const { return isEmptyValue(value(name)); }
qint64 View::asInt(const QString& name) const { return toInt(value(name)); }
double View::asDouble(const QString& name) const { return toDouble(value(name)); }
QString View::asString(const QString& name) const { return toText(value(name)); }
QDate View::asDate(const QString& name) const { return toDate(value(name)); }
QTime View::asTime(const QString& name) const { return toTime(value(name)); }
bool View::asBool(const QString& name) const { return toBool(value(name)); }

void View::setValue(int i, const QVariant& v)
{
    requireOpen();
    if (i < 0 || i >= int(m_fields->size())) throw StoreError(QStringLiteral("Неверный номер поля %1").arg(i));
    const FieldRef& f = (*m_fields)[size_t(i)];
    const bool extra = i >= int(m_info->fields.size());
    if (extra) {
        // Calculated fields are set by the calculation rule, on the row it computes.
        Row* r = const_cast<Row*>(m_scratch ? m_scratch : active());
        if (!m_inCalc && m_state == ViewState::Browse)
            throw StoreError(QStringLiteral("Поле %1 вычисляется и не может быть изменено").arg(f.name));
        if (r) r->values[size_t(i)] = normalizeForField(v, f.type, f.width, f.name);
        return;
    }
    if (m_state != ViewState::Edit && m_state != ViewState::Insert)
        throw StoreError(QStringLiteral("Таблица %1 не в режиме редактирования").arg(m_info->name));
    if (f.type == FieldType::AutoInc && m_info->fields[size_t(i)].name.compare(m_info->key, Qt::CaseInsensitive) == 0)
        throw StoreError(QStringLiteral("Поле %1 заполняется автоматически").arg(f.name));
    m_buffer.values[size_t(i)] = normalizeForField(v, f.type, f.width, f.name);
    m_modified[size_t(i)] = true;
    m_buffer.calculated = false;
    if (hooks.onDataChange) hooks.onDataChange(*this, i);
}

} // namespace lv::store
