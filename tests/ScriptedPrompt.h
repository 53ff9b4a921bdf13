#pragma once
// The prompt of the tests: answers come from a script, and every message
// shown is recorded.

#include "platform/Prompt.h"

#include <QStringList>
#include <deque>
#include <optional>

namespace lv::test {

class ScriptedPrompt : public platform::Prompt {
public:
    std::deque<bool> yesNo;                        // answers to askYesNo, in order
    std::deque<std::optional<QString>> texts;      // answers to askText; nullopt = cancel
    QStringList shown;                             // "kind|caption|text" of everything shown
    QStringList maskedAsked;                       // labels of masked questions
    QStringList defaultNo;                         // texts of questions whose Enter answers No

    void inform(const QString& c, const QString& t) override { shown << QStringLiteral("inform|%1|%2").arg(c, t); }
    void warn(const QString& c, const QString& t) override { shown << QStringLiteral("warn|%1|%2").arg(c, t); }
    void error(const QString& c, const QString& t) override { shown << QStringLiteral("error|%1|%2").arg(c, t); }
    QStringList initials;                          // the initial text of each askText, in order
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial, bool masked) override
    {
        shown << QStringLiteral("text|%1|%2").arg(caption, label);
        initials << initial;
        if (masked) maskedAsked << label;
        if (texts.empty()) throw std::runtime_error("unexpected input request: " + label.toStdString());
        auto a = texts.front();
        texts.pop_front();
        return a;
    }
    // Messages of one kind, texts only.
    QStringList of(const QString& kind) const
    {
        QStringList out;
        for (const QString& s : shown)
            if (s.startsWith(kind + QLatin1Char('|'))) out << s.section(QLatin1Char('|'), 2);
        return out;
    }

protected:
    bool answerYesNo(const QString& caption, const QString& text, Answer byDefault) override
    {
        shown << QStringLiteral("ask|%1|%2").arg(caption, text);
        if (byDefault == Answer::No) defaultNo << text;
        if (yesNo.empty()) throw std::runtime_error("unexpected question: " + text.toStdString());
        const bool a = yesNo.front();
        yesNo.pop_front();
        return a;
    }
};

} // namespace lv::test
