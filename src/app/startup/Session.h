#pragma once
// A start without windows: an installation opened at a data folder, a
// trading point chosen by its code and a user logged in, for tests,
// benchmarks and command-line tools. It composes what the program's entry
// composes (store, settings, data module, record rules, rights) and goes
// through the same start-up steps, so the two cannot drift apart.
//
// Invariant: a Session exists only with the data module open on the point
// and the user admitted; every failure before that throws platform::Error
// with the message to show, and whatever was opened is closed again.

#include "access/Access.h"
#include "app/startup/Startup.h"
#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "store/Store.h"

#include <QString>
#include <memory>

namespace lv::app {

class Session {
public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    store::Store& store() { return m_store; }
    const platform::PathMapper& paths() const { return m_paths; }
    platform::SettingsStore& registry() { return m_registry; }
    config::Settings& settings() { return m_settings; }
    Startup& startup() { return m_startup; }
    store::DataModule& dataModule() { return m_startup.dataModule(); }
    store::rules::RuleContext& rules() { return *m_rules; }
    access::Access& access() { return *m_access; }
    int pointCode() const { return m_startup.pointCode(); }

private:
    friend class SessionOpener;
    Session(const QString& dataFolder, platform::Prompt& prompt, const QString& programPath);

    platform::Prompt& m_prompt;
    platform::PathMapper m_paths;
    platform::SettingsStore m_registry;
    config::Settings m_settings;
    store::Store m_store;
    std::unique_ptr<StartupUi> m_noWindows;
    // Made once the data module exists, but declared before the start-up
    // that owns it: the views close, cancelling open edits through their
    // rules, while the rules and the rights still stand.
    std::unique_ptr<store::rules::RuleContext> m_rules;
    std::unique_ptr<access::Access> m_access;
    Startup m_startup;
};

// Opens the installation at `dataFolder` on trading point `pointCode` and
// logs the user in with `password` (never shown or kept). `prompt` hears
// what the start-up and the rules say, as the program's message boxes would.
// The settings are those the program at `programPath` keeps (empty: this
// program's own path). An installation left unfinished is completed first,
// as the program's start does. Throws platform::Error when there is no
// installation, no such point or user, or the login is refused.
std::unique_ptr<Session> openSession(const QString& dataFolder, int pointCode, const QString& userName,
                                     const QString& password, platform::Prompt& prompt,
                                     const QString& programPath = {});
std::unique_ptr<Session> openSession(const QString& dataFolder, int pointCode, qint64 userCode,
                                     const QString& password, platform::Prompt& prompt,
                                     const QString& programPath = {});

} // namespace lv::app
