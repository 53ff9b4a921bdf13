/*
 * Lists the table directories of an installation: the fixed directory first, then each path BOX
 * names, then the four default directories, merging paths that reach one directory into one entry
 * holding the set of its databases. BOX is read by attaching the fixed directory under a temporary
 * schema, which is detached again whether the read succeeds or throws.
 */
#include "store/InstallationDirectories.h"

#include "store/StoreError.h"
#include "store/engine/Engine.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <map>

namespace lv::store {

namespace {

// The BOX fields naming a trading point's directories, and what each holds.
const struct {
    // The order matters: column c of the BOX query is taken as kPointFields[c].db.
    const char* field;
    Db db;
} kPointFields[] = {
    {"Dir", Db::RedoRazuSpider},
    {"IP", Db::Basa},
    {"BuhOVR", Db::BuhOVR},
    {"Account", Db::Account},
};
constexpr Db kDefaultDirectories[] = {Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account};

// Schema name under which the fixed directory is attached only while BOX is read.
const QString kBox = QStringLiteral("lv_box");

} // namespace

void attachInstallationDirectory(Engine& engine, const QString& schema, const QString& local)
{
    const QString shown = QDir::toNativeSeparators(local);
    // Folder and file checks apply only to engines that keep files.
    if (engine.keepsFiles()) {
        if (!QFileInfo(local).isDir()) throw StoreError(QStringLiteral("Каталог %1 не найден").arg(shown));
        if (!QFileInfo::exists(QDir(local).filePath(engine.fileNameInDirectory())))
            throw StoreError(QStringLiteral("В каталоге %1 нет файла таблиц %2").arg(shown, engine.fileNameInDirectory()));
    }
    engine.attachDirectory(schema, local);
    if (!engine.tableExists(schema, QStringLiteral("_tables"))) {
        // Detached before throwing, so a refused directory is not left attached.
        engine.detach(schema);
        throw StoreError(QStringLiteral("В каталоге %1 нет таблиц программы").arg(shown));
    }
}

std::vector<InstallationDirectory> installationDirectories(const platform::PathMapper& paths, Engine& engine)
{
    std::vector<InstallationDirectory> out;
    std::map<QString, size_t> seen;   // by the directory as this machine reaches it
    auto add = [&](const QString& windowsPath, Db db) {
        const QString local = paths.map(windowsPath);
        // The key is the cleaned absolute path; on file engines the canonical path also resolves
        // symlinks, falling back to the cleaned one when the path does not exist, so "/data/db/"
        // and "/data/./db" are one key.
        QString key = QDir::cleanPath(QDir(local).absolutePath());
        if (engine.keepsFiles()) {
            const QString canonical = QFileInfo(local).canonicalFilePath();
            if (!canonical.isEmpty()) key = canonical;
        }
        // A later path to a known directory only adds its database; the entry keeps the first path
        // seen.
        const auto [at, added] = seen.emplace(key, out.size());
        if (added) out.push_back({windowsPath, local, {}});
        out[at->second].dbs.insert(db);
    };
    add(defaultDirectory(Db::Fixed), Db::Fixed);
    std::vector<std::pair<QString, Db>> named;
    // out.front() is the fixed directory added just above.
    attachInstallationDirectory(engine, kBox, out.front().local);
    try {
        QStringList fields;
        for (const auto& f : kPointFields) fields << Engine::quote(QLatin1String(f.field));
        auto box = engine.prepare(QStringLiteral("SELECT %1 FROM %2.%3")
                                      .arg(fields.join(QStringLiteral(", ")), Engine::quote(kBox), Engine::quote(QStringLiteral("BOX"))));
        // Every BOX row contributes, and blank values are skipped.
        while (box->step())
            for (int c = 0; c < box->columnCount() && c < int(std::size(kPointFields)); ++c)
                if (const QString p = box->column(c).toString().trimmed(); !p.isEmpty()) named.emplace_back(p, kPointFields[c].db);
    } catch (...) {
        engine.detach(kBox);
        throw;
    }
    engine.detach(kBox);
    // Paths named in BOX are added only once BOX is detached.
    for (const auto& [p, db] : named) add(p, db);
    for (Db db : kDefaultDirectories) add(defaultDirectory(db), db);
    return out;
}

} // namespace lv::store
