#pragma once
#include <QMainWindow>

#include <functional>

class QLabel;

namespace lv::config {
class Access;
class Settings;
}
namespace lv::platform {
class Prompt;
}

namespace lv::app {

class Startup;
class StartupWindows;

// The shell of the main window; its pages arrive with the sales desk.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Startup& startup, StartupWindows& ui, config::Access& access, config::Settings& settings,
               platform::Prompt& prompt, QWidget* parent = nullptr);

    int pointCode() const { return m_pointCode; }   // the current trading point code
    // The first login, run when the window first shows. False: the program ends.
    bool firstLogin();
    QString operatorText() const;

    // Windows of other subsystems, set by the program.
    std::function<void()> openSettingsWindow;
    std::function<void()> openJournalWindow;

private:
    void showPoint();
    void switchPoint();
    void changeUser();
    void settingsWindow();
    void journalWindow();
    // Runs `command` when the current user may run `module`.
    void guarded(int module, const std::function<void()>& command);

    Startup& m_startup;
    StartupWindows& m_ui;
    config::Access& m_access;
    config::Settings& m_settings;
    platform::Prompt& m_prompt;
    QLabel* m_info;
    QLabel* m_operator;
    int m_pointCode = 0;
};

} // namespace lv::app
