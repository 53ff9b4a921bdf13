/*
 * Checks packing a table and rebuilding its indexes on a temporary store. These operations succeed
 * while only this store's own views have the table open. They are refused with an error naming the
 * table while a Peer, holding a second Store bound to the same directory, keeps a view open.
 * Packing works again once that peer returns, and an unknown table throws StoreError. A second
 * test checks that records read by id through StoredRow after a pack agree with what a fresh view
 * walk shows.
 */
#include "TestSupport.h"
#include "TestEngines.h"

#include "store/Maintenance.h"
#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/View.h"

#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::Peer;
using lv::test::TempStore;

TEST(Maintenance, RebuildAndPackNeedExclusiveAccess)
{
    TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    const QString dir = ts.path("db");
    {
        View g(*ts.store, Db::Basa, "GOODS");
        g.open();
        for (int i = 0; i < 50; ++i) {
            g.append();
            g.setValue("Name", QStringLiteral("n%1").arg(i));
            g.post();
        }
        g.first();
        g.remove();
        // Our own open views do not stand in the way.
        maintenance::rebuildIndexes(*ts.store, dir, "goods.db");
        maintenance::pack(*ts.store, dir, "GOODS");
        g.refresh();
        // Fifty rows were appended and the first removed, so the pack should leave 49 once the
        // view rereads the table.
        EXPECT_EQ(g.recordCount(), 49);
    }

    // The peer opens the table through its own Store. It sends 'O' once the view is open, then
    // blocks in receive until released, so the table stays open for the whole refusal loop.
    Peer other([dir](Peer& self) {
        Store s{lv::test::storeEngine()};
        s.bind(Db::Basa, dir);
        View g(s, Db::Basa, "GOODS");
        g.open();
        self.send('O');
        self.receive();
        return 0;
    });
    // Waiting for 'O' ensures the peer's view is open before any maintenance runs; without it the
    // calls could race ahead and succeed.
    ASSERT_EQ(other.receive(), 'O');
    // Both operations take the same arguments, and each must throw an lv::platform::Error whose
    // message contains the table name.
    for (auto op : {&maintenance::rebuildIndexes, &maintenance::pack}) {
        try {
            op(*ts.store, dir, "GOODS");
            ADD_FAILURE() << "maintenance ran while another copy had the table open";
        } catch (const lv::platform::Error& e) {
            EXPECT_TRUE(e.message().contains("GOODS")) << e.what();
        }
    }
    // 'X' ends the peer, which returns 0 and closes its view, so this pack is expected to succeed.
    other.send('X');
    EXPECT_EQ(other.wait(), 0);
    maintenance::pack(*ts.store, dir, "GOODS");
    EXPECT_THROW(maintenance::pack(*ts.store, dir, "NOSUCH"), StoreError);
}

// Packing may number the records of a table without a counter key afresh,
// and the engine reports none of it: no record read before is served after.
TEST(Maintenance, AfterPackingARecordIsReadFromTheFile)
{
    TempStore ts;
    ts.bindAll();
    static const TableDef notes{"NOTES", Db::Basa, "", {{"Text", F::Alpha, 20}}, {}};
    ts.store->createTable(Db::Basa, notes);
    const TableInfo& table = ts.store->table(Db::Basa, "NOTES");
    std::vector<qint64> ids;
    {
        View v(*ts.store, Db::Basa, "NOTES");
        v.open();
        for (const char* text : {"first", "second", "third"}) {
            v.append();
            v.setValue("Text", QString::fromLatin1(text));
            v.post();
            // The id each post received is kept, so ids[2] is the record holding "third".
            ids.push_back(v.postedId());
        }
        v.first();
        v.remove();   // "first" goes: packing may move the others down
    }
    // Reading "third" by id before the pack lets a stale copy exist, which the walk below must not
    // be served.
    ASSERT_EQ(StoredRow(*ts.store, table, ids[2]).asString("Text"), "third");   // read, and kept
    maintenance::pack(*ts.store, ts.path("db"), "NOTES");

    View walk(*ts.store, Db::Basa, "NOTES");
    walk.open();
    // Each record the walk visits is looked up by its current recordId, which must be found and
    // carry the same text the view shows.
    for (walk.first(); !walk.eof(); walk.next()) {
        const StoredRow row(*ts.store, table, walk.recordId());
        ASSERT_TRUE(row.found());
        EXPECT_EQ(row.asString("Text"), walk.asString("Text"));
    }
}
