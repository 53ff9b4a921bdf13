#pragma once
// Window layouts and control values kept in the registry under the names
// the system has always used: each grid column's position, field, width,
// title and editability, and the text or number of a window's controls.
// A value that cannot be read or written is reported and the rest goes on.

#include "platform/SettingsStore.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace lv::platform {

// ---- grid layouts in the registry
// Registry key of one grid: "Software\Quorvex\" + program path + "\" +
// point code + "\" + form + "\" + grid, under the current user.
QString gridLayoutKey(const QString& programPath, int pointCode, const QString& form, const QString& grid);

// One column of a grid, numbered by its place in the grid's definition.
struct GridColumn {
    QString fieldName;
    int position = 0;   // where the column shows, from 0
    int width = 0;
    QString title;
    bool readOnly = true;
};

// Restore: the stored position, width and title of each column are applied
// where stored; values not stored are written from the column. Whether a
// column can be edited, and which field it shows, belong to the program and
// are never taken from the file. A value that cannot be read or written is
// reported as "Ошибка работы в компоненте и параметре реестра " + grid +
// suffix + column number, and the rest goes on.
void restoreGridLayout(SettingsStore& store, const QString& key, const QString& grid,
                       std::vector<GridColumn>& columns, const std::function<void(const QString&)>& onError);
// Save: every value of every column is written.
void saveGridLayout(SettingsStore& store, const QString& key, const QString& grid,
                    const std::vector<GridColumn>& columns, const std::function<void(const QString&)>& onError);

// ---- control values in the registry
// Key of the main window's control values, under the local machine.
QString controlValuesKey(const QString& form);
// Key of a window's control values kept per user and trading point:
// "Software\Quorvex\" + program path + "\" + point code + "\" + form.
QString windowValuesKey(const QString& programPath, int pointCode, const QString& form);
struct ControlValue {
    QString name;    // component name
    QVariant value;  // edit text, spin value or check-box caption
};
// Read direction: stored values replace `value`, missing ones are written.
// `hive`: the machine for the main window, the user for the others.
// Write direction: every value is written. Failures as for the grids, named
// by the component.
void exchangeControlValues(SettingsStore& store, Hive hive, const QString& key, std::vector<ControlValue>& controls,
                           bool read, const std::function<void(const QString&)>& onError);

} // namespace lv::platform
