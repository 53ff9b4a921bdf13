#include "TestSupport.h"
#include "TestEngines.h"

#include "store/StoreError.h"
#include "store/View.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using namespace lv::store;
using lv::test::Peer;

// A write the disk refuses (here: past the largest file the process may
// write) reaches the person as a message in Russian, and the record is not
// half-stored.
TEST(DiskError, AWriteTheDiskRefusesIsToldPlainlyAndStoresNothing)
{
    lv::test::TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    const QString dir = ts.path("db");
    Peer writer([dir](Peer& self) {
        Store s{lv::test::storeEngine()};
        s.bind(Db::Basa, dir);
        View g(s, Db::Basa, "GOODS");
        g.open();
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small {256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &small);
        g.append();
        g.setValue("Name", "big");
        g.setValue("Note", QString(2 * 1024 * 1024, QLatin1Char('x')));
        try {
            g.post();
            return 1;
        } catch (const StoreError& e) {
            const QByteArray m = e.message().toUtf8();
            self.send(m.startsWith("Ошибка чтения или записи файла базы данных") ? 'R' : 'E');
            return 0;
        }
    });
    EXPECT_EQ(writer.receive(), 'R');
    EXPECT_EQ(writer.wait(), 0);

    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    EXPECT_EQ(g.recordCount(), 0);
}
