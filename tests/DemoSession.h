#pragma once
// The demo shop installed in a fresh folder and opened on trading point 1
// with the administrator logged in, as the window tests start.

#include "app/DemoShop.h"
#include "app/startup/Session.h"
#include "platform/PathMapper.h"
#include "store/Database.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/View.h"

#include <memory>
#include <stdexcept>

namespace lv::test {

// The shop in `folder`, installed before, opened again as the program opens it.
inline std::unique_ptr<app::Session> openDemoShopAgain(const QString& folder, platform::Prompt& prompt,
                                                       const QString& program = QStringLiteral("test"))
{
    return app::openSession(folder, 1, QStringLiteral("Администратор"), QStringLiteral("1"), prompt, program);
}

inline std::unique_ptr<app::Session> openDemoShop(const QString& folder, platform::Prompt& prompt,
                                                  const QString& program = QStringLiteral("test"))
{
    {
        const platform::PathMapper paths(folder);
        store::Store s(store::openEngine(store::databaseSetting(paths)));
        store::createInstallation(s, paths);
        if (!store::fillDemoShop(s)) throw std::runtime_error("the demo shop was not filled");
    }
    return openDemoShopAgain(folder, prompt, program);
}

// The code of the first record of `table`, 0 when it has none.
inline qint64 firstCode(app::Session& session, store::Db db, const char* table)
{
    store::View v(session.store(), db, QString::fromLatin1(table));
    v.open();
    if (v.isEmpty()) return 0;
    v.first();
    return v.asInt("Kod");
}

} // namespace lv::test
