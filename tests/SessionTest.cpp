// The headless start: the demo shop opened at its data folder on a point,
// with a user logged in, and each way that start is refused.

#include "ScriptedPrompt.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "app/DemoShop.h"
#include "access/UserAdmin.h"
#include "app/startup/Session.h"
#include "platform/Error.h"
#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/View.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using lv::store::DmView;

using namespace lv;

namespace {

const QString kAdmin = QStringLiteral("Администратор");
const QString kAdminPassword = QStringLiteral("1");

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        store::Store s{lv::test::storeEngine()};
        store::createInstallation(s, platform::PathMapper(data.path()));
        ASSERT_TRUE(store::fillDemoShop(s));
        store::View users(s, store::Db::Account, QStringLiteral("USER"));
        users.open();
        ASSERT_TRUE(users.locate(QStringLiteral("Name"), kAdmin));
        adminCode = users.recordId();
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    qint64 adminCode = 0;
};

TEST_F(SessionTest, OpensThePointWithTheUserLoggedInByNameOrByCode)
{
    const std::function<std::unique_ptr<app::Session>()> opens[] = {
        [&] { return app::openSession(data.path(), 1, kAdmin, kAdminPassword, prompt, QStringLiteral("test")); },
        [&] { return app::openSession(data.path(), 1, adminCode, kAdminPassword, prompt, QStringLiteral("test")); },
    };
    for (const auto& open : opens) {
        prompt.shown.clear();
        const std::unique_ptr<app::Session> s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

        // The data module is open on point 1's directories, its settings loaded for it.
        EXPECT_EQ(s->pointCode(), 1);
        EXPECT_EQ(s->settings().pointCode(), 1);
        EXPECT_EQ(s->rules().pointCode(), 1);
        EXPECT_EQ(QDir(s->store().directory(store::Db::RedoRazuSpider)).canonicalPath(),
                  QDir(s->paths().map(QStringLiteral("C:\\Ziviz.Db\\Db"))).canonicalPath());
        store::View& invoices = s->dataModule().view(DmView::Naklad);
        ASSERT_TRUE(invoices.isOpen());
        EXPECT_FALSE(invoices.isEmpty());

        // The user is logged in, and the record rules see him.
        EXPECT_EQ(s->access().loggedInUser(), adminCode);
        EXPECT_EQ(s->rules().userCode(), adminCode);
        store::View& dok = s->dataModule().view(DmView::Dok);
        dok.append();
        EXPECT_EQ(dok.asInt(QStringLiteral("Operator")), adminCode);
        dok.cancel();

        // The rules' module check is his rights: allowed until one is taken away.
        EXPECT_TRUE(s->rules().checkModule(7));
        access::UserAdmin admin(s->access(), s->dataModule(), prompt);
        admin.setRight(adminCode, 7, false);
        EXPECT_FALSE(s->rules().checkModule(7));
        EXPECT_TRUE(s->rules().checkModule(8));
        admin.setRight(adminCode, 7, true);
    }
}

TEST_F(SessionTest, RefusalsComeBackAsErrorsThatNeverShowThePassword)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    struct Case {
        const char* what;
        std::function<std::unique_ptr<app::Session>()> open;
        QString message;   // the error starts with it
    };
    const QString secret = QStringLiteral("987654");
    const Case cases[] = {
        {"wrong password", [&] { return app::openSession(data.path(), 1, kAdmin, secret, prompt); },
         QStringLiteral("Вход в систему не выполнен")},
        {"wrong password by code", [&] { return app::openSession(data.path(), 1, adminCode, secret, prompt); },
         QStringLiteral("Вход в систему не выполнен")},
        {"unknown point", [&] { return app::openSession(data.path(), 99, kAdmin, kAdminPassword, prompt); },
         QStringLiteral("Торговая точка с кодом 99 не найдена")},
        {"unknown user", [&] { return app::openSession(data.path(), 1, QStringLiteral("Никто"), secret, prompt); },
         QStringLiteral("Пользователь Никто не найден")},
        {"unknown user code", [&] { return app::openSession(data.path(), 1, adminCode + 100, secret, prompt); },
         QStringLiteral("Пользователь с кодом")},
        {"no installation", [&] { return app::openSession(empty.path(), 1, kAdmin, secret, prompt); },
         QStringLiteral("В каталоге %1 нет установленной базы данных").arg(empty.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.shown.clear();
        std::unique_ptr<app::Session> s;
        try {
            s = c.open();
            ADD_FAILURE() << "opened";
        } catch (const lv::platform::Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(secret));
        }
        EXPECT_EQ(s, nullptr);
        EXPECT_FALSE(prompt.shown.join('\n').contains(secret));
    }
    // Trying never makes an installation where there was none.
    EXPECT_TRUE(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// A start without the window says why the login was refused: the password,
// the wait a failed attempt leaves, or access the administrator closed.
TEST_F(SessionTest, ARefusedLoginSaysWhy)
{
    test::ClockAt clock{test::kTestDay};
    auto refusal = [&](const QString& password) -> QString {
        try {
            app::openSession(data.path(), 1, kAdmin, password, prompt);
        } catch (const lv::platform::Error& e) {
            return e.message();
        }
        return QStringLiteral("opened");
    };
    EXPECT_EQ(refusal(QStringLiteral("987654")), QStringLiteral("Вход в систему не выполнен: неверный пароль пользователя ") + kAdmin);
    EXPECT_EQ(refusal(kAdminPassword), QStringLiteral("Вход в систему не выполнен: после неудачной попытки вход временно закрыт"));

    clock.moveTo(QDateTime(test::kTestDay, QTime(13, 0)));
    {
        const std::unique_ptr<app::Session> s = app::openSession(data.path(), 1, kAdmin, kAdminPassword, prompt);
        store::View users(s->store(), store::Db::Account, QStringLiteral("USER"));
        users.open();
        ASSERT_TRUE(users.locate(QStringLiteral("Name"), kAdmin));
        users.edit();
        users.setValue(QStringLiteral("XFile"), QStringLiteral("0") + users.asString(QStringLiteral("XFile")).mid(1));
        users.post();
    }
    EXPECT_EQ(refusal(kAdminPassword), QStringLiteral("Вход в систему не выполнен: доступ пользователя ") + kAdmin + QStringLiteral(" заблокирован"));
}

// Which installations a start completes: one left unfinished is completed
// before anything opens, the person told; a complete one that lacks a
// database has it reported, and nothing is made in its place.
TEST_F(SessionTest, AnUnfinishedInstallationIsCompletedAndACompleteOneIsOnlyOpened)
{
    const platform::PathMapper paths(data.path());
    const QString buhOvr = paths.map(QStringLiteral("C:\\Ziviz.Db\\BuhOVR"));
    ASSERT_TRUE(QDir(buhOvr).removeRecursively());

    try {
        app::openSession(data.path(), 1, kAdmin, kAdminPassword, prompt, QStringLiteral("test"));
        ADD_FAILURE() << "opened";
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не удается подключить базу данных BuhOVR (C:\\Ziviz.Db\\BuhOVR): Каталог ")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(buhOvr));
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.of("error").join('\n').toStdString();

    // The same data folder as a killed installation leaves it: without the
    // marker its last step writes.
    ASSERT_TRUE(QFile::remove(store::installationMarker(paths)));
    prompt.shown.clear();
    const std::unique_ptr<app::Session> s = app::openSession(data.path(), 1, kAdmin, kAdminPassword, prompt, QStringLiteral("test"));
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.of("error").join('\n').toStdString();
    ASSERT_EQ(prompt.of("inform").size(), 1);
    EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral("была прервана и теперь завершена"))) << prompt.of("inform").first().toStdString();
    EXPECT_EQ(store::installationState(paths), store::InstallationState::Complete);
    EXPECT_TRUE(s->dataModule().view(DmView::DokKassa).isOpen());
    // What the installation held is still there.
    EXPECT_FALSE(s->dataModule().view(DmView::Naklad).isEmpty());
    EXPECT_EQ(s->access().loggedInUser(), adminCode);
}

} // namespace

// Closing with a data-module view still in edit: closing the view cancels
// the edit through its record rules, so nothing they use may go first.
TEST_F(SessionTest, ClosingWithAViewStillInEditOutlivesNothingItsRulesUse)
{
    auto session = app::openSession(data.path(), 1, kAdmin, kAdminPassword, prompt, QStringLiteral("test"));
    ASSERT_TRUE(session);
    store::View& naklad = session->dataModule().view(DmView::Naklad);
    ASSERT_FALSE(naklad.isEmpty());
    const qint64 invoice = naklad.recordId();
    const double sum = naklad.asDouble(QStringLiteral("SumSkid"));
    for (const char* name : {"Naklad", "Rashod"}) {
        store::View& v = session->dataModule().viewNamed(QString::fromLatin1(name));
        ASSERT_FALSE(v.isEmpty()) << name;
        v.edit();
        ASSERT_EQ(v.state(), store::ViewState::Edit) << name;
    }
    naklad.setValue(QStringLiteral("SumSkid"), sum + 1000);
    session.reset();   // with the rules gone before the views, this crashed
    // Closing cancelled the edits: the file holds the invoice as it was.
    store::Store s{lv::test::storeEngine()};
    for (store::Db db : {store::Db::RedoRazuSpider, store::Db::Basa, store::Db::BuhOVR, store::Db::Account})
        s.bind(db, data.path() + QStringLiteral("/c/Ziviz.Db/Db"));
    store::View n(s, store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    n.open();
    ASSERT_TRUE(n.locate(QStringLiteral("Kod"), invoice));
    EXPECT_EQ(n.asDouble(QStringLiteral("SumSkid")), sum);
}
