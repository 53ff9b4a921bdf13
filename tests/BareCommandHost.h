#pragma once
// A command host that keeps what the commands attach, unguarded: tests run
// the operations themselves, not a window's check in front of them.

#include "widgets/CommandHost.h"

#include <QMap>
#include <QWidget>
#include <functional>

namespace lv::test {

class BareCommandHost : public app::CommandHost {
public:
    QMap<QString, std::function<void()>> commands;
    QWidget window;
    void setCommand(const QString& handler, std::function<void()> run) override { commands.insert(handler, std::move(run)); }
    QWidget* commandWindow() override { return &window; }
    void runHeld(const std::function<void()>& body) override { body(); }
    void showNote(const QString&) override {}
};

} // namespace lv::test
