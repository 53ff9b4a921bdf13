// The program's start and a session opened for tests stand on one
// composition: the record rules hooked on the views of the data module and
// the commands attached to the window are the same for both, and the rules
// are those a rules fixture binds on a data module of its own.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "app/startup/Composition.h"
#include "app/startup/Session.h"
#include "app/ui/ProgramCommands.h"
#include "app/ui/ProgramWindow.h"
#include "app/ui/StartupWindows.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "sales/LotList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;

namespace {

const QString kProgram = QStringLiteral("/opt/laventa/laventa");

// The start-up's windows with the selection answered at once: the point the
// BOX table stands on first, as a person pressing "В Ы Б О Р" would.
class FirstPointWindows : public app::StartupWindows {
public:
    using StartupWindows::StartupWindows;
    void runSelection(app::SelectionModel& model, bool) override { model.choose(); }
};

// The slots of each view of `dm` that hold a record rule, a line a view.
QStringList hookedRules(store::DataModule& dm)
{
    QStringList out;
    for (int i = 0; i < dm.count(); ++i) {
        store::View& v = dm.viewAt(i);
        const store::ViewHooks& h = v.hooks;
        const std::pair<const char*, bool> kinds[] = {
            {"onNewRecord", bool(h.onNewRecord)},     {"beforeEdit", bool(h.beforeEdit)},
            {"beforePost", bool(h.beforePost)},       {"afterPost", bool(h.afterPost)},
            {"beforeDelete", bool(h.beforeDelete)},   {"afterDelete", bool(h.afterDelete)},
            {"onCalcFields", bool(h.onCalcFields)},   {"onFilterRecord", bool(h.onFilterRecord)},
            {"onDataChange", bool(h.onDataChange)},   {"prefilter", bool(v.prefilter)},
        };
        QStringList filled;
        for (const auto& [kind, set] : kinds)
            if (set) filled << QLatin1String(kind);
        const auto& name = dm.definition(i).name;
        if (!filled.isEmpty())
            out << QString::fromUtf8(name.data(), qsizetype(name.size())) + QStringLiteral(": ") + filled.join(' ');
    }
    return out;
}

} // namespace

TEST(Composition, TheProgramsStartAndATestSessionGetTheSameRecordRulesAndCommands)
{
    test::ClockAt clock{test::kTestDay};
    test::ScriptedPrompt prompt;

    // The program's start as its entry runs it, on an empty data folder:
    // installed on the way, the flash-drive question answered No, point 1 chosen.
    QTemporaryDir programData;
    app::StartupWindows* windows = nullptr;
    app::Composition program(platform::PathMapper(programData.path()), prompt, kProgram,
                             [&](platform::SettingsStore& registry, const platform::PathMapper& paths) {
                                 auto made = std::make_unique<FirstPointWindows>(prompt, registry, paths);
                                 windows = made.get();
                                 return made;
                             });
    prompt.yesNo = {false};
    ASSERT_TRUE(program.prepareInstallation(true));
    ASSERT_TRUE(program.run(programData.path())) << prompt.shown.join('\n').toStdString();
    const QStringList programRules = hookedRules(program.dataModule());
    ASSERT_FALSE(programRules.isEmpty());

    // A session opened for tests.
    QTemporaryDir sessionData;
    const std::unique_ptr<app::Session> session = test::openDemoShop(sessionData.path(), prompt, kProgram);
    EXPECT_EQ(hookedRules(session->dataModule()), programRules);

    // A data module of a fixture's own, its rules bound as the fixtures bind them.
    {
        store::DataModule dm(program.store());
        store::rules::RuleContext ctx(dm, prompt, program.settings());
        app::Composition::bindRecordRules(ctx);
        EXPECT_EQ(hookedRules(dm), programRules);
    }

    // The program's window with its commands, and the session's commands on a bare host.
    ASSERT_NE(windows, nullptr);
    app::ProgramWindow window(program, *windows);
    QStringList programCommands = window.window().attachedCommands();
    programCommands.sort();
    test::BareCommandHost host;
    sales::LotList lots(session->rules());
    app::ProgramCommands commands(session->composition(), host, {.lots = [&]() -> sales::LotList& { return lots; }});
    EXPECT_EQ(host.commands.keys(), programCommands);   // a QMap's keys come sorted
    // Every subsystem is among them: the desk, the books, printing, money, maintenance, receipts.
    for (const char* handler : {"ButAddClick", "N243Click", "Сервис|Справочники|Товар", "N34Click", "N149Click",
                                "Сервис|Управление Базой Данных|Регламент БД", "Сервис|Управление Базой Данных|Создание БД"})
        EXPECT_TRUE(programCommands.contains(QString::fromUtf8(handler))) << handler;
}
