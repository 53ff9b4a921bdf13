// The database server stopped in the middle of a sale and started again:
// the sale is rolled back and says so, nothing of it is left, and the next
// sale works on a connection made anew.

#include "PgServer.h"
#include "SaleFixture.h"

#include <QThread>
#include <atomic>
#include <libpq-fe.h>
#include <thread>

namespace lv::test {
namespace {

class ServerRestartTest : public SaleFixture {};

// True once a session of the server waits in pg_sleep.
bool aSessionSleeps(const QString& connection)
{
    PGconn* c = PQconnectdb(connection.toUtf8().constData());
    bool sleeping = false;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, "SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'");
        sleeping = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)).toInt() > 0;
        PQclear(r);
    }
    PQfinish(c);
    return sleeping;
}

TEST_F(ServerRestartTest, ASaleCutByTheServerStoppingLeavesNothingAndTheNextSaleWorks)
{
    PgServer* server = runServer();
    ASSERT_NE(server, nullptr);
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 10});
    const qint64 invoice = addInvoice();
    const auto before = everything();

    // The sale's line waits in the server while the server is stopped.
    const QString lines = store.table(Db::RedoRazuSpider, "RASHOD").qualified();
    const QString schema = lines.section(QLatin1Char('.'), 0, 0);
    store.engine().exec(QStringLiteral("CREATE FUNCTION %1.stall() RETURNS trigger LANGUAGE plpgsql AS "
                                       "'BEGIN PERFORM pg_sleep(60); RETURN NEW; END'").arg(schema));
    store.engine().exec(QStringLiteral("CREATE TRIGGER stall BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION %2.stall()")
                            .arg(lines, schema));
    const QString watch = server->connectionString(QStringLiteral("postgres"));
    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        for (int i = 0; i < 6000 && !aSessionSleeps(watch); ++i) QThread::msleep(10);
        server->signalStop();
        stopped = true;
    });
    EXPECT_EQ(writeOff->sell(invoice, lot, 3.0), 0);
    stopper.join();
    ASSERT_TRUE(stopped);
    const QStringList errors = prompt.of("error") + prompt.of("inform");
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.join('\n').contains(QStringLiteral("сервер"), Qt::CaseInsensitive)) << errors.join('\n').toStdString();

    server->stop();
    server->start();
    store.engine().exec(QStringLiteral("DROP TRIGGER stall ON %1").arg(lines));
    EXPECT_EQ(everything(), before);   // nothing half-written
    prompt.shown.clear();
    const qint64 line = writeOff->sell(invoice, lot, 3.0);
    EXPECT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(linesOf(invoice), QList<qint64>{line});
    EXPECT_EQ(lotRemainder(lot), 7);
}

} // namespace
} // namespace lv::test
