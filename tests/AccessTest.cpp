/*
 * Tests login admission, module rights, password rules and the login throttle of access::Access
 * and access::UserAdmin against a fresh installation in a temporary folder. SetUp builds the
 * store, opens every DataModule view and fails the test on any open error, creates an Access from
 * two lambdas, and posts a PassMod record for module 2, whose text the module-refusal message
 * quotes. Helpers add users through the User view and count journal records by prefix, while
 * ScriptedPrompt supplies typed answers and records what was shown. The last two tests run further
 * program copies as test::Peer against the same folder.
 */
#include "ScriptedPrompt.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "access/Access.h"
#include "access/UserAdmin.h"
#include "platform/PasswordHash.h"
#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using namespace lv;
using namespace lv::store;
using access::Access;

namespace {

class AccessTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        const platform::PathMapper paths(data.path());
        createInstallation(store, paths);
        dm = std::make_unique<DataModule>(store);
        dm->openAll(nullptr, [](const ViewDef& d, const QString& e) {
            ADD_FAILURE() << d.name << ": " << e.toStdString();
            return true;
        });
        access = std::make_unique<Access>(*dm, prompt, [] { return 1; }, [] { return QStringLiteral("C:\\Ziviz.Db\\Db"); });
        // Gives module 2 a name, which the refusal checked in
        // ModuleCheckReadsTheAccessStringAndNamesTheModule shows upper-cased.
        View& mods = dm->view(DmView::PassMod);
        mods.append();
        mods.setValue("NumMod", 2);
        mods.setValue("PS", QStringLiteral("Цена закупки"));
        mods.post();
    }

    void addUser(const QString& name, const QString& password, const QString& access, const QVariant& open,
                 const QVariant& close, const QTime& from = QTime(8, 0), const QTime& to = QTime(18, 0))
    {
        View& u = dm->view(DmView::User);
        u.append();
        u.setValue("Name", name);
        // The password goes through setUserPassword, so it is stored hashed; a refused password
        // stops addUser before post.
        ASSERT_TRUE(Access::setUserPassword(u, password));
        u.setValue("XFile", access);
        // The dates are QVariants so a test can leave either one null.
        u.setValue("Date_Open", open);
        u.setValue("Date_Close", close);
        u.setValue("Time_Open", from);
        u.setValue("Time_Close", to);
        u.post();
    }

    int journalCount(const QString& prefix)
    {
        // A separate View over GURNAL is opened each time, so it sees the records posted through
        // the data module.
        View g(store, Db::Basa, "GURNAL");
        g.open();
        int n = 0;
        for (g.first(); !g.eof(); g.next())
            if (g.asString("InfoOld").startsWith(prefix)) ++n;
        return n;
    }

    QTemporaryDir data;
    Store store{lv::test::storeEngine()};
    std::unique_ptr<DataModule> dm;
    test::ScriptedPrompt prompt;
    std::unique_ptr<Access> access;
};

QDateTime at(int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(h, m, s));
}

} // namespace

TEST_F(AccessTest, AdmissionAtTheEdgesOfThePeriodAndTheHours)
{
    // The period runs from day 10 to day 20, with hours 08:00 to 18:00 by default.
    addUser("kassa", "1234", "1", QDate(2026, 1, 10), QDate(2026, 1, 20));
    View& u = dm->view(DmView::User);
    struct Case { const char* typed; QDateTime now; bool admitted; };
    // 07:59:59 on the opening day is refused, while 18:00:00 is admitted and 18:00:01 refused, so
    // both hour limits count as inside. The day before opening is refused, and a stored 1234 does
    // not accept a typed 01234.
    const Case cases[] = {
        {"1234", at(10, 8, 0), true},
        {"1234", at(10, 7, 59, 59), false},
        {"1234", at(19, 18, 0, 0), true},
        {"1234", at(19, 18, 0, 1), false},
        {"1234", at(20, 8, 0), false},      // the closing day is outside the period
        {"1234", at(9, 12, 0), false},
        {"01234", at(12, 12, 0), false},
        {"1235", at(12, 12, 0), false},
        {"", at(12, 12, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Access::admits(u, QString::fromUtf8(c.typed), c.now), c.admitted) << c.typed << " " << c.now.toString().toStdString();
}

TEST_F(AccessTest, AccessStringAndEmptyDatesDecideAdmission)
{
    const QDateTime now = at(12, 12, 0);
    struct Case { const char* name; const char* xfile; QVariant open; QVariant close; bool admitted; };
    // An empty access string, or one starting with 0, refuses; a missing closing date refuses, but
    // a missing opening date does not.
    const Case cases[] = {
        {"empty", "", QDate(2026, 1, 1), QDate(2026, 2, 1), false},
        {"zero", "0111", QDate(2026, 1, 1), QDate(2026, 2, 1), false},
        {"one", "1", QDate(2026, 1, 1), QDate(2026, 2, 1), true},
        {"noclose", "1", QDate(2026, 1, 1), QVariant(), false},
        {"noopen", "1", QVariant(), QDate(2026, 2, 1), true},
    };
    // addUser leaves the cursor on the last user, so each case is found again by name before it is
    // checked.
    for (const Case& c : cases) addUser(QString::fromUtf8(c.name), "7", QString::fromUtf8(c.xfile), c.open, c.close);
    View& u = dm->view(DmView::User);
    for (const Case& c : cases) {
        ASSERT_TRUE(u.locate("Name", QString::fromUtf8(c.name)));
        EXPECT_EQ(Access::admits(u, "7", now), c.admitted) << c.name;
    }
}

TEST_F(AccessTest, RefusedLoginIsJournalledAndAnswered)
{
    // A wide period and whole-day hours leave only the password to decide.
    addUser(QStringLiteral("Иванов"), "1", "1", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    const QDateTime now = platform::Clock::now();
    EXPECT_FALSE(access->tryLogin("2", now));
    EXPECT_EQ(prompt.shown.last(),
              QStringLiteral("inform|Предупреждение!|Доступ заблокирован - обратитесь к администратору!"));
    EXPECT_EQ(journalCount(QStringLiteral("Попытка входа в систему:{")), 1);
    {
        View g(store, Db::Basa, "GURNAL");
        g.open();
        EXPECT_TRUE(g.asString("InfoOld").endsWith(QStringLiteral("}[Иванов]")));
    }
    // One refusal makes a one-second wait, as delayAfter(1) gives, so a try one second later is
    // checked.
    EXPECT_TRUE(access->tryLogin("1", now.addSecs(1)));
    access->journalFirstLogin(true);
    EXPECT_EQ(journalCount(QStringLiteral("Вход в систему:{")), 1);
}

TEST_F(AccessTest, ModuleCheckReadsTheAccessStringAndNamesTheModule)
{
    // With access string 10, module 1 is allowed and module 2 refused; modules past the string's
    // length count as allowed.
    addUser(QStringLiteral("Петров"), "1", "10", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    ASSERT_TRUE(access->tryLogin("1"));
    EXPECT_TRUE(access->checkModule(1));
    EXPECT_TRUE(access->checkModule(3));     // beyond the string: allowed
    EXPECT_TRUE(access->checkModule(255));
    EXPECT_FALSE(access->checkModule(2));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("ПЕТРОВ у Вас нет доступа к модулю:\rЦЕНА ЗАКУПКИ\r"
                                                         "Код системы ограничения доступа [ 2 ]"));
}

TEST_F(AccessTest, RightsFailClosedBeforeLoginAndFollowTheLoggedInUserNotTheCursor)
{
    addUser(QStringLiteral("Петров"), "1", "1", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    const qint64 petrov = dm->view(DmView::User).recordId();
    addUser(QStringLiteral("Сидоров"), "2", "10", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    const qint64 sidorov = dm->view(DmView::User).recordId();

    // Nobody has logged in: every module is refused, even one the access
    // string of the user under the cursor allows.
    EXPECT_EQ(access->loggedInUser(), 0);
    // Before any login every module is refused, whatever the user under the cursor may do.
    for (int module : {1, 2, 11, 255}) EXPECT_FALSE(access->checkModule(module)) << module;
    EXPECT_TRUE(prompt.of("inform").last().contains(QStringLiteral("Вход в систему не выполнен")));

    // A refused login leaves the rights closed.
    EXPECT_FALSE(access->login(sidorov, "9"));
    EXPECT_FALSE(access->checkModule(1));

    ASSERT_TRUE(access->login(petrov, "1"));
    EXPECT_EQ(access->loggedInUser(), petrov);
    EXPECT_TRUE(access->checkModule(2));
    // The users editor moves the User view onto Sidorov, who lacks module 2:
    // the logged-in Petrov keeps his rights.
    ASSERT_TRUE(access->locateUser(sidorov));
    EXPECT_TRUE(access->checkModule(2));
}

TEST_F(AccessTest, OnlyAUserWithTheAdministratorsRightGivesRights)
{
    // 255 ones with the last character cleared and then the eleventh (module 11): this user cannot
    // grant himself module 11 or whole access, and his XFile stays unchanged.
    QString noAdmin(255, QLatin1Char('1'));
    noAdmin[254] = QLatin1Char('0');
    addUser(QStringLiteral("Кассир"), "3", noAdmin.replace(10, 1, QStringLiteral("0")), QDate(2000, 1, 1), QDate(2099, 1, 1),
            QTime(0, 0), QTime(23, 59, 59));
    ASSERT_TRUE(access->tryLogin("3"));
    const QString before = dm->view(DmView::User).asString("XFile");
    access::UserAdmin admin(*access, *dm, prompt);
    const qint64 self = access->loggedInUser();
    EXPECT_FALSE(admin.setRight(self, 11, true));   // giving himself right 11
    EXPECT_FALSE(admin.setWholeAccess(self, true));
    EXPECT_EQ(dm->view(DmView::User).asString("XFile"), before);
    EXPECT_FALSE(access->checkModule(11));
}

TEST_F(AccessTest, RightsEditorMapsModulesToLinesAndColumns)
{
    struct Case { int module; int line; int column; };
    for (const Case& c : {Case{1, 1, 1}, Case{51, 1, 51}, Case{52, 2, 1}, Case{204, 4, 51}, Case{255, 5, 51}})
        EXPECT_EQ(Access::lineAndColumn(c.module), std::make_pair(c.line, c.column)) << c.module;

    const QString full(255, QLatin1Char('1'));
    const QString last = Access::withRight(full, 255, false);
    EXPECT_EQ(last.left(254), full.left(254));
    EXPECT_EQ(last.at(254), QLatin1Char('0'));
    // withRight pads a short string with ones up to the module, so 1 with module 5 cleared becomes
    // 11110; fullAccess and readOnly keep the length.
    EXPECT_EQ(Access::withRight("1", 5, false), QStringLiteral("11110"));
    EXPECT_EQ(Access::fullAccess("10100"), QStringLiteral("11111"));
    EXPECT_EQ(Access::readOnly("10100"), QStringLiteral("00000"));

    addUser("u", "5", "1", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    ASSERT_TRUE(access->tryLogin("5"));
    access::UserAdmin admin(*access, *dm, prompt);
    EXPECT_TRUE(admin.setRight(access->loggedInUser(), 7, false));
    EXPECT_FALSE(access->checkModule(7));
    EXPECT_TRUE(admin.setRight(access->loggedInUser(), 7, true));
    EXPECT_TRUE(access->checkModule(7));
    View& u = dm->view(DmView::User);
    u.edit();
    u.setValue("XFile", Access::readOnly(u.asString("XFile")));
    u.post();
    // An all-zero string refuses login.
    EXPECT_FALSE(Access::admits(u, "5", platform::Clock::now()));   // read-only users cannot log in
}

TEST_F(AccessTest, UserPasswordsAreNumbersKeptHashed)
{
    // A password stored as 01234 admits 1234; only the hash field is filled, and KodModule stays
    // null.
    addUser("n", "01234", "1", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    View& u = dm->view(DmView::User);
    EXPECT_TRUE(Access::admits(u, "1234", platform::Clock::now()));
    EXPECT_TRUE(u.isNull("KodModule"));
    EXPECT_FALSE(u.asString("KodModuleHash").contains("1234"));
    u.edit();
    // Letters, sixteen digits, an empty text and a blank are each refused.
    for (const char* bad : {"12a", "1234567890123456", "", " "}) EXPECT_FALSE(Access::setUserPassword(u, bad)) << bad;
    u.cancel();
}

TEST_F(AccessTest, SupervisorPasswordIsNeverEmptyNeverCutAndChangedOnlyWhenConfirmed)
{
    View& firm = dm->view(DmView::REKVIZ);
    firm.append();
    firm.setValue("NAME", QStringLiteral("Фирма"));
    firm.post();
    View& sys = dm->view(DmView::system);
    sys.append();
    sys.post();
    ASSERT_NE(sys.recordId(), 0);

    prompt.texts = {QString()};
    // With no supervisor password set, an empty answer opens nothing.
    EXPECT_FALSE(access->askSupervisor());   // none set: nothing opens

    prompt.texts = {QStringLiteral("1111"), QStringLiteral("1111")};
    // Two matching entries set the password, which is not kept in Parol.
    EXPECT_TRUE(access->changeSupervisor());
    EXPECT_TRUE(access->verifySupervisor("1111"));
    EXPECT_TRUE(sys.isNull("Parol"));

    struct Case { std::deque<std::optional<QString>> answers; };
    const Case refused[] = {
        {{QStringLiteral("wrong")}},                                           // wrong current password
        {{QStringLiteral("1111"), std::nullopt}},                              // cancelled
        {{QStringLiteral("1111"), QStringLiteral("2222"), QStringLiteral("3333")}},  // repeat differs
        {{QStringLiteral("1111"), QStringLiteral("12345678901"), QStringLiteral("12345678901")}},  // too long
    };
    // Each refused change leaves 1111 in force.
    for (const Case& c : refused) {
        prompt.texts = c.answers;
        EXPECT_FALSE(access->changeSupervisor());
        EXPECT_TRUE(access->verifySupervisor("1111"));
    }
    // The eleven-character attempt was not stored cut to ten characters.
    EXPECT_FALSE(access->verifySupervisor("1234567890"));
    EXPECT_EQ(prompt.maskedAsked.size(), prompt.of("text").size());   // every password typed masked
}

TEST(LoginThrottle, EachRefusalDoublesTheWaitUpToAMinute)
{
    // The wait doubles from one second, 2^(n−1): six refusals give 32, and seven would give 64,
    // which is held at 60.
    const std::pair<int, int> waits[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {6, 32}, {7, 60}, {50, 60}};
    for (const auto& [failures, seconds] : waits)
        EXPECT_EQ(access::LoginThrottle::delayAfter(failures), seconds) << failures;
}

// A refusal in another program copy makes this copy's next attempt wait:
// during the wait even the right password is not checked, and every attempt
// is journalled. Once the wait is over the right password gets in, and a
// refusal after it starts again from a second.
TEST_F(AccessTest, ARefusedLoginInAnotherCopyMakesTheNextAttemptWait)
{
    addUser(QStringLiteral("Иванов"), "1", "1", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    const qint64 code = dm->view(DmView::User).recordId();
    const QDateTime t0 = platform::Clock::now();
    const QString folder = data.path();
    // The peer's return code tells which step failed; 0 means both of its attempts were refused.
    test::Peer other([&](test::Peer&) {
        Store s{lv::test::storeEngine()};
        createInstallation(s, platform::PathMapper(folder));
        DataModule m(s);
        m.openAll(nullptr, [](const ViewDef&, const QString&) { return true; });
        test::ScriptedPrompt quiet;
        Access a(m, quiet, [] { return 2; }, [] { return QStringLiteral("C:\\Other"); });
        if (!a.locateUser(code)) return 1;
        if (a.tryLogin("7", t0)) return 2;
        // The first refusal at t0 started a one-second wait, so half a second later this attempt
        // is turned away.
        return a.tryLogin("8", t0.addMSecs(500)) ? 3 : 0;   // waited: not even checked
    });
    ASSERT_EQ(other.wait(), 0);

    ASSERT_TRUE(access->locateUser(code));
    // At t0+0.9 s the wait started in the other copy still holds, so even the right password is
    // refused; the journal now has two records from the peer and one from here.
    EXPECT_FALSE(access->tryLogin("1", t0.addMSecs(900)));
    EXPECT_TRUE(prompt.shown.last().contains(QStringLiteral("Повторите через 1 с."))) << prompt.shown.last().toStdString();
    EXPECT_EQ(access->loggedInUser(), 0);
    EXPECT_EQ(journalCount(QStringLiteral("Попытка входа в систему:{")), 3);

    // Two refusals in a row: the wait after the second is two seconds.
    EXPECT_FALSE(access->tryLogin("5", t0.addSecs(2)));
    EXPECT_FALSE(access->tryLogin("1", t0.addMSecs(3500)));
    EXPECT_TRUE(prompt.shown.last().contains(QStringLiteral("Повторите через 1 с."))) << prompt.shown.last().toStdString();
    EXPECT_TRUE(access->tryLogin("1", t0.addSecs(4)));
    EXPECT_EQ(journalCount(QStringLiteral("Попытка входа в систему:{")), 5);

    // The success reset the count, so the refusal at t0+10 s waits only a second and t0+11 s gets
    // in.
    EXPECT_FALSE(access->tryLogin("5", t0.addSecs(10)));
    EXPECT_TRUE(access->tryLogin("1", t0.addSecs(11)));
}

// Eight attempts started together once a wait is over, each in a program
// copy of its own: they take turns, so only the first is checked against the
// password and the others meet the wait its refusal started.
TEST_F(AccessTest, AttemptsStartedTogetherAfterAWaitAreCheckedOnlyOnce)
{
    addUser(QStringLiteral("Иванов"), "1", "1", QDate(2000, 1, 1), QDate(2099, 1, 1), QTime(0, 0), QTime(23, 59, 59));
    const qint64 code = dm->view(DmView::User).recordId();
    const QDateTime t0(QDate(2026, 3, 2), QTime(10, 0));
    ASSERT_FALSE(access->tryLogin("5", t0));   // a second's wait
    const QDateTime after = t0.addSecs(2);
    const QString folder = data.path();
    constexpr int kCopies = 8;
    std::vector<std::unique_ptr<test::Peer>> peers;
    for (int i = 0; i < kCopies; ++i)
        peers.push_back(std::make_unique<test::Peer>([&](test::Peer& self) {
            Store s{lv::test::storeEngine()};
            createInstallation(s, platform::PathMapper(folder));
            DataModule m(s);
            m.openAll(nullptr, [](const ViewDef&, const QString&) { return true; });
            test::ScriptedPrompt quiet;
            Access a(m, quiet, [] { return 2; }, [] { return QStringLiteral("C:\\Other"); });
            if (!a.locateUser(code)) return 10;
            // Each peer reports ready with r and waits for g, so all eight attempts start
            // together.
            self.send('r');
            if (self.receive() != 'g') return 11;
            if (a.tryLogin("6", after)) return 12;
            // 0 means the peer was told to wait, 1 that its password was checked.
            return quiet.shown.last().contains(QStringLiteral("Повторите через")) ? 0 : 1;   // 1: checked
        }));
    for (auto& p : peers) ASSERT_EQ(p->receive(), 'r');
    for (auto& p : peers) p->send('g');
    int checked = 0;
    for (auto& p : peers) {
        const int rc = p->wait();
        ASSERT_TRUE(rc == 0 || rc == 1) << rc;
        checked += rc;
    }
    EXPECT_EQ(checked, 1);
    // Two refusals recorded in all: the wait after them is two seconds.
    EXPECT_EQ(access::LoginThrottle(store).secondsToWait(code, after), 2);
}
