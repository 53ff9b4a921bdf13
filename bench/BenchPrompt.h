#pragma once
// The prompt of the benchmarks: nobody answers, every question gets
// `answer`, and the last message shown is kept for an error report.

#include "platform/Prompt.h"

#include <QString>

namespace lv::bench {

class SilentPrompt : public platform::Prompt {
public:
    void inform(const QString&, const QString& t) override { last = t; }
    void warn(const QString&, const QString& t) override { last = t; }
    void error(const QString&, const QString& t) override { last = t; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }

    bool answer = false;
    QString last;

protected:
    bool answerYesNo(const QString&, const QString&, Answer) override { return answer; }
};

} // namespace lv::bench
