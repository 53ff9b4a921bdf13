#pragma once
// The structure store: the definitions of tables (fields and indexes) kept
// in four tables of a store directory, T_Db, T_Table, T_Stru and T_Index,
// and tables created again from them. Reports that need an empty work table
// of a known structure ask for one by name (createScratchTable).
//
// Invariants:
//  1. Rows hang from their master by code: T_Table by KodBd, T_Stru and
//     T_Index by KodTable; removing a table's record removes its rows first.
//  2. The index options are kept as the old engine wrote them ("ixPrimary,
//     ixUnique", "ixCaseInsensitive"), and creating a table reads them back:
//     an AutoInc field under a primary index becomes the table's key, every
//     other index a named order.
//  3. Creating a table replaces one of the same name in the target
//     directory, data and all; the caller has asked first.

#include "maintenance/DbUtil.h"

#include <QString>
#include <functional>
#include <vector>

namespace lv::platform {
class PathMapper;
}

namespace lv::maintenance {

class StructureStore {
public:
    explicit StructureStore(store::Store& store);

    // "Создать БД": the four tables in `directory`, replacing any there.
    void create(const QString& directory);
    // "Подключить БД"; throws "В директории … структуры БД нет!".
    void connect(const QString& directory);
    bool isConnected() const { return !m_schema.isEmpty(); }
    const QString& directory() const { return m_directory; }

    struct Row {
        qint64 kod = 0;
        QString name;
    };
    qint64 addDatabase(const QString& name);
    std::vector<Row> databases();
    std::vector<Row> tables(qint64 database);
    // The recorded structure of a T_Table record.
    TableDescription table(qint64 table);

    // "=>Загрузить структуру": a T_Table record with its fields and indexes.
    qint64 record(qint64 database, const TableDescription& table);
    // "Создать таблицу =>": the table of a T_Table record, created in
    // `targetDirectory` among the installation's own tables.
    void createTable(qint64 table, const QString& targetDirectory);
    // "Del>": a T_Table record with its rows; the table itself stays.
    void removeTable(qint64 table);
    // "Del>>": every T_Table record of a store database, with their rows.
    void removeDatabase(qint64 database);

    // The T_Table record whose name begins with `name`, when its name is exactly `name`.
    std::optional<qint64> findTable(const QString& name);

private:
    QString requireSchema() const;

    store::Store& m_store;
    QString m_directory;
    QString m_schema;
};

// An empty work table `name` ("TM.DB") in the data folder's temp directory,
// of the structure the trading point's table of that name had when the
// store was first filled. The store ("C:\Ziviz.Db\DB\DateBase" in the data
// folder) is made on the first request, after `confirm` agrees, from the
// tables of `pointDirectory`. False, creating nothing, for a name the store
// does not hold.
bool createScratchTable(store::Store& store, const platform::PathMapper& paths, const QString& pointDirectory,
                        const QString& name, const std::function<bool(const QString& question)>& confirm);
// Where scratch tables are made, and the store they are made from.
QString scratchDirectory(const platform::PathMapper& paths);
QString scratchStoreDirectory(const platform::PathMapper& paths);
// The question "Создать БД" asks before it replaces the store's tables.
QString createStoreQuestion(const QString& directory);

} // namespace lv::maintenance
