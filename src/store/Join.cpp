/*
 * Builds the SQL pieces of a read over joined tables: the FROM clause with one JOIN ... ON per
 * join, columns checked against their table's fields, the WHERE clause, and a loop that binds
 * values and steps a prepared statement. Tables lists the own table first and each joined table
 * after it in order, and resolve() backs both column() and ordered(). The constructor calls both
 * while the list is still growing, so a join's `on` field can only name a table listed before it.
 */
#include "store/Join.h"

#include "store/StoreError.h"
#include "store/TableFile.h"

namespace lv::store {

// A dotted name is split at its first dot and both halves are quoted, so "g.Price" becomes quoted
// g, a dot, then quoted Price. The own alias is applied only to an undotted name.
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
    // With joins, an undotted field still means the own table and is qualified by its alias to
    // stay unambiguous, so a join without that alias is refused before anything is built.
    if (!joins.empty() && ownAlias.isEmpty()) throw StoreError(QStringLiteral("Чтение таблицы %1 с другими таблицами без её имени").arg(own.name));
    m_tables.push_back({ownAlias, &own});
    m_from = own.qualified();
    if (!ownAlias.isEmpty()) m_from += QLatin1Char(' ') + Engine::quote(ownAlias);
    for (const Join& j : joins) {
        // The field it is matched on names a table before it.
        const QString on = column(j.on);
        const auto [onNamed, onField] = resolve(j.on);
        const TableInfo* onTable = onNamed->table;   // before the list grows
        const TableInfo& joined = store.table(j.db, j.table);
        m_tables.push_back({j.alias, &joined});
        const QString key = j.alias + QLatin1Char('.') + j.key;
        // A side kept by an index with an empty number as 0 is matched in
        // that form as well (against the other side plus 0, which is not
        // read as that side's own lookup), so the index finds its records;
        // the plain equality keeps the match exact.
        QStringList match;
        // The "+ 0" forms are added only when both fields hold numbers. For key "g.Kod" leading a
        // number index, the match gains ordered("g.Kod") = on + 0, and the plain equality is
        // always appended last.
        const bool numbers = joined.holdsNumbers(j.key) && onTable->holdsNumbers(onField);
        if (numbers && joined.leadsNumberIndex(j.key)) match << ordered(key) + QStringLiteral(" = ") + on + QStringLiteral(" + 0");
        if (numbers && onTable->leadsNumberIndex(onField)) match << ordered(j.on) + QStringLiteral(" = ") + column(key) + QStringLiteral(" + 0");
        match << column(key) + QStringLiteral(" = ") + on;
        // The joined table's qualified name, its quoted alias and the matches joined by AND make
        // one JOIN clause.
        m_from += QStringLiteral(" JOIN %1 %2 ON %3")
                      .arg(joined.qualified(), Engine::quote(j.alias), match.join(QStringLiteral(" AND ")));
    }
}

// An undotted field belongs to the front entry, whose alias may be empty. The first entry whose
// alias matches must also have the field, or StoreError names the table and the field. An alias
// matching no entry throws as well.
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
    // resolve() has already checked that fieldIndex is not negative, so the cast index is in
    // range.
    const FieldInfo& f = named->table->fields[size_t(named->table->fieldIndex(name))];
    QString expression = tablefile::orderExpression(f);
    // The order expression names the column by its bare quoted name. With an alias, each
    // occurrence is replaced by the qualified column so that a join reads the right table's field.
    if (!named->alias.isEmpty()) expression.replace(Engine::quote(f.name), columnOf(f.name, named->alias));
    return expression;
}

QString whereClause(const std::vector<SqlCondition>& where)
{
    // Conditions with empty text are skipped. Each remaining one is parenthesised so that an OR
    // inside it cannot bind across the AND.
    QStringList parts;
    for (const SqlCondition& c : where)
        if (!c.sql.isEmpty()) parts << QLatin1Char('(') + c.sql + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void run(Store& store, const QString& sql, const std::vector<SqlCondition>& where, const std::function<void(Statement&)>& row)
{
    // The prepared statement comes from the engine's cache. It is reset on every exit, including a
    // throw from bind, step or row, so its next use starts clean. Parameters are numbered from 1
    // across all conditions in list order.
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
