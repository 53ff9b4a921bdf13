#include "TestSupport.h"
#include "TestEngines.h"

#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/ReadGroupAtFirstRead.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;

namespace {

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        ts.store->createTable(Db::RedoRazuSpider, lv::test::headerTable());
        ts.store->createTable(Db::RedoRazuSpider, lv::test::lineTable());
    }

    void addGoods(View& v, const QString& name, double kateg, double price = 0)
    {
        v.append();
        v.setValue("Name", name);
        v.setValue("Kateg", kateg);
        v.setValue("Price", price);
        v.post();
    }

    // Opens `writer` and adds the record "alpha" (category 1, price 10); its code.
    qint64 openWithAlpha(View& writer)
    {
        writer.open();
        addGoods(writer, "alpha", 1, 10);
        return writer.asInt("Kod");
    }

    QStringList walk(View& v, const char* field = "Name")
    {
        QStringList out;
        for (v.first(); !v.eof(); v.next()) out << v.asString(field);
        return out;
    }

    TempStore ts;
};

// A read may take in a waiting change of the table or compute calculated
// fields, running the view's rules on it: not offered on a const view.
// What only describes the view stays const.
template <typename V> concept ReadsValue = requires(V& v) { v.value(0); };
template <typename V> concept ReadsEnd = requires(V& v) { v.eof(); };
template <typename V> concept ReadsRecordId = requires(V& v) { v.recordId(); };
template <typename V> concept Describes = requires(V& v) { v.state(); v.fieldName(0); v.fieldIndex(QString()); };
static_assert(ReadsValue<View> && !ReadsValue<const View>);
static_assert(ReadsEnd<View> && !ReadsEnd<const View>);
static_assert(ReadsRecordId<View> && !ReadsRecordId<const View>);
static_assert(Describes<const View>);

} // namespace

TEST_F(ViewTest, EmptyFieldsReadAsZeroAndEmptyLookupIsEmpty)
{
    View g(*ts.store, Db::Basa, "goods");
    g.addLookupField("HeadTotal", "Kateg", Db::RedoRazuSpider, "HEAD", "Kod", "Total");
    g.open();
    g.append();
    g.post();
    EXPECT_EQ(g.asInt("Kateg"), 0);
    EXPECT_EQ(g.asDouble("Price"), 0.0);
    EXPECT_EQ(g.asString("Name"), QString());
    EXPECT_EQ(g.asDate("Reg"), QDate(1899, 12, 30));
    EXPECT_FALSE(g.asBool("Active"));
    EXPECT_TRUE(g.isNull("Kateg"));
    EXPECT_TRUE(g.isNull("HeadTotal"));
}

TEST_F(ViewTest, TextIsCutToWidthAndAutoIncCodesAreNeverReused)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    addGoods(g, QStringLiteral("Очень длинное наименование"), 1);
    EXPECT_EQ(g.asString("Name"), QStringLiteral("Очень длин"));
    addGoods(g, "b", 1);
    const qint64 last = g.asInt("Kod");
    g.remove();
    addGoods(g, "c", 1);
    EXPECT_GT(g.asInt("Kod"), last);
    EXPECT_THROW(g.setValue("Kod", 5), StoreError);   // not in edit mode
    g.edit();
    EXPECT_THROW(g.setValue("Kod", 5), StoreError);   // assigned by the store only
    g.cancel();
}

TEST_F(ViewTest, OrdersByKeyNamedIndexAndFieldList)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    addGoods(g, QStringLiteral("яблоко"), 2);
    addGoods(g, QStringLiteral("Груша"), 1);
    addGoods(g, QStringLiteral("арбуз"), 2);
    addGoods(g, QString(), 1);
    EXPECT_EQ(walk(g), (QStringList{QStringLiteral("яблоко"), QStringLiteral("Груша"), QStringLiteral("арбуз"), QString()}));
    g.setIndexName("Name_");   // case-insensitive, empty first
    EXPECT_EQ(walk(g), (QStringList{QString(), QStringLiteral("арбуз"), QStringLiteral("Груша"), QStringLiteral("яблоко")}));
    g.setIndexFieldNames("Kateg;Name");
    EXPECT_EQ(walk(g), (QStringList{QString(), QStringLiteral("Груша"), QStringLiteral("арбуз"), QStringLiteral("яблоко")}));
    ASSERT_TRUE(g.locate("Name", QStringLiteral("арбуз")));
    g.setIndexName("Name_");   // a new order keeps the current record
    EXPECT_EQ(g.asString("Name"), QStringLiteral("арбуз"));
    g.next();
    EXPECT_EQ(g.asString("Name"), QStringLiteral("Груша"));
    EXPECT_THROW(g.setIndexName("nosuch"), StoreError);
}

TEST_F(ViewTest, PagesForwardAndBackOverManyRecordsKeepingOrder)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    {
        Transaction tx(*ts.store);
        for (int i = 0; i < 300; ++i) addGoods(g, QStringLiteral("n%1").arg(i % 7), i % 5);
        tx.commit();
    }
    g.setIndexFieldNames("Kateg;Name");
    QList<qint64> forward;
    for (g.first(); !g.eof(); g.next()) forward << g.asInt("Kod");
    QList<qint64> backward;
    for (g.last(); !g.bof(); g.prior()) backward.prepend(g.asInt("Kod"));
    ASSERT_EQ(forward.size(), 300);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(g.recordCount(), 300);
    // the order really is (Kateg, Name, Kod)
    g.first();
    double k = -1;
    QString n;
    qint64 id = 0;
    for (; !g.eof(); g.next()) {
        const auto key = std::make_tuple(g.asDouble("Kateg"), g.asString("Name"), g.asInt("Kod"));
        EXPECT_LT(std::make_tuple(k, n, id), key);
        std::tie(k, n, id) = key;
    }
}

TEST_F(ViewTest, BofEofFollowTheUsualLoopConventions)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    EXPECT_TRUE(g.isEmpty());
    EXPECT_TRUE(g.bof());
    EXPECT_TRUE(g.eof());
    addGoods(g, "a", 1);
    addGoods(g, "b", 1);
    g.first();
    EXPECT_TRUE(g.bof());
    EXPECT_FALSE(g.eof());
    g.next();
    EXPECT_EQ(g.asString("Name"), "b");
    g.next();
    EXPECT_TRUE(g.eof());
    EXPECT_EQ(g.asString("Name"), "b");   // stays on the last record
    g.prior();
    g.prior();
    EXPECT_TRUE(g.bof());
    EXPECT_EQ(g.asString("Name"), "a");
}

TEST_F(ViewTest, RangeAndFindKeyOnTheCurrentIndex)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    for (int i = 0; i < 10; ++i) addGoods(g, QStringLiteral("g%1").arg(i), i % 3);
    g.setIndexName("Kateg");
    g.setRange({1}, {1});
    EXPECT_EQ(g.recordCount(), 3);
    EXPECT_EQ(walk(g), (QStringList{"g1", "g4", "g7"}));
    g.setRange({1}, {2});
    EXPECT_EQ(g.recordCount(), 6);
    g.cancelRange();
    EXPECT_TRUE(g.findKey({2}));
    EXPECT_EQ(g.asString("Name"), "g2");
    EXPECT_FALSE(g.findKey({7}));
    g.setIndexName({});   // the primary order: its key is the record code
    EXPECT_TRUE(g.findKey({5}));
    EXPECT_EQ(g.asString("Name"), "g4");
    EXPECT_FALSE(g.findKey({50}));
    EXPECT_THROW(g.findKey({1, 2}), StoreError);
}

TEST_F(ViewTest, DetailFollowsMasterAndNewDetailRecordsGetLinkValues)
{
    View head(*ts.store, Db::RedoRazuSpider, "HEAD");
    View line(*ts.store, Db::RedoRazuSpider, "LINE");
    head.open();
    line.setIndexName("kod_head");
    line.setMaster(&head, "Kod");
    line.open();
    EXPECT_TRUE(line.isEmpty());   // master is empty

    for (int h = 0; h < 3; ++h) {
        head.append();
        head.setValue("Client", h);
        head.post();
        for (int l = 0; l <= h; ++l) {
            line.append();
            line.setValue("Name", QStringLiteral("h%1l%2").arg(h).arg(l));
            line.post();
        }
    }
    head.first();
    EXPECT_EQ(walk(line), (QStringList{"h0l0"}));
    head.next();
    EXPECT_EQ(walk(line), (QStringList{"h1l0", "h1l1"}));
    EXPECT_EQ(line.asInt("Head"), head.asInt("Kod"));
    head.last();
    EXPECT_EQ(line.recordCount(), 3);
    head.setFilter("Client = 5");
    head.setFiltered(true);
    EXPECT_TRUE(head.isEmpty());
    EXPECT_TRUE(line.isEmpty());
}

TEST_F(ViewTest, LocateIgnoresCaseInCyrillicAndMatchesLeadingPart)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    addGoods(g, QStringLiteral("Молоко"), 1);
    addGoods(g, QStringLiteral("мука"), 2);
    addGoods(g, QStringLiteral("Ёлка"), 3);
    EXPECT_TRUE(g.locate("Name", QStringLiteral("МУ"), {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(g.asString("Name"), QStringLiteral("мука"));
    EXPECT_TRUE(g.locate("Name", QStringLiteral("ёлка"), {.caseInsensitive = true}));
    EXPECT_EQ(g.asInt("Kateg"), 3);
    EXPECT_FALSE(g.locate("Name", QStringLiteral("ёлка")));   // case matters by default
    EXPECT_FALSE(g.locate("Name", QStringLiteral("Мол"), {}));
    EXPECT_TRUE(g.locate("Name", QStringLiteral("Мол"), {.partialKey = true}));
    EXPECT_TRUE(g.locate(QStringList{"Kateg", "Name"}, {2, QStringLiteral("мука")}));
    EXPECT_FALSE(g.locate("Kateg", 9));
    EXPECT_TRUE(g.locate("Kod", 2));
    EXPECT_EQ(g.asString("Name"), QStringLiteral("мука"));
    g.setIndexName("Name_");
    EXPECT_TRUE(g.locate("Name", QString(), {.caseInsensitive = true, .partialKey = true}));   // matches the first
    EXPECT_EQ(g.asString("Name"), QStringLiteral("Ёлка"));
    EXPECT_FALSE(g.locate("Name", QStringLiteral("мукаа"), {.caseInsensitive = true, .partialKey = true}));
}

TEST_F(ViewTest, FilterExpressionAndCallbackBothApplyWhileFiltered)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    for (int i = 0; i < 150; ++i) addGoods(g, QStringLiteral("g%1").arg(i), i % 4, i);
    g.setFilter("Kateg > 1 and Price < 100");
    EXPECT_EQ(g.recordCount(), 150);   // filtering not switched on yet
    g.setFiltered(true);
    EXPECT_EQ(g.recordCount(), 50);
    g.hooks.onFilterRecord = [](View& v) { return v.asInt("Price") % 10 == 3; };
    g.refresh();
    EXPECT_EQ(walk(g), (QStringList{"g3", "g23", "g43", "g63", "g83"}));
    EXPECT_EQ(g.recordCount(), 5);
    EXPECT_TRUE(g.locate("Name", "g43"));
    EXPECT_FALSE(g.locate("Name", "g13"));   // hidden by the callback
    g.setFiltered(false);
    EXPECT_EQ(g.recordCount(), 150);
}

// A filter that lets nothing through: the view read whole and found empty
// is not read again by first() and last(), but a change of what the filter
// lets through (readFromFirst) and a record added after are seen.
TEST_F(ViewTest, AViewFoundEmptyIsNotReadAgainUntilSomethingChanges)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    addGoods(g, "a", 1, 5);
    addGoods(g, "b", 1, 20);
    int tested = 0;
    double above = 100;
    g.hooks.onFilterRecord = [&](View& v) {
        ++tested;
        return v.asDouble("Price") > above;
    };
    g.setFiltered(true);
    EXPECT_TRUE(g.isEmpty());
    tested = 0;
    g.first();
    g.last();
    EXPECT_TRUE(g.eof());
    EXPECT_EQ(tested, 0);

    above = 10;
    g.readFromFirst();
    EXPECT_GT(tested, 0);
    EXPECT_EQ(walk(g), QStringList{"b"});

    above = 100;
    g.readFromFirst();
    EXPECT_TRUE(g.isEmpty());
    View writer(*ts.store, Db::Basa, "GOODS");
    writer.open();
    addGoods(writer, "c", 1, 500);
    EXPECT_EQ(walk(g), QStringList{"c"});
}

TEST_F(ViewTest, CalculatedFieldsAreComputedPerRecordAndNotStored)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.addCalcField("Double", F::Number);
    g.hooks.onCalcFields = [](View& v) { v.setValue("Double", v.asDouble("Price") * 2); };
    g.open();
    addGoods(g, "a", 1, 1.5);
    addGoods(g, "b", 1, 4);
    g.first();
    EXPECT_DOUBLE_EQ(g.asDouble("Double"), 3.0);
    g.next();
    EXPECT_DOUBLE_EQ(g.asDouble("Double"), 8.0);
    EXPECT_THROW(g.setValue("Double", 1), StoreError);
    g.edit();
    g.setValue("Price", 5);
    EXPECT_DOUBLE_EQ(g.asDouble("Double"), 10.0);   // follows the record being edited
    g.cancel();
    EXPECT_DOUBLE_EQ(g.asDouble("Double"), 8.0);
    EXPECT_EQ(ts.store->table(Db::Basa, "GOODS").fieldIndex("Double"), -1);
}

TEST_F(ViewTest, TwoLogicalNamesOnOneDirectoryShareTheFile)
{
    // Basa and RedoRazuSpider are both bound to "db" here.
    View a(*ts.store, Db::Basa, "GOODS");
    View b(*ts.store, Db::RedoRazuSpider, "goods.db");
    a.open();
    b.open();
    addGoods(a, "shared", 1);
    // One file, one table: the commit through one name reaches the view of the other.
    EXPECT_EQ(b.asString("Name"), "shared");
}

TEST_F(ViewTest, OpeningAMissingTableNamesIt)
{
    View v(*ts.store, Db::Basa, "NOSUCH");
    try {
        v.open();
        FAIL() << "opened a missing table";
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().contains("NOSUCH"));
    }
    EXPECT_FALSE(v.isOpen());
}

TEST_F(ViewTest, AfterPostRuleFailureLeavesNothingWritten)
{
    View head(*ts.store, Db::RedoRazuSpider, "HEAD");
    View line(*ts.store, Db::RedoRazuSpider, "LINE");
    head.open();
    line.open();
    line.hooks.afterPost = [&](View& v) {
        head.append();
        head.setValue("Total", v.asDouble("Kol"));
        head.post();
        if (v.asDouble("Kol") < 0) throw StoreError("negative");
    };
    line.append();
    line.setValue("Kol", 2);
    line.post();
    EXPECT_EQ(head.recordCount(), 1);

    line.append();
    line.setValue("Kol", -1);
    EXPECT_THROW(line.post(), StoreError);
    EXPECT_EQ(line.state(), ViewState::Insert);   // the buffer is kept for a retry
    line.cancel();
    EXPECT_EQ(line.recordCount(), 1);
    EXPECT_EQ(head.recordCount(), 1);

    // Inside a larger transaction the failed post takes back its own writes
    // alone; what came before it is committed with the transaction.
    {
        Transaction tx(*ts.store);
        line.append();
        line.setValue("Kol", 3);
        line.post();
        line.append();
        line.setValue("Kol", -2);
        EXPECT_THROW(line.post(), StoreError);
        line.cancel();
        tx.commit();
    }
    EXPECT_EQ(line.recordCount(), 2);
    EXPECT_EQ(head.recordCount(), 2);
}

TEST_F(ViewTest, TransactionCommitsAllOrNothing)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    {
        Transaction tx(*ts.store);
        addGoods(g, "kept1", 1);
        addGoods(g, "kept2", 1);
        tx.commit();
    }
    {
        Transaction tx(*ts.store);
        addGoods(g, "lost", 1);
        g.first();
        g.edit();
        g.setValue("Name", "changed");
        g.post();
        // leaving without commit rolls back
    }
    EXPECT_EQ(walk(g), (QStringList{"kept1", "kept2"}));
}

TEST_F(ViewTest, DeleteMovesToTheNextRecord)
{
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    for (const char* n : {"a", "b", "c"}) addGoods(g, n, 1);
    g.first();
    g.next();
    g.remove();
    EXPECT_EQ(g.asString("Name"), "c");
    g.remove();
    EXPECT_EQ(g.asString("Name"), "a");
    g.remove();
    EXPECT_TRUE(g.isEmpty());
    EXPECT_THROW(g.remove(), StoreError);
}

TEST_F(ViewTest, ASiblingViewOfThisProgramEditsTheFreshRecord)
{
    View a(*ts.store, Db::Basa, "GOODS");
    View b(*ts.store, Db::Basa, "GOODS");
    a.open();
    addGoods(a, "one", 1, 10);
    b.open();
    Transaction tx(*ts.store);
    a.edit();
    a.setValue("Price", 20);
    a.post();
    // Until the commit b holds the record as it was; the change came from this program.
    EXPECT_DOUBLE_EQ(b.asDouble("Price"), 10);
    b.edit();
    EXPECT_DOUBLE_EQ(b.asDouble("Price"), 20);
    b.setValue("Name", "two");
    b.post();
    tx.commit();
    EXPECT_EQ(a.asString("Name"), "two");
    EXPECT_DOUBLE_EQ(a.asDouble("Price"), 20);
}

// Inside a write transaction a record read and not written since is edited
// without reading it again; anything written to it since, or undone by a
// rollback, is never posted over.
TEST_F(ViewTest, InsideATransactionOnlyARecordUntouchedSinceItWasReadIsEditedAsRead)
{
    View seed(*ts.store, Db::Basa, "GOODS");
    seed.open();
    addGoods(seed, "one", 1, 10);
    const qint64 id = seed.asInt("Kod");
    const QString table = ts.store->table(Db::Basa, "GOODS").qualified();
    auto storedPrice = [&] {
        View v(*ts.store, Db::Basa, "GOODS");
        v.open();
        EXPECT_TRUE(v.locate("Kod", id));
        return v.asDouble("Price");
    };

    {   // written by plain SQL after the read: the edit sees it
        Transaction tx(*ts.store);
        View a(*ts.store, Db::Basa, "GOODS");
        a.setRange({id}, {id});
        a.setIndexFieldNames("Kod");
        a.open();
        Statement& st = ts.store->engine().cached(QStringLiteral("UPDATE %1 SET \"Price\" = 30, \"_ver\" = \"_ver\" + 1 WHERE \"Kod\" = ?").arg(table));
        st.bind(1, id);
        st.step();
        st.reset();
        EXPECT_THROW(a.edit(), StoreError);
        EXPECT_DOUBLE_EQ(a.asDouble("Price"), 30);
        a.edit();
        a.setValue("Name", "two");
        a.post();
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(storedPrice(), 30);

    {   // changed in a savepoint that was rolled back after the read
        Transaction tx(*ts.store);
        View a(*ts.store, Db::Basa, "GOODS");
        a.setRange({id}, {id});
        a.setIndexFieldNames("Kod");
        {
            Transaction inner(*ts.store);
            View b(*ts.store, Db::Basa, "GOODS");
            b.open();
            ASSERT_TRUE(b.locate("Kod", id));
            b.edit();
            b.setValue("Price", 99);
            b.post();
            a.open();
            EXPECT_DOUBLE_EQ(a.asDouble("Price"), 99);
            inner.rollback();
        }
        a.edit();
        a.setValue("Name", "three");
        a.post();
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(storedPrice(), 30);

    {   // untouched: edited twice in a row, each post building on the last
        Transaction tx(*ts.store);
        View a(*ts.store, Db::Basa, "GOODS");
        a.setRange({id}, {id});
        a.setIndexFieldNames("Kod");
        a.open();
        for (int i = 0; i < 2; ++i) {
            a.edit();
            a.setValue("Price", a.asDouble("Price") + 1);
            a.post();
        }
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(storedPrice(), 32);
}

// After a record changes, each open view of its table shows it as stored
// now: taken in place, dropped when it left the view's range, shown when it
// moved in, and left out of views it has nothing to do with.
TEST_F(ViewTest, ViewsOfAChangedRecordShowItAsStoredNow)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    const qint64 id = openWithAlpha(writer);
    addGoods(writer, "beta", 2, 20);

    View all(*ts.store, Db::Basa, "GOODS");
    View first(*ts.store, Db::Basa, "GOODS");
    first.setIndexName("Kateg");
    first.setRange({1}, {1});
    View second(*ts.store, Db::Basa, "GOODS");
    second.setIndexName("Kateg");
    second.setRange({2}, {2});
    View byName(*ts.store, Db::Basa, "GOODS");
    byName.setIndexName("Name_");
    View dear(*ts.store, Db::Basa, "GOODS");   // filtered by a rule, not an expression
    dear.hooks.onFilterRecord = [](View& v) { return v.asDouble("Price") > 12; };
    dear.setFiltered(true);
    for (View* v : {&all, &first, &second, &byName, &dear}) v->open();
    EXPECT_EQ(walk(dear), (QStringList{"beta"}));

    ASSERT_TRUE(writer.locate("Kod", id));
    writer.edit();
    writer.setValue("Price", 15);
    writer.setValue("Kateg", 2);
    writer.setValue("Name", "gamma");
    writer.post();
    const QString schema = ts.store->schema(Db::Basa);
    ts.store->refreshViewsFor(schema, "GOODS", id);

    EXPECT_EQ(walk(all), (QStringList{"gamma", "beta"}));
    ASSERT_TRUE(all.locate("Kod", id));
    EXPECT_DOUBLE_EQ(all.asDouble("Price"), 15);
    EXPECT_TRUE(walk(first).isEmpty());
    EXPECT_EQ(walk(second), (QStringList{"gamma", "beta"}));   // same category: by code
    EXPECT_EQ(walk(byName), (QStringList{"beta", "gamma"}));
    EXPECT_EQ(walk(dear), (QStringList{"gamma", "beta"}));

    // A change that keeps every place: the views take the new price.
    writer.edit();
    writer.setValue("Price", 16);
    writer.post();
    ts.store->refreshViewsFor(schema, "GOODS", id);
    for (View* v : {&all, &second, &byName, &dear}) {
        ASSERT_TRUE(v->locate("Kod", id));
        EXPECT_DOUBLE_EQ(v->asDouble("Price"), 16);
        v->edit();   // holds the version stored now: no "changed by another user"
        v->cancel();
    }

    // The rule no longer takes it: the filtered view lets it go.
    writer.edit();
    writer.setValue("Price", 5);
    writer.post();
    ts.store->refreshViewsFor(schema, "GOODS", id);
    EXPECT_EQ(walk(dear), (QStringList{"beta"}));
    EXPECT_EQ(walk(second), (QStringList{"gamma", "beta"}));
}

// A view something follows (a change rule, a detail view) takes a change at
// once; any other takes it when next used, however many changes piled up.
TEST_F(ViewTest, AChangeReachesAFollowedViewAtOnceAndAnyOtherWhenNextUsed)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    const qint64 id = openWithAlpha(writer);
    View followed(*ts.store, Db::Basa, "GOODS");
    followed.hooks.onDataChange = [](View&, int) {};
    View quiet(*ts.store, Db::Basa, "GOODS");
    quiet.setIndexName("Name_");
    for (View* v : {&followed, &quiet}) v->open();
    const QString schema = ts.store->schema(Db::Basa);
    const TableInfo& goods = ts.store->table(Db::Basa, "GOODS");

    writer.edit();
    writer.setValue("Price", 15);
    writer.post();
    ts.store->refreshViewsFor(schema, "GOODS", id);
    // Then written again without telling the views: the followed view took
    // the change when told, the other one reads the file when used.
    ts.store->engine().exec("UPDATE " + goods.qualified() + " SET \"Price\" = 99 WHERE \"Kod\" = " + QString::number(id));
    EXPECT_DOUBLE_EQ(followed.asDouble("Price"), 15);
    EXPECT_DOUBLE_EQ(quiet.asDouble("Price"), 99);

    // More changes than are kept one by one: the page is read again.
    QStringList names{"alpha"};
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0'));
        addGoods(writer, name, 1, i);
        names << name;
        ts.store->refreshViewsFor(schema, "GOODS", writer.asInt("Kod"));
    }
    EXPECT_EQ(walk(quiet), names);
    EXPECT_EQ(walk(followed).size(), names.size());
}

// A record new to a view that holds its whole range joins it in order
// without the page being read again; the current record stays current.
TEST_F(ViewTest, ANewRecordJoinsTheViewsInOrderAndTheCurrentOneStays)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    writer.open();
    for (const char* name : {"б", "г", "е"}) addGoods(writer, name, 1, 20);
    View byName(*ts.store, Db::Basa, "GOODS");
    byName.setIndexName("Name_");
    View dear(*ts.store, Db::Basa, "GOODS");   // filtered by an expression: the engine decides
    dear.setIndexName("Name_");
    dear.setFilter("Price > 12");
    dear.setFiltered(true);
    for (View* v : {&byName, &dear}) {
        v->open();
        v->next();
        ASSERT_EQ(v->asString("Name"), "г");
    }
    const QString schema = ts.store->schema(Db::Basa);
    auto add = [&](const char* name, double price) {
        addGoods(writer, name, 1, price);
        ts.store->refreshViewsFor(schema, "GOODS", writer.asInt("Kod"));
    };
    add("в", 30);   // just before the current record
    add("а", 5);    // first, but too cheap for the filtered view
    add("ж", 40);   // last
    for (View* v : {&byName, &dear}) {
        EXPECT_EQ(v->asString("Name"), "г");
        EXPECT_FALSE(v->bof());
        v->prior();
        EXPECT_EQ(v->asString("Name"), "в");
    }
    EXPECT_EQ(walk(byName), (QStringList{"а", "б", "в", "г", "е", "ж"}));
    EXPECT_EQ(walk(dear), (QStringList{"б", "в", "г", "е", "ж"}));
    ASSERT_TRUE(byName.locate("Name", "а"));
    EXPECT_TRUE(byName.bof());
    add("Ё", 1);   // after "е" under the Russian collation, whatever the case
    EXPECT_EQ(byName.asString("Name"), "а");
    EXPECT_TRUE(byName.bof());
    EXPECT_EQ(walk(byName), (QStringList{"а", "б", "в", "г", "е", "Ё", "ж"}));
}

// After a commit the views show the records as the file holds them: what a
// view posted unless something wrote the row after it, a rolled-back
// savepoint undid it, or a plain statement changed it since the commit.
TEST_F(ViewTest, ViewsAfterACommitShowWhatTheFileHolds)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    const qint64 id = openWithAlpha(writer);
    View shown(*ts.store, Db::Basa, "GOODS");
    shown.open();
    const TableInfo& goods = ts.store->table(Db::Basa, "GOODS");
    const QString schema = ts.store->schema(Db::Basa);
    const QString setPrice = "UPDATE " + goods.qualified() + " SET \"Price\" = %1, \"_ver\" = \"_ver\" + 1 WHERE \"Kod\" = " + QString::number(id);
    auto post = [&](double price) {
        writer.edit();
        writer.setValue("Price", price);
        writer.post();
    };
    auto shownPrice = [&] {
        ts.store->refreshViewsFor(schema, "GOODS", id);
        EXPECT_EQ(shown.recordId(), id);   // its only record, as the refresh left it
        return shown.asDouble("Price");
    };

    {
        Transaction tx(*ts.store);
        post(15);
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(shownPrice(), 15);
    {
        Transaction tx(*ts.store);
        post(16);
        ts.store->engine().exec(setPrice.arg(99));   // after the post, past the view
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(shownPrice(), 99);
    {
        Transaction tx(*ts.store);
        writer.refresh();
        {
            Transaction inner(*ts.store);
            post(17);
        }   // rolled back
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(shownPrice(), 99);
    {
        Transaction tx(*ts.store);
        writer.refresh();
        post(18);
        tx.commit();
    }
    ts.store->engine().exec(setPrice.arg(42));   // a statement of its own after the commit
    EXPECT_DOUBLE_EQ(shownPrice(), 42);
    shown.edit();   // the version the file holds: no "changed by another user"
    shown.cancel();

    // Inside the transaction a read by identity gets the same answers.
    Transaction tx(*ts.store);
    writer.refresh();
    post(20);
    EXPECT_DOUBLE_EQ(StoredRow(*ts.store, goods, id).asDouble("Price"), 20);
    ts.store->engine().exec(setPrice.arg(77));
    EXPECT_DOUBLE_EQ(StoredRow(*ts.store, goods, id).asDouble("Price"), 77);
}

// A record read by its identity may come from what this copy read or wrote
// before; it never does once the file holds something else: another copy
// committed, a statement of this copy wrote past the views, or a
// transaction rolled back.
TEST_F(ViewTest, AReadByIdentityShowsWhatTheFileHoldsNow)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    const qint64 id = openWithAlpha(writer);
    const TableInfo& goods = ts.store->table(Db::Basa, "GOODS");
    Store other{lv::test::storeEngine()};
    other.bind(Db::Basa, ts.path("db"));
    View theirs(other, Db::Basa, "GOODS");
    theirs.open();
    const QString setPrice = "UPDATE " + goods.qualified() + " SET \"Price\" = %1, \"_ver\" = \"_ver\" + 1 WHERE \"Kod\" = " + QString::number(id);

    // Both ways of reading one record: a row and a view of one code.
    auto prices = [&]() -> std::pair<double, double> {
        const StoredRow row(*ts.store, goods, id);
        View one(*ts.store, Db::Basa, "GOODS");
        one.setIndexFieldNames("Kod");
        one.setRange({id}, {id});
        one.open();
        return {row.found() ? row.asDouble("Price") : -1, one.isEmpty() ? -1 : one.asDouble("Price")};
    };
    using Prices = std::pair<double, double>;
    EXPECT_EQ(prices(), Prices(10, 10));
    EXPECT_EQ(prices(), Prices(10, 10));   // the second time from what was read

    theirs.locate("Kod", id);
    theirs.edit();
    theirs.setValue("Price", 11);
    theirs.post();
    EXPECT_EQ(prices(), Prices(11, 11));

    ts.store->engine().exec(setPrice.arg(12));
    EXPECT_EQ(prices(), Prices(12, 12));

    {
        Transaction tx(*ts.store);
        writer.refresh();
        writer.edit();
        writer.setValue("Price", 13);
        writer.post();
        EXPECT_EQ(prices(), Prices(13, 13));
        ts.store->engine().exec(setPrice.arg(15));
        EXPECT_EQ(prices(), Prices(15, 15));
        ts.store->engine().exec(setPrice.arg(16));   // the row written again in one transaction
        EXPECT_EQ(prices(), Prices(16, 16));
    }   // rolled back
    EXPECT_EQ(prices(), Prices(12, 12));

    {
        ReadGroup reads(*ts.store);
        EXPECT_EQ(prices(), Prices(12, 12));
        other.engine().exec(setPrice.arg(14));
        EXPECT_EQ(prices(), Prices(12, 12));   // the group's state of the file
    }
    EXPECT_EQ(prices(), Prices(14, 14));

    // Emptying the table at once still tells of every record it removes.
    ts.store->engine().exec("DELETE FROM " + goods.qualified());
    EXPECT_EQ(prices(), Prices(-1, -1));
}

// Reads grouped into one read transaction see one state of the file; a
// write begun among them ends the grouping and is committed as usual, and
// what another copy committed meanwhile shows to the reads after the group.
TEST_F(ViewTest, GroupedReadsLetAWriteThroughAndEndWithTheGroup)
{
    Store other{lv::test::storeEngine()};
    other.bind(Db::Basa, ts.path("db"));
    View theirs(other, Db::Basa, "GOODS");
    theirs.open();
    View mine(*ts.store, Db::Basa, "GOODS");
    mine.open();
    {
        ReadGroup reads(*ts.store);
        mine.refresh();
        EXPECT_TRUE(mine.isEmpty());
        addGoods(theirs, "theirs", 1);
        mine.refresh();
        EXPECT_TRUE(mine.isEmpty());   // the group's state of the file
        addGoods(mine, "mine", 2);     // ends the group: the write sees the file as it is now
        EXPECT_EQ(walk(mine), (QStringList{"theirs", "mine"}));
    }
    theirs.refresh();
    EXPECT_EQ(walk(theirs), (QStringList{"theirs", "mine"}));
    {
        ReadGroup reads(*ts.store);
        addGoods(theirs, "late", 3);
    }
    mine.refresh();
    EXPECT_EQ(walk(mine).size(), 3);
}

// A group begun at its first read: records served from kept images run no
// transaction, one data-version reading serving them all; a record read
// from the file begins it, and from then on it holds one state of the file
// that a group begun inside it does not end.
TEST_F(ViewTest, AGroupBegunAtItsFirstReadRunsNoTransactionForKeptRecords)
{
    auto* engine = dynamic_cast<SqliteEngine*>(&ts.store->engine());
    if (!engine) GTEST_SKIP() << "kept images serve the embedded engine";
    View writer(*ts.store, Db::Basa, "GOODS");
    const qint64 id = openWithAlpha(writer);
    const TableInfo& goods = ts.store->table(Db::Basa, "GOODS");
    Store other{lv::test::storeEngine()};
    other.bind(Db::Basa, ts.path("db"));
    const QString setPrice = "UPDATE " + goods.qualified() + " SET \"Price\" = %1, \"_ver\" = \"_ver\" + 1 WHERE \"Kod\" = " + QString::number(id);
    auto price = [&] { return StoredRow(*ts.store, goods, id).asDouble("Price"); };
    EXPECT_EQ(price(), 10);   // kept from here on

    QStringList statements;
    engine->setStatementListener([&](const QString& sql) { statements << sql; });
    const auto began = [&] { return statements.filter(QRegularExpression("^\\s*BEGIN", QRegularExpression::CaseInsensitiveOption)).size(); };
    {
        ReadGroupAtFirstRead reads(*ts.store);
        EXPECT_EQ(price(), 10);
        EXPECT_EQ(price(), 10);
    }
    EXPECT_EQ(began(), 0) << statements.join('\n').toStdString();
    EXPECT_EQ(statements.filter("data_version").size(), 1) << statements.join('\n').toStdString();

    other.engine().exec(setPrice.arg(11));
    statements.clear();
    {
        ReadGroupAtFirstRead reads(*ts.store);
        EXPECT_EQ(price(), 11);   // the image no longer holds: read, and the group begins
        EXPECT_EQ(began(), 1);
        { ReadGroup inner(*ts.store); }
        other.engine().exec(setPrice.arg(12));
        EXPECT_EQ(price(), 11);   // still the group's state of the file
    }
    EXPECT_EQ(price(), 12);
    engine->setStatementListener({});
}

// A view opened on no record only to add through it: the record is stored,
// the view stays empty, and the post tells which record it stored.
TEST_F(ViewTest, AddingThroughAViewThatKeepsTheRecordOutLeavesItEmpty)
{
    View adder(*ts.store, Db::Basa, "GOODS");
    adder.setIndexFieldNames("Kod");
    adder.setRange({-1}, {-1});
    adder.open();
    for (const char* name : {"one", "two"}) {
        adder.append();
        adder.setValue("Name", name);
        adder.post();
        EXPECT_TRUE(adder.isEmpty());
        EXPECT_TRUE(adder.eof());
    }
    View all(*ts.store, Db::Basa, "GOODS");
    all.open();
    ASSERT_TRUE(all.locate("Kod", adder.postedId()));
    EXPECT_EQ(all.asString("Name"), "two");
    EXPECT_EQ(walk(all).size(), 2);
}

// A view ordered by name that holds only the first page: a record renamed
// into that page shows in it; one renamed but still past it leaves it be.
TEST_F(ViewTest, ARecordRenamedIntoAViewsPageShowsThere)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    writer.open();
    {
        Transaction tx(*ts.store);
        for (int i = 0; i < 70; ++i) addGoods(writer, QStringLiteral("Б%1").arg(i, 2, 10, QLatin1Char('0')), 1);
        tx.commit();
    }
    View byName(*ts.store, Db::Basa, "GOODS");
    byName.setIndexName("Name_");
    byName.open();
    ASSERT_EQ(byName.asString("Name"), "Б00");
    const QString schema = ts.store->schema(Db::Basa);
    auto rename = [&](const QString& from, const QString& to) {
        ASSERT_TRUE(writer.locate("Name", from));
        writer.edit();
        writer.setValue("Name", to);
        writer.post();
        ts.store->refreshViewsFor(schema, "GOODS", writer.asInt("Kod"));
    };
    rename("Б69", "б99");   // past the page still, whatever the case
    EXPECT_EQ(byName.asString("Name"), "Б00");
    rename("Б68", "а1");    // sorts before "Б00"
    byName.first();
    EXPECT_EQ(byName.asString("Name"), "а1");
    byName.next();
    EXPECT_EQ(byName.asString("Name"), "Б00");
}

// A view lists the records it shows in one read: the same records in the
// same order as a walk from the first, whatever orders, limits and filters
// it, and it stays where it stood.
TEST_F(ViewTest, ShownIdsAreTheRecordsAWalkVisitsInItsOrder)
{
    View writer(*ts.store, Db::Basa, "GOODS");
    writer.open();
    // More than two pages, names and categories repeating, some empty.
    for (int i = 0; i < 150; ++i)
        addGoods(writer, i % 7 == 0 ? QString() : QStringLiteral("Товар %1").arg((i * 37) % 50), i % 4, i % 9 * 10);
    struct Case {
        const char* name;
        std::function<void(View&)> set;
    };
    const std::vector<Case> cases = {
        {"primary key", [](View&) {}},
        {"named index", [](View& v) { v.setIndexName("Name_"); }},
        {"field list", [](View& v) { v.setIndexFieldNames("Kateg;Name"); }},
        {"range", [](View& v) { v.setIndexFieldNames("Kateg;Name"); v.setRange({1}, {2}); }},
        {"expression filter", [](View& v) { v.setIndexName("Name_"); v.setFilter("Price < 50"); v.setFiltered(true); }},
        {"callback filter", [](View& v) {
             v.setIndexFieldNames("Kateg;Name");
             v.hooks.onFilterRecord = [](View& r) { return r.asString("Name").endsWith('3'); };
             v.setFiltered(true);
         }},
        {"prefilter and callback", [](View& v) {
             v.setIndexName("Name_");
             v.hooks.onFilterRecord = [](View& r) { return r.asInt("Kateg") != 2; };
             v.prefilter = [] { return View::Prefilter{QStringLiteral("\"Price\" >= ?"), {40}}; };
             v.setFiltered(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View v(*ts.store, Db::Basa, "GOODS");
        c.set(v);
        v.open();
        v.next();
        v.next();
        const qint64 standing = v.recordId();
        const std::vector<qint64> listed = v.shownIds();
        EXPECT_EQ(v.recordId(), standing);
        std::vector<qint64> walked;
        for (v.first(); !v.eof(); v.next()) walked.push_back(v.recordId());
        EXPECT_EQ(listed, walked);
        EXPECT_FALSE(listed.empty());
    }
    // A detail lists the records of its master's current record only.
    View head(*ts.store, Db::RedoRazuSpider, "HEAD");
    head.open();
    View lines(*ts.store, Db::RedoRazuSpider, "LINE");
    lines.open();
    for (int h = 0; h < 2; ++h) {
        head.append();
        head.post();
        for (int k = 0; k < 3; ++k) {
            lines.append();
            lines.setValue("Head", head.asInt("Kod"));
            lines.post();
        }
    }
    View detail(*ts.store, Db::RedoRazuSpider, "LINE");
    detail.setIndexName("kod_head");
    detail.setMaster(&head, "Kod");
    detail.open();
    head.first();
    std::vector<qint64> walked;
    for (detail.first(); !detail.eof(); detail.next()) walked.push_back(detail.recordId());
    EXPECT_EQ(detail.shownIds(), walked);
    EXPECT_EQ(walked.size(), 3u);
}
