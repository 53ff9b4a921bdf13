#pragma once
// What a window offers the subsystems that attach their commands to it, so
// that each subsystem registers its own commands and the program entry only
// composes them.

#include <QString>
#include <functional>

class QWidget;

namespace lv::app {

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Attaches `run` to the command with this handler id; the host runs it
    // after the module rights its menu entry names.
    virtual void setCommand(const QString& handler, std::function<void()> run) = 0;
    // The window that a command's dialogs and menus belong to.
    virtual QWidget* commandWindow() = 0;
    // Runs work that stands on the window's current records while it asks:
    // the clock and what runs on it wait, and the search box takes the focus after.
    virtual void runHeld(const std::function<void()>& body) = 0;
    // A short note on what a command did, shown on the window for a while.
    virtual void showNote(const QString& text) = 0;
};

} // namespace lv::app
