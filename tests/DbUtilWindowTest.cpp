// The table utility's window: an installation table and an old Paradox file
// shown side by side, a damaged file listed among the others, and the plain
// answers about what is not offered.

#include "LegacyFixtures.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "PdfText.h"

#include "maintenance/StructurePrints.h"
#include "maintenance/ui/DbUtilWindow.h"
#include "report/Render.h"
#include "platform/PathMapper.h"
#include "store/legacy/Pxlib.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv::maintenance;
using namespace lv::store;

namespace {

// Binds an installation at a mapped path and creates GOODS.DB there, then fills a separate folder
// with two Paradox files and one unreadable file. It checks that the window lists and describes
// both sides at once.
TEST(DbUtilWindow, InstallationTableAndOldFileAreShownSideBySide)
{
    lv::test::TempStore ts;
    const lv::platform::PathMapper paths(ts.path("data"));
    // The Windows-style path is mapped under the temporary data folder, so the installation's
    // files live inside the test's own tree.
    const QString dir = paths.map("C:\\Ziviz.Db\\Db");
    QDir().mkpath(dir);
    // Basa is bound, and created if missing, before createTable writes GOODS.DB into it.
    ts.store->bind(Db::Basa, dir, Store::IfMissing::Create);
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    const QString old = ts.path("old");
    QDir().mkpath(old);
    // The memo field is written with size 11, which the window's structure list later shows as
    // "Memo, 1".
    lv::test::writeParadox(old + "/GOODS.DB", {{"Kod", pxfAutoInc, 4}, {"Name", pxfAlpha, 30}, {"Cena", pxfCurrency, 8},
                                                {"Note", pxfMemoBLOb, 11}, {"Data", pxfDate, 4}}, 1, {});
    // 4000 'z' bytes under a .db name: the window must list it with its unreadable suffix rather
    // than drop it, and the expected count of three includes it.
    QFile junk(old + "/broken.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4000, 'z'));
    junk.close();
    lv::test::writeParadox(old + "/KLIENT.DB", {{"Name", pxfAlpha, 40}}, 0, {});

    lv::test::ScriptedPrompt prompt;
    // The chooseFolder callback is left empty; the test passes the folder to the window's
    // chooseFolder method directly.
    DbUtilWindow w({.store = *ts.store, .paths = paths, .prompt = prompt, .hashPassword = {}, .chooseFolder = {}});
    // Index 0 leads to the installation's listing; on failure the whole list is printed, joined by
    // commas.
    w.chooseDirectory(0);
    EXPECT_TRUE(w.fileList().contains("GOODS.DB")) << w.fileList().join(',').toStdString();
    // Choosing the installation's file fills ownStructure, which stays held after the window
    // switches to the old folder, so both structures can be compared together.
    w.chooseFile("GOODS.DB");
    w.showIndexes();
    w.chooseFolder(old);
    // Three entries: GOODS.DB, KLIENT.DB and broken.db with its suffix.
    EXPECT_EQ(w.fileList().size(), 3) << w.fileList().join(',').toStdString();
    EXPECT_TRUE(w.fileList().contains(QStringLiteral("broken.db — не читается")));
    w.chooseFile("GOODS.DB");
    w.showIndexes();

    // The installation's Name and the old file's Name carry different sizes, so each side is shown
    // to describe its own file.
    EXPECT_EQ(w.ownStructure().value(1), "2, Name, String, 10");
    // AutoInc, Currency and Date print no size; String prints its 30.
    EXPECT_EQ(w.fileStructure(), (QStringList{"1, Kod, AutoInc", "2, Name, String, 30", "3, Cena, Currency", "4, Note, Memo, 1",
                                              "5, Data, Date"}));

    // Old files are only read; the installation's tables have no table passwords.
    prompt.shown.clear();
    // With the old folder chosen, pack and setPassword each only post a message.
    // chooseDirectory(0) then returns to the installation, where setPassword posts a third
    // message. Clearing first keeps earlier messages out of the count.
    w.pack(true);
    w.setPassword(false);
    w.chooseDirectory(0);
    w.setPassword(false);
    // ASSERT, so that reading indexes 0 to 2 below cannot run past the end.
    ASSERT_EQ(prompt.shown.size(), 3);
    EXPECT_TRUE(prompt.shown[0].contains("только читаются")) << prompt.shown[0].toStdString();
    EXPECT_TRUE(prompt.shown[1].contains("Paradox")) << prompt.shown[1].toStdString();
    EXPECT_TRUE(prompt.shown[2].contains("нет паролей таблиц")) << prompt.shown[2].toStdString();

    // Screenshots are taken only when LAVENTA_SHOTS names a folder; processEvents lets each resize
    // lay out before grab.
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) {
        w.show();
        for (QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
            w.resize(size);
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/dbutil-%2x%3.png").arg(qEnvironmentVariable("LAVENTA_SHOTS")).arg(size.width()).arg(size.height()));
        }
    }
}

// Connecting to a store that has no structure database reports its absence. After the creation is
// confirmed, recording GOODS.DB yields one database holding one table, whose first index keeps its
// options.
TEST(DbUtilWindow, StructureStorePageRecordsATableAndCreatesItAgain)
{
    lv::test::TempStore ts;
    const lv::platform::PathMapper paths(ts.path("data"));
    const QString dir = paths.map("C:\\Ziviz.Db\\Db");
    QDir().mkpath(dir);
    ts.store->bind(Db::Basa, dir, Store::IfMissing::Create);
    ts.store->createTable(Db::Basa, lv::test::goodsTable());

    lv::test::ScriptedPrompt prompt;
    DbUtilWindow w({.store = *ts.store, .paths = paths, .prompt = prompt, .hashPassword = {}, .chooseFolder = {}});
    w.chooseDirectory(0);
    // connectStore runs before createStore, so exactly one message is expected, ending with the
    // phrase that the structure database is absent.
    w.connectStore();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].endsWith(QStringLiteral("структуры БД нет!"))) << prompt.shown[0].toStdString();

    // One scripted yes, for createStore's confirmation.
    prompt.yesNo = {true};
    w.createStore();
    ASSERT_TRUE(w.structures().isConnected());
    w.chooseFile("GOODS.DB");
    w.recordTable(false);
    const auto dbs = w.structures().databases();
    ASSERT_EQ(dbs.size(), 1u);
    // Tables are looked up by the kod of the single recorded database.
    const auto tables = w.structures().tables(dbs[0].kod);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].name, "GOODS.DB");
    const TableDescription recorded = w.structures().table(tables[0].kod);
    ASSERT_FALSE(recorded.indexes.empty());
    // Index options are stored as one comma-separated string.
    EXPECT_EQ(recorded.indexes[0].options, "ixPrimary, ixUnique");

    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) {
        // For the screenshot, the second tab is shown and GOODS.DB is selected in whichever list
        // on it is visible.
        auto* tabs = w.findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(1);
        const auto lists = w.findChildren<QListWidget*>();
        for (QListWidget* l : lists)
            if (l->count() > 0 && l->item(0)->text() == "GOODS.DB" && l->isVisibleTo(tabs->currentWidget())) l->setCurrentRow(0);
        w.show();
        w.resize(1024, 768);
        QApplication::processEvents();
        w.grab().save(qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/dbutil-store-1024x768.png"));
    }
}

// The printed field list gives each type the size the old engine printed;
// "Структура+Индексы" over a run of tables prints each one's fields, then
// its indexes.
TEST(DbUtilWindow, StructurePrintsListFieldsWithTheOldSizesAndThenTheIndexes)
{
    // Rows of type, stored size and expected printed text. String prints its size, or nothing for
    // 0; Integer prints 8 and AutoInc 4 whatever is stored; Memo 1 prints 11; Blob and Cursor
    // print their names; an unknown type prints nothing.
    const struct {
        const char* type;
        int size;
        const char* printed;
    } sizes[] = {{"ftString", 30, "30"}, {"ftString", 0, ""},  {"ftInteger", 0, "8"},      {"ftMemo", 1, "11"},
                 {"ftBlob", 0, "Blob"},  {"ftCursor", 0, "Cursor"}, {"ftUnknown", 0, ""}, {"ftAutoInc", 0, "4"}};
    // The type goes into the failure message, so a failing row names itself.
    for (const auto& c : sizes) EXPECT_EQ(printedSize(QString::fromUtf8(c.type), c.size), QString::fromUtf8(c.printed)) << c.type;

    TableDescription goods{.name = "GOODS.DB", .tableType = {},
                           .fields = {{"Kod", "ftAutoInc", 0}, {"Name", "ftString", 30}, {"Note", "ftMemo", 1}},
                           .indexes = {{"", "Kod", "ixPrimary, ixUnique"}, {"Name_", "Name", "ixCaseInsensitive"}}};
    TableDescription rest{.name = "REST.DB", .tableType = {}, .fields = {{"Qty", "ftInteger", 0}}, .indexes = {}};
    lv::print::PreparedForm form = structureAndIndexes({goods, rest});
    // Two tables give four reports.
    ASSERT_EQ(form.reports.size(), 4u);
    QTemporaryDir dir;
    const QString file = dir.filePath("structure.pdf");
    lv::report::renderToPdf(form.reports, file);
    if (const QString shots = qEnvironmentVariable("LAVENTA_SHOTS"); !shots.isEmpty())
        QFile::copy(file, QDir(shots).filePath("structure-and-indexes.pdf"));
    // simplified() collapses whitespace runs to single spaces, so each row is matched as
    // space-separated cells.
    const QString text = lv::test::pdfPages(file).join(QLatin1Char('\n')).simplified();
    // The offsets prove the order: GOODS fields, then GOODS indexes, then REST fields.
    const qsizetype goodsFields = text.indexOf("Структура таблицы GOODS.DB");
    const qsizetype goodsIndexes = text.indexOf("Индексы таблицы GOODS.DB");
    const qsizetype restFields = text.indexOf("Структура таблицы REST.DB");
    ASSERT_GE(goodsFields, 0);
    EXPECT_GT(goodsIndexes, goodsFields);
    EXPECT_GT(restFields, goodsIndexes);
    // A row reads number, name, type without the ft prefix, and printed size.
    EXPECT_TRUE(text.contains("2 Name String 30")) << text.toStdString();
    EXPECT_TRUE(text.contains("3 Note Memo 11"));
    EXPECT_TRUE(text.contains("Name_ Name ixCaseInsensitive"));
    // The primary index has an empty name, so its row starts with the field.
    EXPECT_TRUE(text.contains("Kod ixPrimary, ixUnique"));
    EXPECT_TRUE(text.contains("1 Qty Integer 8"));
}

} // namespace
