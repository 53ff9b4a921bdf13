/*
 * Turns Figure and FiguresRead descriptions into SQL aggregates and runs them. addedUp builds the
 * per-record expression, and figureSql wraps it in SUM, MAX or MIN, or gives COUNT(*).
 * visitFigures puts the group columns first and one column per figure after them, adds WHERE,
 * GROUP BY and ORDER BY, and hands each result row to a visitor as a FigureRow. readFigures
 * collects those rows and forEachFigure passes them on. sumsByKey, sumOf, countOf and highestCode
 * are fixed reads over this path, and the where helpers reuse addedUp for conditions.
 */
#include "store/Figures.h"

#include "store/Conditions.h"
#include "store/StoreError.h"
#include "store/Value.h"

namespace lv::store {

namespace {

// The figure's fields and products added up per record, each as `column` names it.
template <class Column>
QString addedUp(const Figure& f, Column column)
{
    QString sum;
    // A subtracted product that comes first becomes "0 - …", so the expression never opens with a
    // bare minus. For example, fields {a, b} and a less product {c, d} give "(COALESCE(a,0) +
    // COALESCE(b,0) - COALESCE(c,0) * COALESCE(d,0))", with each field written as `column` names
    // it.
    const auto term = [&](const QString& text, bool less) {
        if (sum.isEmpty()) sum = less ? QStringLiteral("0 - ") + text : text;
        else sum += (less ? QStringLiteral(" - ") : QStringLiteral(" + ")) + text;
    };
    int terms = 0;
    for (const QString& field : f.fields) {
        term(QStringLiteral("COALESCE(%1,0)").arg(column(field)), false);
        ++terms;
    }
    for (const Figure::Product& p : f.products) {
        QStringList factors;
        for (const QString& field : p.factors) factors << QStringLiteral("COALESCE(%1,0)").arg(column(field));
        term(factors.join(QStringLiteral(" * ")), p.less);
        ++terms;
    }
    // Brackets are added once there is more than one term, so the aggregate around it, or a
    // following "> 0", applies to the whole sum.
    return terms == 1 ? sum : QLatin1Char('(') + sum + QLatin1Char(')');
}

template <class Column>
QString figureSql(const Figure& f, Column column)
{
    switch (f.of) {
    case Figure::Of::Sum: return QStringLiteral("SUM(%1)").arg(addedUp(f, column));
    case Figure::Of::Max: return QStringLiteral("MAX(%1)").arg(addedUp(f, column));
    case Figure::Of::Min: return QStringLiteral("MIN(%1)").arg(addedUp(f, column));
    // Count ignores the fields and products.
    case Figure::Of::Count: return QStringLiteral("COUNT(*)");
    }
    return {};
}

} // namespace

namespace read {
// Exposes figureSql with a std::function column mapper, for callers outside this file such as the
// ordered union reads.
QString figure(const Figure& f, const std::function<QString(const QString&)>& column)
{
    return figureSql(f, column);
}
} // namespace read

std::vector<FigureRow> readFigures(Store& store, const FiguresRead& read)
{
    return readFigures(store, store.table(read.db, read.table), read);
}

namespace {

void visitFigures(Store& store, const TableInfo& t, const FiguresRead& read, const std::function<void(FigureRow&)>& visit)
{
    // The tables object maps field names to columns under the alias and joins, and the same
    // mapping feeds both the group columns and the figures.
    const read::Tables tables(store, t, read.alias, read.joins);
    const auto column = [&tables](const QString& field) { return tables.column(field); };
    QStringList columns, groups, order;
    for (const QString& g : read.groupBy) groups << tables.column(g);
    for (const QString& o : read.orderBy) order << tables.ordered(o);
    // Group columns come first, so result columns 0 to first-1 are group values and figure i sits
    // at first+i. For example, two groupBy fields and three figures put the figures at columns 2,
    // 3 and 4.
    columns << groups;
    for (const Figure& f : read.figures) columns << figureSql(f, column);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), tables.from()) + read::whereClause(read.where);
    if (!groups.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    const int first = int(groups.size());
    read::run(store, sql, read.where, [&](Statement& st) {
        FigureRow r;
        r.group.reserve(size_t(first));
        for (int g = 0; g < first; ++g) r.group.push_back(st.column(g));
        r.values.reserve(read.figures.size());
        // Every figure is read as a double, Count included. countOf casts it back to an integer.
        for (size_t i = 0; i < read.figures.size(); ++i) r.values.push_back(toDouble(st.column(first + int(i))));
        visit(r);
    });
}

} // namespace

std::vector<FigureRow> readFigures(Store& store, const TableInfo& t, const FiguresRead& read)
{
    std::vector<FigureRow> out;
    // Each FigureRow is built fresh per result row, so it is moved into the vector rather than
    // copied.
    visitFigures(store, t, read, [&out](FigureRow& r) { out.push_back(std::move(r)); });
    return out;
}

void forEachFigure(Store& store, const FiguresRead& read, const std::function<void(const FigureRow&)>& visit)
{
    visitFigures(store, store.table(read.db, read.table), read, [&visit](FigureRow& r) { visit(r); });
}

std::unordered_map<qint64, double> sumsByKey(Store& store, Db db, const QString& table, const QString& field,
                                             const QString& keyField, const QVariantList& keys)
{
    std::unordered_map<qint64, double> out;
    // An empty key list returns an empty map without running any read.
    if (keys.isEmpty()) return out;
    const TableInfo& t = store.table(db, table);
    // The read is one Sum over `field`, limited to records whose key is in `keys` and grouped by
    // `keyField`. Each row's single group value is the key and its single value is the sum, added
    // into a map entry that starts at 0.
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
    // The database and table name are left default because the structure is passed directly.
    const std::vector<FigureRow> rows = readFigures(store, table, {{}, {}, {{Figure::Of::Count, {}}}, where, {}});
    return rows.empty() ? 0 : qint64(rows.front().values.front());
}

qint64 highestCode(Store& store, Db db, const QString& table)
{
    const TableInfo& t = store.table(db, table);
    qint64 code = 0;
    // The callback sets code only when a row comes back; otherwise it stays at 0.
    read::run(store, QStringLiteral("SELECT MAX(%1) FROM %2").arg(t.idColumn(), t.qualified()), {},
              [&](Statement& st) { code = toInt(st.column(0)); });
    return code;
}

namespace where {

SqlCondition sumAboveZero(const QStringList& fields)
{
    // Field names are quoted without any table qualification, and the condition takes no
    // parameters. For example, fields {a, b} give (COALESCE("a",0) + COALESCE("b",0)) > 0.
    return {addedUp(Figure{Figure::Of::Sum, fields, {}}, [](const QString& f) { return Engine::quote(f); }) + QStringLiteral(" > 0"), {}};
}

SqlCondition codeBelow(const TableInfo& table, qint64 code)
{
    // The code is bound as a parameter rather than written into the text.
    return {table.idColumn() + QStringLiteral(" < ?"), {code}};
}

} // namespace where

} // namespace lv::store
