#pragma once
#include <QMainWindow>

class QLabel;

namespace lv::app {

class Startup;
class StartupWindows;

// The shell of the main window; its pages arrive with the sales desk.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Startup& startup, StartupWindows& ui, QWidget* parent = nullptr);

    int pointCode() const { return m_pointCode; }   // the current trading point code

private:
    void showPoint();
    void switchPoint();

    Startup& m_startup;
    StartupWindows& m_ui;
    QLabel* m_info;
    int m_pointCode = 0;
};

} // namespace lv::app
