/*
 * createInstallation binds the five databases in kAll order, creating their directories and files
 * where missing, checks that files already there can be read, creates the missing catalogue tables
 * while counting created and present ones, adds one trading point when BOX is empty, and writes
 * the completion marker last. installationState answers the same question for both kinds of
 * engine. For engines that keep files it looks at the marker file and then at the fixed
 * directory's table file, and for a server it looks at the engine's mark and whether the fixed
 * directory holds tables.
 */
#include "store/Installer.h"
#include "platform/Clock.h"

#include "store/Database.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace lv::store {

namespace {

constexpr Db kAll[] = {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account};

// Counted before createCatalogueTables so the report can split the total: with 10 catalogue tables
// for a database and 3 absent, 3 are created and 7 present.
int countMissing(Store& store, Db db)
{
    int missing = 0;
    for (const TableDef& def : catalogue())
        if (def.db == db && !store.engine().tableExists(store.schema(db), QString::fromUtf8(def.name.data(), qsizetype(def.name.size()))))
            ++missing;
    return missing;
}

// A database file already there is read through before the installation
// counts on its tables: a damaged one stops the installation with what the
// engine found, rather than being reported complete. (A server keeps and
// checks its own pages.)
void requireReadable(Store& store, Db db, const QString& directory, QSet<QString>& checked)
{
    // Server engines are skipped.
    if (!store.engine().keepsFiles()) return;
    const QString schema = store.schema(db);
    // Keyed by schema, so two databases bound to one schema are checked once.
    if (checked.contains(schema)) return;
    checked.insert(schema);
    QString problem;
    try {
        const std::unique_ptr<Statement> check = store.engine().prepare(QStringLiteral("PRAGMA \"%1\".quick_check").arg(schema));
        // quick_check gives "ok" as its first row when it finds nothing; otherwise the first row
        // describes the first problem.
        if (check->step() && check->column(0).toString() != QLatin1String("ok")) problem = check->column(0).toString();
    } catch (const platform::Error& e) {
        // An engine error during the check is reported the same way, as the problem text.
        problem = e.message();
    }
    if (!problem.isEmpty())
        throw StoreError(QStringLiteral("Не удалось прочитать базу данных %1 (%2): %3")
                             .arg(dbName(db), QDir::toNativeSeparators(QDir(directory).filePath(store.engine().fileNameInDirectory())), problem));
}

void writeMarker(const platform::PathMapper& paths, Engine& engine)
{
    const QString said = QStringLiteral("Установка завершена %1\n").arg(platform::Clock::now().toString(Qt::ISODate));
    if (!engine.keepsFiles()) {
        engine.setInstallationMark(said);
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a partly
    // written marker never appears; any failure throws and leaves the installation unfinished.
    QSaveFile marker(installationMarker(paths));
    const QByteArray text = said.toUtf8();
    if (!marker.open(QIODevice::WriteOnly) || marker.write(text) != text.size() || !marker.commit())
        throw StoreError(QStringLiteral("Не удается записать отметку о завершении установки %1: %2")
                             .arg(marker.fileName(), marker.errorString()));
}

InstallationState stateOfFiles(const platform::PathMapper& paths)
{
    // The marker decides first; without it, the fixed directory's table file marks an installation
    // that began but did not finish.
    if (QFileInfo::exists(installationMarker(paths))) return InstallationState::Complete;
    const QString dir = paths.map(defaultDirectory(Db::Fixed));
    return QFileInfo::exists(QDir(dir).filePath(QStringLiteral("tables.sqlite"))) ? InstallationState::Unfinished
                                                                                : InstallationState::Absent;
}

} // namespace

QString installationMarker(const platform::PathMapper& paths)
{
    return QDir(paths.dataFolder()).filePath(QStringLiteral("installation-complete"));
}

InstallationState installationState(const platform::PathMapper& paths)
{
    const DatabaseSetting setting = databaseSetting(paths);
    if (setting.onServer()) {
        // A server is reached through a temporary engine, closed again when the answer returns.
        const std::unique_ptr<Engine> engine = openEngine(setting);
        return installationState(paths, *engine);
    }
    return stateOfFiles(paths);
}

InstallationState installationState(const platform::PathMapper& paths, Engine& engine)
{
    if (!engine.keepsFiles()) {
        if (engine.installationMark()) return InstallationState::Complete;
        return engine.directoryHoldsTables(paths.map(defaultDirectory(Db::Fixed))) ? InstallationState::Unfinished
                                                                                   : InstallationState::Absent;
    }
    return stateOfFiles(paths);
}

InstallationState installationState(const platform::PathMapper& paths, Store& store)
{
    return installationState(paths, store.engine());
}

bool installationExists(const platform::PathMapper& paths)
{
    return installationState(paths) != InstallationState::Absent;
}

InstallReport createInstallation(Store& store, const platform::PathMapper& paths,
                                 const std::function<void(const QString& step)>& step)
{
    InstallReport report;
    QSet<QString> checked;
    // BOX first: from its file on, the data folder counts as an installation.
    for (Db db : kAll) {
        if (step) step(QStringLiteral("Таблицы БД ") + dbName(db));
        // Create makes a missing directory or file, so with Db::Fixed first in kAll, BOX's file
        // comes before any other.
        store.bind(db, paths.map(defaultDirectory(db)), Store::IfMissing::Create);
        requireReadable(store, db, paths.map(defaultDirectory(db)), checked);
        const int missing = countMissing(store, db);
        int total = 0;
        for (const TableDef& def : catalogue())
            if (def.db == db) ++total;
        // Adds only what is missing; the counts above were taken before it.
        store.createCatalogueTables(db);
        report.tablesCreated += missing;
        report.tablesPresent += total - missing;
    }

    if (step) step(QStringLiteral("Торговая точка"));
    View box(store, Db::Fixed, QStringLiteral("BOX"));
    box.open();
    // Only an empty BOX gets the trading point, pointed at the default directories, so running
    // again never changes an existing record.
    if (box.isEmpty()) {
        box.append();
        box.setValue(QStringLiteral("Name"), QStringLiteral("Торговая точка 1"));
        box.setValue(QStringLiteral("Adres"), QString());
        box.setValue(QStringLiteral("Dir"), defaultDirectory(Db::RedoRazuSpider));
        box.setValue(QStringLiteral("IP"), defaultDirectory(Db::Basa));
        box.setValue(QStringLiteral("BuhOVR"), defaultDirectory(Db::BuhOVR));
        box.setValue(QStringLiteral("Account"), defaultDirectory(Db::Account));
        box.post();
        report.boxRecordAdded = true;
    }
    box.close();
    // Last: whatever stops the installation before here leaves it unfinished.
    writeMarker(paths, store.engine());
    return report;
}

} // namespace lv::store
