#include "TestSupport.h"
#include "TestEngines.h"

#include "store/StoreError.h"
#include "store/View.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lv::store;
using lv::test::Peer;
using lv::test::TempStore;

namespace {

class ConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        View g(*ts.store, Db::Basa, "GOODS");
        g.open();
        g.append();
        g.setValue("Name", "first");
        g.post();
    }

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

    TempStore ts;
};

} // namespace

TEST_F(ConcurrencyTest, RecordEditedInOneCopyIsLockedForTheOther)
{
    Peer other = peer([](Store& s, Peer& self) {
        View g(s, Db::Basa, "GOODS");
        g.open();
        g.edit();
        g.setValue("Name", "theirs");
        self.send('E');
        if (self.receive() != 'P') return 1;
        g.post();
        self.send('D');
        return self.receive() == 'Q' ? 0 : 2;
    });
    ASSERT_EQ(other.receive(), 'E');

    View mine(*ts.store, Db::Basa, "GOODS");
    mine.open();
    try {
        mine.edit();
        FAIL() << "edited a record locked by the other copy";
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("редактируется другим пользователем"))) << e.what();
    }
    EXPECT_EQ(mine.state(), ViewState::Browse);

    other.send('P');
    ASSERT_EQ(other.receive(), 'D');
    // The record changed since this copy read it: editing on stale values is
    // refused and the view shows the other copy's record.
    EXPECT_EQ(mine.asString("Name"), "first");
    EXPECT_THROW(mine.edit(), StoreError);
    EXPECT_EQ(mine.asString("Name"), "theirs");
    mine.edit();   // now on fresh data, and the lock is free
    mine.setValue("Name", "mine");
    mine.post();
    other.send('Q');
    EXPECT_EQ(other.wait(), 0);
}

TEST_F(ConcurrencyTest, AWriteThatBypassedTheLockIsNeverOverwritten)
{
    View mine(*ts.store, Db::Basa, "GOODS");
    mine.open();
    mine.edit();
    mine.setValue("Name", "mine");
    // A writer that does not take record locks changes the row meanwhile.
    Peer other = peer([](Store& s, Peer&) {
        s.engine().exec(QStringLiteral("UPDATE %1 SET \"Name\" = 'sneaky', \"_ver\" = \"_ver\" + 1")
                            .arg(s.table(Db::Basa, "GOODS").qualified()));
        return 0;
    });
    ASSERT_EQ(other.wait(), 0);
    try {
        mine.post();
        FAIL() << "overwrote a record changed by another copy";
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("изменена или удалена другим пользователем"))) << e.what();
    }
    mine.cancel();
    mine.refresh();
    EXPECT_EQ(mine.asString("Name"), "sneaky");
}

TEST_F(ConcurrencyTest, LockOfACopyThatDiedIsReleased)
{
    Peer other = peer([](Store& s, Peer& self) {
        View g(s, Db::Basa, "GOODS");
        g.open();
        g.edit();
        self.send('E');
        self.receive();   // killed while editing
        return 0;
    });
    ASSERT_EQ(other.receive(), 'E');
    View mine(*ts.store, Db::Basa, "GOODS");
    mine.open();
    EXPECT_THROW(mine.edit(), StoreError);
    other.kill();
    // The lock goes with the dead copy's connection; a server may take a
    // moment to notice the connection is gone.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        try {
            mine.edit();
            break;
        } catch (const StoreError&) {
            if (deadline.hasExpired()) throw;
            QThread::msleep(50);
        }
    }
    mine.setValue("Name", "crashed");
    mine.post();
    EXPECT_EQ(mine.asString("Name"), "crashed");
}

// Whether another connection could start writing `file` now, without waiting.
static bool writableByAnother(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file.toStdString();
        return false;
    }
    sqlite3_busy_timeout(db, 0);
    const bool began = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (began) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return began;
}

// A directory reached after the store's first transaction (another database
// chosen by the person) is locked by the next write transaction like the
// first ones, so a sale cannot read a lot and then find the file taken.
TEST_F(ConcurrencyTest, AWriteTransactionLocksADirectoryAttachedLate)
{
    {
        Store before{lv::test::storeEngine()};
        before.bind(Db::Account, ts.path("late"), Store::IfMissing::Create);
        before.createTable(Db::Account, lv::test::goodsTable());
    }
    ts.store->begin();
    ts.store->commit();
    ts.store->bind(Db::Account, ts.path("late"));
    const QString lateFile = ts.path("late") + QStringLiteral("/tables.sqlite");
    ASSERT_TRUE(QFile::exists(lateFile));
    ASSERT_TRUE(writableByAnother(lateFile));

    ts.store->begin();
    EXPECT_FALSE(writableByAnother(lateFile));
    EXPECT_FALSE(writableByAnother(ts.path("db") + QStringLiteral("/tables.sqlite")));
    ts.store->rollback();
    EXPECT_TRUE(writableByAnother(lateFile));
}
