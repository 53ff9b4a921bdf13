// "Калькулятор Windows": the first calculator of the fixed list found among
// the program folders starts on its own with no arguments; none found is said.

#include "ScriptedPrompt.h"

#include "platform/Calculator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// A program in `folder` that writes how many arguments it got into `mark`.
void fakeProgram(const QString& folder, const QString& name, const QString& mark)
{
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(mark).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

TEST(Calculator, TheFirstOfTheListFoundStartsWithNoArgumentsAndNoneFoundIsSaid)
{
    QTemporaryDir bin, other;
    const QString mark = bin.filePath(QStringLiteral("started"));
    // Found in the list's order, not the folder's: mate-calc comes before xcalc.
    fakeProgram(bin.path(), QStringLiteral("xcalc"), mark);
    fakeProgram(bin.path(), QStringLiteral("mate-calc"), mark);
    fakeProgram(other.path(), QStringLiteral("calc"), mark);   // not on the list
    EXPECT_EQ(platform::findCalculator({other.path(), bin.path()}), QDir(bin.path()).filePath(QStringLiteral("mate-calc")));

    test::ScriptedPrompt prompt;
    ASSERT_TRUE(platform::startCalculator(prompt, {bin.path()}));
    QDeadlineTimer deadline(10000);
    while (QFileInfo(mark).size() == 0 && !deadline.hasExpired()) QThread::msleep(20);
    QFile started(mark);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the calculator did not start";
    EXPECT_EQ(started.readAll().trimmed(), QByteArray("0"));
    EXPECT_TRUE(prompt.shown.isEmpty());

    EXPECT_TRUE(platform::findCalculator({other.path()}).isEmpty());
    EXPECT_FALSE(platform::startCalculator(prompt, {other.path()}));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("inform|Сообщение|Калькулятор не найден.")});
}
