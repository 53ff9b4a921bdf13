// The table utility's work: structure listings of the installation's tables
// and of old files, "ВСЕ" without BOX, a damaged file among good ones, a
// table another copy holds, and the structure store with scratch tables.

#include "LegacyFixtures.h"
#include "TestSupport.h"

#include "maintenance/DbUtil.h"
#include "maintenance/StructureStore.h"
#include "platform/PathMapper.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/legacy/Pxlib.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace lv::maintenance;
using namespace lv::store;
using lv::test::Peer;
using lv::test::TempStore;

namespace {

TEST(DbUtil, AllSkipsBoxInAnyLetterCase)
{
    // "BOX" is dropped with or without ".DB" in any letter case, while "BOXES.DB" stays and the
    // order is kept.
    EXPECT_EQ(namesForAll({"DOK.DB", "BOX.DB", "box.db", "Box", "bOx.Db", "TOVAR", "BOXES.DB"}),
              (QStringList{"DOK.DB", "TOVAR", "BOXES.DB"}));
}

TEST(DbUtil, StructureOfAnInstallationTableAndOfAnOldFileAreListedAlike)
{
    TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    // The name is given as "goods.db" but is described as "GOODS.DB". Lines read "position, name,
    // type[, size]".
    const TableDescription mine = describeInstallationTable(*ts.store, ts.path("db"), "goods.db");
    EXPECT_EQ(mine.name, "GOODS.DB");
    EXPECT_EQ(structureLines(mine), (QStringList{"1, Kod, AutoInc", "2, Name, String, 10", "3, Kateg, Float", "4, Price, Currency",
                                                 "5, Qty, Smallint", "6, Reg, Date", "7, Active, Boolean", "8, Note, Memo, 1"}));
    ASSERT_GE(mine.indexes.size(), 2u);
    EXPECT_EQ(mine.indexes[0].fields, "Kod");
    EXPECT_EQ(mine.indexes[0].options, "ixPrimary, ixUnique");
    EXPECT_EQ(mine.indexes[1].name, "Name_");
    EXPECT_EQ(mine.indexes[1].options, "ixCaseInsensitive");

    // The old file is written with a memo field of width 11, yet it lists as "Memo, 1" just like
    // the installation table's memo.
    lv::test::writeParadox(ts.path("GOODS.DB"), {{"Kod", pxfAutoInc, 4}, {"Name", pxfAlpha, 10}, {"Note", pxfMemoBLOb, 11}}, 1, {});
    const TableDescription old = describeFile(ts.path("GOODS.DB"));
    EXPECT_EQ(structureLines(old), (QStringList{"1, Kod, AutoInc", "2, Name, String, 10", "3, Note, Memo, 1"}));
    EXPECT_EQ(old.tableType, "ttParadox");
}

TEST(DbUtil, DamagedFileIsReportedAndTheRestOfTheFolderIsStillListed)
{
    QTemporaryDir dir;
    lv::test::writeParadox(dir.filePath("A.DB"), {{"Kod", pxfAutoInc, 4}}, 1, {{1}});
    QFile junk(dir.filePath("b.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, '\x7f'));
    junk.close();
    lv::test::writeParadox(dir.filePath("C.DB"), {{"Name", pxfAlpha, 5}}, 0, {});
    lv::test::writeDbase(dir.filePath("D.DBF"), {{"NAME", 'C', 5}}, {});

    // The mask "*.DB" takes the lower-case b.db but not D.DBF. The damaged file is kept in the
    // list with no table and an error naming it, and listing goes on past it.
    const std::vector<ListedFile> listed = listFolder(dir.path(), "*.DB");
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "A.DB");
    ASSERT_TRUE(listed[0].table);
    EXPECT_EQ(listed[1].name, "b.db");
    EXPECT_FALSE(listed[1].table);
    EXPECT_TRUE(listed[1].error.contains("b.db")) << listed[1].error.toStdString();
    EXPECT_EQ(listed[2].name, "C.DB");
    ASSERT_TRUE(listed[2].table);
    EXPECT_EQ(structureLines(*listed[2].table), QStringList{"1, Name, String, 5"});
    EXPECT_EQ(listFolder(dir.path(), "*.DBF").size(), 1u);
}

TEST(DbUtil, AllRefusesOnlyTheTableAnotherCopyHoldsAndNamesIt)
{
    TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    ts.store->createTable(Db::RedoRazuSpider, lv::test::headerTable());
    const QString dir = ts.path("db");
    // The other process opens GOODS, sends 'O' and then waits for a reply. GOODS therefore stays
    // held until the test sends 'X'.
    Peer other([dir](Peer& self) {
        Store s;
        s.bind(Db::Basa, dir);
        View g(s, Db::Basa, "GOODS");
        g.open();
        self.send('O');
        self.receive();
        return 0;
    });
    ASSERT_EQ(other.receive(), 'O');
    const QStringList all = namesForAll(installationTables(*ts.store, dir));
    ASSERT_TRUE(all.contains("GOODS") && all.contains("HEAD"));
    // Both operations refuse only GOODS and still complete HEAD.
    for (auto op : {&regenerateIndexes, &pack}) {
        const Outcome out = op(*ts.store, dir, all);
        ASSERT_EQ(out.refused.size(), 1);
        EXPECT_TRUE(out.refused[0].contains("GOODS")) << out.refused[0].toStdString();
        EXPECT_TRUE(out.done.contains("HEAD"));
        EXPECT_FALSE(out.done.contains("GOODS"));
    }
    other.send('X');
    EXPECT_EQ(other.wait(), 0);
}

TEST(StructureStore, RecordedTableIsCreatedAgainWithItsKeyAndIndexes)
{
    TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    StructureStore structures(*ts.store);
    // Connecting before the store is created throws; create must come first.
    EXPECT_THROW(structures.connect(ts.path("stru")), StoreError);
    structures.create(ts.path("stru"));
    const qint64 db = structures.addDatabase("db");
    const TableDescription original = describeInstallationTable(*ts.store, ts.path("db"), "GOODS");
    const qint64 table = structures.record(db, original);

    const TableDescription recorded = structures.table(table);
    EXPECT_EQ(recorded.name, "GOODS.DB");
    EXPECT_EQ(structureLines(recorded), structureLines(original));
    ASSERT_FALSE(recorded.indexes.empty());
    EXPECT_EQ(recorded.indexes[0].options, "ixPrimary, ixUnique");

    structures.createTable(table, ts.path("made"));
    const TableDescription made = describeInstallationTable(*ts.store, ts.path("made"), "GOODS");
    EXPECT_EQ(structureLines(made), structureLines(original));
    ASSERT_EQ(made.indexes.size(), original.indexes.size());
    for (size_t i = 0; i < made.indexes.size(); ++i) {
        EXPECT_EQ(made.indexes[i].fields, original.indexes[i].fields);
        EXPECT_EQ(made.indexes[i].options, original.indexes[i].options);
    }
    // The made table keeps the automatic key as well as the structure lines.
    EXPECT_TRUE(ts.store->tableInSchema(ts.store->schemaForDirectory(ts.path("made")), "GOODS").autoKey);

    structures.removeTable(table);
    EXPECT_TRUE(structures.tables(db).empty());
    EXPECT_FALSE(structures.findTable("GOODS.DB"));
}

TEST(StructureStore, ScratchTableIsMadeOnlyForANameTheStoreHolds)
{
    TempStore ts;
    const lv::platform::PathMapper paths(ts.path("data"));
    const QString point = paths.map("C:\\Ziviz.Db\\Db");
    QDir().mkpath(point);
    ts.store->bind(Db::Basa, point, Store::IfMissing::Create);
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    int asked = 0;
    auto yes = [&asked](const QString&) { return ++asked, true; };

    // A name the store does not hold still asks once, but it makes nothing in the scratch
    // directory.
    EXPECT_FALSE(createScratchTable(*ts.store, paths, point, "NOSUCH.DB", yes));
    EXPECT_EQ(asked, 1);
    const QString temp = scratchDirectory(paths);
    EXPECT_FALSE(ts.store->engine().tableExists(ts.store->schemaForDirectory(temp, Store::IfMissing::Create), "NOSUCH"));
    EXPECT_TRUE(ts.store->engine().tables(ts.store->schemaForDirectory(temp)).isEmpty());

    EXPECT_TRUE(createScratchTable(*ts.store, paths, point, "GOODS.DB", yes));
    EXPECT_EQ(asked, 1);   // the store is filled once
    // The scratch directory lies under the data folder given to the mapper.
    EXPECT_TRUE(temp.startsWith(ts.path("data")));
    EXPECT_EQ(structureLines(describeInstallationTable(*ts.store, temp, "GOODS")),
              structureLines(describeInstallationTable(*ts.store, point, "GOODS")));
}

} // namespace
