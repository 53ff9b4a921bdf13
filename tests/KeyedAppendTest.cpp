// A record stored with the code it had elsewhere: the counter moves past
// it, a gap below the counter is filled without moving it back, and a code
// the table holds is refused with nothing written.

#include "TestSupport.h"
#include "TestEngines.h"

#include "store/StoreError.h"
#include "store/View.h"

#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;

namespace {

class KeyedAppendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        goods.open();
        for (const char* name : {"alpha", "beta", "gamma"}) ASSERT_GT(add(goods, name), 0);
    }

    // Appends a record, with a drawn code or the given one; its code.
    static qint64 add(View& v, const char* name, qint64 key = 0)
    {
        if (key) v.appendWithKey(key);
        else v.append();
        v.setValue("Name", QString::fromLatin1(name));
        v.post();
        return v.asInt("Kod");
    }

    // Every record as "code name", in code order, read by a view of its own.
    QStringList stored(Store& store)
    {
        View v(store, Db::Basa, "GOODS");
        v.open();
        QStringList out;
        for (v.first(); !v.eof(); v.next()) out << QStringLiteral("%1 %2").arg(v.asInt("Kod")).arg(v.asString("Name"));
        return out;
    }

    TempStore ts;
    View goods{*ts.store, Db::Basa, "GOODS"};
};

TEST_F(KeyedAppendTest, GivenCodeIsKeptAndLaterCodesComeAfterItOnlyWhenItIsAboveTheCounter)
{
    EXPECT_EQ(add(goods, "imported", 1000), 1000);
    EXPECT_EQ(goods.recordId(), 1000);
    EXPECT_EQ(add(goods, "next"), 1001);

    // Below the counter, into a gap: stored as given, the counter stays.
    EXPECT_EQ(add(goods, "gap", 500), 500);
    EXPECT_EQ(add(goods, "after gap"), 1002);

    // Another program copy draws past it too.
    Store other{lv::test::storeEngine()};
    other.bind(Db::Basa, ts.path("db"));
    View theirs(other, Db::Basa, "GOODS");
    theirs.open();
    EXPECT_EQ(add(theirs, "theirs"), 1003);
    EXPECT_EQ(stored(other), (QStringList{"1 alpha", "2 beta", "3 gamma", "500 gap", "1000 imported", "1001 next",
                                          "1002 after gap", "1003 theirs"}));
}

TEST_F(KeyedAppendTest, CodeTheTableHoldsIsRefusedAndNothingIsWritten)
{
    const QStringList before = stored(*ts.store);
    goods.appendWithKey(2);
    goods.setValue("Name", QStringLiteral("dup"));
    try {
        goods.post();
        ADD_FAILURE() << "a second record with code 2 was posted";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Запись с кодом 2 уже есть в таблице GOODS. Запись не сохранена."));
    }
    EXPECT_EQ(goods.state(), ViewState::Insert);   // the record waits to be corrected or cancelled
    goods.cancel();
    EXPECT_EQ(stored(*ts.store), before);
    EXPECT_EQ(add(goods, "delta"), 4);   // the refused code moved no counter

    // A code that cannot be one is refused before any record is begun.
    EXPECT_THROW(goods.appendWithKey(0), StoreError);
    EXPECT_THROW(goods.appendWithKey(-5), StoreError);
    EXPECT_EQ(goods.state(), ViewState::Browse);
}

} // namespace
