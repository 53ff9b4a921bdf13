#pragma once
// The catalogue: every table of the four logical databases and of the
// fixed directory that holds BOX, built from the table lists of
// store/schema/AllTables.inc.

#include "store/schema/FieldKey.h"
#include "store/schema/TableDef.h"

#include <QString>
#include <optional>

namespace lv::store {

const std::vector<TableDef>& catalogue();
// Case-insensitive; accepts a file name with ".DB".
const TableDef* findTable(Db db, const QString& name);
inline const TableDef* findTable(Db db, TableKey table) { return findTable(db, table.name()); }

// Fields that hold a password or its hash: the access checks read them, and
// nothing else that takes a name from the user (report queries) may.
bool isSecretField(const QString& table, const QString& field);

QString dbName(Db db);
std::optional<Db> dbFromName(const QString& name);
// Windows-form directory a fresh installation binds each database to.
QString defaultDirectory(Db db);
// "Rashod.DB" / "RASHOD" / "rashod.db" → "rashod" form without the extension.
QString stripTableExtension(const QString& name);

} // namespace lv::store
