#pragma once
// The program on the screen: the main window over the composition's parts,
// every subsystem's commands attached to it, and the settings and journal
// windows it opens. Made once a trading point has opened; the program's
// entry shows it and runs the first login.

#include "app/MainWindow.h"
#include "app/ui/ProgramCommands.h"

#include <memory>

namespace lv::app {

class Composition;
class SettingsWindow;
class StartupWindows;

class ProgramWindow {
public:
    // `ui` is the composition's start-up windows.
    ProgramWindow(Composition& parts, StartupWindows& ui);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    MainWindow& window() { return m_window; }
    ProgramCommands& commands() { return m_commands; }

private:
    void openSettings();
    void openJournal();

    Composition& m_parts;
    MainWindow m_window;
    // Made once and kept, as its values are live.
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    ProgramCommands m_commands;
};

} // namespace lv::app
