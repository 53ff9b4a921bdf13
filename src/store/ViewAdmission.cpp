// What a view admits: its order, the link to its master, its range and its
// filter, as SQL conditions and as tests on a record in hand.

#include "store/View.h"

#include "store/StoreError.h"
#include "store/Value.h"
#include "store/engine/RussianText.h"
#include "store/filter/FilterParser.h"

#include <algorithm>

namespace lv::store {

// Number and Money fields get the double 0.0, the other numeric types get qint64 0, and every
// other type gets an empty QString; keyStorage and orderKeyOf put this in place of an empty value,
// so bounds and keys stay comparable.
QVariant View::zeroFor(FieldType t)
{
    if (isNumericType(t)) return t == FieldType::Number || t == FieldType::Money ? QVariant(0.0) : QVariant(qint64(0));
    return QString();
}

// Names are split on ';' with empty pieces skipped and each one trimmed, so "Name; Code;" resolves
// to two indexes in that order; a name the table lacks throws instead of being dropped.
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
    // The record is copied before the order changes, because its key has to be built under the new
    // order columns.
    if (isOpen() && current()) keep = *current();
    m_order.set(*m_info, fields);
    // Range bounds belong to the old order columns, so they are dropped.
    m_range.forget();
    m_indexName = indexName;
    // Only a browsing view is moved; in Edit or Insert the loaded page stays as it is.
    if (isOpen() && m_state == ViewState::Browse) {
        if (keep) reposition(orderKey(*keep));
        else loadFirst();
    }
}

void View::setIndexName(const QString& name)
{
    const Checked checked{*this};
    settled();
    // The order is now described by an index name (or the key), so the explicit field list is
    // cleared.
    m_indexFieldsText.clear();
    // With no table info yet, the name is only stored.
    if (!m_info) {
        m_indexName = name;
        return;
    }
    if (name.isEmpty()) {
        std::vector<int> f;
        // An empty name orders by the key field alone, but an absent or auto-numbered key leaves
        // the field list empty.
        const int k = m_info->key.isEmpty() ? -1 : m_info->fieldIndex(m_info->key);
        if (k >= 0 && !m_info->autoKey) f.push_back(k);
        applyOrder(f, {});
        return;
    }
    const IndexInfo* idx = m_info->index(name);
    if (!idx) throw StoreError(QStringLiteral("У таблицы %1 нет индекса %2").arg(m_info->name, name));
    // The index fields are joined with ';' so parseFieldList resolves them, and a field the table
    // lacks still throws.
    applyOrder(parseFieldList(idx->fields.join(QLatin1Char(';'))), idx->name);
}

void View::setIndexFieldNames(const QString& fields)
{
    const Checked checked{*this};
    settled();
    // An explicit field list replaces any index name; this mirrors setIndexName.
    m_indexFieldsText = fields;
    m_indexName.clear();
    if (m_info) applyOrder(parseFieldList(fields), {});
}

void View::setRange(const QVariantList& low, const QVariantList& high)
{
    const Checked checked{*this};
    settled();
    // The bounds are stored even on a closed view; an open view reloads from its first record.
    m_range.set(low, high);
    if (isOpen()) {
        requireBrowse("setRange");
        loadFirst();
        afterMove(true);
    }
}

void View::cancelRange()
{
    const Checked checked{*this};
    // Two empty lists remove both bounds.
    setRange({}, {});
}

void View::setMaster(View* master, const QString& masterFields)
{
    const Checked checked{*this};
    settled();
    // Leaving any previous master first keeps this view in at most one master's detail list;
    // master is dereferenced below, so it must not be null.
    clearMaster();
    m_master = master;
    m_masterFields.clear();
    // Link field names are only split and trimmed here; masterValues reads them from the master by
    // name.
    for (const QString& f : masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) m_masterFields << f.trimmed();
    master->m_details.push_back(this);
    if (isOpen()) followMaster();
}

void View::clearMaster()
{
    const Checked checked{*this};
    settled();
    if (!m_master) return;
    auto& d = m_master->m_details;
    // Every entry for this view is removed from the master's detail list.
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
    // One value per link field, read from the master's active record in link order; insert()
    // copies these into a new detail record.
    for (const QString& f : m_masterFields) out << m_master->value(f);
    return out;
}

void View::followMaster()
{
    const Checked checked{*this};
    if (m_state != ViewState::Browse) return;
    loadFirst();
    afterMove(true);
}

void View::setFilter(const QString& expression)
{
    const Checked checked{*this};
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
    const Checked checked{*this};
    settled();
    if (m_filtered == on) return;
    m_filtered = on;
    if (isOpen() && m_state == ViewState::Browse) {
        if (const Row* r = current()) reposition(orderKey(*r));
        else loadFirst();
        afterMove(true);
    }
}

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
    // Without a master nothing is fixed and everything is admitted.
    if (!m_master) return true;
    if (linkedToNothing()) return false;
    const QVariantList mv = masterValues();
    // A master with no current record, or a link with no fields, admits nothing: false tells
    // callers the view is empty.
    if (mv.isEmpty()) return false;
    // The link must leave the last order column free; with order columns (A, B, last), two link
    // fields pass and three throw.
    if (mv.size() > int(m_order.columns().size()) - 1)
        throw StoreError(QStringLiteral("Связь таблицы %1: индекс короче списка полей связи").arg(m_info->name));
    // The link value for column i is converted like its field's stored form, with empty values
    // turned into zero.
    for (int i = 0; i < mv.size(); ++i) out.push_back({i, KeyCondition::Equal, keyStorage(i, mv[i])});
    fixed = int(mv.size());
    return true;
}

// Range conditions begin at the first column after the link and stop before the last order column,
// and their bounds are converted through keyStorage.
const ViewRange::Conditions& View::rangeConditions(int fixed) const
{
    // The range is on the order fields following the link.
    return m_range.conditions(fixed, int(m_order.columns().size()) - 1,
                              [this](int col, const QVariant& v) { return keyStorage(col, v); });
}

bool View::keyConditions(std::vector<KeyCondition>& out, int& fixed) const
{
    if (!masterConditions(out, fixed)) return false;
    const ViewRange::Conditions& range = rangeConditions(fixed);
    out.insert(out.end(), range.conds.begin(), range.conds.end());
    // Range equalities extend the fixed prefix that compareKeys later skips.
    fixed += range.fixedAdded;
    return true;
}

QString View::baseWhere(QVariantList& params, int& fixed) const
{
    QStringList conds;
    std::vector<KeyCondition> keys;
    // When the link admits nothing, a "0" condition makes the whole WHERE false.
    if (!keyConditions(keys, fixed)) conds << QStringLiteral("0");
    const auto& cols = m_order.columns();
    for (const KeyCondition& k : keys) {
        // Each condition adds its placeholder and its value in the same order, so the params line
        // up with the '?' marks; one link field plus a filter gives "expr = ? AND <filter sql>".
        const char* op = k.op == KeyCondition::Equal ? " = ?" : k.op == KeyCondition::AtLeast ? " >= ?" : " <= ?";
        conds << cols[size_t(k.col)].expression + QLatin1String(op);
        params << k.value;
    }
    if (m_filtered && m_filter) conds << m_filter->toSql(params);
    if (m_filtered && prefilter) {
        const Prefilter p = prefilter();
        if (!p.sql.isEmpty()) {
            // Parentheses keep any OR inside the prefilter from mixing with the AND joins.
            conds << QLatin1Char('(') + p.sql + QLatin1Char(')');
            params += p.params;
        }
    }
    return conds.join(QStringLiteral(" AND "));
}

bool View::linkedToNothing() const
{
    // A master that is open and inserting counts as linked, even with no current record, so
    // details follow the new record's link values.
    return m_master && !(m_master->isOpen() && (m_master->current() || m_master->m_state == ViewState::Insert));
}

bool View::filterDecidedInMemory() const
{
    // The prefilter only spares the callback records it would reject, so
    // without a filter expression the callback alone decides.
    return !m_filtered || !m_filter;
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

// The result is -1, 0 or 1, or nullopt when this comparison cannot be sure of matching the
// engine's order. Integers compare as qint64 and mixed int/double compare as double; any other
// pair must be two strings.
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
    // String values on the id column are left undecided.
    if (field < 0) return std::nullopt;
    if (isTextType((*m_fields)[size_t(field)].type)) {
        const int c = ruCompare(x, y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Non-text strings compare by characters only when every character is ASCII; the strings
    // already differ here, so "A1" against "A2" gives -1.
    for (const QString* t : {&x, &y})
        for (QChar c : *t)
            if (c.unicode() > 0x7f) return std::nullopt;
    return x < y ? -1 : 1;
}

std::optional<int> View::compareKeys(const QVariantList& a, const QVariantList& b, int fixed) const
{
    // The first fixed columns are equal by link or range, so they are skipped. One undecided
    // column makes the whole comparison undecided.
    for (int i = fixed; i < a.size() && i < b.size(); ++i) {
        const std::optional<int> c = compareKeyValue(i, a[i], b[i]);
        if (!c) return std::nullopt;
        if (*c != 0) return c;
    }
    return 0;
}

// Tells, without a query, whether a stored record would appear here: true, false, or nullopt when
// only the engine can tell. The link is checked first, then the range, the callback and finally
// the loaded page's edges.
std::optional<bool> View::wouldShowInMemory(const StoredRecord& fresh)
{
    if (!filterDecidedInMemory()) return std::nullopt;
    std::vector<KeyCondition> linked;
    int fixed = 0;
    // A link that admits nothing rejects the record outright.
    if (!masterConditions(linked, fixed)) return false;
    const ViewRange::Conditions& range = rangeConditions(fixed);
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
        // An undecided test marks the result unknown, but a decided failure still wins, because
        // admitted is checked before known.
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
    // Records exist beyond the page's first or last record, so a key outside those edges is not
    // among the records read. With a page holding keys 5 to 9 and more after, key 12 gives false.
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

} // namespace lv::store
