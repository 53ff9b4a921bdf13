/*
 * Looks up each name of a fixed list of calculators in the given folders, or in PATH when none are
 * given, and starts the first one found as a detached process. When none is found or the start
 * fails, startCalculator tells the person through the prompt and returns false.
 */
#include "platform/Calculator.h"

#include "platform/Prompt.h"

#include <QProcess>
#include <QStandardPaths>

namespace lv::platform {

const QStringList& calculatorPrograms()
{
    // The list is built once, on the first call, and its order is the search order.
    static const QStringList programs{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
                                      QStringLiteral("galculator"), QStringLiteral("xcalc")};
    return programs;
}

QString findCalculator(const QStringList& folders)
{
    for (const QString& name : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(name, folders);
        if (!path.isEmpty()) return path;
    }
    return {};
}

bool startCalculator(Prompt& prompt, const QStringList& folders)
{
    const QString program = findCalculator(folders);
    if (program.isEmpty()) {
        prompt.inform(kMessageCaption, QStringLiteral("Калькулятор не найден."));
        return false;
    }
    if (!QProcess::startDetached(program, {})) {
        prompt.error(QStringLiteral("Ошибка"), QStringLiteral("Не удалось запустить калькулятор %1.").arg(program));
        return false;
    }
    return true;
}

} // namespace lv::platform
