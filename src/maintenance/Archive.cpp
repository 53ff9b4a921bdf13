#include "maintenance/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::maintenance {

namespace {

constexpr qint64 kChunk = 1 << 20;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Left out of the archive: hidden entries (lock files, the snapshot), the
// engine's journals beside a store file, and the archives themselves.
bool archived(const QFileInfo& f)
{
    const QString name = f.fileName();
    if (name.startsWith(QLatin1String("arx."), Qt::CaseInsensitive)) return false;
    for (const char* companion : {"-wal", "-shm", "-journal"})
        if (name.endsWith(QLatin1String(companion), Qt::CaseInsensitive)) return false;
    return true;
}

bool isStoreFile(const QString& path)
{
    static const QByteArray magic("SQLite format 3", 16);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == magic;
}

// Opens `path` for reading only when it is a regular file of its own, not a
// link (to a file outside, say) nor a device or pipe: -1 otherwise.
int openRegular(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Copies the regular file `from` (never through a link) into `to`.
void copyRegular(int fd, const QString& from, const QString& to)
{
    QFile in;
    QFile out(to);
    const bool opened = in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && out.open(QIODevice::WriteOnly);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 n = 0;
    while (opened && (n = in.read(buffer.data(), kChunk)) > 0)
        if (out.write(buffer.constData(), n) != n) break;
    if (!opened || n != 0 || !out.flush())
        throw ArchiveError(QStringLiteral("Не удалось прочитать файл <%1>").arg(native(from)));
}

// One consistent copy of a store file while other connections write: the
// backup copies every page within one read transaction of the source.
void snapshotStore(const QString& from, const QString& to)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto fail = [&](sqlite3* db) {
        const QString why = QString::fromUtf8(db ? sqlite3_errmsg(db) : "нет памяти");
        sqlite3_close(src);
        sqlite3_close(dst);
        throw ArchiveError(QStringLiteral("Не удалось снять копию базы <%1>: %2").arg(native(from), why));
    };
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
        fail(src);
    sqlite3_busy_timeout(src, 10000);
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(dst);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) fail(dst);
    int rc = SQLITE_OK;
    // A writer holding the file for a moment makes a step busy; it is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fail(dst);
    sqlite3_close(src);
    src = nullptr;
    if (sqlite3_close(dst) != SQLITE_OK) fail(dst);
}

using Archive = std::unique_ptr<struct archive, int (*)(struct archive*)>;

QString archiveError(struct archive* a)
{
    const char* e = archive_error_string(a);
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("ошибка архива");
}

void syncFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        throw ArchiveError(QStringLiteral("Не удалось записать архив <%1> на диск").arg(native(path)));
}

struct Source {
    QString path;   // the snapshot's copy
    ArchivedFile file;
    qint64 mtime = 0;
};

void writeTar(const QString& target, const std::vector<Source>& sources, platform::Progress* progress)
{
    const auto failed = [&](struct archive* a) {
        return ArchiveError(QStringLiteral("Не удалось записать архив <%1>: %2").arg(native(target), archiveError(a)));
    };
    Archive a(archive_write_new(), archive_write_free);
    if (archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK || archive_write_set_format_gnutar(a.get()) != ARCHIVE_OK ||
        archive_write_open_filename(a.get(), QFile::encodeName(target).constData()) != ARCHIVE_OK)
        throw failed(a.get());
    qint64 total = 0, done = 0;
    for (const Source& s : sources) total += s.file.size;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (const Source& s : sources) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(), archive_entry_free);
        // Names go in as UTF-8 bytes, whatever the process's locale: a
        // conversion through the locale fails on Cyrillic under "C".
        archive_entry_set_pathname(e.get(), s.file.name.toUtf8().constData());
        archive_entry_set_size(e.get(), s.file.size);
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_mtime(e.get(), s.mtime, 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK) throw failed(a.get());
        QFile in(s.path);
        if (!in.open(QIODevice::ReadOnly))
            throw ArchiveError(QStringLiteral("Не удалось прочитать файл <%1>: %2").arg(native(s.path), in.errorString()));
        qint64 left = s.file.size;
        while (left > 0) {
            const qint64 n = in.read(buffer.data(), std::min(left, kChunk));
            if (n <= 0)
                throw ArchiveError(QStringLiteral("Не удалось прочитать файл <%1>: %2").arg(native(s.path), in.errorString()));
            if (archive_write_data(a.get(), buffer.constData(), size_t(n)) != n) throw failed(a.get());
            left -= n;
            done += n;
            if (progress && total > 0) progress->setValue(int(done * 90 / total));
        }
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) throw failed(a.get());
}

// Removes the temporary archive unless it became the archive.
struct Discard {
    QString path;
    ~Discard()
    {
        if (!path.isEmpty()) QFile::remove(path);
    }
};

} // namespace

QString archivePath(const QString& directory)
{
    return QDir(directory).filePath(QLatin1String(kArchiveName));
}

std::vector<ArchivedFile> readArchive(const QString& path)
{
    const auto failed = [&](struct archive* a) {
        return ArchiveError(QStringLiteral("Архив <%1> не читается: %2").arg(native(path), archiveError(a)));
    };
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), size_t(kChunk)) != ARCHIVE_OK)
        throw failed(a.get());
    std::vector<ArchivedFile> out;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    archive_entry* e = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        ArchivedFile f;
        const char* name = archive_entry_pathname(e);
        f.name = QString::fromUtf8(name ? name : "");
        // The size the data decode to, not the one the header claims.
        la_ssize_t n = 0;
        while ((n = archive_read_data(a.get(), buffer.data(), size_t(buffer.size()))) > 0) f.size += n;
        if (n < 0) throw failed(a.get());
        if (archive_entry_size_is_set(e) && archive_entry_size(e) != f.size)
            throw ArchiveError(QStringLiteral("Архив <%1> поврежден: файл %2 неполный").arg(native(path), f.name));
        out.push_back(f);
    }
    if (rc != ARCHIVE_EOF) throw failed(a.get());
    return out;
}

std::vector<ArchivedFile> writeArchive(const QString& directory, platform::Progress* progress, QStringList* leftOut)
{
    const QDir dir(directory);
    if (directory.isEmpty() || !dir.exists())
        throw ArchiveError(QStringLiteral("Нет директории <%1>: архив не сформирован").arg(native(directory)));
    if (progress) {
        progress->setLabel(QStringLiteral("Архивация баз данных"));
        progress->setValue(0);
    }
    // The snapshot lives in the directory itself (hidden, so not archived):
    // the same disk, and nothing outside the trading point's folder is used.
    QTemporaryDir snapshot(dir.filePath(QStringLiteral(".arx-snapshot-XXXXXX")));
    if (!snapshot.isValid())
        throw ArchiveError(QStringLiteral("Не удалось создать временную папку в <%1>: %2").arg(native(directory), snapshot.errorString()));

    std::vector<Source> sources;
    // Only the directory's own regular files: a link (whatever it points at),
    // a device or a pipe is left out and named.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
        if (!archived(f)) continue;
        const int fd = openRegular(f.filePath());
        if (fd < 0) {
            if (leftOut) leftOut->append(f.fileName());
            continue;
        }
        Source s;
        s.path = snapshot.filePath(f.fileName());
        s.mtime = f.lastModified().toSecsSinceEpoch();
        if (isStoreFile(f.filePath())) {
            ::close(fd);
            snapshotStore(f.filePath(), s.path);
        } else {
            copyRegular(fd, f.filePath(), s.path);
        }
        s.file = {f.fileName(), QFileInfo(s.path).size()};
        sources.push_back(s);
    }

    const QString target = archivePath(directory);
    // A name of this process's own: two desks archiving at once never share it.
    Discard pending{target + QStringLiteral(".%1.tmp").arg(::getpid())};
    QFile::remove(pending.path);
    writeTar(pending.path, sources, progress);
    syncFile(pending.path);

    if (progress) progress->setLabel(QStringLiteral("Проверка архива"));
    std::vector<ArchivedFile> expected;
    for (const Source& s : sources) expected.push_back(s.file);
    const std::vector<ArchivedFile> found = readArchive(pending.path);
    if (found != expected)
        throw ArchiveError(QStringLiteral("Архив <%1> не совпадает с архивируемыми файлами: архив не сформирован").arg(native(target)));

    // Only a verified archive takes the old one's place, in one step.
    if (std::rename(QFile::encodeName(pending.path).constData(), QFile::encodeName(target).constData()) != 0)
        throw ArchiveError(QStringLiteral("Не удалось заменить архив <%1>: %2").arg(native(target), QString::fromLocal8Bit(std::strerror(errno))));
    pending.path.clear();
    if (progress) progress->setValue(100);
    return found;
}

bool archiveAsked(platform::Prompt& prompt, const QString& directory, platform::Progress* progress, bool announce)
{
    if (!prompt.askYesNo(QStringLiteral("Сформировать АРХИВ БД?"), native(directory))) return false;
    try {
        QStringList leftOut;
        const std::vector<ArchivedFile> files = writeArchive(directory, progress, &leftOut);
        if (!leftOut.isEmpty())
            prompt.warn(QStringLiteral("Внимание!"),
                        QStringLiteral("Не вошли в архив (это не обычные файлы каталога): %1").arg(leftOut.join(QStringLiteral(", "))));
        if (announce)
            prompt.inform(QStringLiteral("Сообщение"),
                          QStringLiteral("Архив БД сформирован и проверен: <%1>, файлов: %2.").arg(native(archivePath(directory))).arg(files.size()));
        return true;
    } catch (const platform::Error& e) {
        prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

} // namespace lv::maintenance
