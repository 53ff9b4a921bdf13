#include "store/RecordsRead.h"

#include "store/StoreError.h"

namespace lv::store {

std::vector<RecordRow> readRecords(Store& store, const RecordsRead& read)
{
    if (read.fields.isEmpty()) throw StoreError(QStringLiteral("Чтение таблицы %1 без полей").arg(read.table));
    const read::Tables tables(store, store.table(read.db, read.table), read.alias, read.joins);
    QStringList columns, order;
    for (const QString& f : read.fields) columns << tables.column(f);
    for (const QString& f : read.orderBy) order << tables.column(f) + QStringLiteral(" NULLS FIRST");
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), tables.from()) + read::whereClause(read.where);
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    std::vector<RecordRow> out;
    const int n = int(columns.size());
    read::run(store, sql, read.where, [&](Statement& st) {
        RecordRow row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(st.column(i));
        out.push_back(std::move(row));
    });
    return out;
}

} // namespace lv::store
