#include "TestSupport.h"

#include "store/Maintenance.h"
#include "store/StoreError.h"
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
        EXPECT_EQ(g.recordCount(), 49);
    }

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
    for (auto op : {&maintenance::rebuildIndexes, &maintenance::pack}) {
        try {
            op(*ts.store, dir, "GOODS");
            ADD_FAILURE() << "maintenance ran while another copy had the table open";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains("GOODS")) << e.what();
        }
    }
    other.send('X');
    EXPECT_EQ(other.wait(), 0);
    maintenance::pack(*ts.store, dir, "GOODS");
    EXPECT_THROW(maintenance::pack(*ts.store, dir, "NOSUCH"), StoreError);
}
