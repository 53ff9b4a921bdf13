#pragma once
// The chart of accounts opened as a chooser while a test runs a command:
// the account `code` is chosen in it, as a person would with "Выбор".

#include "firm/ui/ChartWindow.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace lv::test {

// Runs `run`; each chart window it opens chooses `code` (standing on it in
// its level: the code before its last point). The number of chart windows met.
inline int chooseInChart(const QString& code, const std::function<void()>& run)
{
    int met = 0;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* chart = qobject_cast<app::ChartWindow*>(QApplication::activeModalWidget());
        if (!chart || !chart->isVisible()) return;
        ++met;
        chart->showLevel(code.contains(QLatin1Char('.')) ? code.section(QLatin1Char('.'), 0, -2) : QString(), code);
        chart->choose();
    });
    watcher.start();
    run();
    watcher.stop();
    return met;
}

} // namespace lv::test
