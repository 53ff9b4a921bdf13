/*
 * Backs up an installation into a tar.gz file and restores such a file into an empty data folder.
 * A backup gathers staged copies through Gathering: a snapshot of each table directory's store
 * file, that directory's other plain files, the completion marker, and the settings folder. It
 * then writes the archive and unpacks it into a check folder to compare the members and run the
 * store check. A restore reads the archive through and refuses a data folder that already holds an
 * installation or any name the archive brings. It then unpacks and checks everything in a hidden
 * staging folder and confirms the unpacked installation opens. Only then does it rename the
 * top-level names into place, marker last, undoing the moves on any failure.
 */
#include "maintenance/Backup.h"

#include "maintenance/ArchiveFiles.h"
#include "store/CopyInstallation.h"
#include "store/Database.h"
#include "store/InstallationDirectories.h"
#include "store/Installer.h"
#include "store/StoreError.h"
#include "store/engine/SqliteEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace lv::maintenance {

namespace {

// The folder of the data folder that keeps the settings (SettingsStore).
const QString kSettingsFolder = QStringLiteral("registry");
// A restore unpacks into this hidden folder inside the data folder, so the final step is a rename
// within the same tree.
const QString kRestoreStaging = QStringLiteral(".restore-staging");

// tell is optional: an empty callback silences every progress line.
void say(const BackupTell& tell, const QString& line)
{
    if (tell) tell(line);
}

// `path` relative to `root`, with "/"; refused when it lies outside.
QString inside(const QString& root, const QString& path)
{
    // Example: root /data and path /data/t1 give "t1". /other/x gives "../other/x" and is refused,
    // and so is the root itself (".").
    const QString rel = QDir(root).relativeFilePath(path);
    if (rel.isEmpty() || rel == QLatin1String(".") || rel.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(rel))
        throw ArchiveError(QStringLiteral("%1 лежит вне каталога данных %2").arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(root)));
    return rel;
}

// Gathers the members of a backup into a staging folder: copies of files
// taken now, each under its name in the backup.
class Gathering {
public:
    explicit Gathering(const QString& staging) : m_staging(staging) {}

    // The regular file `from`, copied; false when it is not one (a link, a
    // device) and was left out.
    bool copy(const QString& from, const QString& name)
    {
        // openRegular refuses links, devices and pipes before anything is read. The descriptor
        // then passes to copyRegular, which closes it.
        const int fd = openRegular(from);
        if (fd < 0) return false;
        copyRegular(fd, from, prepare(name));
        add(name);
        return true;
    }

    void snapshot(const QString& from, const QString& name)
    {
        snapshotStore(from, prepare(name));
        add(name);
        m_stores.insert(name);
    }

    const std::vector<ArchiveSource>& sources() const { return m_sources; }
    const QSet<QString>& stores() const { return m_stores; }

private:
    QString prepare(const QString& name)
    {
        // Names may contain "/", so the parent folders under the staging folder are made first;
        // the name "t1/a.db" makes "t1".
        const QString to = QDir(m_staging).filePath(name);
        if (!QDir().mkpath(QFileInfo(to).path()))
            throw ArchiveError(QStringLiteral("Не удается создать каталог %1").arg(QDir::toNativeSeparators(QFileInfo(to).path())));
        return to;
    }
    void add(const QString& name)
    {
        // The entry takes the staged copy's size and time, so the size written into the tar header
        // is that of the bytes writeTarGz will read.
        const QFileInfo copied(QDir(m_staging).filePath(name));
        m_sources.push_back({copied.filePath(), {name, copied.size()}, copied.lastModified().toSecsSinceEpoch()});
    }

    QString m_staging;
    std::vector<ArchiveSource> m_sources;
    QSet<QString> m_stores;
};

// Every table directory of the installation at `root` (whose tables `paths`
// maps), its store file as one moment and its other plain files; then the
// marker. Returns the number of directories.
int gatherInstallation(const platform::PathMapper& paths, Gathering& into, const BackupTell& tell)
{
    const QString root = paths.dataFolder();
    // This engine serves only to inspect the installation: its state, its table directories, and
    // the store file name each directory holds.
    store::SqliteEngine engine;
    if (store::installationState(paths, engine) != store::InstallationState::Complete)
        throw store::StoreError(QStringLiteral("В каталоге данных %1 нет завершенной установки: сохранять нечего").arg(QDir::toNativeSeparators(root)));
    const std::vector<store::InstallationDirectory> directories = store::installationDirectories(paths, engine);
    const QString storeName = engine.fileNameInDirectory();
    for (const store::InstallationDirectory& d : directories) {
        // Refused as the program refuses to open it: a directory of the
        // installation without its tables is no backup of it.
        store::attachInstallationDirectory(engine, QStringLiteral("b"), d.local);
        engine.detach(QStringLiteral("b"));
        // Member names are relative to the data folder, so a restore rebuilds the same layout
        // under another folder.
        const QString rel = inside(root, d.local);
        say(tell, QStringLiteral("%1: %2").arg(d.windowsPath, QDir::toNativeSeparators(rel)));
        // The store file is snapshotted rather than copied, so desks writing to it meanwhile do
        // not spoil the copy. It goes in as rel/storeName.
        into.snapshot(QDir(d.local).filePath(storeName), rel + QLatin1Char('/') + storeName);
        for (const QFileInfo& f : QDir(d.local).entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
            // The store file was snapshotted above and is skipped here, and keptInArchive drops
            // the journals and arx.* archives.
            if (f.fileName() == storeName || !keptInArchive(f)) continue;
            if (!into.copy(f.filePath(), rel + QLatin1Char('/') + f.fileName()))
                say(tell, QStringLiteral("  не сохранен (это не обычный файл): %1").arg(QDir::toNativeSeparators(f.filePath())));
        }
    }
    // Unlike the other files, the marker must be a regular file: restoreInstallation refuses any
    // archive that lacks it.
    const QString marker = store::installationMarker(paths);
    if (!into.copy(marker, inside(root, marker)))
        throw ArchiveError(QStringLiteral("Отметка о завершении установки %1 — не обычный файл").arg(QDir::toNativeSeparators(marker)));
    return int(directories.size());
}

// The settings the data folder keeps, as they are.
void gatherSettings(const QString& dataFolder, Gathering& into)
{
    // A missing settings folder lists no entries, so nothing is added. Unlike table files, a
    // non-regular entry here is dropped without a message.
    const QDir settings(QDir(dataFolder).filePath(kSettingsFolder));
    for (const QFileInfo& f : settings.entryInfoList(QDir::Files | QDir::System, QDir::Name))
        into.copy(f.filePath(), kSettingsFolder + QLatin1Char('/') + f.fileName());
}

// The archive at `path` unpacked into `folder`: the members expected (when
// given) and every store file sound by the engine's check.
std::vector<ArchivedFile> unpackChecked(const QString& path, const QString& folder, const std::vector<ArchivedFile>* expected,
                                        int* stores = nullptr)
{
    // unpackArchive already refuses links and unsafe or repeated names. The comparison adds a
    // check that names and sizes, in order, match what was meant to go in.
    const std::vector<ArchivedFile> found = unpackArchive(path, folder);
    if (expected && found != *expected)
        throw ArchiveError(QStringLiteral("Архив <%1> не совпадает с сохраняемыми файлами").arg(QDir::toNativeSeparators(path)));
    int checked = 0;
    for (const ArchivedFile& f : found) {
        const QString unpacked = QDir(folder).filePath(f.name);
        // Store files are recognized by their header rather than their name, so a store file under
        // any name is checked.
        if (!isStoreFile(unpacked)) continue;
        if (const QString fault = storeFileFault(unpacked); !fault.isEmpty())
            throw ArchiveError(QStringLiteral("Архив <%1> поврежден: база %2 не прошла проверку: %3").arg(QDir::toNativeSeparators(path), f.name, fault));
        ++checked;
    }
    // When given, stores receives the number of store files that passed the check.
    if (stores) *stores = checked;
    return found;
}

} // namespace

BackupResult backupInstallation(const platform::PathMapper& paths, const QString& file, platform::ExistingFile existing,
                                const BackupTell& tell)
{
    BackupResult result;
    const QString target = QFileInfo(file).absoluteFilePath();
    result.file = QDir::toNativeSeparators(target);
    // An empty or blank file name is refused before anything is created.
    if (file.trimmed().isEmpty()) throw ArchiveError(QStringLiteral("Не указан файл резервной копии"));
    // wholeFileRefusal decides, from `existing`, whether the target may be written; any reason it
    // gives stops the backup.
    if (const QString why = platform::wholeFileRefusal(target, existing); !why.isEmpty())
        throw ArchiveError(QStringLiteral("Не удалось записать файл %1: %2").arg(result.file, why));
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) throw ArchiveError(QStringLiteral("Каталога %1 нет").arg(QDir::toNativeSeparators(folder)));

    // Beside the backup: the same disk, and removed whatever happens.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".laventa-backup-XXXXXX")));
    if (!staging.isValid())
        throw ArchiveError(QStringLiteral("Не удалось создать временную папку в %1: %2").arg(QDir::toNativeSeparators(folder), staging.errorString()));
    // Members are staged under "members". The server copy and the verification unpack go in
    // sibling folders of the same temporary folder.
    const QString members = staging.filePath(QStringLiteral("members"));
    Gathering gathering(members);

    const store::DatabaseSetting setting = store::databaseSetting(paths);
    // With a server database, the installation is first copied into a local folder, and that copy
    // is gathered like an embedded installation. The settings still come from the local data
    // folder.
    if (setting.onServer()) {
        result.server = setting.shown();
        say(tell, QStringLiteral("Копирование установки с сервера %1").arg(result.server));
        const QString copy = staging.filePath(QStringLiteral("copy"));
        store::copyInstallation(paths, copy);
        result.directories = gatherInstallation(platform::PathMapper(copy), gathering, tell);
    } else {
        result.directories = gatherInstallation(paths, gathering, tell);
    }
    gatherSettings(paths.dataFolder(), gathering);

    // expected lists the members in the order writeTarGz writes them, which is the order
    // unpackChecked must find them in. bytes sums the staged sizes before compression.
    std::vector<ArchivedFile> expected;
    for (const ArchiveSource& s : gathering.sources()) {
        expected.push_back(s.file);
        result.bytes += s.file.size;
    }
    result.files = int(expected.size());
    say(tell, QStringLiteral("Запись и проверка архива %1").arg(result.file));
    // The callback writes the archive at the path it receives and unpacks it back into check for
    // comparison; any throw from it propagates. The check folder is removed here only after a
    // successful check; otherwise it goes with the temporary folder.
    platform::writeWholeFileWith(target, existing, [&](const QString& pending) {
        writeTarGz(pending, gathering.sources());
        const QString check = staging.filePath(QStringLiteral("check"));
        if (!QDir().mkpath(check)) throw ArchiveError(QStringLiteral("Не удается создать каталог %1").arg(QDir::toNativeSeparators(check)));
        unpackChecked(pending, check, &expected);
        QDir(check).removeRecursively();
    });
    return result;
}

RestoreResult restoreInstallation(const platform::PathMapper& paths, const QString& file, const BackupTell& tell)
{
    RestoreResult result;
    // A cleaned absolute path gives the existence checks and the walk up to existing ancestors
    // below one canonical form to work on.
    const QString folder = QDir::cleanPath(QDir(paths.dataFolder()).absolutePath());
    result.folder = QDir::toNativeSeparators(folder);
    const QString source = QFileInfo(file).absoluteFilePath();
    if (file.trimmed().isEmpty()) throw ArchiveError(QStringLiteral("Не указан файл резервной копии"));

    // A server setting stops the restore before any file is read or created.
    const store::DatabaseSetting setting = store::databaseSetting(paths);
    if (setting.onServer())
        throw ArchiveError(QStringLiteral("Установка настроена на базу данных на сервере (%1): восстановление делается во встроенную "
                                          "базу в пустом каталоге данных. Восстановите копию в пустой каталог (LAVENTA_DATA=КАТАЛОГ, "
                                          "без LAVENTA_DATABASE и database.conf), затем перенесите ее на сервер командой "
                                          "laventa --copy-to. Ничего не изменено.")
                               .arg(setting.shown()));
    {
        // The source is opened only to prove it is a regular file of its own. The descriptor is
        // closed at once, and the archive is read by name later.
        const int fd = openRegular(source);
        if (fd < 0) throw ArchiveError(QStringLiteral("Файл резервной копии %1 не найден или это не обычный файл").arg(QDir::toNativeSeparators(source)));
        ::close(fd);
    }
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())
        throw ArchiveError(QStringLiteral("%1 не является каталогом").arg(result.folder));
    {
        store::SqliteEngine probe;
        // Any state other than Absent refuses the restore, including an incomplete installation.
        if (store::installationState(paths, probe) != store::InstallationState::Absent)
            throw ArchiveError(QStringLiteral("В каталоге данных %1 уже есть установка. Восстановление возможно только в пустой "
                                              "каталог данных: ничего не изменено.")
                                   .arg(result.folder));
    }

    // Read through before anything is written: a cut or garbled file stops here.
    say(tell, QStringLiteral("Чтение архива %1").arg(QDir::toNativeSeparators(source)));
    const std::vector<ArchivedFile> listed = readArchive(source);
    // inside throws if the marker path lies outside the data folder.
    const QString markerName = inside(folder, store::installationMarker(paths));
    QStringList names;   // the top-level names the restoration brings, the marker last
    for (const ArchivedFile& f : listed) {
        // Only the first path part counts: members "t1/a.db" and "t1/b.txt" both bring "t1",
        // listed once and in archive order.
        const QString top = f.name.section(QLatin1Char('/'), 0, 0);
        if (top != markerName && !top.isEmpty() && !names.contains(top)) names << top;
    }
    if (std::none_of(listed.begin(), listed.end(), [&](const ArchivedFile& f) { return f.name == markerName; }))
        throw ArchiveError(QStringLiteral("Файл %1 не является резервной копией установки: в нем нет отметки о завершенной "
                                          "установке. Ничего не изменено.")
                               .arg(QDir::toNativeSeparators(source)));
    // The marker is renamed into place after every other name, so a failure partway leaves the
    // data folder without a marker.
    names << markerName;
    for (const QString& n : std::as_const(names))
        if (n.startsWith(QLatin1Char('.')) || QFileInfo::exists(QDir(folder).filePath(n)))
            throw ArchiveError(QStringLiteral("В каталоге данных уже есть %1. Восстановление возможно только в пустой каталог "
                                              "данных: ничего не изменено.")
                                   .arg(QDir::toNativeSeparators(QDir(folder).filePath(n))));

    // The outermost folder of the path the restoration makes, taken away again on a failure.
    QString made;
    // The walk goes up from folder while the path does not exist, so made ends as the highest
    // missing ancestor. Example: folder /a/b/c with only /a present gives /a/b; made stays empty
    // when folder exists.
    for (QString p = folder; !QFileInfo::exists(p); p = QFileInfo(p).path()) made = p;
    if (!QDir().mkpath(folder)) throw ArchiveError(QStringLiteral("Не удается создать каталог %1").arg(result.folder));
    const QString staging = QDir(folder).filePath(kRestoreStaging);
    QStringList moved;
    try {
        QDir(staging).removeRecursively();   // left by a restoration that was killed
        if (!QDir().mkpath(staging)) throw ArchiveError(QStringLiteral("Не удается создать каталог %1").arg(QDir::toNativeSeparators(staging)));
        say(tell, QStringLiteral("Распаковка и проверка баз"));
        // The unpack is compared against the list read earlier, so a change in names or sizes
        // between the two reads is caught. databases receives the number of store files checked.
        result.files = int(unpackChecked(source, staging, &listed, &result.databases).size());
        {
            // What the program will open: the installation and each of its directories with its tables.
            const platform::PathMapper unpacked(staging);
            // A separate engine works on the staging folder. The installation there must be
            // Complete and every directory must attach, or the restore stops with nothing moved.
            store::SqliteEngine engine;
            if (store::installationState(unpacked, engine) != store::InstallationState::Complete)
                throw ArchiveError(QStringLiteral("Архив %1 не содержит завершенной установки").arg(QDir::toNativeSeparators(source)));
            for (const store::InstallationDirectory& d : store::installationDirectories(unpacked, engine)) {
                store::attachInstallationDirectory(engine, QStringLiteral("r"), d.local);
                engine.detach(QStringLiteral("r"));
            }
        }
        for (const QString& n : std::as_const(names)) {
            // Each name is checked again just before its move, since something may have appeared
            // in the data folder during unpacking.
            if (QFileInfo::exists(QDir(folder).filePath(n)))
                throw ArchiveError(QStringLiteral("В каталоге данных появился %1: ничего не изменено").arg(n));
            if (!QDir().rename(QDir(staging).filePath(n), QDir(folder).filePath(n)))
                throw ArchiveError(QStringLiteral("Не удается перенести %1 в каталог данных: ничего не изменено").arg(n));
            // moved records the names in order, so the rollback renames back exactly these.
            moved << n;
        }
    } catch (...) {
        // Rollback sends the moved names back into staging, removes staging, and then removes the
        // folders this call created, from the bottom up.
        for (const QString& back : std::as_const(moved)) QDir().rename(QDir(folder).filePath(back), QDir(staging).filePath(back));
        QDir(staging).removeRecursively();
        if (!made.isEmpty())
            for (QString p = folder; p.size() >= made.size() && QDir().rmdir(p); p = QFileInfo(p).path()) {}
        // The original error is rethrown after the cleanup.
        throw;
    }
    // Every top-level name has been moved out by now, so only the emptied staging folder is left
    // to remove.
    QDir(staging).removeRecursively();
    return result;
}

} // namespace lv::maintenance
