#pragma once
// The prompt of the program run without a window (printing and reports
// from the command line): what a message box would show goes to standard
// error, and nobody answers questions: every question is answered No.

#include "platform/Prompt.h"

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

} // namespace lv::app
