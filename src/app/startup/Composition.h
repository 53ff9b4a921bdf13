#pragma once
// The program's parts in one place, made in the order they depend on each
// other and undone in reverse: the store of the data folder, the settings
// files and the system parameters, the start-up with its windows (or none),
// the data module with every subsystem's record rules bound before its
// views open, the settling of work a crash left half-done each time a
// trading point opens, and the users' rights once a point is open.
//
// The program's entry, app::openSession (tests, benchmarks, tools) and the
// test fixtures all start through it, so a subsystem's record rule or
// point-opening work is added here once and every start has it. The windows
// and the commands a screen adds on top are app/ui/ProgramCommands.
//
// Invariants: rules() exists from the moment the data module does, before
// any of its views opens; access() exists once a point has opened. The
// data module closes (cancelling open edits through the rules) while the
// rules and the rights still stand.

#include "access/Access.h"
#include "app/startup/Startup.h"
#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "store/Store.h"

#include <QString>
#include <functional>
#include <memory>

namespace lv::app {

class Composition {
public:
    // Makes the start-up's windows once the settings files they read exist.
    using StartupUiMaker =
        std::function<std::unique_ptr<StartupUi>(platform::SettingsStore& registry, const platform::PathMapper& paths)>;

    // Opens the store the data folder's database setting names, then the
    // settings files beside it. Throws platform::Error when the store cannot
    // be opened; nothing else is made then. `programPath` names the program
    // whose settings are kept; `prompt` hears every message of the start-up
    // and the rules and must outlive the composition.
    Composition(platform::PathMapper paths, platform::Prompt& prompt, const QString& programPath,
                const StartupUiMaker& makeUi);
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    // The start-up's steps (Startup.h says what each does); a point opened
    // by either makes the rights of its users.
    bool prepareInstallation(bool installWhenAbsent) { return m_startup->prepareInstallation(installWhenAbsent); }
    bool run(const QString& currentDirectory);
    void openPoint(int pointCode);

    // Every subsystem's record rules, bound to the views of the data module
    // `rules` serves, in the order they chain: the one list every start binds.
    static void bindRecordRules(store::rules::RuleContext& rules);
    // Work a crash left half-done in the files of the point the data module
    // has just opened on, finished or undone. Returns how many were settled.
    static int settleInterrupted(store::rules::RuleContext& rules, const platform::PathMapper& paths);

    platform::Prompt& prompt() { return m_prompt; }
    const platform::PathMapper& paths() const { return m_paths; }
    store::Store& store() { return m_store; }
    platform::SettingsStore& registry() { return m_registry; }
    config::Settings& settings() { return m_settings; }
    const QString& programPath() const { return m_programPath; }
    StartupUi& startupUi() { return *m_ui; }
    Startup& startup() { return *m_startup; }
    store::DataModule& dataModule() { return m_startup->dataModule(); }
    int pointCode() const { return m_startup->pointCode(); }
    store::rules::RuleContext& rules();
    access::Access& access();
    bool hasAccess() const { return m_access != nullptr; }

private:
    void admitUsers();

    // Declared in the order they are made; each is undone before what it stands on.
    platform::Prompt& m_prompt;
    const platform::PathMapper m_paths;
    const QString m_programPath;
    store::Store m_store;
    platform::SettingsStore m_registry;
    config::Settings m_settings;
    std::unique_ptr<StartupUi> m_ui;
    // Made once the data module exists (the rules) and once a point has
    // opened (the rights), but declared before the start-up that owns the
    // data module: its views close while these stand.
    std::unique_ptr<store::rules::RuleContext> m_rules;
    std::unique_ptr<access::Access> m_access;
    std::unique_ptr<Startup> m_startup;
};

} // namespace lv::app
