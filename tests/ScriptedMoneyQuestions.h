#pragma once
// The money questions of the tests: each answers from its own queue and
// records what it was asked; a question with no answer left fails the test
// that asked it and is answered "cancel".

#include "ScriptedQuestions.h"

#include "money/MoneyQuestions.h"

namespace lv::test {

class ScriptedMoneyQuestions : public money::MoneyQuestions {
public:
    QuestionScript<qint64, qint64> clients{"chooseClient", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<qint64, qint64> people{"choosePerson", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<qint64, qint64> articles{"chooseArticle", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<qint64, qint64> methods{"chooseMethod", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<NoArguments, double> sums{"orderSum", [](const NoArguments&) { return QString(); }};
    QuestionScript<QDate, QDate> dates{"chooseDate", [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }};
    QuestionScript<NoArguments, bool> passwords{"supervisorPassword", [](const NoArguments&) { return QString(); }};

    std::optional<qint64> chooseClient(qint64 current) override { return clients.ask(current); }
    std::optional<qint64> choosePerson(qint64 current) override { return people.ask(current); }
    std::optional<qint64> chooseArticle(qint64 current) override { return articles.ask(current); }
    std::optional<qint64> chooseMethod(qint64 current) override { return methods.ask(current); }
    std::optional<double> orderSum() override { return sums.ask({}); }
    std::optional<QDate> chooseDate(const QDate& initial) override { return dates.ask(initial); }
    bool supervisorPassword() override { return passwords.ask({}).value_or(false); }
};

} // namespace lv::test
