#pragma once
// What the program run without a window (printing and reports from the
// command line) shares: its prompt, which sends what a message box would
// show to standard error and answers every question No (nobody is there to
// answer), its arguments, and the check of the file it writes.

#include "platform/Prompt.h"
#include "platform/WholeFile.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace lv::app {

class ConsolePrompt : public platform::Prompt {
public:
    explicit ConsolePrompt(QTextStream& out) : m_out(out) {}
    void inform(const QString&, const QString& t) override { say(t); }
    void warn(const QString&, const QString& t) override { say(t); }
    void error(const QString&, const QString& t) override { say(t); }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    bool said = false;

protected:
    bool answerYesNo(const QString&, const QString&, Answer) override { return false; }

private:
    void say(const QString& t)
    {
        said = true;
        m_out << QString(t).replace(QLatin1Char('\r'), QLatin1Char(' ')) << Qt::endl;
    }
    QTextStream& m_out;
};

// The value after `name` on the command line; empty when absent.
inline QString argumentAfter(const QStringList& args, const QString& name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// --force replaces an existing file; without it one is refused.
inline platform::ExistingFile existingFileChoice(const QStringList& args)
{
    return args.contains(QStringLiteral("--force")) ? platform::ExistingFile::Replace : platform::ExistingFile::Refuse;
}

// Says why `file` may not be written (a link, an existing file without
// --force, no such folder), before anything is asked or read.
inline bool refusedFile(const QString& file, platform::ExistingFile existing, QTextStream& errors)
{
    const QString why = platform::wholeFileRefusal(file, existing);
    if (why.isEmpty()) return false;
    errors << QStringLiteral("Не удалось записать файл %1: %2").arg(QFileInfo(file).absoluteFilePath(), why);
    if (why == QStringLiteral("файл уже существует")) errors << QStringLiteral(" (заменить его: --force)");
    errors << Qt::endl;
    return true;
}

// --point N: the trading point, 1 when not given.
inline int pointArgument(const QStringList& args)
{
    const QString text = argumentAfter(args, QStringLiteral("--point"));
    return text.isEmpty() ? 1 : text.toInt();
}

} // namespace lv::app
