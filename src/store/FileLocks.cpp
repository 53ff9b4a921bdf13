/*
 * Keeps one open descriptor per lock file in m_files, with that file's count of table opens, its
 * exclusive flag and a nesting count per held record. Each public call takes, changes or drops
 * one-byte open-file-description locks through setLock, then calls closeIfUnused, which closes and
 * forgets the descriptor once it holds nothing. Table opens share byte 0, tryExclusive turns that
 * byte into a write lock, and a record's hold is a write lock on byte 1 + id. Holds in one copy
 * nest by count, so each openTable needs its closeTable and each successful tryLockRecord its
 * unlockRecord.
 */
#include "store/FileLocks.h"

#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lv::store {

// Closing a descriptor drops every lock taken through it, so all of this copy's locks end with the
// object.
FileLocks::~FileLocks()
{
    for (File& f : m_files)
        if (f.fd >= 0) ::close(f.fd);
}

QString FileLocks::keyFor(const QString& directory, const QString& table) const
{
    // The name is upper-cased, so "box" and "BOX" share one lock file.
    return QDir(directory).filePath(QStringLiteral(".laventa-locks/") + table.toUpper());
}

FileLocks::File& FileLocks::file(const QString& lockPath)
{
    // operator[] adds a File with fd -1 for a new path, which the next lines then open.
    File& f = m_files[lockPath];
    if (f.fd < 0) {
        // Only the lock folder itself is made, inside a table directory that
        // exists: a lock never creates the directory it stands in.
        QDir().mkdir(QFileInfo(lockPath).absolutePath());
        // O_CREAT makes the lock file on first use; O_CLOEXEC keeps child processes from
        // inheriting the descriptor and its locks.
        f.fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
        if (f.fd < 0)
            throw StoreError(QStringLiteral("Не удается открыть файл блокировок %1: %2")
                                 .arg(lockPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return f;
}

void FileLocks::closeIfUnused(const QString& lockPath)
{
    auto it = m_files.find(lockPath);
    if (it == m_files.end()) return;
    if (it->opens == 0 && it->records.isEmpty() && !it->exclusive) {
        if (it->fd >= 0) ::close(it->fd);
        m_files.erase(it);
    }
}

// Locks exactly one byte at `start`. An interrupted call is retried, EAGAIN or EACCES means
// another copy holds a conflicting lock and gives false, and any other error throws. l_pid must be
// 0 for open-file-description locks.
bool FileLocks::setLock(int fd, short type, qint64 start, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        throw StoreError(QStringLiteral("Ошибка блокировки: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void FileLocks::openTable(const QString& lockPath)
{
    File& f = file(lockPath);
    // Only the first open in this copy takes the shared lock (opens 0→1; 1→2 takes nothing), and
    // none while exclusive, since a read lock here would turn the held write lock back into a read
    // lock.
    if (f.opens++ == 0 && !f.exclusive) {
        // Waits only while maintenance runs in another copy.
        if (!setLock(f.fd, F_RDLCK, 0, false)) {
            // Undoes the count so a refused open leaves no trace.
            --f.opens;
            closeIfUnused(lockPath);
            throw StoreError(QStringLiteral("Таблица %1 открыта другим пользователем в монопольном режиме")
                                 .arg(QFileInfo(lockPath).fileName()));
        }
    }
}

void FileLocks::closeTable(const QString& lockPath)
{
    auto it = m_files.find(lockPath);
    if (it == m_files.end() || it->opens == 0) return;
    // An exclusive copy keeps its write lock past the last close until endExclusive.
    if (--it->opens == 0 && !it->exclusive) setLock(it->fd, F_UNLCK, 0, false);
    closeIfUnused(lockPath);
}

bool FileLocks::tryExclusive(const QString& lockPath)
{
    File& f = file(lockPath);
    if (f.exclusive) return true;
    // The read lock this descriptor already holds does not block the change to write; only another
    // copy's lock does. A repeated call returns true without nesting, so one endExclusive ends it.
    if (!setLock(f.fd, F_WRLCK, 0, false)) {
        closeIfUnused(lockPath);
        return false;
    }
    f.exclusive = true;
    return true;
}

void FileLocks::endExclusive(const QString& lockPath)
{
    auto it = m_files.find(lockPath);
    if (it == m_files.end() || !it->exclusive) return;
    it->exclusive = false;
    // Falls back to the shared lock while views are still open here, so other copies still cannot
    // go exclusive.
    setLock(it->fd, it->opens > 0 ? F_RDLCK : F_UNLCK, 0, false);
    closeIfUnused(lockPath);
}

bool FileLocks::tryLockRecord(const QString& lockPath, qint64 id)
{
    File& f = file(lockPath);
    auto r = f.records.find(id);
    if (r != f.records.end()) {
        ++*r;
        return true;
    }
    // Record 42 is byte 43; only the first hold takes it, later ones just raise the count.
    if (!setLock(f.fd, F_WRLCK, 1 + id, false)) {
        closeIfUnused(lockPath);
        return false;
    }
    f.records.insert(id, 1);
    return true;
}

bool FileLocks::lockedElsewhere(const QString& lockPath, qint64 id)
{
    File& f = file(lockPath);
    if (f.records.contains(id)) return false;   // this copy holds it
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1 + id;
    fl.l_len = 1;
    for (;;) {
        // F_OFD_GETLK reports only locks that would conflict with this descriptor, never its own,
        // which is why a record held here returns false above; l_type comes back F_UNLCK when none
        // would.
        if (::fcntl(f.fd, F_OFD_GETLK, &fl) == 0) break;
        if (errno == EINTR) continue;
        throw StoreError(QStringLiteral("Ошибка блокировки: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The check may have opened the file only for itself.
    closeIfUnused(lockPath);
    return fl.l_type != F_UNLCK;
}

void FileLocks::unlockRecord(const QString& lockPath, qint64 id)
{
    auto it = m_files.find(lockPath);
    if (it == m_files.end()) return;
    auto r = it->records.find(id);
    if (r == it->records.end()) return;
    // The byte is released only when the last nested hold ends.
    if (--*r == 0) {
        it->records.erase(r);
        setLock(it->fd, F_UNLCK, 1 + id, false);
    }
    closeIfUnused(lockPath);
}

} // namespace lv::store
