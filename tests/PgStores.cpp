// Runs a test binary's tests on the server engine: one throwaway server
// for the run, and a fresh database for each test, which its temporary
// stores and the installations it makes ($LAVENTA_DATABASE) use. Program
// copies it forks inherit both.

#include "PgServer.h"
#include "TestEngines.h"

#include "store/engine/PgEngine.h"

#include <gtest/gtest.h>

namespace {

class PgStores final : public ::testing::Environment, public ::testing::EmptyTestEventListener {
public:
    void SetUp() override
    {
        m_server = std::make_unique<lv::test::PgServer>();
        // The engine's own objects made once in the template every new database copies.
        lv::store::PgEngine(m_server->connectionString(QStringLiteral("template1")));
    }
    void TearDown() override
    {
        lv::test::engineForTempStores() = {};
        m_server.reset();
    }
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!m_server) return;
        m_database = QStringLiteral("t%1").arg(++m_serial);
        const QString connection = m_server->createDatabase(m_database);
        qputenv("LAVENTA_DATABASE", connection.toUtf8());
        lv::test::engineForTempStores() = [connection](const QString& dataFolder) {
            Q_UNUSED(dataFolder)
            return std::make_unique<lv::store::PgEngine>(connection);
        };
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!m_server || m_database.isEmpty()) return;
        lv::test::engineForTempStores() = {};
        qunsetenv("LAVENTA_DATABASE");
        m_server->dropDatabase(std::exchange(m_database, {}));
    }

private:
    std::unique_ptr<lv::test::PgServer> m_server;
    QString m_database;
    int m_serial = 0;
};

PgStores* const environment = [] {
    auto* e = new PgStores;
    ::testing::AddGlobalTestEnvironment(e);
    // The listeners' list owns what it is given: a forwarder to the environment.
    struct Forward final : ::testing::EmptyTestEventListener {
        explicit Forward(PgStores& to) : to(to) {}
        void OnTestStart(const ::testing::TestInfo& t) override { to.OnTestStart(t); }
        void OnTestEnd(const ::testing::TestInfo& t) override { to.OnTestEnd(t); }
        PgStores& to;
    };
    ::testing::UnitTest::GetInstance()->listeners().Append(new Forward(*e));
    return e;
}();

} // namespace
