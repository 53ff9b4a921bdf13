#pragma once
// What the archives of the program are made of: consistent copies of store
// files taken while other desks write, and gzip-compressed tar files written,
// read through and unpacked in this process.
//
// Invariants:
//  1. A store file is copied through the engine's online backup: the copy is
//     the file as one committed moment left it.
//  2. Only regular files go in and come out: a link, a device or a pipe is
//     never read, and an archive member that is not a plain file, or whose
//     name would lead out of the folder it is unpacked into, stops the work.
//  3. Every failure throws ArchiveError with the file and the cause.

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QString>
#include <vector>

namespace lv::maintenance {

class ArchiveError : public platform::Error {
public:
    using platform::Error::Error;
};

struct ArchivedFile {
    QString name;   // as in the archive: a relative path with "/"
    qint64 size = 0;
    bool operator==(const ArchivedFile&) const = default;
};

// A file to archive: its bytes at `path`, its name and size in the archive.
struct ArchiveSource {
    QString path;
    ArchivedFile file;
    qint64 mtime = 0;
};

// Whether a file of a table directory goes into its archive: not the
// engine's journals beside a store file ("-wal", "-shm", "-journal") nor
// the archives "arx.*" themselves. (Hidden files are never listed.)
bool keptInArchive(const QFileInfo& file);

// Whether the file at `path` is a store file of the embedded engine.
bool isStoreFile(const QString& path);

// Opens `path` for reading only when it is a regular file of its own, not a
// link nor a device or pipe: -1 otherwise.
int openRegular(const QString& path);

// Copies the regular file open as `fd` (read from `from`) into `to`; closes `fd`.
void copyRegular(int fd, const QString& from, const QString& to);

// A consistent copy of the store file `from` into `to` while other
// connections write.
void snapshotStore(const QString& from, const QString& to);

// The sources, in their order, into a new tar.gz at `target`; `progress`
// (may be null) hears up to 90 per cent.
void writeTarGz(const QString& target, const std::vector<ArchiveSource>& sources, platform::Progress* progress = nullptr);

// What the archive at `path` holds, read through to its end; throws
// ArchiveError when it cannot be read whole.
std::vector<ArchivedFile> readArchive(const QString& path);

// Unpacks the archive at `path` into the existing folder `folder`, making
// the folders its names need; returns what it held. Refuses (ArchiveError)
// a member that is not a regular file, a name that is absolute, empty or
// climbs with "..", or a name given twice; what was unpacked before the
// refusal stays in `folder` for the caller to remove.
std::vector<ArchivedFile> unpackArchive(const QString& path, const QString& folder);

// The result of the engine's quick check of the store file at `path`:
// empty when it is sound, else what the check or the opening said.
QString storeFileFault(const QString& path);

// fsync of the file at `path`; throws ArchiveError.
void syncFile(const QString& path);

} // namespace lv::maintenance
