#include "store/CopyInstallation.h"
#include "platform/Clock.h"

#include "store/Database.h"
#include "store/InstallationDirectories.h"
#include "store/Installer.h"
#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/engine/PgEngine.h"
#include "store/engine/SqliteEngine.h"
#include "store/schema/Catalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>
#include <map>
#include <set>

namespace lv::store {

namespace {

const QString kStaging = QStringLiteral(".copy-staging");
const QString kSource = QStringLiteral("s");
const QString kTarget = QStringLiteral("t");
// Progress is told after this many rows of a table.
constexpr qint64 kProgressStep = 20'000;
// Rows of a table read by one statement.
constexpr qint64 kSlice = 10'000;

// A directory of the installation. On a server, directories of one last
// name are one schema, which lists the tables of them all.
struct Directory : InstallationDirectory {
    // On a server source: every directory of its schema, itself included, in
    // the installation's order. Empty for files.
    std::vector<const Directory*> sharedWith;
};

class Copier {
public:
    Copier(const platform::PathMapper& paths, const QString& target, const std::function<void(const CopyProgress&)>& progress)
        : m_paths(paths), m_setting(databaseSetting(paths)), m_target(target.trimmed()), m_progress(progress)
    {
    }

    CopyResult run()
    {
        if (m_target.isEmpty()) throw StoreError(QStringLiteral("Не указано, куда копировать установку"));
        m_source = openEngine(m_setting);
        if (installationState(m_paths, *m_source) != InstallationState::Complete)
            throw StoreError(QStringLiteral("В каталоге данных %1 (%2) нет завершенной установки: копировать нечего")
                                 .arg(QDir::toNativeSeparators(m_paths.dataFolder()), m_setting.shown()));
        const std::vector<Directory> directories = installationDirectories();
        m_result.toServer = isServerAddress(m_target);
        if (m_result.toServer) toServer(directories);
        else toFolder(directories);
        return m_result;
    }

private:
    // The fixed directory, every directory BOX names and the default ones,
    // each once, in that order.
    std::vector<Directory> installationDirectories()
    {
        std::vector<Directory> out;
        for (InstallationDirectory& d : store::installationDirectories(m_paths, *m_source)) out.push_back({std::move(d), {}});
        if (!m_source->keepsFiles()) {
            std::map<QString, std::vector<const Directory*>> bySchema;
            for (const Directory& d : out) bySchema[PgEngine::schemaNameFor(d.local)].push_back(&d);
            for (Directory& d : out) d.sharedWith = bySchema[PgEngine::schemaNameFor(d.local)];
        }
        return out;
    }

    // Whether a table the source lists for `d` is that directory's own: on
    // a server a schema shared by directories lists the tables of them all.
    // A catalogue table belongs where its database is bound; any other
    // table to the first directory of the schema.
    static bool ownTable(const Directory& d, const QString& table)
    {
        if (d.sharedWith.size() < 2) return true;
        for (const Directory* other : d.sharedWith)
            for (Db db : other->dbs)
                if (findTable(db, table)) return d.dbs.count(db) > 0;
        return d.sharedWith.front() == &d;
    }

    // The source directory as `kSource`; refused, as the program refuses to
    // open it, when its tables are not there.
    void attachSource(const Directory& d)
    {
        attachInstallationDirectory(*m_source, kSource, d.local);
        // The directory's tables as of one moment, whatever another copy of the program writes meanwhile.
        m_source->beginReads();
    }

    void detachSource()
    {
        m_source->endReads();
        m_source->detach(kSource);
    }

    void tell(const CopyProgress& p)
    {
        if (m_progress) m_progress(p);
    }

    // Every table the source directory's structure lists, into the target
    // directory attached as `kTarget`, in the target's open transaction.
    void copyDirectory(const Directory& d, Engine& target)
    {
        QStringList names;
        {
            auto st = m_source->prepare(QStringLiteral("SELECT tbl FROM %1._tables ORDER BY tbl").arg(Engine::quote(kSource)));
            while (st->step()) names << st->column(0).toString();
        }
        tablefile::ensureMetadata(target, kTarget);
        for (const QString& name : std::as_const(names)) {
            if (!ownTable(d, name)) continue;
            // Directories of one name share a schema on a server: a table can be there once.
            if (target.tableExists(kTarget, name))
                throw StoreError(QStringLiteral("Таблица %1 каталога %2 уже скопирована из другого каталога с тем же "
                                                "последним именем: на сервере такие каталоги — одна схема. Ничего не скопировано.")
                                     .arg(name, d.windowsPath));
            TableInfo info;
            if (!tablefile::load(*m_source, kSource, name, info))
                throw StoreError(QStringLiteral("Таблица %1 каталога %2 не читается").arg(name, QDir::toNativeSeparators(d.local)));
            if (!m_source->tableExists(kSource, info.name))
                throw StoreError(QStringLiteral("Таблицы %1 нет в каталоге %2, хотя она в нем описана").arg(info.name, QDir::toNativeSeparators(d.local)));
            tablefile::createLike(target, kTarget, info, [&] { copyRows(d, info, target); });
            ++m_result.tables;
        }
    }

    void copyRows(const Directory& d, const TableInfo& info, Engine& target)
    {
        // The record code is one of the fields; a table without one keeps its row numbers.
        QStringList columns;
        if (!info.autoKey) columns << QStringLiteral("rowid");
        for (const FieldInfo& f : info.fields) columns << f.name;
        columns << QStringLiteral("_ver");
        QStringList selected;
        for (const QString& c : std::as_const(columns)) selected << Engine::quote(c);

        CopyProgress p{d.windowsPath, info.name, 0, 0, false};
        {
            auto count = m_source->prepare(QStringLiteral("SELECT COUNT(*) FROM ") + info.qualified());
            if (count->step()) p.total = count->column(0).toLongLong();
        }
        tell(p);
        // A slice of rows at a time, by the record's identity: a server sends
        // a statement's whole result at once.
        auto read = m_source->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                                          .arg(selected.join(QStringLiteral(", ")), info.qualified(), info.idColumn())
                                          .arg(kSlice));
        const size_t idAt = info.autoKey ? size_t(info.fieldIndex(info.key)) : 0;
        const std::unique_ptr<RowLoad> load = target.loadRows(kTarget, info.name, columns);
        std::vector<QVariant> row(size_t(columns.size()));
        QVariant last = std::numeric_limits<qint64>::min();
        for (qint64 got = kSlice; got == kSlice;) {
            read->reset();
            read->bind(1, last);
            for (got = 0; read->step(); ++got) {
                for (size_t c = 0; c < row.size(); ++c) row[c] = read->column(int(c));
                load->add(row);
                if (++p.done % kProgressStep == 0) tell(p);
            }
            last = row[idAt];
            if (m_commitEachSlice && got == kSlice) {
                target.commit();
                target.begin();
            }
        }
        load->finish();
        m_result.records += p.done;
        p.total = p.done;
        p.finished = true;
        tell(p);
    }

    void toServer(const std::vector<Directory>& directories)
    {
        const DatabaseSetting setting{m_target};
        m_result.target = setting.shown();
        const std::unique_ptr<Engine> target = openEngine(setting);
        refuseFilledServer(*target);
        target->begin();
        try {
            for (const Directory& d : directories) {
                attachSource(d);
                target->attachDirectory(kTarget, d.local);
                copyDirectory(d, *target);
                target->detach(kTarget);
                detachSource();
            }
            // Last, inside the transaction: the copy is an installation once it is all there.
            target->setInstallationMark(markText());
            target->commit();
        } catch (...) {
            try {
                target->rollback();
            } catch (const platform::Error&) {
                // The server ends the transaction itself when the connection is gone.
            }
            throw;
        }
        // The server plans by statistics of its tables, which a bulk load
        // leaves empty until its background work catches up: taken now, the
        // first reads of the copy seek by their indexes.
        target->exec(QStringLiteral("ANALYZE"));
    }

    void refuseFilledServer(Engine& target)
    {
        if (target.installationMark())
            throw StoreError(QStringLiteral("В базе данных %1 уже есть установка. Копирование возможно только в пустую "
                                            "базу данных: ничего не изменено.")
                                 .arg(m_result.target));
        auto st = target.prepare(QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname LIKE 'lv\\_%' "
                                                "ESCAPE '\\' ORDER BY nspname"));
        QStringList found;
        while (st->step()) found << st->column(0).toString();
        if (!found.isEmpty())
            throw StoreError(QStringLiteral("В базе данных %1 уже есть каталоги таблиц программы (%2). Копирование возможно "
                                            "только в пустую базу данных: ничего не изменено.")
                                 .arg(m_result.target, found.join(QStringLiteral(", "))));
    }

    void toFolder(const std::vector<Directory>& directories)
    {
        const QString folder = QDir::cleanPath(QDir(m_target).absolutePath());
        m_result.target = QDir::toNativeSeparators(folder);
        // The outermost folder of the path the copy makes, taken away again on a failure.
        QString made;
        for (QString p = folder; !QFileInfo::exists(p); p = QFileInfo(p).path()) made = p;
        if (made.isEmpty() && !QFileInfo(folder).isDir())
            throw StoreError(QStringLiteral("%1 не является каталогом").arg(m_result.target));
        const platform::PathMapper targetPaths(folder);
        SqliteEngine probe;
        if (installationState(targetPaths, probe) != InstallationState::Absent)
            throw StoreError(QStringLiteral("В каталоге данных %1 уже есть установка. Копирование возможно только в пустой "
                                            "каталог данных: ничего не изменено.")
                                 .arg(m_result.target));
        if (!QDir().mkpath(folder)) throw StoreError(QStringLiteral("Не удается создать каталог %1").arg(m_result.target));
        const QString stagingDir = QDir(folder).filePath(kStaging);
        try {
            // What names the copy takes in the data folder: none may be there yet.
            QStringList names{QFileInfo(installationMarker(targetPaths)).fileName()};
            for (const Directory& d : directories) {
                const QString name = QDir(folder).relativeFilePath(targetPaths.map(d.windowsPath)).section(QLatin1Char('/'), 0, 0);
                if (!names.contains(name)) names.prepend(name);
            }
            refuseNamesThere(names, folder);

            QDir(stagingDir).removeRecursively();   // left by a copy that was killed
            if (!QDir().mkpath(stagingDir)) throw StoreError(QStringLiteral("Не удается создать каталог %1").arg(QDir::toNativeSeparators(stagingDir)));
            const platform::PathMapper staging(stagingDir);
            {
                SqliteEngine target;
                m_commitEachSlice = true;
                for (const Directory& d : directories) {
                    attachSource(d);
                    target.attachDirectory(kTarget, staging.map(d.windowsPath));
                    // The staging folder makes the whole copy one step: the
                    // engine's transactions need not, and are ended after each
                    // slice of rows, as the engine keeps note of every row
                    // written in the open one.
                    target.begin();
                    try {
                        copyDirectory(d, target);
                        target.commit();
                    } catch (...) {
                        target.rollback();
                        throw;
                    }
                    target.detach(kTarget);
                    detachSource();
                }
            }
            writeMarker(installationMarker(staging));
            moveIntoPlace(stagingDir, folder, names);
        } catch (...) {
            QDir(stagingDir).removeRecursively();
            if (!made.isEmpty())
                for (QString p = folder; p.size() >= made.size() && QDir().rmdir(p); p = QFileInfo(p).path()) {}
            throw;
        }
        QDir(stagingDir).removeRecursively();
    }

    void refuseNamesThere(const QStringList& names, const QString& folder) const
    {
        for (const QString& n : names)
            if (QFileInfo::exists(QDir(folder).filePath(n)))
                throw StoreError(QStringLiteral("В каталоге данных уже есть %1. Копирование возможно только в пустой "
                                                "каталог данных: ничего не изменено.")
                                     .arg(QDir::toNativeSeparators(QDir(folder).filePath(n))));
    }

    // The names of the staging folder into the data folder, the marker
    // last; a move that fails takes back what was moved.
    void moveIntoPlace(const QString& stagingDir, const QString& folder, const QStringList& names) const
    {
        refuseNamesThere(names, folder);
        QStringList moved;
        for (const QString& n : names) {
            if (!QFileInfo::exists(QDir(stagingDir).filePath(n))) continue;
            if (!QDir().rename(QDir(stagingDir).filePath(n), QDir(folder).filePath(n))) {
                for (const QString& back : std::as_const(moved)) QDir().rename(QDir(folder).filePath(back), QDir(stagingDir).filePath(back));
                throw StoreError(QStringLiteral("Не удается перенести %1 в каталог данных: ничего не изменено").arg(n));
            }
            moved << n;
        }
    }

    QString markText() const
    {
        return QStringLiteral("Установка завершена %1 (копия установки %2, %3)\n")
            .arg(platform::Clock::now().toString(Qt::ISODate), QDir::toNativeSeparators(m_paths.dataFolder()), m_setting.shown());
    }

    void writeMarker(const QString& path) const
    {
        QSaveFile marker(path);
        const QByteArray text = markText().toUtf8();
        if (!marker.open(QIODevice::WriteOnly) || marker.write(text) != text.size() || !marker.commit())
            throw StoreError(QStringLiteral("Не удается записать отметку о завершении установки %1: %2")
                                 .arg(QDir::toNativeSeparators(path), marker.errorString()));
    }

    const platform::PathMapper& m_paths;
    DatabaseSetting m_setting;
    QString m_target;
    const std::function<void(const CopyProgress&)>& m_progress;
    std::unique_ptr<Engine> m_source;
    bool m_commitEachSlice = false;
    CopyResult m_result;
};

} // namespace

CopyResult copyInstallation(const platform::PathMapper& paths, const QString& target,
                            const std::function<void(const CopyProgress&)>& progress)
{
    return Copier(paths, target, progress).run();
}

} // namespace lv::store
