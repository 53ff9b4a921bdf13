#pragma once
// The desktop's calculator ("Сервис › Калькулятор Windows"): the first of a
// fixed list of calculator programs found among the program folders, started
// on its own with no arguments. Nothing of it comes from settings or data,
// and no shell runs.

#include <QString>
#include <QStringList>

namespace lv::platform {

class Prompt;

// The calculators looked for, in this order.
const QStringList& calculatorPrograms();

// The path of the first calculator found in `folders` (none given: the
// folders of PATH); empty when there is none.
QString findCalculator(const QStringList& folders = {});

// Starts the calculator found; "Калькулятор не найден." through `prompt`
// when there is none, and the failure when it does not start.
bool startCalculator(Prompt& prompt, const QStringList& folders = {});

} // namespace lv::platform
