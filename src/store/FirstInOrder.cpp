/*
 * Finds the id of the first record of a view that meets extra SQL conditions, by building one
 * SELECT and running it on the engine's cached statement. The caller's conditions and the view's
 * filter, turned into SQL, are joined with AND, and the rows are ordered by a ViewOrder built from
 * the fields of the view's index. The where helpers build conditions on each field's order
 * expression, the same value the index holds, so the engine can seek on it.
 */
#include "store/FirstInOrder.h"

#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/ViewOrder.h"
#include "store/filter/FilterParser.h"

namespace lv::store {

namespace {

// Throws for a field the table lacks; otherwise gives the field's order expression.
QString ordered(const TableInfo& t, const QString& field)
{
    const int i = t.fieldIndex(field);
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(t.name, field));
    return tablefile::orderExpression(t.fields[size_t(i)]);
}

} // namespace

qint64 firstInOrder(View& v, const std::vector<SqlCondition>& where, bool perLeadingValue)
{
    const TableInfo& t = v.info();
    QStringList conds;
    QVariantList params;
    for (const SqlCondition& c : where) {
        // A condition with no SQL is dropped together with its parameters.
        if (c.sql.isEmpty()) continue;
        conds << c.sql;
        params << c.params;
    }
    if (v.filtered() && !v.filter().isEmpty()) {
        // Unknown filter names resolve to nullopt; the filter's parameters are appended after the
        // conditions', matching the order of the placeholders in the joined text.
        const auto expression = FilterExpression::parse(v.filter(), [&t](const QString& field) -> std::optional<FilterField> {
            const int i = t.fieldIndex(field);
            if (i < 0) return std::nullopt;
            return FilterField{i, t.fields[size_t(i)].name, t.fields[size_t(i)].type};
        });
        conds << expression->toSql(params);
    }
    // Keeps the WHERE clause valid when nothing restricts it.
    if (conds.isEmpty()) conds << QStringLiteral("1 = 1");
    std::vector<int> fields;
    // No index name, or a name the table does not know, leaves the field list empty.
    if (const IndexInfo* index = v.indexName().isEmpty() ? nullptr : t.index(v.indexName()))
        for (const QString& f : index->fields) fields.push_back(t.fieldIndex(f));
    ViewOrder order;
    order.set(t, fields);
    const QString condition = conds.join(QStringLiteral(" AND "));
    QString sql;
    if (perLeadingValue && order.columns().size() >= 2) {
        // The leading values are listed by seeks on the order's index (there
        // are few), and under each the first match is one more seek.
        const QString leading = order.columns()[0].expression;
        // c starts at the smallest leading value and each step seeks the next larger one, ending
        // with NULL. For each value the subquery takes the first id under it that meets the
        // condition, in the order's remaining columns; the outer query keeps the hit under the
        // smallest value. With values A, B and C, no match under A and id 17 first under B, the
        // result is 17.
        sql = QStringLiteral("WITH RECURSIVE c(k) AS (SELECT MIN(%1) FROM %2 UNION ALL "
                             "SELECT (SELECT %1 FROM %2 WHERE %1 > c.k ORDER BY %1 LIMIT 1) FROM c WHERE c.k IS NOT NULL) "
                             "SELECT hit FROM (SELECT k, (SELECT %3 FROM %2 WHERE %1 = c.k AND %4 ORDER BY %5 LIMIT 1) AS hit "
                             "FROM c WHERE k IS NOT NULL) AS firsts WHERE hit IS NOT NULL ORDER BY k LIMIT 1")
                  .arg(leading, t.qualified(), t.idColumn(), condition, order.orderBy(1, false));
    } else {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1").arg(t.idColumn(), t.qualified(), condition, order.orderBy(0, false));
    }
    // The statement is shared through the cache, so it is reset on both the normal and the
    // throwing path before anyone else uses it.
    Statement& st = v.store().engine().cached(sql);
    for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params[i]);
    qint64 id = 0;
    try {
        // No row leaves the id at 0.
        if (st.step()) id = st.column(0).toLongLong();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    return id;
}

namespace where {

std::vector<SqlCondition> startsWith(const TableInfo& table, const QString& field, const QString& prefix)
{
    const QString name = ordered(table, field);
    // For prefix "аб" the first two bound the index range ["аб", "аб" + U+FFFF) so the engine
    // seeks; ru_prefix on the field itself then keeps only true prefixes.
    return {{name + QStringLiteral(" >= ?"), {prefix}},
            {name + QStringLiteral(" < ?"), {prefix + QChar(0xFFFF)}},
            {QStringLiteral("ru_prefix(%1, ?)").arg(Engine::quote(field)), {prefix}}};
}

SqlCondition sumNotZero(const TableInfo& table, const QStringList& fields)
{
    QStringList terms;
    for (const QString& f : fields) terms << ordered(table, f);
    // Each field enters the sum through its order expression.
    return {QLatin1Char('(') + terms.join(QStringLiteral(" + ")) + QStringLiteral(") <> 0"), {}};
}

SqlCondition notLess(const TableInfo& table, const QString& field, const QString& other)
{
    return {QStringLiteral("%1 >= %2").arg(ordered(table, field), ordered(table, other)), {}};
}

} // namespace where

} // namespace lv::store
