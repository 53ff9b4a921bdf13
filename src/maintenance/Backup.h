#pragma once
// The backup of a whole installation in one file, and its restoration into
// an empty data folder.
//
// Invariants:
//  1. A backup holds every table directory of the installation (the fixed
//     one, each trading point's that BOX names, the default ones): each
//     store file as one committed moment, taken while other desks go on
//     writing, and the other plain files of those directories; beside them
//     the installation's marker and the settings the data folder keeps.
//  2. The backup file is written whole or not at all: under a temporary
//     name beside it, read back (unpacked, every store file checked by the
//     engine) before it takes its name. An existing file is replaced only
//     when asked, a link never.
//  3. A restoration goes only into a data folder without an installation,
//     in which none of the names it brings is there yet. It is read through
//     before anything is written, unpacked and checked in a staging folder
//     inside the data folder and moved into place, the marker last. A
//     refusal or a failure leaves the data folder as it was.
//  4. On a database server the installation is first copied out of the
//     server into a folder, as the copy into a folder does, and that copy
//     is backed up: its restoration is an installation of the embedded
//     engine, which the copy can take back to a server.
//  5. Every failure throws platform::Error with the message to show; the
//     address of a server is shown without its password.

#include "platform/PathMapper.h"
#include "platform/WholeFile.h"

#include <QString>
#include <functional>

namespace lv::maintenance {

struct BackupResult {
    QString file;          // as it may be shown
    int directories = 0;   // table directories backed up
    int files = 0;         // members of the backup, store files included
    qint64 bytes = 0;      // of the members, unpacked
    QString server;        // the server copied from, without its password; empty for the embedded engine
};

struct RestoreResult {
    QString folder;      // the data folder, as it may be shown
    int databases = 0;   // store files restored
    int files = 0;       // every member
};

// Says what is being done, a line at a time (may be empty).
using BackupTell = std::function<void(const QString& line)>;

BackupResult backupInstallation(const platform::PathMapper& paths, const QString& file, platform::ExistingFile existing,
                                const BackupTell& tell = {});

RestoreResult restoreInstallation(const platform::PathMapper& paths, const QString& file, const BackupTell& tell = {});

} // namespace lv::maintenance
