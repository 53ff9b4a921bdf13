#pragma once
// Which database an installation lives in. By default the embedded engine
// keeps its files in the table directories under the data folder; an
// installation shared by several machines lives on a database server named
// by a connection address:
//   - $LAVENTA_DATABASE, when set (an empty value means the embedded engine);
//   - else the first line of "database.conf" in the data folder that is not
//     empty and not a "#" comment.
// The address may be a postgresql:// URL or libpq's key=value form; TLS and
// every other libpq parameter pass through. A password belongs in the
// server's password file (~/.pgpass), not in the address: a setting file
// holding one must be readable by its owner only, and the password never
// appears in a message.

#include "platform/PathMapper.h"
#include "store/engine/Engine.h"

#include <QString>
#include <memory>

namespace lv::store {

struct DatabaseSetting {
    QString address;   // empty: the embedded engine
    bool onServer() const { return !address.isEmpty(); }
    // The address as it may be shown: without its password.
    QString shown() const;
};

// Whether an address names a database server: a postgresql:// or
// postgres:// address, or libpq's key=value form.
bool isServerAddress(const QString& address);

// The setting file's name inside the data folder.
QString databaseSettingFile(const platform::PathMapper& paths);

// Throws StoreError on a setting that cannot be used (a password in a file
// others may read, an address of an unknown kind).
DatabaseSetting databaseSetting(const platform::PathMapper& paths);

// The engine for the setting, connected. Throws StoreError, naming the
// server without the password, when the server cannot be reached.
std::unique_ptr<Engine> openEngine(const DatabaseSetting& setting);

} // namespace lv::store
