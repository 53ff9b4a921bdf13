#include "store/Conditions.h"

#include "store/StoreError.h"

namespace lv::store::where {

namespace {

// The field as the table's indexes order it, qualified by `alias` when given.
QString keyExpression(const TableInfo& table, const QString& field, const QString& alias)
{
    const int i = table.fieldIndex(field);
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(table.name, field));
    const FieldInfo& f = table.fields[size_t(i)];
    QString expression = tablefile::orderExpression(f);
    if (!alias.isEmpty()) expression.replace(f.quoted.isEmpty() ? Engine::quote(f.name) : f.quoted,
                                             Engine::quote(alias) + QLatin1Char('.') + Engine::quote(f.name));
    return expression;
}

} // namespace

SqlCondition keyEquals(const TableInfo& table, const QString& field, const QVariant& value, const QString& alias)
{
    return {keyExpression(table, field, alias) + QStringLiteral(" = ?"), {value}};
}

SqlCondition keyIn(const TableInfo& table, const QString& field, const QVariantList& values)
{
    const QString expression = keyExpression(table, field, {});
    if (values.isEmpty()) return {QStringLiteral("1 = 0"), {}};
    QStringList marks;
    marks.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return {expression + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), values};
}

SqlCondition textContains(const QString& field, const QString& part)
{
    return {QStringLiteral("ru_contains(%1, ?)").arg(Engine::quote(field)), {part}};
}

SqlCondition digitsContain(const QString& field, const QString& digits)
{
    return {QStringLiteral("ru_contains(CAST(%1 AS TEXT), ?)").arg(Engine::quote(field)), {digits}};
}

} // namespace lv::store::where
