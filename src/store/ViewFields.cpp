// A view's fields: the table's, then calculated and lookup fields computed
// when the record is first read.

#include "store/View.h"

#include "store/StoreError.h"
#include "store/Value.h"
#include "store/schema/Catalogue.h"

namespace lv::store {

// Table fields come first and extras follow in declaration order, so the extra at position e has
// index fields.size()+e, as fieldIndex returns. Without extras, the table's own list is used;
// otherwise it is copied and extended.
void View::rebuildFieldList()
{
    m_range.forget();
    if (m_extra.empty()) {
        m_fields = m_info->fieldRefs();
    } else {
        auto list = std::make_shared<std::vector<FieldRef>>(*m_info->fieldRefs());
        for (ExtraField& e : m_extra) {
            list->push_back({e.name, e.type, e.width});
            // The view's key field name sits before the '\x1f' separator; an unknown name gives
            // -1, and computeCalc then leaves that lookup empty.
            if (e.lookup) e.keyField = fieldIndex(e.lookupSql.section(QLatin1Char('\x1f'), 0, 0));
        }
        m_fields = std::move(list);
    }
    // The modified flags are resized to cover the extra fields too.
    m_modified.assign(m_fields->size(), false);
}

void View::addCalcField(const QString& name, FieldType type, int width)
{
    const Checked checked{*this};
    if (isOpen()) throw StoreError(QStringLiteral("Вычисляемое поле %1 объявляется до открытия таблицы").arg(name));
    // The entry is stored as a calculated field, not a lookup, with key -1 and no statement.
    m_extra.push_back({name, type, effectiveWidth(type, width), false, -1, {}});
}

void View::addLookupField(const QString& name, const QString& keyField, Db db, const QString& table,
                          const QString& lookupKeyField, const QString& resultField)
{
    const Checked checked{*this};
    if (isOpen()) throw StoreError(QStringLiteral("Поле подстановки %1 объявляется до открытия таблицы").arg(name));
    const TableInfo& t = m_store.table(db, table);
    const int rf = t.fieldIndex(resultField);
    const int kf = t.fieldIndex(lookupKeyField);
    // Only the looked-up table's fields are checked here; this view's key field is resolved when
    // the field list is rebuilt.
    if (rf < 0 || kf < 0)
        throw StoreError(QStringLiteral("Поле подстановки %1: нет поля %2 в таблице %3")
                             .arg(name, rf < 0 ? resultField : lookupKeyField, t.name));
    // The key field name rides in front of the statement until open resolves it.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                            .arg(Engine::quote(t.fields[rf].name), t.qualified(), tablefile::orderExpression(t.fields[kf]));
    m_extra.push_back({name, t.fields[rf].type, t.fields[rf].width, true, -1, keyField + QLatin1Char('\x1f') + sql});
}

void View::computeCalc(Row& row)
{
    if (row.calculated) return;
    // The row is flagged before computing, so value() calls made by the rule on this row do not
    // start the calculation again.
    row.calculated = true;
    const size_t base = m_info->fields.size();
    for (size_t e = 0; e < m_extra.size(); ++e) {
        const ExtraField& x = m_extra[e];
        if (!x.lookup) continue;
        QVariant result;
        // Lookups run before the rule, so the rule can read them. An empty key, or a key with no
        // match, leaves the result empty.
        if (x.keyField >= 0 && !isEmptyValue(row.values[size_t(x.keyField)])) {
            Statement& st = m_store.engine().cached(x.lookupSql.section(QLatin1Char('\x1f'), 1));
            st.bind(1, toStorage(row.values[size_t(x.keyField)], (*m_fields)[size_t(x.keyField)].type));
            if (st.step()) result = fromStorage(st.column(0), x.type);
            st.reset();
        }
        // The row must already hold slots for the extras, at base+e.
        row.values[base + e] = result;
    }
    if (hooks.onCalcFields) {
        // The previous scratch row is restored on both the normal and the throwing path, so nested
        // calculations unwind correctly; m_inCalc is what lets setValue write extra fields.
        Row* saved = m_scratch;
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

void View::runOn(Row& row, const std::function<void(View&)>& rule)
{
    if (!rule) return;
    // m_scratch points at the row for the rule's duration and is restored afterwards, even when
    // the rule throws.
    Row* saved = m_scratch;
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
    // Every record passes when filtering is off or no callback is set.
    if (!m_filtered || !hooks.onFilterRecord) return true;
    // Calculated fields the rule reads are computed as it reads them (value()).
    bool ok = false;
    runOn(row, [&](View& v) { ok = hooks.onFilterRecord(v); });
    return ok;
}

int View::fieldIndex(const QString& name) const
{
    // A table field wins over an extra field of the same name; extras are matched
    // case-insensitively.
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

QVariant View::value(int i)
{
    const Checked checked{*this};
    settled();
    requireOpen();
    Row* r = active();
    if (!r || i < 0 || i >= int(r->values.size())) return {};
    // Extra fields are computed lazily on first read, except inside the calculation rule itself.
    if (i >= int(m_info->fields.size()) && !r->calculated && !m_inCalc) computeCalc(*r);
    return r->values[size_t(i)];
}

bool View::isNull(const QString& name) { return isEmptyValue(value(name)); }
qint64 View::asInt(const QString& name) { return toInt(value(name)); }
double View::asDouble(const QString& name) { return toDouble(value(name)); }
QString View::asString(const QString& name) { return toText(value(name)); }
QDate View::asDate(const QString& name) { return toDate(value(name)); }
QTime View::asTime(const QString& name) { return toTime(value(name)); }
bool View::asBool(const QString& name) { return toBool(value(name)); }

void View::setValue(int i, const QVariant& v)
{
    const Checked checked{*this};
    requireOpen();
    if (i < 0 || i >= int(m_fields->size())) throw StoreError(QStringLiteral("Неверный номер поля %1").arg(i));
    const FieldRef& f = (*m_fields)[size_t(i)];
    const bool extra = i >= int(m_info->fields.size());
    if (extra) {
        // Calculated fields are set by the calculation rule, on the row it computes.
        Row* r = active();
        // Extra fields reject writes while browsing outside the rule; when there is no active row,
        // the write is silently dropped.
        if (!m_inCalc && m_state == ViewState::Browse)
            throw StoreError(QStringLiteral("Поле %1 вычисляется и не может быть изменено").arg(f.name));
        if (r) r->values[size_t(i)] = normalizeForField(v, f.type, f.width, f.name);
        return;
    }
    if (m_state != ViewState::Edit && m_state != ViewState::Insert)
        throw StoreError(QStringLiteral("Таблица %1 не в режиме редактирования").arg(m_info->name));
    // An auto-numbered key field cannot be set; appendWithKey writes the buffer directly instead.
    if (f.type == FieldType::AutoInc && m_info->fields[size_t(i)].name.compare(m_info->key, Qt::CaseInsensitive) == 0)
        throw StoreError(QStringLiteral("Поле %1 заполняется автоматически").arg(f.name));
    m_buffer.values[size_t(i)] = normalizeForField(v, f.type, f.width, f.name);
    // The modified flag picks the fields an update writes, and clearing calculated makes the
    // extras recompute from the new value.
    m_modified[size_t(i)] = true;
    m_buffer.calculated = false;
    if (hooks.onDataChange) hooks.onDataChange(*this, i);
}

} // namespace lv::store
