#pragma once
// The table utility's work, without its window: the structure and indexes
// of a table, whether one of the installation's own tables or a Paradox or
// dBASE file of an older installation, described alike (the field type
// names of the old table engine, "ftString"...), and regeneration and
// packing of the installation's tables one by one or "ВСЕ" at once.
//
// Invariants:
//  1. "ВСЕ" never touches BOX, in any letter case, with or without ".DB".
//  2. One table that cannot be listed, regenerated or packed is reported by
//     name and the others are still done.
//  3. Foreign files are only read: they are neither packed, regenerated nor
//     given passwords; the installation's tables have no table passwords.

#include "store/legacy/LegacyTable.h"
#include "store/schema/TableDef.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::maintenance {

struct TableDescription {
    QString name;        // upper-case file name, "TOVAR.DB"
    QString tableType;   // "ttParadox", "ttBase"; empty for the installation's own tables
    std::vector<store::legacy::LegacyField> fields;
    std::vector<store::legacy::LegacyIndex> indexes;
};

// The old engine's name of a field type ("ftString") and back.
QString fieldTypeName(store::FieldType type);
std::optional<store::FieldType> fieldTypeFromName(const QString& ftName);
// The sizes the old engine declared: text its width, memo and graphic 1, others 0.
int declaredSize(store::FieldType type, int width);

TableDescription describeInstallationTable(store::Store& store, const QString& directory, const QString& table);
TableDescription describeFile(const QString& path);
// "1, Name, String, 20" for each field, as "СТРУКТУРА" lists them.
QStringList structureLines(const TableDescription& table);

// The installation's tables in a directory, by name.
QStringList installationTables(store::Store& store, const QString& directory);
// The files of a folder matching a filter ("*.DB", "*.DBF"), any letter case.
QStringList folderFiles(const QString& folder, const QString& filter);
// Names for "ВСЕ": all but BOX.
QStringList namesForAll(const QStringList& names);

// A folder's files with their structure, or why a file could not be read.
struct ListedFile {
    QString name;
    std::optional<TableDescription> table;
    QString error;
};
std::vector<ListedFile> listFolder(const QString& folder, const QString& filter);

// Regeneration or packing of some of the installation's tables.
struct Outcome {
    QStringList done;
    QStringList refused;   // the messages, each naming its table
};
Outcome regenerateIndexes(store::Store& store, const QString& directory, const QStringList& tables);
Outcome pack(store::Store& store, const QString& directory, const QStringList& tables);

// What "Пароль" says: the installation's tables have no table passwords, and
// foreign files are not changed.
QString passwordsNotOffered(bool foreignFile);
QString maintenanceNotOfferedForFiles();

} // namespace lv::maintenance
