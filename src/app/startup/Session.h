#pragma once
// A start without windows: an installation opened at a data folder, a
// trading point chosen by its code and a user logged in, for tests,
// benchmarks and command-line tools. It is the program's own composition
// (app/startup/Composition.h) started without windows, so the two cannot
// drift apart.
//
// Invariant: a Session exists only with the data module open on the point
// and the user admitted; every failure before that throws platform::Error
// with the message to show, and whatever was opened is closed again.

#include "app/startup/Composition.h"

#include <QString>
#include <memory>

namespace lv::app {

class Session {
public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Composition& composition() { return m_parts; }
    store::Store& store() { return m_parts.store(); }
    const platform::PathMapper& paths() const { return m_parts.paths(); }
    platform::SettingsStore& registry() { return m_parts.registry(); }
    config::Settings& settings() { return m_parts.settings(); }
    Startup& startup() { return m_parts.startup(); }
    store::DataModule& dataModule() { return m_parts.dataModule(); }
    store::rules::RuleContext& rules() { return m_parts.rules(); }
    access::Access& access() { return m_parts.access(); }
    int pointCode() const { return m_parts.pointCode(); }

private:
    friend class SessionOpener;
    Session(const QString& dataFolder, platform::Prompt& prompt, const QString& programPath);

    Composition m_parts;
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
