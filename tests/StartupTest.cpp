/*
 * Tests of the start-up: choosing a trading point, binding its databases, opening every view of
 * the data module, reporting failures, flash-drive mode, switching points, maintenance of the
 * tables, and the selection window's password, reference-directory and certificate links. The
 * fixture builds an installation in a temporary directory, adds a second point to BOX and closes
 * its store before each test runs. ScriptedUi answers the selection window through a callback and
 * records progress labels and status lines; the scripted prompt hands out the yes/no and text
 * answers in order and records every message shown. A test sets prompt.yesNo and ui.onSelection
 * before it calls run.
 */
#include "ScriptedPrompt.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "app/startup/Startup.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "store/Installer.h"
#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace lv;
using namespace lv::store;
using lv::app::SelectionModel;

namespace {

// The start-up's windows, driven by the test.
class ScriptedUi : public app::StartupUi, public platform::Progress {
public:
    // Plays the part of the person in the selection window. If it is unset, or never calls choose,
    // the window counts as closed without a choice.
    std::function<void(SelectionModel&, bool atStartup)> onSelection;
    QStringList labels;
    QStringList status;
    int current = 0;
    // The highest value ever set, so a test can check that the progress reached its end even
    // though later calls reset it.
    int maxValue = 0;

    void runSelection(SelectionModel& m, bool atStartup) override
    {
        if (onSelection) onSelection(m, atStartup);
    }
    // The same object serves as the progress window, so the progress labels collect in labels.
    platform::Progress& showProgress() override { return *this; }
    void hideProgress() override {}
    void showStatus(const QString& text) override { status << text; }
    void setValue(int v) override { current = v; maxValue = std::max(maxValue, v); }
    int value() const override { return current; }
    void setLabel(const QString& t) override { labels << t; }
};

class StartupTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        // Maps Windows-style paths such as C:\Ziviz.Db\Db into the temporary directory.
        paths = std::make_unique<platform::PathMapper>(data.path());
        {
            // This store lives only in this scope, so it is closed before the Startup under test
            // opens the same files.
            Store s{lv::test::storeEngine()};
            createInstallation(s, *paths);
            // A second trading point with a directory of its own.
            s.bind(Db::RedoRazuSpider, paths->map("C:\\Ziviz.Db\\Point2"), Store::IfMissing::Create);
            s.createCatalogueTables(Db::RedoRazuSpider);
            View box(s, Db::Fixed, "BOX");
            box.open();
            box.append();
            box.setValue("Name", QStringLiteral("Склад 2"));
            box.setValue("Dir", "C:\\Ziviz.Db\\Point2");
            box.setValue("IP", "   ");   // spaces only: keeps the reference directory
            box.setValue("BuhOVR", "C:\\Ziviz.Db\\BuhOVR");
            box.setValue("Account", "C:\\Ziviz.Db\\Account");
            box.post();
        }
        // Created after the installation, over the same temporary directory.
        settings = std::make_unique<platform::SettingsStore>(data.path());
    }

    // Each call gives a fresh Startup over the fixture's shared store, prompt and ui, so a test
    // that runs twice has to reset prompt.shown and the scripted answers itself.
    std::unique_ptr<app::Startup> makeStartup()
    {
        return std::make_unique<app::Startup>(store, *paths, *settings, prompt, ui);
    }

    // The mapped path in canonical form, which is how boundDirectory reports directories.
    QString local(const char* windowsPath) { return QFileInfo(paths->map(QString::fromUtf8(windowsPath))).canonicalFilePath(); }

    // Counts GURNAL rows whose InfoOld starts with the prefix, using a View on the fixture's
    // store, so it only works after a run has bound Basa.
    int countJournal(const QString& prefix)
    {
        View g(store, Db::Basa, "GURNAL");
        g.open();
        int n = 0;
        for (g.first(); !g.eof(); g.next())
            if (g.asString("InfoOld").startsWith(prefix)) ++n;
        return n;
    }

    QTemporaryDir data;
    std::unique_ptr<platform::PathMapper> paths;
    std::unique_ptr<platform::SettingsStore> settings;
    Store store{lv::test::storeEngine()};
    test::ScriptedPrompt prompt;
    ScriptedUi ui;
};

} // namespace

TEST_F(StartupTest, NormalStartBindsTheChosenPointAndOpensEveryView)
{
    // One "no" answers the flash-drive question, so the installation's own directories are used.
    prompt.yesNo = {false};
    ui.onSelection = [](SelectionModel& m, bool atStartup) {
        EXPECT_TRUE(atStartup);
        EXPECT_TRUE(m.startOptionsEnabled());
        EXPECT_EQ(m.chooseButtonCaption(), QStringLiteral("В Ы Б О Р"));
        // Writing the journal to a file is what produces the start-up log read at the end.
        m.journalToFile = true;
        m.choose();   // point 1
    };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));

    EXPECT_EQ(prompt.shown.first(), QStringLiteral("ask|Подтверждение|Работаем с флешки?"));
    // The flash-drive question defaults to No, so pressing Enter keeps the installation.
    EXPECT_EQ(prompt.defaultNo, QStringList{QStringLiteral("Работаем с флешки?")});   // Enter keeps the installation
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.of("error").join("\n").toStdString();
    EXPECT_EQ(s->pointCode(), 1);
    EXPECT_EQ(s->boundDirectory(Db::RedoRazuSpider), local("C:\\Ziviz.Db\\Db"));
    EXPECT_EQ(s->boundDirectory(Db::Basa), local("C:\\Ziviz.Db\\Db"));
    EXPECT_EQ(s->boundDirectory(Db::BuhOVR), local("C:\\Ziviz.Db\\BuhOVR"));
    EXPECT_EQ(s->boundDirectory(Db::Account), local("C:\\Ziviz.Db\\Account"));
    // Once the start is done, the start-time options are switched off in the selection model.
    EXPECT_FALSE(s->selection().startOptionsEnabled());

    DataModule& dm = s->dataModule();
    // More than a hundred views, and every one must be open, since no error was reported.
    ASSERT_GT(dm.count(), 100);
    for (int i = 0; i < dm.count(); ++i)
        EXPECT_TRUE(dm.viewAt(i).isOpen()) << dm.definition(i).name;
    EXPECT_TRUE(ui.labels.contains(QStringLiteral("Главная форма...")));
    EXPECT_TRUE(ui.labels.contains(QStringLiteral("Подключение баз данных...")));
    const QString first = QString::fromUtf8(dm.definition(0).name.data(), qsizetype(dm.definition(0).name.size()));
    // Each table gets a progress label built from its view definition's name and its database's
    // name; the first definition is used as an example.
    EXPECT_TRUE(ui.labels.contains(QStringLiteral("Открывается таблица ") + first + QStringLiteral(" из БД ") + dbName(dm.definition(0).db)));
    EXPECT_EQ(ui.maxValue, 100);

    // The start-up log is named by the date as dd.MM.yy.
    const QString log = paths->map("c:\\") + QLatin1Char('/') + platform::Clock::today().toString("dd.MM.yy") + ".txt";
    EXPECT_EQ(s->logFilePath(), log);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log holds exactly two PATH lines, each giving point 1's directory as written in BOX.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("PATH=C:\\Ziviz.Db\\Db\nPATH=C:\\Ziviz.Db\\Db\n"));
}

TEST_F(StartupTest, ATableThatFailsToOpenIsReportedJournalledAndLoggedAndStartGoesOn)
{
    {
        Store s{lv::test::storeEngine()};
        s.bind(Db::RedoRazuSpider, paths->map("C:\\Ziviz.Db\\Db"));
        // The KPLUS table is dropped from point 1's file before the start, so opening it must
        // fail.
        tablefile::drop(s.engine(), s.schema(Db::RedoRazuSpider), QStringLiteral("KPLUS"));
    }
    // The second answer is given to the "continue loading?" question, which follows the first
    // failure.
    prompt.yesNo = {false, true};   // not from a flash drive; go on after the failure
    ui.onSelection = [](SelectionModel& m, bool) {
        m.journalToFile = true;
        m.choose();
    };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));

    const QStringList errors = prompt.of("error");
    ASSERT_FALSE(errors.isEmpty());
    // Every failure reported starts the same way, whichever view it belongs to.
    for (const QString& e : errors) EXPECT_TRUE(e.startsWith(QStringLiteral("Ошибка открытия таблицы "))) << e.toStdString();
    // The first says why, once.
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral(" из файла KPLUS.DB\nТаблица KPLUS не найдена в каталоге ") +
                                        local("C:\\Ziviz.Db\\Db")))
        << errors.first().toStdString();
    // Only the first message carries the cause, after a line break; the later ones are one line
    // each.
    for (const QString& e : errors.mid(1)) EXPECT_FALSE(e.contains(QLatin1Char('\n'))) << e.toStdString();
    // The continue question is asked once, however many tables fail.
    EXPECT_EQ(prompt.of("ask").count(QStringLiteral("Продолжить загрузку программы?")), 1);
    // Each error shown has one matching journal entry.
    EXPECT_EQ(countJournal(QStringLiteral("Ошибка открытия таблицы ")), errors.size());
    {
        View g(store, Db::Basa, "GURNAL");
        g.open();
        const QString text = g.asString("InfoOld");
        // The first journal row has the file name followed by a brace, and ends with the point
        // directory in angle brackets as written in BOX; it is recorded under point 1.
        EXPECT_TRUE(text.contains(QStringLiteral(" из файла KPLUS.DB{"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("<C:\\Ziviz.Db\\Db>"))) << text.toStdString();
        EXPECT_EQ(g.asInt("NumSklad"), 1);
    }
    QFile f(s->logFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The start-up log also records the failed file.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("KPLUS.DB = ")));
    // Views on other tables opened all the same.
    EXPECT_TRUE(s->dataModule().view(DmView::Naklad).isOpen());
}

// A point whose database cannot be bound is reported with the cause, once,
// and the start ends (a switch keeps the previous point): nothing is made
// in the directory's place.
TEST_F(StartupTest, APointDatabaseThatIsMissingOrEmptyIsReportedOnceAndNothingIsCreated)
{
    const QDir zz(paths->map("C:\\Ziviz.Db"));
    ASSERT_TRUE(zz.mkpath("Bare"));
    ASSERT_TRUE(zz.mkpath("Empty"));
    {
        QFile empty(zz.filePath("Empty/tables.sqlite"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* dir;
        QString cause;   // the error ends with it
        QStringList entriesAfter;
    };
    // Three ways a point can fail to bind: no directory at all, a directory without a table file,
    // and an empty table file; entriesAfter lists what the directory may hold afterwards.
    const Case cases[] = {
        {"C:\\Ziviz.Db\\Missing", QStringLiteral("Каталог %1 не найден").arg(zz.filePath("Missing")), {}},
        {"C:\\Ziviz.Db\\Bare", QStringLiteral("нет файла таблиц tables.sqlite"), {}},
        {"C:\\Ziviz.Db\\Empty", QStringLiteral("Файл таблиц %1 пуст").arg(QFileInfo(zz.filePath("Empty/tables.sqlite")).canonicalFilePath()),
         {QStringLiteral("tables.sqlite")}},
    };
    // Rewrites point 2's Dir in BOX through a store bound only to the fixed database, then closes
    // it before the next start.
    auto setPoint2 = [&](const char* dir) {
        Store s{lv::test::storeEngine()};
        s.bind(Db::Fixed, paths->map("c:\\super.db\\db"));
        View box(s, Db::Fixed, "BOX");
        box.open();
        ASSERT_TRUE(box.locate("Kod", 2));
        box.edit();
        box.setValue("Dir", QString::fromUtf8(dir));
        box.post();
    };
    // Hidden and system entries are included, so any file the failed bind left behind is seen.
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        setPoint2(c.dir);
        prompt.shown.clear();
        prompt.yesNo = {false};
        // next moves to point 2 and choose picks it, so every case binds the point under test.
        ui.onSelection = [](SelectionModel& m, bool) {
            m.next();
            m.choose();
        };
        // A point that fails to bind ends the start: run returns false, after exactly one error.
        EXPECT_FALSE(makeStartup()->run(data.path()));
        ASSERT_EQ(prompt.of("error").size(), 1) << prompt.of("error").join("\n").toStdString();
        const QString error = prompt.of("error").first();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Не удается подключить базу данных RedoRazuSpider (") + QString::fromUtf8(c.dir) +
                                     QStringLiteral("): ")))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(c.cause)) << error.toStdString();
        const QString local = paths->map(QString::fromUtf8(c.dir));
        // The missing directory must not exist afterwards, so there is nothing to list.
        if (c.entriesAfter.isEmpty() && !QFileInfo::exists(local)) continue;
        // Bare stays empty and Empty still holds only its table file, which is still empty.
        EXPECT_EQ(QDir(local).entryList(all), c.entriesAfter);
        EXPECT_EQ(QFileInfo(QDir(local).filePath("tables.sqlite")).size(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(zz.filePath("Missing")));

    // Switching to such a point keeps the one the program works on.
    prompt.shown.clear();
    prompt.yesNo = {false};
    ui.onSelection = [](SelectionModel& m, bool) { m.choose(); };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));
    // Point 2 is made to point at a missing directory after a good start; the refresh lets the
    // selection window see the new Dir.
    setPoint2("C:\\Ziviz.Db\\Missing");
    s->selection().box().refresh();
    ui.onSelection = [](SelectionModel& m, bool) {
        m.next();
        m.choose();
    };
    s->switchPoint();
    ASSERT_EQ(prompt.of("error").size(), 1);
    EXPECT_TRUE(prompt.of("error").first().startsWith(QStringLiteral("Не удается подключить базу данных RedoRazuSpider (C:\\Ziviz.Db\\Missing)")));
    // Point 1 stays in every respect: its code, the selection's tag, the directory, the binding
    // and the open views, with no switch journalled.
    EXPECT_EQ(s->pointCode(), 1);
    EXPECT_EQ(s->selection().tag(), 1);
    EXPECT_EQ(s->pointDirectory(), QStringLiteral("C:\\Ziviz.Db\\Db"));
    EXPECT_EQ(s->boundDirectory(Db::RedoRazuSpider), local("C:\\Ziviz.Db\\Db"));
    EXPECT_TRUE(s->dataModule().view(DmView::Naklad).isOpen());
    EXPECT_EQ(countJournal(QStringLiteral("Переход в БД:")), 0);
    EXPECT_FALSE(QFileInfo::exists(zz.filePath("Missing")));
}

// Every table of the point fails alike when its lock folder cannot be used:
// the first message says why, and the person may end the start there.
TEST_F(StartupTest, AfterTheFirstTableFailsThePersonMayStopTheStart)
{
    // A file is put where point 2's lock folder would be, so every table of that point fails to
    // open.
    const QString point2 = paths->map("C:\\Ziviz.Db\\Point2");
    const QString lockFolder = QDir(point2).filePath(".laventa-locks");
    QDir(lockFolder).removeRecursively();
    {
        QFile blocker(lockFolder);   // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "go on" : "stop");
        prompt.shown.clear();
        // The second answer decides whether to continue after the first failure; the loop tries
        // both.
        prompt.yesNo = {false, goOn};
        ui.onSelection = [](SelectionModel& m, bool) {
            m.next();
            m.choose();
        };
        auto s = makeStartup();
        EXPECT_EQ(s->run(data.path()), goOn);
        // Exactly the flash-drive question and one continue question, in that order, in both
        // branches.
        EXPECT_EQ(prompt.of("ask"), QStringList({QStringLiteral("Работаем с флешки?"), QStringLiteral("Продолжить загрузку программы?")}));
        const QStringList errors = prompt.of("error");
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Ошибка открытия таблицы ")));
        EXPECT_TRUE(errors.first().contains(QStringLiteral("\nНе удается открыть файл блокировок ") + lockFolder + QLatin1Char('/')))
            << errors.first().toStdString();
        for (const QString& e : errors.mid(1)) EXPECT_FALSE(e.contains(QLatin1Char('\n'))) << e.toStdString();
        if (goOn) {
            // When continuing, the remaining tables of the point fail too. GURNAL opens because it
            // is bound elsewhere, and NAKLAD does not.
            EXPECT_GT(errors.size(), 1);
            EXPECT_TRUE(s->dataModule().view(DmView::Gurnal).isOpen());   // the reference books are elsewhere
            EXPECT_FALSE(s->dataModule().view(DmView::Naklad).isOpen());
        } else {
            // When stopping, only the first error is shown, and no view is left open.
            EXPECT_EQ(errors.size(), 1);
            for (int i = 0; i < s->dataModule().count(); ++i)
                EXPECT_FALSE(s->dataModule().viewAt(i).isOpen()) << s->dataModule().definition(i).name;
        }
        // The start never replaces the blocking file with a folder.
        EXPECT_TRUE(QFileInfo(lockFolder).isFile());
    }
}

TEST_F(StartupTest, FlashDriveModeBindsEverythingUnderTheCurrentDirectory)
{
    QTemporaryDir flash;
    {
        Store s{lv::test::storeEngine()};
        // Every database is bound under the flash drive's own directories, and point 2's Dir is
        // written into BOX there too.
        s.bind(Db::Fixed, flash.filePath("db"), Store::IfMissing::Create);
        s.bind(Db::Basa, flash.filePath("db"), Store::IfMissing::Create);
        s.bind(Db::RedoRazuSpider, flash.filePath("db"), Store::IfMissing::Create);
        s.bind(Db::BuhOVR, flash.filePath("BuhOVR"), Store::IfMissing::Create);
        s.bind(Db::Account, flash.filePath("Account"), Store::IfMissing::Create);
        for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account}) s.createCatalogueTables(db);
        View box(s, Db::Fixed, "BOX");
        box.open();
        box.append();
        box.setValue("Dir", "C:\\Ziviz.Db\\Point2");   // ignored on a flash drive
        box.post();
    }
    // "Yes" to the flash-drive question, which also changes the caption of the choose button.
    prompt.yesNo = {true};
    ui.onSelection = [](SelectionModel& m, bool) {
        EXPECT_EQ(m.chooseButtonCaption(), QStringLiteral("ФЛЕШКА"));
        m.choose();
    };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(flash.path()));
    EXPECT_TRUE(prompt.of("error").isEmpty());
    const QDir root(flash.path());
    // The directory written in BOX is not used: everything is bound under the flash drive's root.
    EXPECT_EQ(s->boundDirectory(Db::RedoRazuSpider), QFileInfo(root.filePath("db")).canonicalFilePath());
    EXPECT_EQ(s->boundDirectory(Db::Basa), QFileInfo(root.filePath("db")).canonicalFilePath());
    EXPECT_EQ(s->boundDirectory(Db::BuhOVR), QFileInfo(root.filePath("BuhOVR")).canonicalFilePath());
    EXPECT_EQ(s->boundDirectory(Db::Account), QFileInfo(root.filePath("Account")).canonicalFilePath());
    // A switch of trading point does nothing on a flash drive.
    ui.onSelection = [](SelectionModel&, bool) { ADD_FAILURE() << "selection shown in flash mode"; };
    // The callback fails the test if the selection window is shown at all.
    s->switchPoint();
}

TEST_F(StartupTest, NoChoiceEndsQuietlyAndAnUnreadableBoxEndsWithItsPath)
{
    prompt.yesNo = {false};
    // The callback does nothing, so the window closes without a choice and no error is shown.
    ui.onSelection = [](SelectionModel&, bool) {};   // closed with the close box
    EXPECT_FALSE(makeStartup()->run(data.path()));
    EXPECT_TRUE(prompt.of("error").isEmpty());

    QTemporaryDir emptyFlash;
    prompt.yesNo = {true};
    // The empty directory, taken as a flash drive, has no BOX table, so the start ends with one
    // error.
    EXPECT_FALSE(makeStartup()->run(emptyFlash.path()));
    ASSERT_EQ(prompt.of("error").size(), 1);
    // The path is written with one kind of separator throughout.
    const QString expected = QStringLiteral("Ошибка открытия таблицы расположения БД -!") +
                             QDir::toNativeSeparators(emptyFlash.path() + QStringLiteral("/db/BOX.DB"));
    // Compared as std::string, so a failure prints both texts in full.
    EXPECT_EQ(prompt.of("error").first().toStdString(), expected.toStdString());
    // Reading BOX must not create the db directory.
    EXPECT_FALSE(QFileInfo::exists(QDir(emptyFlash.path()).filePath("db")));   // nothing created there
}

TEST_F(StartupTest, SwitchingPointRebindsAndJournalsAndClosingWithoutChoiceKeepsThePoint)
{
    prompt.yesNo = {false};
    ui.onSelection = [](SelectionModel& m, bool) { m.choose(); };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));
    // Kept to show that the reference directory survives both switches.
    const QString refBefore = s->selection().referenceDirectory();
    View& users = s->dataModule().view(DmView::User);
    // Two users are added and the second is made current, so the test can check that a switch
    // keeps the current record.
    for (const char* name : {"first", "second"}) {
        users.append();
        users.setValue("Name", name);
        users.post();
    }
    ASSERT_TRUE(users.locate("Name", "second"));
    const qint64 loggedIn = users.recordId();

    ui.onSelection = [](SelectionModel& m, bool atStartup) {
        EXPECT_FALSE(atStartup);
        m.next();
        // next from point 1 lands on point 2, whose code is 2.
        EXPECT_EQ(m.currentCode(), 2);
        m.choose();
    };
    s->switchPoint();
    EXPECT_EQ(s->pointCode(), 2);
    EXPECT_EQ(s->boundDirectory(Db::RedoRazuSpider), local("C:\\Ziviz.Db\\Point2"));
    EXPECT_EQ(s->selection().referenceDirectory(), refBefore);   // IP of spaces keeps it
    // The switch is journalled once, with point 2's directory as written in BOX in angle brackets.
    EXPECT_EQ(countJournal(QStringLiteral("Переход в БД:<C:\\Ziviz.Db\\Point2>{")), 1);
    EXPECT_TRUE(s->dataModule().view(DmView::Naklad).isOpen());
    // The new point's files, never opened, first get what the name searches
    // keep, saying so; then its tables open.
    ASSERT_FALSE(ui.status.isEmpty());
    // The status lines begin with preparing the new point's name searches and end with a table
    // opening.
    EXPECT_TRUE(ui.status.first().startsWith(QStringLiteral("Подготовка поиска по полю "))) << ui.status.first().toStdString();
    EXPECT_TRUE(ui.status.last().startsWith(QStringLiteral("Oткрывается таблица "))) << ui.status.last().toStdString();
    EXPECT_EQ(s->dataModule().view(DmView::User).recordId(), loggedIn);   // the logged-in user stays current

    // Browse to point 1 and close without choosing: point 2 stays, entirely.
    ui.onSelection = [](SelectionModel& m, bool) {
        m.first();
        m.setReferenceDirectory("C:\\Elsewhere");
    };
    s->switchPoint();
    EXPECT_EQ(s->pointCode(), 2);
    EXPECT_EQ(s->selection().currentCode(), 2);
    EXPECT_EQ(s->selection().referenceDirectory(), refBefore);
    EXPECT_EQ(s->boundDirectory(Db::RedoRazuSpider), local("C:\\Ziviz.Db\\Point2"));
    // The count reaches 2 after the second switch, even though it was closed without a choice.
    EXPECT_EQ(countJournal(QStringLiteral("Переход в БД:<C:\\Ziviz.Db\\Point2>{")), 2);
}

TEST_F(StartupTest, MaintenanceRunsOverThePointDirectoriesButNeverBox)
{
    prompt.yesNo = {false};
    ui.onSelection = [](SelectionModel& m, bool) {
        // The first request to pack is refused because regeneration is off; with regeneration on,
        // the same request is accepted.
        m.setPackTables(true);
        EXPECT_FALSE(m.packTables());   // packing only with regeneration
        m.setRegenerateIndexes(true);
        m.setPackTables(true);
        m.choose();
    };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.of("error").join("\n").toStdString();
    // Maintenance labels its tables by the Windows paths from BOX, covering the point, Account and
    // BuhOVR directories.
    EXPECT_TRUE(ui.labels.contains(QStringLiteral("C:\\Ziviz.Db\\Db\\NAKLAD.DB")));
    EXPECT_TRUE(ui.labels.contains(QStringLiteral("C:\\Ziviz.Db\\Account\\USER.DB")));
    EXPECT_TRUE(ui.labels.contains(QStringLiteral("C:\\Ziviz.Db\\BuhOVR\\DOKKASSA.DB")));
    // No label ends with BOX.DB, so BOX is never part of maintenance.
    for (const QString& l : ui.labels) EXPECT_FALSE(l.endsWith(QStringLiteral("\\BOX.DB")));
}

// Another copy open on the data holds its tables: maintenance takes none of
// them and says so once, after every pass, naming what it could not take.
TEST_F(StartupTest, MaintenanceReportsTheTablesAnotherCopyHoldsInOneMessage)
{
    const QString pointDir = paths->map("C:\\Ziviz.Db\\Db");
    const QString accountDir = paths->map("C:\\Ziviz.Db\\Account");
    QStringList held;
    {
        Store s{lv::test::storeEngine()};
        // Every table in point 1's file except BOX, in upper case, to match the names in the
        // report.
        for (const QString& t : s.engine().tables(s.schemaForDirectory(pointDir)))
            if (t.compare("BOX", Qt::CaseInsensitive) != 0) held << t.toUpper();
    }
    // More than thirty, so the report's list is long enough to be cut short with a count of the
    // rest.
    ASSERT_GT(held.size(), 30);
    // Opens every table on the list plus Account's USER, sends 'O' once they are all open, then
    // holds them until it receives the next message.
    test::Peer other([pointDir, accountDir, held](test::Peer& self) {
        Store s{lv::test::storeEngine()};
        s.bind(Db::RedoRazuSpider, pointDir);
        s.bind(Db::Account, accountDir);
        std::vector<std::unique_ptr<View>> open;
        for (const QString& t : held) open.push_back(std::make_unique<View>(s, Db::RedoRazuSpider, t));
        open.push_back(std::make_unique<View>(s, Db::Account, "USER"));
        for (auto& v : open) v->open();
        self.send('O');
        self.receive();
        return 0;
    });
    // The start only begins once the other copy reports its tables open.
    ASSERT_EQ(other.receive(), 'O');

    prompt.yesNo = {false};
    ui.onSelection = [](SelectionModel& m, bool) {
        m.setRegenerateIndexes(true);
        m.choose();
    };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));
    // The other copy is released only after run has finished, so it held its tables for the whole
    // maintenance.
    other.send('X');
    EXPECT_EQ(other.wait(), 0);

    const QStringList errors = prompt.of("error");
    ASSERT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    const QStringList lines = errors.first().split('\n');
    // The total is held.size() + 1, since it includes USER from Account.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Ошибка открытия монопольного доступа к таблицам: %1 из ").arg(held.size() + 1)))
        << lines.first().toStdString();
    // Each directory as written in BOX, then its tables: the point's list is
    // long and ends with a count of those not named; BuhOVR had none held.
    const int db = lines.indexOf(QStringLiteral("C:\\Ziviz.Db\\Db:"));
    const int account = lines.indexOf(QStringLiteral("C:\\Ziviz.Db\\Account:"));
    ASSERT_GE(db, 0) << errors.first().toStdString();
    ASSERT_GE(account, 0) << errors.first().toStdString();
    EXPECT_EQ(lines.value(account + 1), QStringLiteral("USER"));
    EXPECT_FALSE(errors.first().contains(QStringLiteral("BuhOVR")));
    const QString pointLine = lines.value(db + 1);
    const int more = pointLine.indexOf(QStringLiteral(" и ещё "));
    ASSERT_GT(more, 0) << pointLine.toStdString();
    const QStringList named = pointLine.left(more).split(QStringLiteral(", "));
    for (const QString& n : named) EXPECT_TRUE(held.contains(n)) << n.toStdString();
    // The named tables plus the count after " и ещё " (seven characters long) must come to every
    // held table of the point; for example, 25 named plus "и ещё 10" gives 35.
    EXPECT_EQ(named.size() + pointLine.mid(more + 7).toInt(), held.size());
}

TEST_F(StartupTest, AdministratorPasswordIsAskedMaskedAndCheckedByHash)
{
    Store s2;
    // A SelectionModel used directly, without Startup, over an empty Store.
    SelectionModel m(s2, *paths, *settings, prompt);
    // Consumed in order: a wrong password, a cancel, the right one for the third toggle, and the
    // right one again for askAdminPassword.
    prompt.texts = {QStringLiteral("wrong"), std::nullopt, QStringLiteral("tumo31"), QStringLiteral("tumo31")};
    EXPECT_FALSE(m.toggleDetails());
    EXPECT_FALSE(m.expanded());
    EXPECT_FALSE(m.toggleDetails());   // cancelled
    EXPECT_TRUE(m.toggleDetails());
    EXPECT_TRUE(m.expanded());
    EXPECT_EQ(m.moreButtonCaption(), QStringLiteral("<< Сокращенно"));
    EXPECT_TRUE(m.askAdminPassword());
    // All four entries were asked for with the input masked.
    EXPECT_EQ(prompt.maskedAsked.size(), 4);
    const QString stored = settings->value(platform::Hive::LocalMachine, app::kFormBdKey, app::kAdminPasswordHash).toString();
    EXPECT_FALSE(stored.isEmpty());
    // Something is stored under the password key, and it does not contain the password as typed.
    EXPECT_FALSE(stored.contains(QStringLiteral("tumo31")));
}

TEST_F(StartupTest, ReferenceDirectoryComesFromTheRegistryAndBoxIp)
{
    settings->setValue(platform::Hive::LocalMachine, app::kFormBdKey, app::kEdit1, "C:\\Stored");
    Store s2;
    SelectionModel m(s2, *paths, *settings, prompt);
    // Before BOX is opened, the reference directory comes from the stored setting.
    EXPECT_EQ(m.referenceDirectory(), QStringLiteral("C:\\Stored"));
    m.openBox(false, {});
    // Opening BOX on point 1 takes its IP as the reference directory.
    EXPECT_EQ(m.referenceDirectory(), QStringLiteral("C:\\Ziviz.Db\\Db"));   // IP of point 1
    m.next();
    EXPECT_EQ(m.referenceDirectory(), QStringLiteral("C:\\Ziviz.Db\\Db"));   // blank IP keeps it
    // Takes point 2's Dir as the reference directory, and saveReferencePath writes it back to the
    // setting.
    m.applyCurrentDirAsReference();
    EXPECT_EQ(m.referenceDirectory(), QStringLiteral("C:\\Ziviz.Db\\Point2"));
    m.saveReferencePath();
    EXPECT_EQ(settings->value(platform::Hive::LocalMachine, app::kFormBdKey, app::kEdit1).toString(),
              QStringLiteral("C:\\Ziviz.Db\\Point2"));
}

TEST_F(StartupTest, CertificatesFollowTheLotOrTheGoodsItem)
{
    prompt.yesNo = {false};
    ui.onSelection = [](SelectionModel& m, bool) { m.choose(); };
    auto s = makeStartup();
    ASSERT_TRUE(s->run(data.path()));
    DataModule& dm = s->dataModule();
    // With true, the detail certificates follow TableDetail and the sales certificates follow
    // TableDetailR; with false, the sales certificates follow Rashod. Both views stay open.
    dm.relinkCertificates(true);
    EXPECT_EQ(dm.view(DmView::Sertif_Detail).master(), &dm.view(DmView::TableDetail));
    EXPECT_EQ(dm.view(DmView::Sertif_Rashod).master(), &dm.view(DmView::TableDetailR));
    EXPECT_TRUE(dm.view(DmView::Sertif_Rashod).isOpen());
    dm.relinkCertificates(false);
    EXPECT_EQ(dm.view(DmView::Sertif_Rashod).master(), &dm.view(DmView::Rashod));
    EXPECT_TRUE(dm.view(DmView::Sertif_Detail).isOpen());
}
