#pragma once
// The windows the start-up shows: the selection window, the progress
// window, and the main window's caption for the switch of trading point.

#include "app/startup/Startup.h"

#include <functional>
#include <memory>

namespace lv::app {

class AliasRegistry;
class ProgressWindow;
class SelectionWindow;

class StartupWindows : public StartupUi {
public:
    StartupWindows(platform::Prompt& prompt, AliasRegistry& aliases, const platform::PathMapper& paths);
    // With aliases of its own, kept in `registry`.
    StartupWindows(platform::Prompt& prompt, platform::SettingsStore& registry, const platform::PathMapper& paths);
    ~StartupWindows() override;

    void runSelection(SelectionModel& model, bool atStartup) override;
    platform::Progress& showProgress() override;
    void hideProgress() override;
    void showStatus(const QString& text) override;

    std::function<void(const QString&)> statusSink;   // set by the main window
    SelectionWindow* selectionWindow() const { return m_selection.get(); }

private:
    platform::Prompt& m_prompt;
    std::unique_ptr<AliasRegistry> m_ownAliases;   // made before the reference below, when owned
    AliasRegistry& m_aliases;
    const platform::PathMapper& m_paths;
    std::unique_ptr<SelectionWindow> m_selection;
    std::unique_ptr<ProgressWindow> m_progress;
};

} // namespace lv::app
