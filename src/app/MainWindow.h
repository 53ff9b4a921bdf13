#pragma once
#include <QMainWindow>

namespace lv::app {

// The shell of the main window; its pages arrive with the sales desk.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QString& dataFolder, QWidget* parent = nullptr);
};

} // namespace lv::app
