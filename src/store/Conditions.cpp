/*
 * Builds SqlCondition values for reads and prefilters, each an SQL fragment with its bound
 * parameters in placeholder order. Key comparisons reuse the table's order expression from
 * tablefile, so an index on that expression can serve them. The other conditions compare stored
 * columns written by columnOf. Text search goes through the ru_contains function or through the
 * engine's own search structure.
 */
#include "store/Conditions.h"

#include "store/Join.h"
#include "store/Store.h"
#include "store/StoreError.h"

namespace lv::store::where {

namespace {

QString operatorOf(Compare op)
{
    // Every operator text ends in one placeholder, so each comparison carries exactly one
    // parameter.
    switch (op) {
    case Compare::Equal: return QStringLiteral(" = ?");
    case Compare::NotEqual: return QStringLiteral(" <> ?");
    case Compare::Less: return QStringLiteral(" < ?");
    case Compare::AtMost: return QStringLiteral(" <= ?");
    case Compare::Greater: return QStringLiteral(" > ?");
    case Compare::AtLeast: return QStringLiteral(" >= ?");
    }
    return {};
}

QString number(const QString& field)
{
    // Empty numbers count as 0 in products and differences.
    return QStringLiteral("COALESCE(%1,0)").arg(columnOf(field));
}

} // namespace

SqlCondition keyEquals(const TableInfo& table, const QString& field, const QVariant& value, const QString& alias)
{
    return keyCompare(table, field, Compare::Equal, value, alias);
}

SqlCondition keyCompare(const TableInfo& table, const QString& field, Compare op, const QVariant& value, const QString& alias)
{
    const int i = table.fieldIndex(field);
    // An unknown field throws StoreError instead of producing SQL.
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(table.name, field));
    const FieldInfo& f = table.fields[size_t(i)];
    QString expression = tablefile::orderExpression(f);
    // With an alias, the column inside the order expression, as the table quotes it, is replaced
    // by alias.column; the rest of the expression stays.
    if (!alias.isEmpty()) expression.replace(f.quoted.isEmpty() ? Engine::quote(f.name) : f.quoted,
                                             Engine::quote(alias) + QLatin1Char('.') + Engine::quote(f.name));
    return {expression + operatorOf(op), {value}};
}

SqlCondition compare(const QString& field, Compare op, const QVariant& value)
{
    return {columnOf(field) + operatorOf(op), {value}};
}

SqlCondition same(const QString& field, const QString& other)
{
    return {QStringLiteral("%1 = %2").arg(columnOf(field), columnOf(other)), {}};
}

SqlCondition differ(const QString& field, const QString& other)
{
    return {QStringLiteral("%1 IS DISTINCT FROM %2").arg(columnOf(field), columnOf(other)), {}};
}

SqlCondition notProductOf(const QString& field, const QStringList& factors, double tolerance)
{
    QStringList product;
    for (const QString& f : factors) product << number(f);
    // For Sum with factors Kol and Price this is COALESCE(Sum,0) - COALESCE(Kol,0) *
    // COALESCE(Price,0), each name written by columnOf, tested as ABS(...) > tolerance. A
    // tolerance of 0 uses a plain <> with no parameter.
    const QString difference = number(field) + QStringLiteral(" - ") + product.join(QStringLiteral(" * "));
    if (tolerance == 0) return {number(field) + QStringLiteral(" <> ") + product.join(QStringLiteral(" * ")), {}};
    return {QStringLiteral("ABS(%1) > ?").arg(difference), {tolerance}};
}

SqlCondition anyOf(const std::vector<SqlCondition>& conditions)
{
    QStringList parts;
    QVariantList params;
    for (const SqlCondition& c : conditions) {
        // Empty conditions are dropped. Each kept one is parenthesised so its own operators cannot
        // bind across the ORs, and its parameters follow in the same order as its SQL.
        if (c.sql.isEmpty()) continue;
        parts << QLatin1Char('(') + c.sql + QLatin1Char(')');
        params << c.params;
    }
    return {parts.join(QStringLiteral(" OR ")), params};
}

SqlCondition noRecordHas(const TableInfo& other, const QString& field, const QString& value)
{
    if (other.fieldIndex(field) < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(other.name, field));
    // A correlated subquery: the other table is aliased lv_other, so its field is not confused
    // with a same-named field of the outer read.
    return {QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 \"lv_other\" WHERE %2 = %3)")
                .arg(other.qualified(), columnOf(field, QStringLiteral("lv_other")), columnOf(value)),
            {}};
}

SqlCondition textContains(const QString& field, const QString& part)
{
    return {QStringLiteral("ru_contains(%1, ?)").arg(Engine::quote(field)), {part}};
}

SqlCondition digitsContain(const QString& field, const QString& digits)
{
    return {QStringLiteral("ru_contains(CAST(%1 AS TEXT), ?)").arg(Engine::quote(field)), {digits}};
}

SqlCondition textContainsSearched(Store& store, const TableInfo& table, const QString& field, const QString& part)
{
    return store.engine().containsCondition(table.schema, table.name, table.idColumn(), field, part);
}

} // namespace lv::store::where
