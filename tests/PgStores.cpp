// Runs the store's own tests on the server engine: every TempStore gets a
// fresh database of one throwaway server.

#include "PgServer.h"
#include "TestEngines.h"

#include "store/engine/PgEngine.h"

#include <gtest/gtest.h>

namespace {

class PgStores final : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_server = std::make_unique<lv::test::PgServer>();
        lv::test::engineForTempStores() = [this] {
            return std::make_unique<lv::store::PgEngine>(m_server->createDatabase(QStringLiteral("s%1").arg(++m_serial)));
        };
    }
    void TearDown() override
    {
        lv::test::engineForTempStores() = {};
        m_server.reset();
    }

private:
    std::unique_ptr<lv::test::PgServer> m_server;
    int m_serial = 0;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new PgStores);

} // namespace
