#include "store/Figures.h"

#include "store/Conditions.h"
#include "store/StoreError.h"
#include "store/Value.h"

namespace lv::store {

namespace {

QString addedUp(const QStringList& fields)
{
    QStringList terms;
    for (const QString& f : fields) terms << QStringLiteral("COALESCE(%1,0)").arg(Engine::quote(f));
    return terms.size() == 1 ? terms.front() : QLatin1Char('(') + terms.join(QStringLiteral(" + ")) + QLatin1Char(')');
}

QString figureSql(const Figure& f)
{
    switch (f.of) {
    case Figure::Of::Sum: return QStringLiteral("SUM(%1)").arg(addedUp(f.fields));
    case Figure::Of::Max: return QStringLiteral("MAX(%1)").arg(addedUp(f.fields));
    case Figure::Of::Min: return QStringLiteral("MIN(%1)").arg(addedUp(f.fields));
    case Figure::Of::Count: return QStringLiteral("COUNT(*)");
    }
    return {};
}

// Runs `sql` with the conditions' values and hands each row to `row`.
template <class Row>
void run(Store& store, const QString& sql, const std::vector<SqlCondition>& where, Row&& row)
{
    Statement& st = store.engine().cached(sql);
    int n = 0;
    for (const SqlCondition& c : where)
        for (const QVariant& v : c.params) st.bind(++n, v);
    try {
        while (st.step()) row(st);
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
}

QString whereClause(const std::vector<SqlCondition>& where)
{
    QStringList parts;
    for (const SqlCondition& c : where)
        if (!c.sql.isEmpty()) parts << QLatin1Char('(') + c.sql + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

} // namespace

std::vector<FigureRow> readFigures(Store& store, const FiguresRead& read)
{
    return readFigures(store, store.table(read.db, read.table), read);
}

std::vector<FigureRow> readFigures(Store& store, const TableInfo& t, const FiguresRead& read)
{
    QStringList columns, groups, order;
    for (const QString& g : read.groupBy) groups << Engine::quote(g);
    for (const QString& o : read.orderBy) {
        const int i = t.fieldIndex(o);
        if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(t.name, o));
        order << tablefile::orderExpression(t.fields[size_t(i)]);
    }
    columns << groups;
    for (const Figure& f : read.figures) columns << figureSql(f);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), t.qualified()) + whereClause(read.where);
    if (!groups.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    const int first = int(groups.size());
    std::vector<FigureRow> out;
    run(store, sql, read.where, [&](Statement& st) {
        FigureRow r;
        r.group.reserve(size_t(first));
        for (int g = 0; g < first; ++g) r.group.push_back(st.column(g));
        r.values.reserve(read.figures.size());
        for (size_t i = 0; i < read.figures.size(); ++i) r.values.push_back(toDouble(st.column(first + int(i))));
        out.push_back(std::move(r));
    });
    return out;
}

std::unordered_map<qint64, double> sumsByKey(Store& store, Db db, const QString& table, const QString& field,
                                             const QString& keyField, const QVariantList& keys)
{
    std::unordered_map<qint64, double> out;
    if (keys.isEmpty()) return out;
    const TableInfo& t = store.table(db, table);
    const FiguresRead read{db, table, {{Figure::Of::Sum, {field}}}, {where::keyIn(t, keyField, keys)}, {keyField}};
    for (const FigureRow& r : readFigures(store, t, read)) out[toInt(r.group.front())] += r.values.front();
    return out;
}

double sumOf(Store& store, Db db, const QString& table, const QString& field, const std::vector<SqlCondition>& where)
{
    const std::vector<FigureRow> rows = readFigures(store, {db, table, {{Figure::Of::Sum, {field}}}, where, {}});
    return rows.empty() ? 0 : rows.front().values.front();
}

qint64 countOf(Store& store, const TableInfo& table, const std::vector<SqlCondition>& where)
{
    const std::vector<FigureRow> rows = readFigures(store, table, {{}, {}, {{Figure::Of::Count, {}}}, where, {}});
    return rows.empty() ? 0 : qint64(rows.front().values.front());
}

qint64 highestCode(Store& store, Db db, const QString& table)
{
    const TableInfo& t = store.table(db, table);
    qint64 code = 0;
    run(store, QStringLiteral("SELECT MAX(%1) FROM %2").arg(t.idColumn(), t.qualified()), {},
        [&](Statement& st) { code = toInt(st.column(0)); });
    return code;
}

namespace where {

SqlCondition sumAboveZero(const QStringList& fields)
{
    return {addedUp(fields) + QStringLiteral(" > 0"), {}};
}

SqlCondition codeBelow(const TableInfo& table, qint64 code)
{
    return {table.idColumn() + QStringLiteral(" < ?"), {code}};
}

} // namespace where

} // namespace lv::store
