/*
 * Supplies the steps of archiving. It picks the files that belong, opens only regular ones, copies
 * plain files, and snapshots store files through SQLite's online backup. It writes, reads back and
 * unpacks gzip-compressed GNU tar files with libarchive, and checks unpacked store files. Callers
 * first stage copies with copyRegular or snapshotStore and list them as ArchiveSource entries.
 * They then pass those to writeTarGz, fsync the result with syncFile, and verify it with
 * readArchive or unpackArchive. Every failure throws ArchiveError, and all file data moves through
 * buffers of kChunk bytes.
 */
#include "maintenance/ArchiveFiles.h"

#include "store/engine/RussianText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::maintenance {

namespace {

// 1 MiB is the size of every copy buffer and the block size in which libarchive reads the archive
// file.
constexpr qint64 kChunk = 1 << 20;

using Archive = std::unique_ptr<struct archive, int (*)(struct archive*)>;

// libarchive may have no message for the last error, and a generic text is used then.
QString archiveError(struct archive* a)
{
    const char* e = archive_error_string(a);
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("ошибка архива");
}

Archive openForReading(const QString& path)
{
    // Only the gzip filter and the tar format are enabled, so an archive in any other compression
    // or format fails at open or at its first header.
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), size_t(kChunk)) != ARCHIVE_OK)
        throw ArchiveError(QStringLiteral("Архив <%1> не читается: %2").arg(QDir::toNativeSeparators(path), archiveError(a.get())));
    return a;
}

// A member's name as it may be unpacked: relative, each part a plain name.
bool safeName(const QString& name)
{
    // "t1/a.db" passes, while "/t1", "t1\a", "t1//a", "./a" and "t1/../a" are all refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

} // namespace

bool keptInArchive(const QFileInfo& f)
{
    // Case is ignored in both tests, so "ARX.TAR.GZ" and "data.db-WAL" are both left out.
    const QString name = f.fileName();
    if (name.startsWith(QLatin1String("arx."), Qt::CaseInsensitive)) return false;
    for (const char* companion : {"-wal", "-shm", "-journal"})
        if (name.endsWith(QLatin1String(companion), Qt::CaseInsensitive)) return false;
    return true;
}

bool isStoreFile(const QString& path)
{
    // This is the SQLite file header: its 15 letters plus a terminating zero byte, 16 bytes in
    // all.
    static const QByteArray magic("SQLite format 3", 16);
    QFile f(path);
    // A file that cannot be opened, or is shorter than 16 bytes, is not a store file.
    return f.open(QIODevice::ReadOnly) && f.read(16) == magic;
}

int openRegular(const QString& path)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a pipe with no
    // writer from blocking it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // The type is checked on the opened descriptor, so the file tested is the very one read later,
    // even if the path changes in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // The caller now owns the descriptor and must close it or hand it on.
    return fd;
}

void copyRegular(int fd, const QString& from, const QString& to)
{
    QFile in;
    QFile out(to);
    // With AutoCloseHandle the descriptor closes along with `in`. If `in` never took it, it is
    // closed by hand on the next line, so fd is closed on every path.
    const bool opened = in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && out.open(QIODevice::WriteOnly);
    if (!in.isOpen()) ::close(fd);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 n = 0;
    // The loop ends at end of file (0), at a read error (-1), or at a short write, which leaves n
    // positive.
    while (opened && (n = in.read(buffer.data(), kChunk)) > 0)
        if (out.write(buffer.constData(), n) != n) break;
    // Only a clean end of file followed by a successful flush counts as success; every other
    // ending throws.
    if (!opened || n != 0 || !out.flush())
        throw ArchiveError(QStringLiteral("Не удалось прочитать файл <%1>").arg(QDir::toNativeSeparators(from)));
}

void snapshotStore(const QString& from, const QString& to)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    // fail closes both handles (closing a null one does nothing) and throws. sqlite3_open_v2 can
    // return a handle even when it fails, and its message says why; a null handle means none could
    // be allocated.
    auto fail = [&](sqlite3* db) {
        const QString why = QString::fromUtf8(db ? sqlite3_errmsg(db) : "нет памяти");
        sqlite3_close(src);
        sqlite3_close(dst);
        throw ArchiveError(QStringLiteral("Не удалось снять копию базы <%1>: %2").arg(QDir::toNativeSeparators(from), why));
    };
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
        fail(src);
    // The source waits up to 10 seconds on a lock before a step reports busy.
    sqlite3_busy_timeout(src, 10000);
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(dst);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) fail(dst);
    int rc = SQLITE_OK;
    // All pages in one step: one read transaction of the source, so one
    // committed moment. A writer holding the file for a moment makes the
    // step busy; it is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // -1 asks for every remaining page in one call. Up to 100 tries, 100 ms apart, add about
        // 10 seconds of waiting on top of the busy timeout.
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(100);
    }
    // finish releases the backup object whatever rc was; success is decided by the step's result
    // alone.
    sqlite3_backup_finish(b);
    // Anything but SQLITE_DONE throws with the destination's message, including a step still busy
    // after the last try.
    if (rc != SQLITE_DONE) fail(dst);
    sqlite3_close(src);
    // src is cleared so that, if closing the destination fails, fail does not close the source a
    // second time.
    src = nullptr;
    if (sqlite3_close(dst) != SQLITE_OK) fail(dst);
}

void syncFile(const QString& path)
{
    QFile f(path);
    // A read-only handle is enough for fsync, which pushes the written bytes to the disk before
    // the archive is read back.
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        throw ArchiveError(QStringLiteral("Не удалось записать архив <%1> на диск").arg(QDir::toNativeSeparators(path)));
}

constexpr const char* kCompressionLevel = "1";

void writeTarGz(const QString& target, const std::vector<ArchiveSource>& sources, platform::Progress* progress)
{
    // The lambda builds the error rather than throwing it, so each failure site throws it with the
    // writer's current message.
    const auto failed = [&](struct archive* a) {
        return ArchiveError(QStringLiteral("Не удалось записать архив <%1>: %2").arg(QDir::toNativeSeparators(target), archiveError(a)));
    };
    Archive a(archive_write_new(), archive_write_free);
    // Deflate at its fastest level: the archive is written while the point
    // waits, and its tables compress well at any level; every gzip reader
    // reads it as before.
    if (archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK ||
        archive_write_set_filter_option(a.get(), "gzip", "compression-level", kCompressionLevel) != ARCHIVE_OK ||
        archive_write_set_format_gnutar(a.get()) != ARCHIVE_OK ||
        archive_write_open_filename(a.get(), QFile::encodeName(target).constData()) != ARCHIVE_OK)
        throw failed(a.get());
    qint64 total = 0, done = 0;
    // The sum of the recorded sizes drives the progress value; compressed output plays no part in
    // it.
    for (const ArchiveSource& s : sources) total += s.file.size;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (const ArchiveSource& s : sources) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(), archive_entry_free);
        // Names go in as UTF-8 bytes, whatever the process's locale: a
        // conversion through the locale fails on Cyrillic under "C".
        archive_entry_set_pathname(e.get(), s.file.name.toUtf8().constData());
        archive_entry_set_size(e.get(), s.file.size);
        archive_entry_set_filetype(e.get(), AE_IFREG);
        // Every member goes in as a regular file with mode 0644, whatever the source's mode, and
        // carries the recorded mtime.
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_mtime(e.get(), s.mtime, 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK) throw failed(a.get());
        QFile in(s.path);
        if (!in.open(QIODevice::ReadOnly))
            throw ArchiveError(QStringLiteral("Не удалось прочитать файл <%1>: %2").arg(QDir::toNativeSeparators(s.path), in.errorString()));
        // Exactly the size written into the header is read and copied. A file that ends sooner
        // throws rather than leaving a short member.
        qint64 left = s.file.size;
        while (left > 0) {
            const qint64 n = in.read(buffer.data(), std::min(left, kChunk));
            if (n <= 0)
                throw ArchiveError(QStringLiteral("Не удалось прочитать файл <%1>: %2").arg(QDir::toNativeSeparators(s.path), in.errorString()));
            if (archive_write_data(a.get(), buffer.constData(), size_t(n)) != n) throw failed(a.get());
            left -= n;
            done += n;
            // Writing fills 0–90 per cent. For example, 50 MB done of 200 MB gives 22, since the
            // integer division truncates.
            if (progress && total > 0) progress->setValue(int(done * 90 / total));
        }
    }
    // Closing writes the rest of the compressed stream, so a failure here means the file is
    // incomplete.
    if (archive_write_close(a.get()) != ARCHIVE_OK) throw failed(a.get());
}

std::vector<ArchivedFile> readArchive(const QString& path)
{
    const Archive a = openForReading(path);
    const auto failed = [&] { return ArchiveError(QStringLiteral("Архив <%1> не читается: %2").arg(QDir::toNativeSeparators(path), archiveError(a.get()))); };
    std::vector<ArchivedFile> out;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    archive_entry* e = nullptr;
    int rc = ARCHIVE_OK;
    // The entry belongs to the reader and is reused for each header. Any result other than
    // ARCHIVE_OK, a warning included, ends the loop.
    while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        ArchivedFile f;
        const char* name = archive_entry_pathname(e);
        // A member without a path gets an empty name.
        f.name = QString::fromUtf8(name ? name : "");
        // The size the data decode to, not the one the header claims.
        la_ssize_t n = 0;
        while ((n = archive_read_data(a.get(), buffer.data(), size_t(buffer.size()))) > 0) f.size += n;
        // A decode error, or a broken gzip stream inside the member, shows up as a negative read.
        if (n < 0) throw failed();
        // When the header gives a size, it must match the decoded size; a member cut short decodes
        // to fewer bytes.
        if (archive_entry_size_is_set(e) && archive_entry_size(e) != f.size)
            throw ArchiveError(QStringLiteral("Архив <%1> поврежден: файл %2 неполный").arg(QDir::toNativeSeparators(path), f.name));
        out.push_back(f);
    }
    // Only a clean end of archive counts; a warning or error on a header throws.
    if (rc != ARCHIVE_EOF) throw failed();
    return out;
}

std::vector<ArchivedFile> unpackArchive(const QString& path, const QString& folder)
{
    const Archive a = openForReading(path);
    const auto damaged = [&](const QString& why) { return ArchiveError(QStringLiteral("Архив <%1> поврежден: %2").arg(QDir::toNativeSeparators(path), why)); };
    std::vector<ArchivedFile> out;
    QSet<QString> names;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    archive_entry* e = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const char* raw = archive_entry_pathname(e);
        const QString name = QString::fromUtf8(raw ? raw : "");
        // Type, name and duplicate checks all run before anything is created for the member.
        if (archive_entry_filetype(e) != AE_IFREG) throw damaged(QStringLiteral("%1 — не обычный файл").arg(name));
        if (!safeName(name)) throw damaged(QStringLiteral("недопустимое имя файла «%1»").arg(name));
        // A repeated name would also fail at the O_EXCL open; this check refuses it earlier with a
        // clearer message.
        if (names.contains(name)) throw damaged(QStringLiteral("файл %1 записан дважды").arg(name));
        names.insert(name);
        const QString to = QDir(folder).filePath(name);
        // The member's parent folders are made inside `folder`, and safeName keeps that path from
        // leading out of it.
        if (!QDir().mkpath(QFileInfo(to).path()))
            throw ArchiveError(QStringLiteral("Не удается создать каталог %1").arg(QDir::toNativeSeparators(QFileInfo(to).path())));
        // A new file of its own: nothing there is followed or overwritten.
        const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) throw ArchiveError(QStringLiteral("Не удается создать файл %1").arg(QDir::toNativeSeparators(to)));
        QFile file;
        // From here the QFile owns fd and closes it when it goes out of scope, on a throw as well.
        file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        ArchivedFile f{name, 0};
        la_ssize_t n = 0;
        while ((n = archive_read_data(a.get(), buffer.data(), size_t(buffer.size()))) > 0) {
            if (file.write(buffer.constData(), n) != n)
                throw ArchiveError(QStringLiteral("Не удается записать файл %1: %2").arg(QDir::toNativeSeparators(to), file.errorString()));
            f.size += n;
        }
        if (n < 0) throw damaged(archiveError(a.get()));
        if (archive_entry_size_is_set(e) && archive_entry_size(e) != f.size) throw damaged(QStringLiteral("файл %1 неполный").arg(name));
        // Each file is flushed and fsynced before the next member is read, so every file already
        // unpacked is on disk.
        if (!file.flush() || ::fsync(file.handle()) != 0)
            throw ArchiveError(QStringLiteral("Не удается записать файл %1: %2").arg(QDir::toNativeSeparators(to), file.errorString()));
        out.push_back(f);
    }
    if (rc != ARCHIVE_EOF) throw damaged(archiveError(a.get()));
    return out;
}

QString storeFileFault(const QString& path)
{
    sqlite3* db = nullptr;
    QString fault;
    // Read and write, though nothing is written: a file in WAL mode is then
    // closed cleanly, its companions taken away again.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        // As in snapshotStore, a handle without a message means allocation failed; the handle is
        // closed either way.
        fault = QString::fromUtf8(db ? sqlite3_errmsg(db) : "нет памяти");
        sqlite3_close(db);
        return fault;
    }
    // The program's collation, which the files' indexes name.
    store::registerRussianText(db);
    sqlite3_stmt* st = nullptr;
    // The check returns one row per problem it finds, or the single row "ok" when it finds none.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        fault = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        QStringList said;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) said << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // A failed step adds the engine's message, so the result can never be read as the lone
        // "ok".
        if (rc != SQLITE_DONE) said << QString::fromUtf8(sqlite3_errmsg(db));
        // Anything other than exactly one "ok" row is a fault, reported as the rows joined with ";
        // ".
        if (said != QStringList{QStringLiteral("ok")}) fault = said.join(QStringLiteral("; "));
    }
    // A failed prepare leaves st null, and finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return fault;
}

} // namespace lv::maintenance
