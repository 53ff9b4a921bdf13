#pragma once
// The archive of a trading point's directory, made in this process.
//
// Invariants:
//  1. The store files are archived as one consistent snapshot each, taken
//     through the engine's online backup: other desks may go on writing.
//  2. The new archive is written under a temporary name, closed, and read
//     back (every file named, with its size, and the whole stream decoded)
//     before it replaces the old one; until then the old archive stays.
//  3. Any failure throws ArchiveError with the cause and leaves the old
//     archive and the directory's files as they were.

#include "maintenance/ArchiveFiles.h"
#include "platform/Prompt.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace lv::maintenance {

// The archive of `directory`: a gzip-compressed tar file in it.
QString archivePath(const QString& directory);
inline constexpr const char* kArchiveName = "arx.tar.gz";

// Archives the regular files of `directory` (hidden ones, the store's
// journals and earlier archives "arx.*" left out) and returns what the
// verified archive holds. Nothing else goes in: a link, whatever it points
// at, a device or a pipe is named in `leftOut` (may be null). `progress`
// (may be null) hears the share done.
std::vector<ArchivedFile> writeArchive(const QString& directory, platform::Progress* progress = nullptr,
                                       QStringList* leftOut = nullptr);

// "Архив": asks with the directory under the caption "Сформировать АРХИВ БД?";
// on Yes writes the archive. A failure is shown as an error and stops.
// `announce` says so when done (the archive at exit says nothing then).
// True only when a verified archive is in place.
bool archiveAsked(platform::Prompt& prompt, const QString& directory, platform::Progress* progress = nullptr,
                  bool announce = true);

} // namespace lv::maintenance
