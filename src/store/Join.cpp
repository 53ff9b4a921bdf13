#include "store/Join.h"

#include "store/StoreError.h"
#include "store/TableFile.h"

namespace lv::store {

QString columnOf(const QString& field, const QString& ownAlias)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot >= 0) return Engine::quote(field.left(dot)) + QLatin1Char('.') + Engine::quote(field.mid(dot + 1));
    if (!ownAlias.isEmpty()) return Engine::quote(ownAlias) + QLatin1Char('.') + Engine::quote(field);
    return Engine::quote(field);
}

namespace read {

Tables::Tables(Store& store, const TableInfo& own, const QString& ownAlias, const std::vector<Join>& joins)
{
    if (!joins.empty() && ownAlias.isEmpty()) throw StoreError(QStringLiteral("Чтение таблицы %1 с другими таблицами без её имени").arg(own.name));
    m_tables.push_back({ownAlias, &own});
    m_from = own.qualified();
    if (!ownAlias.isEmpty()) m_from += QLatin1Char(' ') + Engine::quote(ownAlias);
    for (const Join& j : joins) {
        // The field it is matched on names a table before it.
        const QString on = column(j.on);
        m_tables.push_back({j.alias, &store.table(j.db, j.table)});
        m_from += QStringLiteral(" JOIN %1 %2 ON %3 = %4")
                      .arg(m_tables.back().table->qualified(), Engine::quote(j.alias), column(j.alias + QLatin1Char('.') + j.key), on);
    }
}

std::pair<const Tables::Named*, QString> Tables::resolve(const QString& field) const
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const QString alias = dot >= 0 ? field.left(dot) : m_tables.front().alias;
    const QString name = dot >= 0 ? field.mid(dot + 1) : field;
    for (const Named& n : m_tables) {
        if (n.alias != alias) continue;
        if (n.table->fieldIndex(name) < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(n.table->name, name));
        return {&n, name};
    }
    throw StoreError(QStringLiteral("В чтении нет таблицы %1").arg(alias));
}

QString Tables::column(const QString& field) const
{
    const auto [named, name] = resolve(field);
    return columnOf(name, named->alias);
}

QString Tables::ordered(const QString& field) const
{
    const auto [named, name] = resolve(field);
    const FieldInfo& f = named->table->fields[size_t(named->table->fieldIndex(name))];
    QString expression = tablefile::orderExpression(f);
    if (!named->alias.isEmpty()) expression.replace(Engine::quote(f.name), columnOf(f.name, named->alias));
    return expression;
}

QString whereClause(const std::vector<SqlCondition>& where)
{
    QStringList parts;
    for (const SqlCondition& c : where)
        if (!c.sql.isEmpty()) parts << QLatin1Char('(') + c.sql + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void run(Store& store, const QString& sql, const std::vector<SqlCondition>& where, const std::function<void(Statement&)>& row)
{
    Statement& st = store.engine().cached(sql);
    int n = 0;
    try {
        for (const SqlCondition& c : where)
            for (const QVariant& v : c.params) st.bind(++n, v);
        while (st.step()) row(st);
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
}

} // namespace read

} // namespace lv::store
