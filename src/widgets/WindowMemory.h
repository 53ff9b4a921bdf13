#pragma once
// What a window keeps between sessions, applied to its widgets: the column
// layout of a grid and the values of its edit boxes, spin boxes and
// buttons, each control and grid named by its object name.

#include "platform/WindowLayouts.h"

#include <QString>
#include <functional>
#include <vector>

class QTableView;
class QWidget;

namespace lv::app {

using RegistryError = std::function<void(const QString&)>;

// Restore: applies the stored position, width and title of each column
// (writing what is not stored yet). Save: writes every column's values.
void exchangeGridLayout(QTableView& grid, const QString& gridName, platform::SettingsStore& store, const QString& key,
                        bool restore, const RegistryError& onError);

// Read: stored values replace the controls' own (missing ones are written
// from the controls). Write: every control's value is written.
void exchangeControls(const std::vector<QWidget*>& controls, platform::SettingsStore& store, platform::Hive hive,
                      const QString& key, bool read, const RegistryError& onError);

} // namespace lv::app
