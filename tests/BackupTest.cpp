// The backup of a whole installation and its restoration: taken while
// another connection writes, it restores into an empty folder as an
// installation equal to the source that logs in and sells; a filled folder,
// a damaged archive or a member named outside the folder is refused with
// the folder untouched; the backup file is written whole, never over a
// file that is there.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"
#include "TestSupport.h"

#include "maintenance/ArchiveFiles.h"
#include "maintenance/Backup.h"
#include "sales/LotList.h"
#include "sales/WriteOff.h"
#include "store/InstallationDirectories.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <thread>

using namespace lv;
using store::Db;
using store::View;

namespace {

// Sells one unit of the first lot that has one into the last invoice; the line's code.
qint64 sellOne(app::Session& session)
{
    store::rules::RuleContext& ctx = session.rules();
    qint64 lot = 0, invoice = 0;
    {
        View k(session.store(), Db::RedoRazuSpider, QStringLiteral("KARTA"));
        k.open();
        for (k.first(); !k.eof() && lot == 0; k.next())
            if (sales::availableQuantity(ctx, k.asInt("Kod")) >= 1) lot = k.asInt("Kod");
        View n(session.store(), Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        n.last();
        invoice = n.asInt("Kod");
    }
    if (lot == 0 || invoice == 0) return 0;
    sales::LotList lots(ctx);
    test::ScriptedQuestions questions;
    return sales::WriteOff(ctx, lots, questions).sell(invoice, lot, 1.0);
}

// Every table the installation's directories list, row by row, by directory.
std::map<QString, QStringList> tablesOf(const QString& folder)
{
    const platform::PathMapper paths(folder);
    store::SqliteEngine e;
    std::map<QString, QStringList> out;
    for (const store::InstallationDirectory& d : store::installationDirectories(paths, e)) {
        e.attachDirectory(QStringLiteral("x"), d.local);
        QStringList names;
        {
            auto list = e.prepare(QStringLiteral("SELECT tbl FROM \"x\"._tables ORDER BY tbl"));
            while (list->step()) names << list->column(0).toString();
        }
        for (const QString& name : std::as_const(names)) {
            QStringList& rows = out[d.windowsPath.toUpper() + QLatin1Char('|') + name];
            auto st = e.prepare(QStringLiteral("SELECT * FROM \"x\".%1 ORDER BY rowid").arg(store::Engine::quote(name)));
            while (st->step()) {
                QStringList values;
                for (int c = 0; c < st->columnCount(); ++c) values << st->column(c).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        e.detach(QStringLiteral("x"));
    }
    return out;
}

QStringList listing(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A tar.gz of the files under `folder`, each under its relative name, or
// under the names `names` gives instead.
void pack(const QString& folder, const QString& archive, const std::map<QString, QString>& renamed = {})
{
    std::vector<maintenance::ArchiveSource> sources;
    for (const QString& rel : listing(folder)) {
        const QFileInfo f(QDir(folder).filePath(rel));
        if (!f.isFile()) continue;
        const auto to = renamed.find(rel);
        sources.push_back({f.filePath(), {to == renamed.end() ? rel : to->second, f.size()}, 0});
    }
    maintenance::writeTarGz(archive, sources);
}

// Rows written in pairs by a connection of its own until stopped: a
// transaction of (n, -n) each time, so a consistent copy holds whole pairs.
class OtherWriter {
public:
    explicit OtherWriter(const QString& database) : m_database(database)
    {
        sqlite3* db = open();
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS other_writes (n INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        m_thread = std::thread([this] {
            sqlite3* db = open();
            for (int n = 1; !m_stop; ++n) {
                const QByteArray sql = QStringLiteral("BEGIN IMMEDIATE; INSERT INTO other_writes VALUES (%1); "
                                                      "INSERT INTO other_writes VALUES (-%1); COMMIT;").arg(n).toUtf8();
                if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) ++m_pairs;
                else sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
        });
        while (m_pairs < 50) std::this_thread::yield();
    }
    ~OtherWriter() { stop(); }
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return m_pairs;
    }
    int pairs() const { return m_pairs; }

private:
    sqlite3* open()
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(m_database).constData(), &db);
        sqlite3_busy_timeout(db, 10000);
        return db;
    }
    QString m_database;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_pairs{0};
    std::thread m_thread;
};

// The rows of other_writes in a store file: their count, and whether every pair is whole.
std::pair<int, bool> otherWrites(const QString& database)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), COALESCE(SUM(n), 1) FROM other_writes", -1, &st, nullptr);
    std::pair<int, bool> out{-1, false};
    if (sqlite3_step(st) == SQLITE_ROW) out = {sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1) == 0};
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class BackupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qunsetenv("LAVENTA_DATABASE");
        shop = new QTemporaryDir;
        archives = new QTemporaryDir;
        test::ClockAt clock{test::kTestDay};
        test::ScriptedPrompt prompt;
        auto session = test::openDemoShop(shop->path(), prompt);
        ASSERT_GT(sellOne(*session), 0) << prompt.shown.join('\n').toStdString();
        backup = archives->filePath(QStringLiteral("копия.tar.gz"));
        maintenance::backupInstallation(platform::PathMapper(shop->path()), backup, platform::ExistingFile::Refuse);
    }
    static void TearDownTestSuite()
    {
        delete shop;
        delete archives;
    }
    static QTemporaryDir* shop;
    static QTemporaryDir* archives;
    static QString backup;
    test::ClockAt clock{test::kTestDay};
};

QTemporaryDir* BackupTest::shop = nullptr;
QTemporaryDir* BackupTest::archives = nullptr;
QString BackupTest::backup;

TEST_F(BackupTest, TakenWhileAnotherConnectionWritesItRestoresEqualAndTheRestoredShopSells)
{
    const QString pointFile = QDir(shop->path()).filePath(QStringLiteral("c/Ziviz.Db/Db/tables.sqlite"));
    test::ScriptedPrompt prompt;
    // The source stays open with a desk logged in while another connection writes.
    auto desk = app::openSession(shop->path(), 1, QStringLiteral("Администратор"), QStringLiteral("1"), prompt, "test");
    const QString file = archives->filePath(QStringLiteral("while-writing.tar.gz"));
    int pairsBefore = 0;
    maintenance::BackupResult made;
    {
        OtherWriter writer(pointFile);
        pairsBefore = writer.pairs();
        made = maintenance::backupInstallation(platform::PathMapper(shop->path()), file, platform::ExistingFile::Refuse);
        EXPECT_GT(writer.stop(), pairsBefore);
    }
    EXPECT_EQ(made.directories, 4);   // the fixed directory, the point's (with the references), BuhOVR, Account
    EXPECT_TRUE(made.server.isEmpty());
    // Nothing left beside the backup but itself.
    EXPECT_EQ(QDir(archives->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("while-writing.tar.gz"), QStringLiteral("копия.tar.gz")}));

    QTemporaryDir target;
    const QString folder = target.filePath(QStringLiteral("restored"));
    const maintenance::RestoreResult r = maintenance::restoreInstallation(platform::PathMapper(folder), file);
    EXPECT_EQ(r.databases, 4);
    EXPECT_EQ(r.files, made.files);

    // The other connection's rows as of one moment: whole pairs, at least those written before.
    const auto [rows, whole] = otherWrites(QDir(folder).filePath(QStringLiteral("c/Ziviz.Db/Db/tables.sqlite")));
    EXPECT_TRUE(whole);
    EXPECT_GE(rows, 2 * pairsBefore);
    EXPECT_EQ(rows % 2, 0);

    // Every table of every directory equal to the source's, the sale among them.
    const auto source = tablesOf(shop->path());
    const auto restored = tablesOf(folder);
    ASSERT_GT(source.size(), 100u);
    EXPECT_EQ(restored, source);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("installation-complete"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".restore-staging"))));
    desk.reset();

    // The restored installation opens, logs the administrator in and sells.
    auto session = app::openSession(folder, 1, QStringLiteral("Администратор"), QStringLiteral("1"), prompt, "test");
    ASSERT_TRUE(session);
    EXPECT_GT(sellOne(*session), 0) << prompt.shown.join('\n').toStdString();
}

TEST_F(BackupTest, ARestoreRefusesAFilledFolderOrABadArchiveAndTouchesNothing)
{
    QTemporaryDir work;
    // A backup whose point database has a page overwritten, another whose
    // member climbs out of the folder, one cut short, one without the marker.
    const QString unpacked = work.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    maintenance::unpackArchive(backup, unpacked);
    const QString pointDb = QDir(unpacked).filePath(QStringLiteral("c/Ziviz.Db/Db/tables.sqlite"));
    const QByteArray sound = readFile(pointDb);
    ASSERT_GT(sound.size(), 300000);
    {
        QByteArray broken = sound;
        for (int at : {100000, 200000, 280000}) broken.replace(at, 4096, QByteArray(4096, 'x'));
        writeFile(pointDb, broken);
        pack(unpacked, work.filePath(QStringLiteral("damaged-db.tar.gz")));
        writeFile(pointDb, sound);
    }
    pack(unpacked, work.filePath(QStringLiteral("climbing.tar.gz")),
         {{QStringLiteral("c/super.db/db/tables.sqlite"), QStringLiteral("c/../../outside.sqlite")}});
    const QByteArray whole = readFile(backup);
    writeFile(work.filePath(QStringLiteral("cut.tar.gz")), whole.left(whole.size() * 2 / 3));
    QFile::remove(QDir(unpacked).filePath(QStringLiteral("installation-complete")));
    pack(unpacked, work.filePath(QStringLiteral("no-marker.tar.gz")));

    const QString filled = work.filePath(QStringLiteral("filled"));
    {
        store::Store s;
        store::createInstallation(s, platform::PathMapper(filled));
    }
    const QString foreign = work.filePath(QStringLiteral("foreign"));
    writeFile(QDir(foreign).filePath(QStringLiteral("c/notes.txt")), "не установка");

    const struct {
        const char* what;
        QString folder, archive, says;
    } cases[] = {
        {"a folder with an installation", filled, backup, QStringLiteral("уже есть установка")},
        {"a folder holding a name the backup brings", foreign, backup, QStringLiteral("ничего не изменено")},
        {"a damaged database", work.filePath(QStringLiteral("new1")), work.filePath(QStringLiteral("damaged-db.tar.gz")),
         QStringLiteral("не прошла проверку")},
        {"a member named outside", work.filePath(QStringLiteral("new2")), work.filePath(QStringLiteral("climbing.tar.gz")),
         QStringLiteral("недопустимое имя")},
        {"a cut archive", work.filePath(QStringLiteral("new3")), work.filePath(QStringLiteral("cut.tar.gz")), QString()},
        {"no installation marker", work.filePath(QStringLiteral("new4")), work.filePath(QStringLiteral("no-marker.tar.gz")),
         QStringLiteral("нет отметки")},
        {"no such file", work.filePath(QStringLiteral("new5")), work.filePath(QStringLiteral("none.tar.gz")), QStringLiteral("не найден")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool existed = QFileInfo::exists(c.folder);
        const QStringList before = existed ? listing(c.folder) : QStringList();
        try {
            maintenance::restoreInstallation(platform::PathMapper(c.folder), c.archive);
            ADD_FAILURE() << "restored";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(c.folder), existed);
        if (existed) {
            EXPECT_EQ(listing(c.folder), before);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("outside.sqlite"))));
}

TEST_F(BackupTest, TheBackupFileIsWrittenWholeAndNeverOverAFileOrThroughALink)
{
    QTemporaryDir work;
    const QString existing = work.filePath(QStringLiteral("old.tar.gz"));
    writeFile(existing, "прежняя копия");
    const QString link = work.filePath(QStringLiteral("link.tar.gz"));
    ASSERT_TRUE(QFile::link(existing, link));
    const platform::PathMapper paths(shop->path());
    EXPECT_THROW(maintenance::backupInstallation(paths, existing, platform::ExistingFile::Refuse), platform::Error);
    EXPECT_THROW(maintenance::backupInstallation(paths, link, platform::ExistingFile::Refuse), platform::Error);
    EXPECT_THROW(maintenance::backupInstallation(paths, link, platform::ExistingFile::Replace), platform::Error);
    EXPECT_EQ(readFile(existing), QByteArray("прежняя копия"));

    // Asked to, it replaces the file, and what it wrote reads back whole.
    maintenance::backupInstallation(paths, existing, platform::ExistingFile::Replace);
    QStringList wrote, first;
    for (const maintenance::ArchivedFile& f : maintenance::readArchive(existing)) wrote << f.name;
    for (const maintenance::ArchivedFile& f : maintenance::readArchive(backup)) first << f.name;
    EXPECT_EQ(wrote, first);
    EXPECT_TRUE(wrote.contains(QStringLiteral("c/Ziviz.Db/BuhOVR/tables.sqlite")));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("link.tar.gz"), QStringLiteral("old.tar.gz")}));

    // A data folder without an installation has nothing to back up, and no file is made.
    QTemporaryDir empty;
    EXPECT_THROW(maintenance::backupInstallation(platform::PathMapper(empty.path()), work.filePath(QStringLiteral("x.tar.gz")),
                                                 platform::ExistingFile::Refuse),
                 platform::Error);
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("x.tar.gz"))));
}

} // namespace
