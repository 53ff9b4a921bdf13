// What a transaction writes reaches every open view of its tables once it
// commits, and nothing when it rolls back; what another program copy
// commits reaches them too. No test here calls a refresh.

#include "ScriptedPrompt.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "store/ChangeSet.h"
#include "store/OtherCopiesWatcher.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

using namespace lv::store;
using lv::test::TempStore;

namespace {

class ChangeDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        View v(*ts.store, Db::Basa, "GOODS");
        v.open();
        for (int i = 0; i < 6; ++i) add(v, QStringLiteral("g%1").arg(i), i % 3, 10 + i);
    }

    static qint64 add(View& v, const QString& name, double kateg, double price)
    {
        v.append();
        v.setValue("Name", name);
        v.setValue("Kateg", kateg);
        v.setValue("Price", price);
        v.post();
        return v.postedId();
    }

    // The record `v` stands on and the next few, read through its cursor
    // (its page, as it holds it), and the same read through a fresh view
    // with the same order, range and filter: equal when `v` is current.
    static QString walkFrom(View& v, int steps = 4)
    {
        QString out;
        // eof() comes true past the last record, while the view stays on it.
        for (int i = 0; i < steps && v.recordId() != 0; ++i) {
            out += QStringLiteral("%1:%2:%3:%4;").arg(v.recordId()).arg(v.asString("Name")).arg(v.asDouble("Kateg")).arg(v.asDouble("Price"));
            v.next();
            if (v.eof()) break;
        }
        return out;
    }

    struct Shape {
        QString index;           // index field names
        QVariantList low, high;  // range, empty for none
        QString filter;
    };
    static std::unique_ptr<View> open(Store& s, const Shape& shape)
    {
        auto v = std::make_unique<View>(s, Db::Basa, QStringLiteral("GOODS"));
        if (!shape.index.isEmpty()) v->setIndexFieldNames(shape.index);
        if (!shape.low.isEmpty()) v->setRange(shape.low, shape.high);
        if (!shape.filter.isEmpty()) {
            v->setFilter(shape.filter);
            v->setFiltered(true);
        }
        v->open();
        return v;
    }

    // `v` shows what the file holds: from where it stands, its records and
    // values are those a fresh view of the same shape reads.
    static void expectCurrent(View& v, const Shape& shape, Store& fresh, const std::string& where)
    {
        auto f = open(fresh, shape);
        const qint64 at = v.recordId();
        if (at == 0) {
            EXPECT_TRUE(f->isEmpty()) << where << ": the view shows nothing, the file has records";
            return;
        }
        ASSERT_TRUE(f->locate("Kod", at)) << where << ": the view stands on record " << at << ", which is gone";
        const QString mine = walkFrom(v);
        EXPECT_EQ(mine.toStdString(), walkFrom(*f).toStdString()) << where;
        v.locate("Kod", at);
    }

    TempStore ts;
};

} // namespace

TEST(ChangeSet, ListsRowsOnceTakesBackWhatARollbackUndidAndTurnsWholePastItsBound)
{
    ChangeSet c;
    c.note("d1", "GOODS", 1);
    const ChangeSet::Mark outer = c.mark();
    c.note("d1", "GOODS", 2);
    c.note("d1", "goods", 1);   // the same table, however spelled; the same row
    c.note("d2", "LINE", 7);
    const ChangeSet::Mark inner = c.mark();
    c.note("d2", "LINE", 8);
    c.rollbackTo(inner);
    c.rollbackTo(inner);        // twice: nothing more goes
    {
        ChangeSet copy = c;
        const auto t = copy.take();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].ids, (std::vector<qint64>{1, 2}));
        EXPECT_EQ(t[1].ids, (std::vector<qint64>{7}));
        EXPECT_TRUE(copy.isEmpty());
    }
    c.rollbackTo(outer);
    auto t = c.take();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].ids, (std::vector<qint64>{1}));

    for (qint64 id = 1; id <= qint64(ChangeSet::kMostRows) + 1; ++id) c.note("d1", "BIG", id);
    t = c.take();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].whole);
    EXPECT_LE(t[0].ids.size(), ChangeSet::kMostRows);
}

TEST_F(ChangeDeliveryTest, ACommitReachesEveryOpenViewOfTheTableAndARollbackNone)
{
    Store& s = *ts.store;
    const std::vector<Shape> shapes{{}, {"Name", {}, {}, {}}, {"Kateg", {1}, {1}, {}}, {{}, {}, {}, "Price > 11"}};
    std::vector<std::unique_ptr<View>> views;
    for (const Shape& sh : shapes) views.push_back(open(s, sh));
    // One view is followed (a rule watches its moves): it takes changes at once.
    int moves = 0;
    views[1]->hooks.onDataChange = [&moves](View&, int) { ++moves; };
    std::vector<std::vector<Store::ChangedTable>> told;
    const int observer = s.addChangeObserver([&](const std::vector<Store::ChangedTable>& t) { told.push_back(t); });

    View writer(s, Db::Basa, "GOODS");
    writer.open();
    auto check = [&](const char* step) {
        for (size_t i = 0; i < views.size(); ++i) expectCurrent(*views[i], shapes[i], s, step + std::string(" view ") + std::to_string(i));
    };

    // A rolled-back transaction tells nobody anything.
    {
        Transaction tx(s);
        ASSERT_TRUE(writer.locate("Name", "g1"));
        writer.edit();
        writer.setValue("Price", 500);
        writer.post();
        add(writer, "rolled", 1, 1);
        tx.rollback();
    }
    EXPECT_TRUE(told.empty());
    check("after a rollback");

    // A savepoint rolled back inside a committed transaction: only what stands is told.
    {
        Transaction tx(s);
        ASSERT_TRUE(writer.locate("Name", "g4"));
        writer.edit();
        writer.setValue("Price", 99);   // g4 now passes the filter
        writer.setValue("Kateg", 1);    // and enters the range
        writer.post();
        {
            Transaction inner(s);
            add(writer, "inner", 1, 1000);
            inner.rollback();
        }
        add(writer, "kept", 1, 12);
        ASSERT_TRUE(writer.locate("Name", "g0"));
        writer.remove();
        tx.commit();
    }
    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(told[0].size(), 1u);
    EXPECT_EQ(told[0][0].table.toUpper(), QStringLiteral("GOODS"));
    EXPECT_GT(moves, 0);
    check("after a commit");

    // A post outside any transaction is its own commit.
    ASSERT_TRUE(writer.locate("Name", "kept"));
    writer.edit();
    writer.setValue("Name", "a-first");   // moves to the front of the name order
    writer.post();
    EXPECT_EQ(told.size(), 2u);
    check("after a lone post");
    s.removeChangeObserver(observer);
}

TEST_F(ChangeDeliveryTest, AViewThatFailsToTakeACommittedChangeIsReportedOnceAndTheCommitStands)
{
    Store& s = *ts.store;
    lv::test::ScriptedPrompt prompt;
    s.setDeliveryPrompt(&prompt);
    View a(s, Db::Basa, "GOODS"), b(s, Db::Basa, "GOODS"), writer(s, Db::Basa, "GOODS");
    bool armed = false;
    for (View* v : {&a, &b}) {
        // Followed views (told at once) whose filter rule fails on the change.
        v->hooks.onDataChange = [](View&, int) {};
        v->hooks.onFilterRecord = [&armed](View&) {
            if (armed) throw StoreError(QStringLiteral("сбой правила"));
            return true;
        };
        v->setFiltered(true);
        v->open();
    }
    armed = true;
    writer.open();
    ASSERT_TRUE(writer.locate("Name", "g0"));
    writer.edit();
    writer.setValue("Price", 321);
    EXPECT_NO_THROW(writer.post());
    ASSERT_EQ(prompt.of("error").size(), 1) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(prompt.of("error").first().contains(QStringLiteral("сбой правила")));
    Store fresh{lv::test::storeEngine()};
    for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) fresh.bind(db, ts.path("db"));
    View check(fresh, Db::Basa, "GOODS");
    check.open();
    ASSERT_TRUE(check.locate("Name", "g0"));
    EXPECT_EQ(check.asDouble("Price"), 321);
    s.setDeliveryPrompt(nullptr);
}

TEST_F(ChangeDeliveryTest, AnotherCopysCommitReachesTheViewsWithinASecondOnTheEventLoop)
{
    Store& mine = *ts.store;
    const Shape byName{"Name", {}, {}, {}};
    auto v = open(mine, byName);
    ASSERT_TRUE(v->locate("Name", "g2"));
    int argc = 1;
    char name[] = "store_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    OtherCopiesWatcher watcher(mine, 100);

    {
        Store other{lv::test::storeEngine()};
        for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) other.bind(db, ts.path("db"));
        View w(other, Db::Basa, "GOODS");
        w.open();
        ASSERT_TRUE(w.locate("Name", "g3"));
        w.edit();
        w.setValue("Price", 777);
        w.post();
        ASSERT_TRUE(w.locate("Name", "g2"));
        w.remove();
        add(w, "g2a", 2, 5);
    }
    // Nothing is called: the watcher's timer notices on the event loop.
    QElapsedTimer clock;
    clock.start();
    while (v->recordId() != 0 && v->asString("Name") == QLatin1String("g2") && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_LT(clock.elapsed(), 5000) << "another copy's commit never reached the view";
    expectCurrent(*v, byName, mine, "after the other copy's commit");
    ASSERT_TRUE(v->locate("Name", "g3"));
    EXPECT_EQ(v->asDouble("Price"), 777);
}

// Random edits through sibling views, nested transactions with rollbacks
// and a second connection's commits; after every step every open view
// shows what a fresh read shows, with the record cache on and off.
TEST_F(ChangeDeliveryTest, SeededEditsKeepEveryOpenViewEqualToAFreshRead)
{
    for (bool cache : {true, false}) {
        TempStore local;
        local.bindAll();
        Store& s = *local.store;
        s.setRecordCacheEnabled(cache);
        s.createTable(Db::Basa, lv::test::goodsTable());
        Store other{lv::test::storeEngine()};
        for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) other.bind(db, local.path("db"));

        const std::vector<Shape> shapes{
            {}, {"Name", {}, {}, {}}, {"Kateg;Name", {1}, {1}, {}}, {{}, {}, {}, "Price > 50"}, {"Kateg", {0}, {1}, {}}};
        std::vector<std::unique_ptr<View>> views;
        for (const Shape& sh : shapes) views.push_back(open(s, sh));
        views[2]->hooks.onDataChange = [](View&, int) {};   // followed: takes changes at once
        View otherWriter(other, Db::Basa, "GOODS");
        otherWriter.open();

        std::mt19937 rng(20261213u + (cache ? 1u : 0u));
        auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        int depth = 0;
        std::vector<std::unique_ptr<Transaction>> open_;
        for (int step = 0; step < 300; ++step) {
            const size_t which = size_t(pick(int(views.size())));
            View& w = *views[which];
            const int what = pick(10);
            const std::string where = "cache " + std::to_string(cache) + " step " + std::to_string(step) + " op " + std::to_string(what) +
                                      " view " + std::to_string(which) + " depth " + std::to_string(depth);
            if (getenv("TRACE_SEEDED")) fprintf(stderr, "%s rec %lld\n", where.c_str(), (long long)w.recordId());
            try {
                if (what <= 2) {
                    add(w, QStringLiteral("n%1").arg(pick(1000), 3, 10, QLatin1Char('0')), pick(3), pick(100));
                } else if (what <= 4 && !w.isEmpty()) {
                    w.edit();
                    w.setValue("Price", pick(100));
                    if (pick(2)) w.setValue("Kateg", pick(3));
                    if (pick(3) == 0) w.setValue("Name", QStringLiteral("r%1").arg(pick(1000), 3, 10, QLatin1Char('0')));
                    w.post();
                } else if (what == 5 && !w.isEmpty()) {
                    w.remove();
                } else if (what == 6 && depth < 3) {
                    open_.push_back(std::make_unique<Transaction>(s));
                    ++depth;
                } else if (what == 7 && depth > 0) {
                    pick(2) ? open_.back()->commit() : open_.back()->rollback();
                    open_.pop_back();
                    --depth;
                } else if (what == 8 && depth == 0) {
                    // Another copy writes; this copy hears of it when it next asks.
                    if (pick(2) || otherWriter.isEmpty()) {
                        add(otherWriter, QStringLiteral("o%1").arg(pick(1000), 3, 10, QLatin1Char('0')), pick(3), pick(100));
                    } else {
                        otherWriter.last();
                        otherWriter.edit();
                        otherWriter.setValue("Price", pick(100));
                        otherWriter.post();
                    }
                    // A server tells other copies' commits a moment after them.
                    for (int wait = 0; wait < 200 && !s.takeOtherCopiesChanges(); ++wait) QThread::msleep(10);
                } else if (!w.isEmpty()) {
                    pick(2) ? w.next() : w.prior();
                }
            } catch (const StoreError& e) {
                ADD_FAILURE() << where << ": " << e.message().toStdString();
                if (w.state() != ViewState::Browse) w.cancel();
            }
            if (depth > 0) continue;   // inside a transaction views see it as it goes; checked after it ends
            Store fresh{lv::test::storeEngine()};
            for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) fresh.bind(db, local.path("db"));
            for (size_t i = 0; i < views.size(); ++i) expectCurrent(*views[i], shapes[i], fresh, where + " view " + std::to_string(i));
            if (HasFailure()) return;
        }
        while (!open_.empty()) {
            open_.back()->rollback();
            open_.pop_back();
        }
    }
}

// Another copy's commit is told for the tables it wrote, which are read
// again; the tables it left alone are not read at all. A
// commit that left no entry in the file's change log (rows written outside
// a transaction) is told as before, every open table whole.
TEST_F(ChangeDeliveryTest, AnotherCopysCommitIsToldForItsTablesAndOnlyTheyAreReadAgain)
{
    Store& mine = *ts.store;
    auto* engine = dynamic_cast<SqliteEngine*>(&mine.engine());
    if (!engine) GTEST_SKIP() << "the change log between copies is the embedded engine's";
    mine.createTable(Db::RedoRazuSpider, lv::test::headerTable());
    View goods(mine, Db::Basa, "GOODS"), heads(mine, Db::RedoRazuSpider, "HEAD");
    goods.open();
    heads.open();
    heads.append();
    heads.setValue("Total", 1);
    heads.post();
    ASSERT_TRUE(goods.locate("Name", "g3"));
    const qint64 g3 = goods.recordId();
    QStringList told;
    const int observer = mine.addChangeObserver([&](const std::vector<Store::ChangedTable>& t) {
        for (const Store::ChangedTable& c : t) told << c.table.toUpper();
    });
    QStringList statements;
    engine->setStatementListener([&](const QString& sql) { statements << sql; });
    auto reads = [&statements](const char* table) {
        return int(statements.filter(QStringLiteral("\"%1\"").arg(QLatin1String(table)), Qt::CaseInsensitive).size());
    };

    Store other{lv::test::storeEngine()};
    for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) other.bind(db, ts.path("db"));
    View w(other, Db::Basa, "GOODS");
    w.open();
    ASSERT_TRUE(w.locate("Kod", g3));
    w.edit();
    w.setValue("Price", 555);
    w.post();
    add(w, "g9", 1, 9);

    statements.clear();
    ASSERT_TRUE(mine.takeOtherCopiesChanges());
    EXPECT_EQ(told, QStringList{"GOODS"});
    EXPECT_EQ(goods.asDouble("Price"), 555);
    EXPECT_GT(reads("GOODS"), 0);
    EXPECT_EQ(reads("HEAD"), 0) << statements.join('\n').toStdString();
    ASSERT_TRUE(goods.locate("Name", "g9"));

    // This copy's own commit is not news to it when it next reads the log.
    goods.edit();
    goods.setValue("Price", 556);
    goods.post();
    told.clear();
    View wh(other, Db::RedoRazuSpider, "HEAD");
    wh.open();
    wh.edit();
    wh.setValue("Total", 2);
    wh.post();
    statements.clear();
    ASSERT_TRUE(mine.takeOtherCopiesChanges());
    EXPECT_EQ(told, QStringList{"HEAD"});
    EXPECT_EQ(heads.asDouble("Total"), 2);
    EXPECT_EQ(reads("GOODS"), 0) << statements.join('\n').toStdString();

    // Written outside any transaction: no entry, every open table whole.
    told.clear();
    other.engine().exec(QStringLiteral("UPDATE %1 SET \"Price\" = 1").arg(w.info().qualified()));
    ASSERT_TRUE(mine.takeOtherCopiesChanges());
    told.sort();
    EXPECT_EQ(told, (QStringList{"GOODS", "HEAD"}));
    EXPECT_EQ(goods.asDouble("Price"), 1);

    engine->setStatementListener({});
    mine.removeChangeObserver(observer);
}
