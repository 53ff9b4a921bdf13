#pragma once
// The firm operations' questions of the tests: each answers from its own
// queue and records what it was asked; a question with no answer left fails
// the test that asked it and is answered "cancel".

#include "ScriptedQuestions.h"

#include "firm/FirmQuestions.h"

namespace lv::test {

class ScriptedFirmQuestions : public firm::FirmQuestions {
public:
    QuestionScript<qint64, qint64> clients{"chooseClient", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<firm::AccountAsk, firm::TypedAccount> accounts{
        "account", [](const firm::AccountAsk& a) { return QStringLiteral("%1 under \"%2\"").arg(a.caption, a.owner); }};

    std::optional<qint64> chooseClient(qint64 current) override { return clients.ask(current); }
    std::optional<firm::TypedAccount> account(const firm::AccountAsk& ask) override { return accounts.ask(ask); }
};

} // namespace lv::test
