/*
 * Carries an old installation into an empty data folder. Importer::run checks the hooks and
 * folders and finds the folder holding BOX.DB. It then builds a complete store in a staging folder
 * inside the data folder, writes the report there, and finally renames each staging entry into the
 * data folder, the installation marker last. The fixed directory is imported first because BOX's
 * rows name the point directories and the databases bound to each. importTable copies one old file
 * record by record in one transaction. run removes the staging folder on any exception.
 */
#include "store/legacy/LegacyImport.h"
#include "platform/Clock.h"

#include "store/Installer.h"
#include "store/SearchedTexts.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/legacy/LegacyTable.h"
#include "store/schema/Catalogue.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <map>
#include <set>
#include "platform/Utf8.h"

namespace lv::store::legacy {

namespace {

// Folder name inside the data folder where the new installation is built before being moved into
// place.
const QString kStaging = QStringLiteral(".import-staging");

// The BOX fields that name a trading point's directories, and what each holds.
const struct {
    const char* field;
    Db db;
} kPointDirectories[] = {
    {"Dir", Db::RedoRazuSpider},
    {"IP", Db::Basa},
    {"BuhOVR", Db::BuhOVR},
    {"Account", Db::Account},
};

// Used once per import. It keeps references to the target mapper and hooks, which must outlive
// run().
class Importer {
public:
    Importer(const QString& source, const platform::PathMapper& target, const ImportHooks& hooks)
        : m_source(QDir(source).absolutePath()), m_target(target), m_hooks(hooks)
    {
    }

    ImportResult run()
    {
        // Passwords are carried over only as hashes, so the hash hook must be present.
        if (!m_hooks.hash) throw StoreError(QStringLiteral("Импорт: не задано хеширование паролей"));
        if (!QFileInfo(m_source).isDir()) throw StoreError(QStringLiteral("Каталог %1 не найден").arg(m_source));
        // An existing installation is refused before any file is written.
        refuseNonEmptyTarget();
        const QString fixed = findFixedDirectory();

        const QString stagingDir = QDir(m_target.dataFolder()).filePath(kStaging);
        QDir(stagingDir).removeRecursively();   // left by an import that was killed
        if (!QDir().mkpath(stagingDir))
            throw StoreError(QStringLiteral("Не удается создать каталог %1").arg(stagingDir));
        try {
            const platform::PathMapper staging(stagingDir);
            {
                // The store is scoped so that it is destroyed, closing its files, before the
                // report is written and the files are moved.
                Store store;
                importAll(store, staging, fixed);
            }
            // The report goes into staging, so it moves together with the rest.
            writeReport(staging);
            moveIntoPlace(stagingDir);
        } catch (...) {
            QDir(stagingDir).removeRecursively();
            throw;
        }
        QDir(stagingDir).removeRecursively();
        // After the move, the report sits in the data folder under the same name.
        m_result.reportFile = QDir(m_target.dataFolder()).filePath(importReportName());
        return m_result;
    }

private:
    void refuseNonEmptyTarget()
    {
        if (installationExists(m_target))
            throw StoreError(QStringLiteral("В каталоге данных %1 уже есть установка. Перенос возможен только в "
                                            "пустой каталог данных: ничего не изменено.")
                                 .arg(m_target.dataFolder()));
    }

    // A Windows path of the old installation, found in the source folder.
    QString sourceDirectory(const QString& windowsPath) const
    {
        // First maps the path as the old installation would see it, with the source folder
        // standing for the root.
        const platform::PathMapper source(m_source);
        QString path;
        try {
            path = source.map(windowsPath);
        } catch (const platform::Error&) {
            return {};
        }
        if (QFileInfo(path).isDir()) return path;
        // Without the drive folder: "C:\Ziviz.Db\Db" as "Ziviz.Db\Db".
        QString rest = windowsPath;
        // Strips the drive: "C:\Ziviz.Db\Db" becomes "\Ziviz.Db\Db" and then "Ziviz.Db\Db".
        if (rest.size() >= 2 && rest[1] == QLatin1Char(':')) rest = rest.mid(2);
        while (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/'))) rest = rest.mid(1);
        if (rest.isEmpty()) return {};
        try {
            path = source.map(rest);
        } catch (const platform::Error&) {
            return {};
        }
        // An empty result means the directory is missing; callers test for that.
        return QFileInfo(path).isDir() ? path : QString();
    }

    QString findFixedDirectory() const
    {
        const QString fixed = sourceDirectory(defaultDirectory(Db::Fixed));
        // Prefers the default fixed directory. Otherwise it takes the first folder, in the order
        // of the walk, that holds BOX.DB in any case.
        if (!fixed.isEmpty() && !fileIn(fixed, QStringLiteral("BOX.DB")).isEmpty()) return fixed;
        QDirIterator it(m_source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().compare(QLatin1String("BOX.DB"), Qt::CaseInsensitive) == 0) return it.fileInfo().absolutePath();
        }
        throw StoreError(QStringLiteral("В каталоге %1 нет таблицы BOX.DB: это не установка прежней версии").arg(m_source));
    }

    // Matches the file name in any case and returns the name as it is on disk.
    static QString fileIn(const QString& dir, const QString& name)
    {
        for (const QString& entry : QDir(dir).entryList(QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(dir).filePath(entry);
        return {};
    }

    // Collects the line for the report and passes it on to the progress hook.
    void note(const QString& line)
    {
        m_result.notes << line;
        if (m_hooks.progress) m_hooks.progress(line);
    }

    void importAll(Store& store, const platform::PathMapper& staging, const QString& fixed)
    {
        // The fixed database comes first, since BOX is read from it.
        store.bind(Db::Fixed, staging.map(defaultDirectory(Db::Fixed)), Store::IfMissing::Create);
        store.createCatalogueTables(Db::Fixed);
        importDirectory(store, fixed, {Db::Fixed});

        // Each directory BOX names, with the databases bound to it.
        std::map<QString, std::pair<QString, std::set<Db>>> directories;   // upper-case path → (path, dbs)
        {
            View box(store, Db::Fixed, QStringLiteral("BOX"));
            box.open();
            for (box.first(); !box.eof(); box.next())
                for (const auto& d : kPointDirectories) {
                    const QString path = box.asString(QLatin1String(d.field)).trimmed();
                    if (path.isEmpty()) continue;
                    auto& entry = directories[path.toUpper()];
                    entry.first = path;
                    entry.second.insert(d.db);
                }
        }
        for (const auto& [upper, entry] : directories) {
            const auto& [windowsPath, dbs] = entry;
            for (Db db : dbs) {
                // Databases that share a Windows path are bound to the same staging folder.
                store.bind(db, staging.map(windowsPath), Store::IfMissing::Create);
                store.createCatalogueTables(db);
            }
            const QString from = sourceDirectory(windowsPath);
            // A directory the source lacks still gets its tables, empty, and a note.
            if (from.isEmpty()) {
                note(QStringLiteral("Каталог %1 не найден в %2: его таблицы созданы пустыми").arg(windowsPath, m_source));
                continue;
            }
            importDirectory(store, from, dbs);
        }
        // The default directories and the marker of a complete installation.
        createInstallation(store, staging);
        // The name searches' structures, made once over the rows carried over.
        prepareSearchedTexts(store, [this](const QString& table, const QString& field) {
            if (m_hooks.progress) m_hooks.progress(QStringLiteral("Подготовка поиска: %1.%2").arg(table, field));
        });
    }

    void importDirectory(Store& store, const QString& dir, const std::set<Db>& dbs)
    {
        // Files are taken in name order, ignoring case. Only .db files are matched against the
        // tables of the databases bound to this folder, and the first database in set order that
        // knows the file wins. Every other legacy file is noted as unknown.
        QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& file : files) {
            if (!LegacyTable::isLegacyFile(file)) continue;
            const TableDef* def = nullptr;
            Db db = Db::Fixed;
            if (QFileInfo(file).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
                for (Db candidate : dbs)
                    if ((def = findTable(candidate, file))) {
                        db = candidate;
                        break;
                    }
            if (!def) {
                note(QStringLiteral("Таблица %1 неизвестна программе: не перенесена").arg(QDir(dir).filePath(file)));
                continue;
            }
            importTable(store, db, *def, QDir(dir).filePath(file));
        }
    }

    // One old field to carry over: source index, target index, whether it is hashed, and the
    // target's type and width.
    struct Column {
        int source;        // field of the old file
        int target;        // field of the table
        bool hashed;       // a clear password: its hash goes to `target`
        FieldType type;
        int width;
    };

    // Each record is written by the statement a view's post of a new record
    // uses, with the code it had (what View::appendWithKey() stores), and
    // the same refusal of a code the table already holds: the staging store
    // has no open view to keep in step, and a view's post re-reads its page
    // after every record.
    void importTable(Store& store, Db db, const TableDef& def, const QString& path)
    {
        auto table = LegacyTable::open(path);
        const QString name = platform::utf8Text(def.name);
        // The whole table goes in one transaction, committed only after its last record.
        Transaction tx(store);
        const TableInfo& info = store.table(db, name);
        // When the table has an automatic key, keySource is the old field that holds it, copied as
        // the record's code; otherwise it is -1.
        const int keySource = info.autoKey ? table->fieldIndex(info.key) : -1;
        const int keyTarget = info.autoKey ? info.fieldIndex(info.key) : -1;

        std::vector<Column> columns;
        for (int i = 0; i < int(table->fields().size()); ++i) {
            const QString& field = table->fields()[size_t(i)].name;
            // The key is handled apart from the other columns.
            if (i == keySource) continue;
            const int target = info.fieldIndex(field);
            if (target < 0) {
                note(QStringLiteral("Поле %1 таблицы %2 неизвестно программе: не перенесено").arg(field, path));
                continue;
            }
            const FieldInfo& f = info.fields[size_t(target)];
            // A clear password goes to its hash field when the table has one.
            const int hashField = isSecretField(name, field) ? info.fieldIndex(field + QStringLiteral("Hash")) : -1;
            if (hashField >= 0) columns.push_back({i, hashField, true, FieldType::Alpha, info.fields[size_t(hashField)].width});
            else if (f.type != FieldType::AutoInc) columns.push_back({i, target, false, f.type, f.width});
        }

        Engine& engine = store.engine();
        std::vector<QVariant> values;
        std::vector<QVariant> row(info.fields.size());
        // One flag per field marking which fields get a value. insertText picks the statement for
        // that mask, and engine.cached reuses it.
        std::string written(info.fields.size(), '\0');
        qint64 count = 0;
        int truncated = 0;
        for (int r = 0; r < table->recordCount(); ++r) {
            if (!table->read(r, values)) continue;
            // The row is cleared for each record, so nothing carries over from the previous one.
            std::fill(row.begin(), row.end(), QVariant());
            if (keySource >= 0) {
                const qint64 key = values[size_t(keySource)].toLongLong();
                // A code of 0 or less leaves the key empty, so the insert omits it.
                if (key > 0) {
                    Statement& exists = engine.cached(info.existsById);
                    exists.bind(1, key);
                    // One repeated code fails the whole import, with the file, record and field
                    // named.
                    const bool taken = exists.step();
                    exists.reset();
                    if (taken)
                        throw StoreError(QStringLiteral("Таблица %1: запись с кодом %2 встречается дважды (запись %3, поле %4). Перенос не выполнен.")
                                             .arg(path).arg(key).arg(r + 1).arg(table->fields()[size_t(keySource)].name));
                    row[size_t(keyTarget)] = key;
                }
            }
            for (const Column& c : columns) {
                const QVariant& v = values[size_t(c.source)];
                // Null old values leave the field empty.
                if (v.isNull()) continue;
                const QString& fieldName = info.fields[size_t(c.target)].name;
                try {
                    if (c.hashed) {
                        // The owner's clear password is hashed and then normalised to the width of
                        // the hash field.
                        row[size_t(c.target)] = normalizeForField(m_hooks.hash(clearPassword(v)), c.type, c.width, fieldName);
                        continue;
                    }
                    // Counts texts longer than the field before normalizeForField shortens them,
                    // for the note after the table.
                    if (c.type == FieldType::Alpha && v.typeId() == QMetaType::QString &&
                        v.toString().size() > effectiveWidth(c.type, c.width))
                        ++truncated;
                    row[size_t(c.target)] = normalizeForField(v, c.type, c.width, fieldName);
                } catch (const StoreError& e) {
                    // Where in the old files the value stands, for whoever mends them.
                    throw StoreError(QStringLiteral("Таблица %1, запись %2, поле %3: %4. Перенос не выполнен.")
                                         .arg(path).arg(r + 1).arg(table->fields()[size_t(c.source)].name, e.message()));
                }
            }
            // Empty values are left out of the statement entirely.
            for (size_t i = 0; i < row.size(); ++i) written[i] = !isEmptyValue(row[i]);
            Statement& insert = engine.cached(info.insertText(written));
            int p = 1;
            for (size_t i = 0; i < row.size(); ++i)
                if (written[i]) insert.bind(p++, toStorage(row[i], info.fields[i].type));
            insert.step();
            insert.reset();
            ++count;
        }
        tx.commit();
        if (truncated > 0)
            note(QStringLiteral("Таблица %1: в %2 значениях текст длиннее поля и укорочен").arg(path).arg(truncated));
        ++m_result.tables;
        m_result.records += count;
        if (m_hooks.progress)
            m_hooks.progress(QStringLiteral("%1 → %2\\%3: %4 записей").arg(path, dbName(db), name).arg(count));
    }

    // "1234" for the number 1234: the password as its owner types it.
    static QString clearPassword(const QVariant& v)
    {
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            if (d == double(qint64(d))) return QString::number(qint64(d));
        }
        return v.toString().trimmed();
    }

    void writeReport(const platform::PathMapper& staging)
    {
        QStringList lines;
        lines << QStringLiteral("Перенос установки из %1, %2").arg(m_source, platform::Clock::now().toString(Qt::ISODate));
        lines << QStringLiteral("Перенесено таблиц: %1, записей: %2").arg(m_result.tables).arg(m_result.records);
        if (m_result.notes.isEmpty()) lines << QStringLiteral("Все таблицы и поля перенесены.");
        else lines << QStringLiteral("Не перенесено:") << m_result.notes;
        // QSaveFile writes the report in full or not at all; a failed open, write or commit
        // throws.
        QSaveFile f(QDir(staging.dataFolder()).filePath(importReportName()));
        const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw StoreError(QStringLiteral("Не удается записать отчет о переносе %1: %2").arg(f.fileName(), f.errorString()));
    }

    // Every name of the staging folder into the data folder, the marker last;
    // a name already there, or a move that fails, takes back what was moved.
    void moveIntoPlace(const QString& stagingDir)
    {
        QDir from(stagingDir), to(m_target.dataFolder());
        // The marker goes last, so the data folder looks like an installation only once everything
        // else is in place.
        const QString marker = QFileInfo(installationMarker(platform::PathMapper(stagingDir))).fileName();
        QStringList names = from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(marker);
        names << marker;
        // Every name is checked before anything moves, so a clash moves nothing.
        for (const QString& n : names)
            if (QFileInfo::exists(to.filePath(n)))
                throw StoreError(QStringLiteral("В каталоге данных уже есть %1. Перенос возможен только в пустой "
                                                "каталог данных: ничего не изменено.")
                                     .arg(to.filePath(n)));
        QStringList moved;
        for (const QString& n : names) {
            if (!QDir().rename(from.filePath(n), to.filePath(n))) {
                // A failed rename moves the entries already moved back into staging before
                // throwing.
                for (const QString& back : moved) QDir().rename(to.filePath(back), from.filePath(back));
                throw StoreError(QStringLiteral("Не удается перенести %1 в каталог данных: ничего не изменено").arg(n));
            }
            moved << n;
        }
    }

    QString m_source;
    const platform::PathMapper& m_target;
    const ImportHooks& m_hooks;
    // Tables, records and notes, accumulated over the import and returned by run().
    ImportResult m_result;
};

} // namespace

QString importReportName()
{
    return QStringLiteral("import-report.txt");
}

ImportResult importInstallation(const QString& sourceFolder, const platform::PathMapper& target, const ImportHooks& hooks)
{
    // A new Importer for each call.
    return Importer(sourceFolder, target, hooks).run();
}

} // namespace lv::store::legacy
