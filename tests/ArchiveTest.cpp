// The trading point's archive: a consistent snapshot of the store while it
// is open, read back before it replaces the old one; a failed archive
// leaves the old one in place and says why.

#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "maintenance/Archive.h"
#include "store/View.h"

#include <QDir>
#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lv;
using lv::maintenance::ArchivedFile;

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One member of a tar.gz, extracted into `to`.
bool extract(const QString& archive, const QString& name, const QString& to)
{
    struct archive* a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    bool found = false;
    if (archive_read_open_filename(a, QFile::encodeName(archive).constData(), 1 << 16) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (!found && archive_read_next_header(a, &e) == ARCHIVE_OK) {
            if (QString::fromUtf8(archive_entry_pathname(e)) != name) continue;
            QFile out(to);
            if (!out.open(QIODevice::WriteOnly)) break;
            char buffer[65536];
            la_ssize_t n;
            while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0) out.write(buffer, n);
            found = n == 0;
        }
    }
    archive_read_free(a);
    return found;
}

int rowsIn(const QString& database, const QString& table)
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(store::Db::Basa, test::goodsTable());
        dir = ts.path("db");
        // Rows committed while the store stays open: they may still sit in
        // the engine's journal beside the file, not in the file itself.
        goods = std::make_unique<store::View>(*ts.store, store::Db::Basa, QStringLiteral("GOODS"));
        goods->open();
        for (int i = 0; i < 300; ++i) {
            goods->append();
            goods->setValue("Name", QStringLiteral("товар %1").arg(i));
            goods->post();
        }
        writeFile(dir + QStringLiteral("/Прайс.txt"), QByteArray(5000, 'x'));
        writeFile(dir + QStringLiteral("/arx.arj"), "an archive of another archiver");
    }

    test::TempStore ts;
    QString dir;
    std::unique_ptr<store::View> goods;
    test::ScriptedPrompt prompt;
};

TEST_F(ArchiveTest, HoldsASnapshotOfTheOpenStoreAndTheOtherFilesReadBack)
{
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const std::vector<ArchivedFile> files = maintenance::writeArchive(dir);
    const QString path = maintenance::archivePath(dir);
    EXPECT_EQ(path, dir + QStringLiteral("/arx.tar.gz"));
    // The store file and the plain one; no journals, locks or archives.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, QStringLiteral("tables.sqlite"));
    EXPECT_EQ(files[1], (ArchivedFile{QStringLiteral("Прайс.txt"), 5000}));
    EXPECT_EQ(maintenance::readArchive(path), files);

    // The archived store opens on its own and holds every committed row.
    QTemporaryDir out;
    ASSERT_TRUE(extract(path, QStringLiteral("tables.sqlite"), out.filePath("t.sqlite")));
    EXPECT_EQ(rowsIn(out.filePath("t.sqlite"), QStringLiteral("GOODS")), 300);
    ASSERT_TRUE(extract(path, QStringLiteral("Прайс.txt"), out.filePath("p.txt")));
    EXPECT_EQ(readFile(out.filePath("p.txt")), QByteArray(5000, 'x'));

    // Nothing left behind but the archive; the store goes on working.
    QStringList after = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.removeOne(QStringLiteral("arx.tar.gz"));
    EXPECT_EQ(after, before);
    goods->append();
    goods->setValue("Name", QStringLiteral("после архива"));
    goods->post();

    // A cut archive is refused when read back.
    const QByteArray whole = readFile(path);
    writeFile(out.filePath("cut.tar.gz"), whole.left(whole.size() / 2));
    EXPECT_THROW(maintenance::readArchive(out.filePath("cut.tar.gz")), maintenance::ArchiveError);

    // A second run replaces the first.
    maintenance::writeArchive(dir);
    ASSERT_TRUE(extract(path, QStringLiteral("tables.sqlite"), out.filePath("t2.sqlite")));
    EXPECT_EQ(rowsIn(out.filePath("t2.sqlite"), QStringLiteral("GOODS")), 301);
}

TEST_F(ArchiveTest, AFailedArchiveKeepsTheOldOneAndStopsWithItsReason)
{
    const QString path = maintenance::archivePath(dir);
    writeFile(path, "the old archive");
    // The new archive cannot be written: its temporary name is taken by a folder.
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("arx.tar.gz.%1.tmp").arg(::getpid())));
    prompt.yesNo = {true};
    EXPECT_FALSE(maintenance::archiveAsked(prompt, dir));
    EXPECT_EQ(readFile(path), QByteArray("the old archive"));
    ASSERT_EQ(prompt.of("error").size(), 1);
    EXPECT_TRUE(prompt.of("error").first().startsWith(QStringLiteral("Не удалось записать архив <"))) << prompt.of("error").first().toStdString();
    EXPECT_TRUE(prompt.of("inform").isEmpty());
}

// Only the directory's own regular files go in: a link to a file outside
// (whose contents must not leave in the archive), a dangling link and a pipe
// are left out, and the person is told which.
TEST_F(ArchiveTest, LinksAndOtherNonRegularFilesAreLeftOutAndNamed)
{
    QTemporaryDir outside;
    writeFile(outside.filePath("secret.txt"), "outside contents");
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), dir + QStringLiteral("/link.txt")));
    ASSERT_TRUE(QFile::link(outside.filePath("none.txt"), dir + QStringLiteral("/dangling.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe")).constData(), 0600), 0);

    QStringList leftOut;
    const std::vector<ArchivedFile> files = maintenance::writeArchive(dir, nullptr, &leftOut);
    QStringList names;
    for (const ArchivedFile& f : maintenance::readArchive(maintenance::archivePath(dir))) names << f.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("tables.sqlite"), QStringLiteral("Прайс.txt")}));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(leftOut, (QStringList{QStringLiteral("dangling.txt"), QStringLiteral("link.txt"), QStringLiteral("pipe")}));

    prompt.yesNo = {true};
    EXPECT_TRUE(maintenance::archiveAsked(prompt, dir));
    EXPECT_EQ(prompt.of("warn"), QStringList{QStringLiteral("Не вошли в архив (это не обычные файлы каталога): dangling.txt, link.txt, pipe")});
}

TEST_F(ArchiveTest, TheQuestionNamesTheDirectoryAndNoWritesNothing)
{
    prompt.yesNo = {false};
    EXPECT_FALSE(maintenance::archiveAsked(prompt, dir));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("ask|Сформировать АРХИВ БД?|") + QDir::toNativeSeparators(dir)});
    EXPECT_FALSE(QFile::exists(maintenance::archivePath(dir)));

    prompt.yesNo = {true};
    EXPECT_TRUE(maintenance::archiveAsked(prompt, dir));
    EXPECT_EQ(prompt.of("inform").size(), 1);
    EXPECT_EQ(maintenance::readArchive(maintenance::archivePath(dir)).size(), 2u);
}

} // namespace
