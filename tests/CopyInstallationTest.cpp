// Copying a whole installation between the embedded engine and a server:
// the demo shop with a second trading point and a table from outside the
// catalogue goes to a server and back to a fresh folder unchanged; new
// records take codes above the copied ones; a filled target is refused
// untouched; a stop midway leaves the target as it was.

#include "PgServer.h"

#include "app/DemoShop.h"
#include "store/CopyInstallation.h"
#include "store/Database.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/View.h"
#include "store/engine/PgEngine.h"
#include "store/engine/SqliteEngine.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace lv::store;
using lv::platform::PathMapper;
using lv::test::PgServer;

namespace {

// One server serves every test in this file; the function-local static makes it on the first call
// and keeps it until the process ends.
PgServer& server()
{
    static PgServer s;
    return s;
}

QString newDatabase()
{
    static int serial = 0;
    // Each call gets a database name that has not been used before in this run (copy1, copy2, …),
    // so no test sees the schemas or marks another test left behind.
    return server().createDatabase(QStringLiteral("copy%1").arg(++serial));
}

// The second trading point's directories, named by no other.
const QString kPointData = QStringLiteral("C:\\Shop2\\Data2");
const QString kPointBuh = QStringLiteral("C:\\Shop2\\Buh2");
const QString kPointAccount = QStringLiteral("C:\\Shop2\\Acc2");
constexpr int kScratchRows = 20'005;   // past one progress step (a stop can come inside a table) and two read slices

// The demo shop, a second trading point with its own directories, and a
// scratch table of awkward values (tabs, line ends, backslashes, bytes,
// empty values) whose first row was deleted.
void makeShop(const QString& folder)
{
    // The installation's Windows-style directories are turned into local paths under `folder`
    // through `paths.map`, both when binding here and when the dumps read the data back.
    const PathMapper paths(folder);
    Store store;
    createInstallation(store, paths);
    // ASSERT_TRUE in a void helper only returns from makeShop, so a failed fill stops building the
    // shop instead of aborting the suite set-up.
    ASSERT_TRUE(fillDemoShop(store));
    {
        // The added BOX row names kPointData in both Dir and IP, so directoriesOf sees that
        // directory twice and keeps it once.
        View box(store, Db::Fixed, QStringLiteral("BOX"));
        box.open();
        box.append();
        box.setValue(QStringLiteral("Name"), QStringLiteral("Торговая точка 2"));
        box.setValue(QStringLiteral("Dir"), kPointData);
        box.setValue(QStringLiteral("IP"), kPointData);
        box.setValue(QStringLiteral("BuhOVR"), kPointBuh);
        box.setValue(QStringLiteral("Account"), kPointAccount);
        box.post();
    }
    // Each of the point's databases is bound to its own directory and given the catalogue tables.
    // After the loop Db::Basa is bound to kPointData, so the TOVAR record and SCRATCH below land
    // in the second point, which is where the test later looks for SCRATCH.
    const struct {
        Db db;
        const QString& dir;
    } point[] = {{Db::Basa, kPointData}, {Db::RedoRazuSpider, kPointData}, {Db::BuhOVR, kPointBuh}, {Db::Account, kPointAccount}};
    for (const auto& p : point) {
        store.bind(p.db, paths.map(p.dir), Store::IfMissing::Create);
        store.createCatalogueTables(p.db);
    }
    {
        View goods(store, Db::Basa, QStringLiteral("TOVAR"));
        goods.open();
        goods.append();
        goods.setValue(QStringLiteral("NAME"), QStringLiteral("Товар второй точки"));
        goods.post();
    }
    Engine& e = store.engine();
    const QString schema = store.schema(Db::Basa);
    // SCRATCH is made straight through tablefile rather than from the catalogue. It has no key and
    // no indexes, so its dump holds one key line, four field lines and then its rows.
    tablefile::create(e, schema, QStringLiteral("SCRATCH"), QString(),
                      {{QStringLiteral("Name"), FieldType::Alpha, 60}, {QStringLiteral("Amount"), FieldType::Number, 0},
                       {QStringLiteral("Pic"), FieldType::Graphic, 0}, {QStringLiteral("Flag"), FieldType::Logical, 0}});
    // All rows go in under one transaction with one prepared statement, which is reset before each
    // row's values are bound.
    e.begin();
    auto insert = e.prepare(QStringLiteral("INSERT INTO %1.\"SCRATCH\" (\"Name\", \"Amount\", \"Pic\", \"Flag\") VALUES (?, ?, ?, ?)")
                                .arg(Engine::quote(schema)));
    for (int i = 0; i < kScratchRows; ++i) {
        insert->reset();
        // Every 7th Name, every 5th Amount and every 3rd Pic is null. Row 0 has all three null,
        // and row 35 has Name and Amount null. Names carry a tab, a line end, a literal
        // backslash-N, a lone backslash, a carriage return and a non-Latin letter. Amounts add
        // 1e-9, so they are never round.
        insert->bind(1, i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("строка %1\tтаб\nперевод\\N \\ \r%2").arg(i).arg(QChar(0x0451))));
        insert->bind(2, i % 5 == 0 ? QVariant() : QVariant(0.1 * i + 1e-9));
        // The byte value starts with a zero byte, so it must be built with an explicit length of
        // 5. Without it the literal would stop at the zero.
        insert->bind(3, i % 3 == 0 ? QVariant() : QVariant(QByteArray("\x00\\\t\n\xff", 5) + QByteArray::number(i)));
        insert->bind(4, i % 2);
        insert->step();
    }
    // Deleting the first row leaves kScratchRows - 1 rows, with a gap at the start of the row
    // codes.
    e.exec(QStringLiteral("DELETE FROM %1.\"SCRATCH\" WHERE rowid = 1").arg(Engine::quote(schema)));
    e.commit();
}

// The installation's directories as the data names them.
QStringList directoriesOf(Engine& e, const PathMapper& paths)
{
    // The list starts with Fixed's default directory. It then adds the four directory columns of
    // every BOX row, then the four default directories. Duplicates are dropped without regard to
    // letter case, keeping the first spelling and the order.
    QStringList out{defaultDirectory(Db::Fixed)};
    e.attachDirectory(QStringLiteral("x"), paths.map(out.front()));
    auto box = e.prepare(QStringLiteral("SELECT \"Dir\", \"IP\", \"BuhOVR\", \"Account\" FROM \"x\".\"BOX\""));
    while (box->step())
        for (int c = 0; c < 4; ++c) out << box->column(c).toString();
    // The statement is released before the detach, so nothing still reads from "x" when it goes.
    box.reset();
    e.detach(QStringLiteral("x"));
    for (Db db : {Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account}) out << defaultDirectory(db);
    QStringList unique;
    for (const QString& d : std::as_const(out))
        if (!unique.contains(d, Qt::CaseInsensitive)) unique << d;
    return unique;
}

// Each value is tagged with its kind, so the integer 1 ("i:1"), the real 1 ("r:1"), the text "1"
// ("t:1") and null all differ in a dump. Reals use 17 significant digits, so any change in the
// stored double shows, and bytes show as hex.
QString shown(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Double: return QStringLiteral("r:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QStringLiteral("b:") + QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::QString: return QStringLiteral("t:") + v.toString();
    default: return QStringLiteral("i:") + QString::number(v.toLongLong());
    }
}

// Every table of the installation, its definition and its rows column by
// column, by where it lives: the directory, or on a server its schema
// (`bySchema`), which directories of one last name share.
using Dump = std::map<QString, QStringList>;

// For every directory, the helper attaches it as "x", takes the table names from x._tables and
// loads each definition. It writes the key, the fields and the indexes, then every row ordered by
// its id column, so row order does not depend on how the engine scans.
Dump dump(const QString& folder, const QString& database, bool bySchema)
{
    const PathMapper paths(folder);
    const std::unique_ptr<Engine> e = openEngine(DatabaseSetting{database});
    Dump out;
    for (const QString& dir : directoriesOf(*e, paths)) {
        const QString local = paths.map(dir);
        e->attachDirectory(QStringLiteral("x"), local);
        QStringList names;
        auto list = e->prepare(QStringLiteral("SELECT tbl FROM \"x\"._tables"));
        while (list->step()) names << list->column(0).toString();
        for (const QString& name : std::as_const(names)) {
            TableInfo info;
            EXPECT_TRUE(tablefile::load(*e, QStringLiteral("x"), name, info)) << qPrintable(name);
            // Keys are the upper-cased directory, or with bySchema the schema name the server
            // would use. This lets a folder dump taken with bySchema be compared entry for entry
            // with a server dump.
            QStringList& lines = out[(bySchema ? PgEngine::schemaNameFor(local) : dir.toUpper()) + QLatin1Char('|') + name];
            // Directories that share a key overwrite rather than append, so a table reached
            // through two directories of one schema is listed once.
            lines.clear();
            lines << QStringLiteral("key %1 %2").arg(info.key).arg(info.autoKey);
            for (const FieldInfo& f : info.fields)
                lines << QStringLiteral("field %1 %2 %3 %4").arg(f.name).arg(int(f.type)).arg(f.width).arg(f.label);
            for (const IndexInfo& i : info.indexes) lines << QStringLiteral("index %1 %2").arg(i.name, i.fields.join(QLatin1Char(';')));
            auto rows = e->prepare(info.selectRow + QStringLiteral(" ORDER BY ") + info.idColumn());
            while (rows->step()) {
                QStringList values;
                for (int c = 0; c < rows->columnCount(); ++c) values << shown(rows->column(c));
                lines << values.join(QLatin1Char('|'));
            }
        }
        e->detach(QStringLiteral("x"));
    }
    return out;
}

// A record added to each table with a record code and rows gets a code
// above every one there; returns how many tables were tried.
int expectNewCodesAbove(const QString& folder, const QString& database)
{
    // Only tables with an automatic key and at least one row are tried. If the copied codes end at
    // 40, the new record must get 41 or more. The inserted records stay behind, so this must run
    // after any dump it could disturb.
    const PathMapper paths(folder);
    const std::unique_ptr<Engine> e = openEngine(DatabaseSetting{database});
    int tried = 0;
    for (const QString& dir : directoriesOf(*e, paths)) {
        e->attachDirectory(QStringLiteral("x"), paths.map(dir));
        QStringList names;
        auto list = e->prepare(QStringLiteral("SELECT tbl FROM \"x\"._tables"));
        while (list->step()) names << list->column(0).toString();
        for (const QString& name : std::as_const(names)) {
            TableInfo info;
            tablefile::load(*e, QStringLiteral("x"), name, info);
            if (!info.autoKey) continue;
            auto highest = e->prepare(QStringLiteral("SELECT MAX(%1) FROM %2").arg(info.idColumn(), info.qualified()));
            highest->step();
            const QVariant top = highest->column(0);
            // The MAX statement is released before the insert into the same table.
            highest.reset();
            if (top.isNull()) continue;
            e->exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(info.qualified()));
            EXPECT_GT(e->lastInsertId(), top.toLongLong()) << qPrintable(dir + QLatin1Char('\\') + name);
            ++tried;
        }
        e->detach(QStringLiteral("x"));
    }
    return tried;
}

// What a folder holds, name by name.
QStringList listing(const QString& folder)
{
    QStringList out;
    // Every entry is listed recursively, hidden ones included, and sorted. Any file or directory a
    // refused or stopped copy leaves behind therefore changes the result.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

// What the program keeps on a server: its schemas and the installation mark.
QStringList serverHolds(const QString& database)
{
    PgEngine e(database);
    QStringList out;
    // The underscore is escaped, so LIKE matches a literal "lv_" prefix instead of treating "_" as
    // any character.
    auto st = e.prepare(QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname LIKE 'lv\\_%' ESCAPE '\\'"));
    while (st->step()) out << st->column(0).toString();
    if (const auto mark = e.installationMark()) out << *mark;
    return out;
}

class CopyInstallationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The variable is cleared before the shop is made, so the run does not depend on what the
        // calling environment sets it to.
        qunsetenv("LAVENTA_DATABASE");
        shop = new QTemporaryDir;
        makeShop(shop->path());
    }
    static void TearDownTestSuite()
    {
        delete shop;
        shop = nullptr;
    }
    // The shop folder is built once for the suite and only ever used as the copy source. Writes
    // into its tables go through the server engine, not into the folder.
    static QTemporaryDir* shop;
};

QTemporaryDir* CopyInstallationTest::shop = nullptr;

TEST_F(CopyInstallationTest, EmbeddedToServerToFolderKeepsEveryTableRowAndValue)
{
    const QString database = newDatabase();
    QStringList told;
    // Each table reports finished once, so the count of finished reports must equal the tables the
    // result claims.
    const CopyResult up = copyInstallation(PathMapper(shop->path()), database, [&](const CopyProgress& p) {
        if (p.finished) told << p.table;
    });
    EXPECT_TRUE(up.toServer);
    EXPECT_EQ(up.tables, told.size());
    EXPECT_TRUE(told.contains(QStringLiteral("SCRATCH")));
    EXPECT_TRUE(told.contains(QStringLiteral("BOX")));
    // SCRATCH alone holds kScratchRows - 1 rows and the demo shop adds more, so the total must
    // pass kScratchRows.
    EXPECT_GT(up.records, kScratchRows);

    const Dump source = dump(shop->path(), {}, false);
    // The folder is dumped twice: by directory for the later folder-to-folder comparison, and by
    // schema to match how the server groups tables.
    const Dump bySchema = dump(shop->path(), {}, true);
    EXPECT_EQ(dump(shop->path(), database, true), bySchema);
    ASSERT_TRUE(source.count(kPointData.toUpper() + QStringLiteral("|SCRATCH")));
    // The 5 comes from one key line and four field lines; adding 20,004 rows gives 20,009.
    EXPECT_EQ(source.at(kPointData.toUpper() + QStringLiteral("|SCRATCH")).size(), 5 + kScratchRows - 1);

    // Back from the server into a fresh folder, the server named in the setting file.
    QTemporaryDir via, back;
    {
        // The `via` folder holds only this setting file, so the copy source for the way back is
        // the server database it names.
        QFile conf(QDir(via.path()).filePath(QStringLiteral("database.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(database.toUtf8() + '\n');
    }
    // The target subfolder does not exist yet, so the copy must create it.
    const QString target = QDir(back.path()).filePath(QStringLiteral("copy"));
    const CopyResult down = copyInstallation(PathMapper(via.path()), target);
    EXPECT_FALSE(down.toServer);
    EXPECT_EQ(down.tables, up.tables);
    EXPECT_EQ(down.records, up.records);
    EXPECT_EQ(dump(target, {}, false), source);
    EXPECT_EQ(installationState(PathMapper(target)), InstallationState::Complete);
    // A finished copy leaves no staging directory in the target.
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QStringLiteral(".copy-staging"))));

    // This runs after every dump comparison because it inserts records into the server and into
    // the copied folder.
    EXPECT_GT(expectNewCodesAbove(shop->path(), database), 5);
    EXPECT_GT(expectNewCodesAbove(target, {}), 5);
}

TEST_F(CopyInstallationTest, AFilledTargetIsRefusedAndLeftAsItWas)
{
    // Servers: one holding a copied installation, one holding only a schema of the program.
    const QString full = newDatabase();
    // Its result is ignored; the call only fills `full` so that it counts as an occupied target.
    copyInstallation(PathMapper(shop->path()), full);
    const QString schemaOnly = newDatabase();
    PgEngine(schemaOnly).attachDirectory(QStringLiteral("x"), QStringLiteral("/somewhere/Db"));
    // Folders: one holding an installation, one holding a directory the copy would make.
    QTemporaryDir installed, partly;
    {
        Store s;
        createInstallation(s, PathMapper(installed.path()));
    }
    ASSERT_TRUE(QDir().mkpath(QDir(partly.path()).filePath(QStringLiteral("c/old"))));

    const struct {
        QString target;
        bool server;
    } cases[] = {{full, true}, {schemaOnly, true}, {installed.path(), false}, {partly.path(), false}};
    for (const auto& c : cases) {
        // The state before is a snapshot of the schemas and installation mark on a server, or the
        // full recursive listing of a folder.
        const auto before = c.server ? serverHolds(c.target) : listing(c.target);
        const bool installedThere = c.target == full;
        // For the filled server, the table contents are snapshotted too, so a copy that kept the
        // schema names but changed rows would still fail.
        const Dump contents = installedThere ? dump(shop->path(), c.target, true) : Dump{};
        try {
            copyInstallation(PathMapper(shop->path()), c.target);
            // The copy should have thrown; reaching this line means it accepted an occupied
            // target.
            ADD_FAILURE() << "copied into " << qPrintable(c.target);
        } catch (const StoreError& e) {
            // The refusal must carry the fixed phrase stating that nothing was changed.
            EXPECT_TRUE(e.message().contains(QStringLiteral("ничего не изменено"))) << qPrintable(e.message());
        }
        EXPECT_EQ(c.server ? serverHolds(c.target) : listing(c.target), before) << qPrintable(c.target);
        if (installedThere) {
            EXPECT_EQ(dump(shop->path(), c.target, true), contents);
        }
    }
}

TEST_F(CopyInstallationTest, AStopMidwayLeavesTheTargetAsItWas)
{
    // Stop is a type nothing else throws, so EXPECT_THROW proves copyInstallation let the
    // callback's exception through.
    struct Stop {};
    // Between tables, and inside the scratch table while its rows stream.
    const std::function<bool(const CopyProgress&, int tablesCopied)> stops[] = {
        [](const CopyProgress& p, int tablesCopied) { return p.finished && tablesCopied == 5; },
        [](const CopyProgress& p, int) { return p.done > 0 && !p.finished; },
    };
    for (const auto& stopHere : stops) {
        const QString database = newDatabase();
        QTemporaryDir empty, parent;
        // Neither "new" nor "copy" exists yet, so after a stop `parent` must be empty again. The
        // copy must remove the intermediate directory it made as well.
        const QString absent = QDir(parent.path()).filePath(QStringLiteral("new/copy"));
        // Every stop point is tried against three targets: a fresh server database, an existing
        // empty folder and a path not yet made.
        for (const QString& target : {database, empty.path(), absent}) {
            bool stopped = false;
            int tablesCopied = 0;
            EXPECT_THROW(copyInstallation(PathMapper(shop->path()), target,
                                          [&](const CopyProgress& p) {
                                              // tablesCopied counts only the finished reports
                                              // before this one, because the increment follows the
                                              // check. The first stop therefore fires at the sixth
                                              // finished report.
                                              if (stopHere(p, tablesCopied)) {
                                                  stopped = true;
                                                  throw Stop{};
                                              }
                                              if (p.finished) ++tablesCopied;
                                          }),
                         Stop);
            EXPECT_TRUE(stopped);
        }
        EXPECT_EQ(serverHolds(database), QStringList());
        EXPECT_EQ(listing(empty.path()), QStringList());
        EXPECT_EQ(listing(parent.path()), QStringList());
        // The target is usable as the empty one it was.
        EXPECT_GT(copyInstallation(PathMapper(shop->path()), database).tables, 0);
        EXPECT_GT(copyInstallation(PathMapper(shop->path()), empty.path()).tables, 0);
    }
}

} // namespace
