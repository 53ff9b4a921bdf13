#pragma once
// The table directories of an installation: the fixed directory, every
// directory BOX names for its trading points, and the default directories
// of the four databases, each once, in that order. Two paths that reach
// one directory on this machine are one directory.

#include "platform/PathMapper.h"
#include "store/schema/Catalogue.h"

#include <QString>
#include <set>
#include <vector>

namespace lv::store {

class Engine;

struct InstallationDirectory {
    QString windowsPath;   // as the data names it ("C:\\Ziviz.Db\\Db")
    QString local;         // as this machine reaches it
    std::set<Db> dbs;      // the databases bound to it
};

// Reads BOX through `engine`. Throws StoreError when the fixed directory or
// its tables are not there.
std::vector<InstallationDirectory> installationDirectories(const platform::PathMapper& paths, Engine& engine);

// Makes directory `local` reachable as `schema`; refused, as the program
// refuses to open it, when its tables are not there (a missing folder or
// file is never created).
void attachInstallationDirectory(Engine& engine, const QString& schema, const QString& local);

} // namespace lv::store
