#include "platform/WholeFile.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::platform {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, why));
}

// A temporary file of the target's folder, removed unless kept.
class Pending {
public:
    explicit Pending(const QString& target)
        : m_name(QFile::encodeName(QFileInfo(target).dir().filePath(QLatin1Char('.') + QFileInfo(target).fileName() +
                                                                     QStringLiteral(".XXXXXX"))))
    {
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        m_error = m_fd < 0 ? errno : 0;
    }
    ~Pending()
    {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_kept && m_error == 0) ::unlink(m_name.constData());
    }
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    const QByteArray& name() const { return m_name; }
    // Closes the file; 0 or the error.
    int close()
    {
        const int r = ::close(m_fd);
        m_fd = -1;
        return r == 0 ? 0 : errno;
    }
    void keep() { m_kept = true; }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    bool m_kept = false;
};

// Every byte written, or the error.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        at += n;
        left -= n;
    }
    return 0;
}

// Renames without replacing anything: EEXIST when the target appeared meanwhile.
int renameNew(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a second name is made only where none is.
    if (::link(from.constData(), to.constData()) != 0) return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

QString wholeFileRefusal(const QString& target, ExistingFile existing)
{
    struct stat st;
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
        return errno == ENOENT ? QString() : systemReason(errno);
    if (S_ISLNK(st.st_mode)) return QStringLiteral("это символическая ссылка, запись по ней не выполняется");
    if (!S_ISREG(st.st_mode)) return QStringLiteral("это не обычный файл");
    if (existing == ExistingFile::Refuse) return QStringLiteral("файл уже существует");
    return {};
}

namespace {

// The temporary file filled by `fill` (through its descriptor or its name),
// synced and renamed onto `target`.
void writeWhole(const QString& target, ExistingFile existing, const std::function<int(Pending&)>& fill)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    if (const QString why = wholeFileRefusal(path, existing); !why.isEmpty()) fail(path, why);

    Pending pending(path);
    if (pending.error()) fail(path, systemReason(pending.error()));
    // The permissions a new file gets (the temporary one is the owner's alone),
    // or those of the file replaced.
    struct stat old;
    const QByteArray native = QFile::encodeName(path);
    mode_t mode;
    if (::stat(native.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int error = ::fchmod(pending.fd(), mode) == 0 ? 0 : errno;
    if (!error) error = fill(pending);
    if (!error && ::fsync(pending.fd()) != 0) error = errno;
    if (const int closed = pending.close(); !error) error = closed;
    if (!error) {
        if (existing == ExistingFile::Refuse) error = renameNew(pending.name(), native);
        else if (::rename(pending.name().constData(), native.constData()) != 0) error = errno;
    }
    if (error) fail(path, error == EEXIST ? QStringLiteral("файл уже существует") : systemReason(error));
    pending.keep();
    // The new name on the disk too (a folder that cannot be synced still holds it).
    if (const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

void writeWholeFile(const QString& target, const QByteArray& bytes, ExistingFile existing)
{
    writeWhole(target, existing, [&](Pending& p) { return writeAll(p.fd(), bytes); });
}

void writeWholeFileWith(const QString& target, ExistingFile existing, const std::function<void(const QString& pending)>& fill)
{
    // The descriptor stays open while `fill` writes by the name: the same
    // file, synced through it afterwards.
    writeWhole(target, existing, [&](Pending& p) {
        fill(QFile::decodeName(p.name()));
        return 0;
    });
}

} // namespace lv::platform
