// A record read by its code: the reader stands on that record alone, says
// when there is none, writes through to that record only, and moves no
// other view of the table.

#include "TestSupport.h"

#include "store/RecordByCode.h"
#include "store/View.h"

#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;

namespace {

constexpr TableKey kGoods{Db::Basa, u"GOODS"};

class RecordByCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        goods.open();
        for (const char* name : {"alpha", "beta", "gamma"}) {
            goods.append();
            goods.setValue("Name", QString::fromLatin1(name));
            goods.post();
            codes << goods.asInt("Kod");
        }
    }

    QStringList names()
    {
        View v(*ts.store, Db::Basa, "GOODS");
        v.open();
        QStringList out;
        for (v.first(); !v.eof(); v.next()) out << v.asString("Name");
        return out;
    }

    TempStore ts;
    View goods{*ts.store, Db::Basa, "GOODS"};
    QList<qint64> codes;
};

TEST_F(RecordByCodeTest, StandsOnThatRecordAloneOrSaysThereIsNone)
{
    for (int i = 0; i < codes.size(); ++i) {
        RecordByCode r(*ts.store, kGoods, codes[i]);
        ASSERT_TRUE(r.found());
        EXPECT_EQ(r.view.recordCount(), 1);
        EXPECT_EQ(r.view.asInt("Kod"), codes[i]);
        const std::unique_ptr<View> handed = recordByCode(*ts.store, kGoods, codes[i]);
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handed->asString("Name"), names()[i]);
    }
    const qint64 missing = codes.last() + 1;
    EXPECT_FALSE(RecordByCode(*ts.store, kGoods, missing).found());
    EXPECT_EQ(recordByCode(*ts.store, kGoods, missing), nullptr);
    EXPECT_EQ(recordByCode(*ts.store, QString(), kGoods, missing), nullptr);   // no schema: the table's own database
    EXPECT_NE(recordByCode(*ts.store, QString(), kGoods, codes[0]), nullptr);
}

TEST_F(RecordByCodeTest, AnEditWritesThatRecordOnlyAndMovesNoOtherView)
{
    goods.first();
    ASSERT_EQ(goods.asInt("Kod"), codes[0]);
    RecordByCode r(*ts.store, kGoods, codes[1]);
    ASSERT_TRUE(r.found());
    r.view.edit();
    r.view.setValue("Name", QStringLiteral("BETA"));
    r.view.post();
    EXPECT_EQ(names(), (QStringList{"alpha", "BETA", "gamma"}));
    EXPECT_EQ(goods.asInt("Kod"), codes[0]);   // the other view stays where it stood
}

} // namespace
