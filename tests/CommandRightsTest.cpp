// Every desk command's operation checks its own rights: run directly, as
// any window or key might run it, by a user without one of the rights its
// entry names, it is refused naming that module and writes nothing.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "sales/CommandCatalogue.h"
#include "sales/LotList.h"
#include "sales/ui/SalesCommands.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>

using namespace lv;

TEST(CommandRights, EachDeskOperationRefusesAUserWithoutItsRightAndWritesNothing)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    sales::LotList lots(session->rules());
    test::BareCommandHost host;
    app::SalesCommands commands(host, session->rules(), session->access(), prompt, [&]() -> sales::LotList& { return lots; });
    ASSERT_FALSE(host.commands.isEmpty());

    // The rights each handler's entries name, over every place it stands.
    QMap<QString, std::set<int>> rights;
    for (const sales::CommandDef& d : sales::commandCatalogue()) {
        const QString handler = QString::fromUtf8(d.handler.data(), qsizetype(d.handler.size()));
        for (int m : {d.module, d.module2})
            if (m != 0) rights[handler].insert(m);
    }

    // An operation that opened a window or a menu before its check would
    // wait for a person here: close it and count that as a fault.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
            if (!w) continue;
            ADD_FAILURE() << "opened " << w->metaObject()->className() << " before checking the right";
            w->close();
        }
    });
    watchdog.start(50);

    store::View& user = session->dataModule().view("User");
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    int checked = 0;
    for (auto it = host.commands.cbegin(); it != host.commands.cend(); ++it) {
        for (int module : rights.value(it.key())) {
            SCOPED_TRACE(it.key().toStdString() + " without module " + std::to_string(module));
            QString access(255, QLatin1Char('1'));
            access[module - 1] = QLatin1Char('0');
            user.edit();
            user.setValue("XFile", access);
            user.post();
            const quint64 written = session->dataModule().store().engine().writeMark();
            prompt.shown.clear();
            it.value()();
            EXPECT_EQ(session->dataModule().store().engine().writeMark(), written);
            ASSERT_FALSE(prompt.of("inform").isEmpty());
            EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral(" у Вас нет доступа к модулю:")))
                << prompt.shown.join('\n').toStdString();
            EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ %1 ]").arg(module)));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
