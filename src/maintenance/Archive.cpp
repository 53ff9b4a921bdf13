#include "maintenance/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace lv::maintenance {

namespace {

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

std::vector<ArchivedFile> writeArchive(const QString& directory, platform::Progress* progress, QStringList* leftOut)
{
    const QDir dir(directory);
    if (directory.isEmpty() || !dir.exists())
        throw ArchiveError(QStringLiteral("Нет директории <%1>: архив не сформирован").arg(QDir::toNativeSeparators(directory)));
    if (progress) {
        progress->setLabel(QStringLiteral("Архивация баз данных"));
        progress->setValue(0);
    }
    // The snapshot lives in the directory itself (hidden, so not archived):
    // the same disk, and nothing outside the trading point's folder is used.
    QTemporaryDir snapshot(dir.filePath(QStringLiteral(".arx-snapshot-XXXXXX")));
    if (!snapshot.isValid())
        throw ArchiveError(QStringLiteral("Не удалось создать временную папку в <%1>: %2").arg(QDir::toNativeSeparators(directory), snapshot.errorString()));

    std::vector<ArchiveSource> sources;
    // Only the directory's own regular files: a link (whatever it points at),
    // a device or a pipe is left out and named.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
        if (!keptInArchive(f)) continue;
        const int fd = openRegular(f.filePath());
        if (fd < 0) {
            if (leftOut) leftOut->append(f.fileName());
            continue;
        }
        ArchiveSource s;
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
    writeTarGz(pending.path, sources, progress);
    syncFile(pending.path);

    if (progress) progress->setLabel(QStringLiteral("Проверка архива"));
    std::vector<ArchivedFile> expected;
    for (const ArchiveSource& s : sources) expected.push_back(s.file);
    const std::vector<ArchivedFile> found = readArchive(pending.path);
    if (found != expected)
        throw ArchiveError(QStringLiteral("Архив <%1> не совпадает с архивируемыми файлами: архив не сформирован").arg(QDir::toNativeSeparators(target)));

    // Only a verified archive takes the old one's place, in one step.
    if (std::rename(QFile::encodeName(pending.path).constData(), QFile::encodeName(target).constData()) != 0)
        throw ArchiveError(QStringLiteral("Не удалось заменить архив <%1>: %2").arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))));
    pending.path.clear();
    if (progress) progress->setValue(100);
    return found;
}

bool archiveAsked(platform::Prompt& prompt, const QString& directory, platform::Progress* progress, bool announce)
{
    if (!prompt.askYesNo(QStringLiteral("Сформировать АРХИВ БД?"), QDir::toNativeSeparators(directory))) return false;
    try {
        QStringList leftOut;
        const std::vector<ArchivedFile> files = writeArchive(directory, progress, &leftOut);
        if (!leftOut.isEmpty())
            prompt.warn(QStringLiteral("Внимание!"),
                        QStringLiteral("Не вошли в архив (это не обычные файлы каталога): %1").arg(leftOut.join(QStringLiteral(", "))));
        if (announce)
            prompt.inform(QStringLiteral("Сообщение"),
                          QStringLiteral("Архив БД сформирован и проверен: <%1>, файлов: %2.").arg(QDir::toNativeSeparators(archivePath(directory))).arg(files.size()));
        return true;
    } catch (const platform::Error& e) {
        prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

} // namespace lv::maintenance
