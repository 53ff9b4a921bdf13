// Moving an older installation into an empty data folder: every table and
// value carried with its code, the counters continuing past the largest,
// passwords hashed, what the program does not know reported, and a failure
// or a non-empty target leaving the data folder as it was.

#include "LegacyFixtures.h"
#include "LegacyInstallation.h"

#include "platform/PasswordHash.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/legacy/LegacyImport.h"
#include "store/legacy/Pxlib.h"
#include "store/schema/Catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace lv::store;
using lv::test::OldInstallation;

namespace {

// Catalogue names are string_views. The explicit length means no terminating zero is needed.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A value as the comparison of whole records shows it.
QString shown(const QVariant& v, FieldType type)
{
    // Empty values show as "-", so an empty value never matches a present one when rows are
    // compared.
    if (isEmptyValue(v)) return QStringLiteral("-");
    // Twelve significant digits hide the noise of floating-point storage, e.g. 0.1+0.2 and 0.3
    // both show as "0.3".
    if (type == F::Number || type == F::Money) return QString::number(toDouble(v), 'g', 12);
    const QVariant stored = toStorage(v, type);
    // Blob values show as hex; every other value shows as the text of its stored form.
    return stored.typeId() == QMetaType::QByteArray ? QString::fromLatin1(stored.toByteArray().toHex()) : stored.toString();
}

// Every file under a folder with its size and contents' hash: "nothing changed" made checkable.
QStringList snapshot(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        QByteArray bytes;
        // Folders and unreadable files hash an empty array, so only their path can differ.
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        out << it.filePath() + QLatin1Char(' ') + QString::number(qHash(bytes));
    }
    // Sorted, so two snapshots compare equal whatever order the folder walk took.
    out.sort();
    return out;
}

// Each test starts with a freshly written old installation in source and an empty data folder that
// paths maps the program's directories into.
class LegacyImportTest : public ::testing::Test {
public:
    void SetUp() override { OldInstallation::write(source.path()); }

    // Hashes passwords with the platform's hash and records every progress line. A StoreError from
    // the import reaches the caller unchanged.
    legacy::ImportResult import()
    {
        legacy::ImportHooks hooks;
        hooks.hash = [](const QString& p) { return lv::platform::hashPassword(p); };
        hooks.progress = [this](const QString& line) { progress << line; };
        return legacy::importInstallation(source.path(), paths, hooks);
    }

    // Opens the imported installation the way the program does.
    void openTarget(Store& store)
    {
        ASSERT_EQ(installationState(paths), InstallationState::Complete);
        store.bind(Db::Fixed, paths.map(defaultDirectory(Db::Fixed)));
        // Every database the checks read is bound to its mapped default directory.
        for (Db db : {Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account}) store.bind(db, paths.map(defaultDirectory(db)));
    }

    QTemporaryDir source;
    // A unique_ptr, so the failure test can swap in a new empty folder for each case; paths must
    // then be rebuilt over it.
    std::unique_ptr<QTemporaryDir> data = std::make_unique<QTemporaryDir>();
    lv::platform::PathMapper paths{data->path()};
    QStringList progress;
};

TEST_F(LegacyImportTest, EveryTableAndValueIsCarriedWithItsCodeAndCountersContinue)
{
    // A table two databases share in one directory is one file.
    QSet<QString> files;
    // A set, because two catalogue entries can name the same file; the import counts files, not
    // entries.
    for (const TableDef& t : catalogue()) files << OldInstallation::fileOf(source.path(), t);
    const legacy::ImportResult result = import();
    EXPECT_EQ(result.tables, files.size());
    EXPECT_TRUE(result.notes.isEmpty()) << result.notes.join('\n').toStdString();
    EXPECT_GE(progress.size(), files.size());

    Store store;
    openTarget(store);
    for (const TableDef& t : catalogue()) {
        // remove() fails for a file already checked through another database, so each file is
        // compared once.
        if (!files.remove(OldInstallation::fileOf(source.path(), t))) continue;
        const QString name = text(t.name);
        SCOPED_TRACE(name.toStdString());
        View v(store, t.db, name);
        v.open();
        ASSERT_EQ(v.recordCount(), OldInstallation::rows());
        // Keyed tables are located by code and compared field by field. Tables without a key are
        // compared as whole rows after sorting both sides.
        const bool keyed = store.table(t.db, name).autoKey;
        // Records without a code of their own are compared as a whole, in any order.
        QStringList expectedRows, gotRows;
        for (int r = 0; r < OldInstallation::rows(); ++r) {
            if (keyed) {
                ASSERT_TRUE(v.locate(text(t.key), OldInstallation::codes()[size_t(r)]));
            }
            QStringList expectedRow;
            for (const FieldDef& f : t.fields) {
                const QString field = text(f.name);
                SCOPED_TRACE(QStringLiteral("row %1 field %2").arg(r).arg(field).toStdString());
                if (isSecretField(name, field)) continue;   // checked below
                // The expected value is normalized the way the import stores it, for the field's
                // type and width.
                const QVariant expected = normalizeForField(OldInstallation::value(t, f, r), f.type, f.width, field);
                expectedRow << shown(expected, f.type);
                if (!keyed) continue;
                const QVariant got = v.value(field);
                if (isEmptyValue(expected)) EXPECT_TRUE(isEmptyValue(got)) << got.toString().toStdString();
                else if (f.type == F::Number || f.type == F::Money) EXPECT_DOUBLE_EQ(toDouble(got), toDouble(expected));
                else EXPECT_EQ(toStorage(got, f.type), toStorage(expected, f.type)) << got.toString().toStdString();
            }
            expectedRows << expectedRow.join('|');
        }
        if (!keyed) {
            for (v.first(); !v.eof(); v.next()) {
                QStringList row;
                for (const FieldDef& f : t.fields)
                    if (!isSecretField(name, text(f.name))) row << shown(v.value(text(f.name)), f.type);
                gotRows << row.join('|');
            }
            expectedRows.sort();
            gotRows.sort();
            EXPECT_EQ(gotRows, expectedRows);
        }
        // A new record is numbered past the largest imported code.
        if (keyed) {
            // With the last imported code being, say, 40, the appended record must get 41.
            v.append();
            v.post();
            EXPECT_EQ(v.asInt(text(t.key)), OldInstallation::codes().back() + 1);
        }
    }
}

TEST_F(LegacyImportTest, PasswordsInClearAreKeptOnlyAsHashes)
{
    import();
    Store store;
    openTarget(store);
    struct Secret {
        Db db;
        const char* table;
        const char* clear;
        const char* hash;
        std::function<QString(int)> password;
    };
    // Each secret's clear field must be empty after import, and its hash field must verify against
    // the old password. USER's password is numeric and compared as its decimal text.
    const Secret secrets[] = {
        {Db::Account, "USER", "KodModule", "KodModuleHash", [](int r) { return QString::number(qint64(OldInstallation::userPassword(r))); }},
        {Db::Basa, "SYSTEM", "Parol", "ParolHash", [](int r) { return OldInstallation::supervisorPassword(r); }},
    };
    for (const Secret& s : secrets) {
        View v(store, s.db, QLatin1String(s.table));
        v.open();
        for (int r = 0; r < OldInstallation::rows(); ++r) {
            SCOPED_TRACE(QStringLiteral("%1 row %2").arg(s.table).arg(r).toStdString());
            ASSERT_TRUE(v.locate(store.table(s.db, QLatin1String(s.table)).key, OldInstallation::codes()[size_t(r)]));
            EXPECT_TRUE(isEmptyValue(v.value(QLatin1String(s.clear)))) << v.asString(QLatin1String(s.clear)).toStdString();
            const QString hash = v.asString(QLatin1String(s.hash));
            EXPECT_TRUE(lv::platform::verifyPassword(s.password(r), hash)) << hash.toStdString();
            // A hash that embedded the clear text would verify and still leak it.
            EXPECT_FALSE(hash.contains(s.password(r)));
        }
    }
    // Nor is the clear password anywhere in the files.
    QDirIterator it(data->path(), QDir::Files, QDirIterator::Subdirectories);
    // Every file in the data folder is searched for the bytes of row 0's supervisor password.
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(OldInstallation::supervisorPassword(0).toUtf8())) << it.filePath().toStdString();
    }
}

TEST_F(LegacyImportTest, UnknownTablesAndFieldsAreReportedAndKeptInTheReportFile)
{
    // A table the program does not know, and a known table with a field it does not know.
    lv::test::writeParadox(source.filePath("Ziviz.Db/Db/STRANGE.DB"), {{"Kod", pxfAutoInc, 4}, {"Name", pxfAlpha, 10}}, 1,
                           {{1, QStringLiteral("что-то")}});
    // The first Basa table with a key and more than two fields is rewritten with its first field,
    // an unknown field Lishnee, and one record with code 7.
    const TableDef* tovar = nullptr;
    for (const TableDef& t : catalogue())
        if (t.db == Db::Basa && !t.key.empty() && t.fields.size() > 2) {
            tovar = &t;
            break;
        }
    ASSERT_TRUE(tovar);
    lv::test::writeParadox(OldInstallation::fileOf(source.path(), *tovar),
                           {{tovar->fields[0].name.data(), pxfAutoInc, 4}, {"Lishnee", pxfAlpha, 10}}, 1,
                           {{7, QStringLiteral("лишнее")}});

    const legacy::ImportResult result = import();
    const QString report = result.notes.join('\n');
    EXPECT_TRUE(report.contains("STRANGE.DB")) << report.toStdString();
    EXPECT_TRUE(report.contains("Lishnee")) << report.toStdString();
    EXPECT_TRUE(progress.join('\n').contains("STRANGE.DB"));
    QFile file(result.reportFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << result.reportFile.toStdString();
    // The report file is kept inside the data folder, not beside the source.
    EXPECT_TRUE(result.reportFile.startsWith(data->path()));
    const QString kept = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(kept.contains("STRANGE.DB") && kept.contains("Lishnee")) << kept.toStdString();

    // The known part of the table came across with its code.
    Store store;
    openTarget(store);
    View v(store, tovar->db, text(tovar->name));
    v.open();
    // Only the single written record is present, found by its code.
    EXPECT_EQ(v.recordCount(), 1);
    EXPECT_TRUE(v.locate(text(tovar->key), 7));
}

TEST_F(LegacyImportTest, FailureOrNonEmptyTargetLeavesTheDataFolderAsItWas)
{
    // arrange spoils the new source or target; message is a substring the StoreError must contain.
    struct Case {
        const char* what;
        std::function<void(LegacyImportTest&)> arrange;
        const char* message;   // part of the error
    };
    const Case cases[] = {
        {"a damaged table", [](LegacyImportTest& t) {
             const TableDef* user = findTable(Db::Account, "USER");
             const QString file = OldInstallation::fileOf(t.source.path(), *user);
             // Cuts the last 1000 bytes off USER's file.
             lv::test::truncateFile(file, QFileInfo(file).size() - 1000);
         }, "USER.DB"},
        {"an installation in the target", [](LegacyImportTest& t) {
             Store store;
             // Puts a complete installation into the target, so the target is no longer empty.
             createInstallation(store, t.paths);
         }, "уже есть установка"},
        {"a code twice in one table", [](LegacyImportTest& t) {
             const TableDef* karteg = findTable(Db::Basa, "KARTEG");
             lv::test::writeParadox(OldInstallation::fileOf(t.source.path(), *karteg),
                                    {{"KOD", pxfAutoInc, 4}, {"NAME", pxfAlpha, 20}}, 1,
                                    {{5, QStringLiteral("Хлеб")}, {5, QStringLiteral("Молоко")}});
         }, "KARTEG.DB: запись с кодом 5 встречается дважды"},
        {"a header counting 4,294,967,295 records", [](LegacyImportTest& t) {
             const TableDef* user = findTable(Db::Account, "USER");
             QFile f(OldInstallation::fileOf(t.source.path(), *user));
             // Overwrites four bytes at offset 6 with 0xFF, the header count named by this case.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(6));
             f.write(QByteArray(4, '\xff'));
         }, "USER.DB не читается: заголовок называет 4294967295 записей"},
        // Every refusal of a value names the file, the record and the field.
        {"a date no table can hold", [](LegacyImportTest& t) {
             const TableDef* naklad = findTable(Db::RedoRazuSpider, "NAKLAD");
             lv::test::writeParadox(OldInstallation::fileOf(t.source.path(), *naklad),
                                    {{"Kod", pxfAutoInc, 4}, {"Data", pxfDate, 4}}, 1,
                                    {{1, QDate(2007, 3, 5)}, {2, QDate(12000, 1, 1)}});
         }, "NAKLAD.DB, запись 2, поле Data: Недопустимое значение"},
        {"a number past its field's range", [](LegacyImportTest& t) {
             const TableDef* karteg = findTable(Db::Basa, "KARTEG");
             lv::test::writeParadox(OldInstallation::fileOf(t.source.path(), *karteg),
                                    {{"KOD", pxfAutoInc, 4}, {"NAME", pxfAlpha, 20}, {"Kod_Section", pxfNumber, 8}}, 1,
                                    {{1, QStringLiteral("Хлеб"), 1.0}, {2, QStringLiteral("Соль"), 2.0}, {3, QStringLiteral("Молоко"), 1e9}});
         }, "KARTEG.DB, запись 3, поле Kod_Section: Значение 1e+09 вне допустимого диапазона"},
        {"no BOX in the source", [](LegacyImportTest& t) {
             QFile::remove(t.source.filePath("c/super.db/db/BOX.DB"));
         }, "BOX.DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new empty data folder, a new mapper over it and a rewritten source, so
        // one case's damage does not carry into the next.
        data = std::make_unique<QTemporaryDir>();
        paths = lv::platform::PathMapper(data->path());
        OldInstallation::write(source.path());
        c.arrange(*this);
        // Taken after arrange, so "as it was" includes whatever the case itself placed in the
        // target.
        const QStringList before = snapshot(data->path());
        try {
            import();
            // Reached only when the import threw nothing. Exceptions other than StoreError are not
            // caught here.
            ADD_FAILURE() << "the import went through";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(snapshot(data->path()), before);
    }
}

} // namespace
