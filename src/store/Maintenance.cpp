/*
 * Rebuilds a table's indexes or packs it under the table's exclusive lock between program copies.
 * exclusively() refuses inside a transaction, finds the table's schema and lock path from the
 * directory, and takes the lock or throws naming the table. It then runs the work, and on success
 * and failure alike drops every kept record image before releasing the lock.
 */
#include "store/Maintenance.h"

#include "store/StoreError.h"
#include "store/schema/Catalogue.h"

namespace lv::store::maintenance {

namespace {

template <typename Work>
void exclusively(Store& store, const QString& directory, const QString& table, Work work)
{
    if (store.transactionDepth() > 0)
        throw StoreError(QStringLiteral("Обслуживание таблицы %1 невозможно внутри транзакции").arg(table));
    const QString schema = store.schemaForDirectory(directory);
    const TableInfo& info = store.tableInSchema(schema, table);
    const QString lock = info.lockPath;
    if (!store.locks().tryExclusive(lock))
        throw StoreError(QStringLiteral("Таблица %1 открыта другим пользователем: монопольный доступ невозможен")
                             .arg(info.name));
    // Packing may number a table's records afresh, and the engine reports no row of it.
    try {
        // The work receives the schema and the table's name as the catalogue spells it, not as the
        // caller passed it.
        work(schema, info.name);
    } catch (...) {
        store.forgetImages();
        store.locks().endExclusive(lock);
        throw;
    }
    store.forgetImages();
    store.locks().endExclusive(lock);
}

} // namespace

void rebuildIndexes(Store& store, const QString& directory, const QString& table)
{
    exclusively(store, directory, stripTableExtension(table), [&](const QString& schema, const QString& name) {
        store.engine().rebuildIndexes(schema, name);
    });
}

void pack(Store& store, const QString& directory, const QString& table)
{
    exclusively(store, directory, stripTableExtension(table), [&](const QString& schema, const QString& name) {
        store.engine().pack(schema, name);
    });
}

} // namespace lv::store::maintenance
