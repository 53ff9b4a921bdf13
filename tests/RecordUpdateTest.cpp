// Rewriting and adding records without a view: the same refusals and
// conversions as a view's post, and the views of the table hear of the writes.

#include "TestSupport.h"
#include "TestEngines.h"

#include "store/RecordInsert.h"
#include "store/RecordUpdate.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"

#include <gtest/gtest.h>
#include <optional>

using namespace lv::store;
using lv::test::Peer;
using lv::test::TempStore;

namespace {

class RecordUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        View g(*ts.store, Db::Basa, "GOODS");
        g.open();
        for (const char* name : {"first", "second"}) {
            g.append();
            g.setValue("Name", name);
            g.setValue("Price", 10);
            g.post();
            ids << g.recordId();
        }
    }

    RecordUpdate prices() { return RecordUpdate(*ts.store, ts.store->table(Db::Basa, "GOODS"), {"Name", "Price"}, {"Price"}); }

    // A second copy of the program on the same directory.
    Peer peer(const std::function<int(Store&, Peer&)>& script)
    {
        const QString dir = ts.path("db");
        return Peer([dir, script](Peer& self) {
            Store other{lv::test::storeEngine()};
            other.bind(Db::Basa, dir);
            return script(other, self);
        });
    }

    double price(qint64 id)
    {
        View v(*ts.store, Db::Basa, "GOODS");
        v.setIndexFieldNames("Kod");
        v.setRange({id}, {id});
        v.open();
        return v.asDouble("Price");
    }

    TempStore ts;
    QList<qint64> ids;
};

} // namespace

TEST_F(RecordUpdateTest, WritesReadRecordsAndTheViewsOfTheTableSeeItThenEditOnTopOfIt)
{
    View shown(*ts.store, Db::Basa, "GOODS");
    shown.open();
    ASSERT_EQ(shown.asString("Name"), "first");
    View watching(*ts.store, Db::Basa, "GOODS");   // hears of the writes only after the commit
    watching.open();
    ASSERT_DOUBLE_EQ(watching.asDouble("Price"), 10);
    RecordUpdate update = prices();
    Transaction tx(*ts.store);
    ASSERT_TRUE(update.read(ids[0]));
    EXPECT_EQ(update.value(0).toString(), "first");
    EXPECT_DOUBLE_EQ(update.asDouble(1), 10);
    update.write({25.5});
    EXPECT_FALSE(update.read(ids[1] + 100));
    // A view that read the record before may still edit it in the same
    // transaction: the newer version is this program's own.
    shown.edit();
    shown.setValue("Name", "renamed");
    shown.post();
    EXPECT_DOUBLE_EQ(watching.asDouble("Price"), 10);
    tx.commit();
    EXPECT_DOUBLE_EQ(watching.asDouble("Price"), 25.5);
    EXPECT_EQ(shown.asString("Name"), "renamed");
    EXPECT_DOUBLE_EQ(shown.asDouble("Price"), 25.5);
    EXPECT_DOUBLE_EQ(price(ids[0]), 25.5);
    EXPECT_DOUBLE_EQ(price(ids[1]), 10);
}

TEST_F(RecordUpdateTest, ARecordAnotherCopyEditsOrChangedSinceItWasReadIsNeverWritten)
{
    Peer other = peer([](Store& s, Peer& self) {
        View g(s, Db::Basa, "GOODS");
        g.open();
        g.edit();   // the first record
        g.setValue("Price", 99);
        self.send('E');
        if (self.receive() != 'P') return 1;
        g.post();
        self.send('D');
        return self.receive() == 'Q' ? 0 : 2;
    });
    ASSERT_EQ(other.receive(), 'E');

    RecordUpdate update = prices();
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction);
        std::optional<Transaction> tx;
        if (inTransaction) tx.emplace(*ts.store);
        ASSERT_TRUE(update.read(ids[0]));
        try {
            update.write({1.0});
            FAIL() << "wrote a record the other copy edits";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("редактируется другим пользователем"))) << e.what();
        }
    }
    other.send('P');
    ASSERT_EQ(other.receive(), 'D');
    // Read before the other copy stored its change: refused, theirs stays.
    EXPECT_THROW(update.write({2.0}), StoreError);
    EXPECT_DOUBLE_EQ(price(ids[0]), 99);
    // Read again, it is written.
    ASSERT_TRUE(update.read(ids[0]));
    update.write({3.0});
    EXPECT_DOUBLE_EQ(price(ids[0]), 3);
    other.send('Q');
    EXPECT_EQ(other.wait(), 0);
}

TEST_F(RecordUpdateTest, RecordsAddedWithoutAViewAreNumberedConvertedAndSeenByTheViewsAfterTheCommit)
{
    View watching(*ts.store, Db::Basa, "GOODS");
    watching.open();
    ASSERT_EQ(watching.recordCount(), 2);
    RecordInsert add(*ts.store, ts.store->table(Db::Basa, "GOODS"));
    EXPECT_THROW(add.set("Kod", 5), StoreError);   // the store numbers the records
    EXPECT_THROW(add.set("Nothing", 1), StoreError);
    EXPECT_THROW(add.set("Price", "много"), StoreError);
    {
        Transaction tx(*ts.store);
        add.set("Name", "a name longer than ten");   // cut to the field's width, as a view does
        add.set("Price", "12,5");
        add.set("Qty", 3);
        const qint64 id = add.insert();
        EXPECT_GT(id, ids[1]);
        EXPECT_EQ(add.value("Name"), QVariant());   // the next record starts empty
        watching.last();
        EXPECT_EQ(watching.asString("Name"), "second");   // told after the commit
        tx.commit();
        EXPECT_EQ(watching.recordCount(), 3);
        ASSERT_TRUE(watching.locate("Kod", id));
        EXPECT_EQ(watching.asString("Name"), "a name lon");
        EXPECT_DOUBLE_EQ(watching.asDouble("Price"), 12.5);
        EXPECT_TRUE(watching.isNull("Reg"));   // nothing set, nothing written
    }
    // Added in a transaction rolled back: nothing stays, and a view that
    // reads the code after finds nothing.
    qint64 gone = 0;
    {
        Transaction tx(*ts.store);
        add.set("Name", "gone");
        gone = add.insert();
        tx.rollback();
    }
    EXPECT_FALSE(watching.locate("Kod", gone));
    EXPECT_EQ(watching.recordCount(), 3);
}
