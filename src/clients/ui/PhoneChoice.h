#pragma once
// "Выберите телефон": the numbers of a phone text in ten boxes, each with
// its "ОК"; the number of the box whose "ОК" was pressed, as it stands then
// (it may be edited first), or none when the window is closed without one.

#include <QString>
#include <optional>

class QWidget;

namespace lv::app {

std::optional<QString> choosePhone(const QString& text, const QString& separator, QWidget* parent);

} // namespace lv::app
