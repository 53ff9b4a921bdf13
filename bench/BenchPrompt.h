#pragma once
// The prompt of the benchmarks: nobody answers, every question gets
// `answer`, and the last message shown is kept for an error report.

#include "platform/Prompt.h"

#include <QString>

namespace lv::bench {

class SilentPrompt : public platform::Prompt {
public:
    bool askYesNo(const QString&, const QString&) override { return answer; }
    void inform(const QString&, const QString& t) override { last = t; }
    void warn(const QString&, const QString& t) override { last = t; }
    void error(const QString&, const QString& t) override { last = t; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }

    bool answer = false;
    QString last;
};

} // namespace lv::bench
