#pragma once
// Moves an older installation, kept as Paradox (and dBASE) table files, into
// an empty data folder. The source folder holds the old directories laid out
// as the data folder lays out Windows paths ("c\super.db\db" for
// "C:\super.db\db"), or without the drive folder ("super.db\db"): the fixed
// directory with BOX.DB, whose records name each trading point's directory,
// reference directory, BuhOVR and Account directories.
//
// Invariants:
//  1. The target is an empty data folder: one holding an installation, or
//     any name the import would create, is refused before anything is read.
//  2. Everything is imported into a fresh installation in a staging folder
//     inside the target and moved into place only when all of it succeeded:
//     any failure (a damaged file, a duplicate code, a full disk) leaves the
//     target as it was. Staging avoids holding one transaction over five
//     database files, and the installation marker moves last, so even an
//     interrupted move never looks like a complete installation.
//  3. Every record keeps its code, written as View::appendWithKey() writes
//     one, so the AutoInc counters continue past the largest imported code;
//     a code met twice in a table stops the transfer.
//  4. A password found in clear is stored only as a hash made by `hash`
//     (the caller's password hashing); the clear field stays empty.
//  5. Tables and fields the catalogue does not know, and texts longer than
//     their field, are listed in the report, never dropped silently; the
//     report is also kept as a text file in the data folder.

#include "platform/PathMapper.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lv::store::legacy {

struct ImportHooks {
    std::function<QString(const QString& clearPassword)> hash;   // required
    std::function<void(const QString& line)> progress;          // a line per table, when given
};

struct ImportResult {
    int tables = 0;
    qint64 records = 0;
    QStringList notes;      // what was not carried over, and why
    QString reportFile;     // the report in the data folder
};

ImportResult importInstallation(const QString& sourceFolder, const platform::PathMapper& target, const ImportHooks& hooks);

// The name of the report file in the data folder.
QString importReportName();

} // namespace lv::store::legacy
