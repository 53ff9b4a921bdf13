/*
 * Turns a RecordsRead description into a SELECT over the table and its joins and runs it, handing
 * each row of column values to a callback. readRecords keeps the rows, forEachRecord passes each
 * on and keeps none, and namesOfCodes reads a set of codes in batches to map each code to its
 * joined texts.
 */
#include "store/RecordsRead.h"

#include "store/StoreError.h"
#include "store/Conditions.h"
#include "store/Value.h"

namespace lv::store {

namespace {

void visitRecords(Store& store, const TableInfo& table, const RecordsRead& read, const std::function<void(RecordRow&)>& visit)
{
    // A read with no fields would make a SELECT with no columns, so it is refused.
    if (read.fields.isEmpty()) throw StoreError(QStringLiteral("Чтение таблицы %1 без полей").arg(table.name));
    const read::Tables tables(store, table, read.alias, read.joins);
    QStringList columns, order;
    for (const QString& f : read.fields) columns << tables.column(f);
    // NULLS FIRST puts empty values before every other value in each sort field.
    for (const QString& f : read.orderBy) order << tables.column(f) + QStringLiteral(" NULLS FIRST");
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), tables.from()) + read::whereClause(read.where);
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    const int n = int(columns.size());
    read::run(store, sql, read.where, [&](Statement& st) {
        RecordRow row;
        row.reserve(size_t(n));
        // Columns are taken by position, in the order of read.fields.
        for (int i = 0; i < n; ++i) row.push_back(st.column(i));
        visit(row);
    });
}

} // namespace

void forEachRecord(Store& store, const RecordsRead& read, const std::function<void(const RecordRow&)>& visit)
{
    // Each row lives only for its callback; readRecords moves it into its list instead.
    visitRecords(store, store.table(read.db, read.table), read, [&visit](RecordRow& r) { visit(r); });
}

std::vector<RecordRow> readRecords(Store& store, const TableInfo& table, const RecordsRead& read)
{
    std::vector<RecordRow> out;
    visitRecords(store, table, read, [&out](RecordRow& r) { out.push_back(std::move(r)); });
    return out;
}

std::vector<RecordRow> readRecords(Store& store, const RecordsRead& read)
{
    return readRecords(store, store.table(read.db, read.table), read);
}

QHash<qint64, QString> namesOfCodes(Store& store, TableKey table, FieldKey code, std::initializer_list<FieldKey> columns,
                                    const QSet<qint64>& codes)
{
    // Codes per statement: 1200 codes make reads of 500, 500 and 200.
    constexpr qsizetype kCodesARead = 500;
    QHash<qint64, QString> out;
    // An empty code set or a missing table gives an empty map without a read.
    if (codes.isEmpty() || !store.tableExists(table.db, table)) return out;
    const TableInfo& info = store.table(table.db, table);
    Names fields{code};
    for (FieldKey c : columns) fields.append(c.name());
    QVariantList some;
    const auto read = [&] {
        for (const RecordRow& r : readRecords(store, {table.db, table, fields, {where::keyIn(info, code, some)}})) {
            QStringList parts;
            // Column 0 is the code; the rest are trimmed and joined, and simplified() folds the
            // doubled spaces an empty column leaves.
            for (size_t i = 1; i < r.size(); ++i) parts << toText(r[i]).trimmed();
            out.insert(toInt(r[0]), parts.join(QLatin1Char(' ')).simplified());
        }
        // Emptied after each batch so the next read holds only new codes.
        some.clear();
    };
    for (const qint64 c : codes) {
        some << c;
        if (some.size() == kCodesARead) read();
    }
    if (!some.isEmpty()) read();
    return out;
}

} // namespace lv::store
