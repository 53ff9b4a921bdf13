/*
 * Runs one conditioned DELETE on a table and builds a condition matching a field against the ids
 * of another table's selected records. Both render conditions with read::whereClause and carry
 * parameters in the conditions' order.
 */
#include "store/RecordsDelete.h"

#include "store/Conditions.h"
#include "store/Join.h"
#include "store/StoreError.h"

namespace lv::store {

int deleteRecords(Store& store, const TableInfo& table, const std::vector<SqlCondition>& where)
{
    const QString sql = QStringLiteral("DELETE FROM %1").arg(table.qualified()) + read::whereClause(where);
    Statement& st = store.engine().cached(sql);
    int n = 0;
    try {
        // Placeholders are numbered across all conditions in order: conditions with 2 and 1
        // parameters bind 1, 2, then 3.
        for (const SqlCondition& c : where)
            for (const QVariant& v : c.params) st.bind(++n, v);
        st.step();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    // The engine's change count after this step is the number of rows the DELETE removed.
    return store.engine().changes();
}

namespace where {

SqlCondition keyInCodesOf(const TableInfo& table, const QString& field, const TableInfo& other,
                          const std::vector<SqlCondition>& otherWhere)
{
    const int i = table.fieldIndex(field);
    if (i < 0) throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(table.name, field));
    QVariantList params;
    // The subquery's parameters travel in the returned condition so they bind where its
    // placeholders sit.
    for (const SqlCondition& c : otherWhere) params << c.params;
    // The field is compared through orderExpression, the form its index keeps.
    return {QStringLiteral("%1 IN (SELECT %2 FROM %3%4)")
                .arg(tablefile::orderExpression(table.fields[size_t(i)]), other.idColumn(), other.qualified(), read::whereClause(otherWhere)),
            params};
}

} // namespace where

} // namespace lv::store
