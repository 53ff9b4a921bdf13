/*
 * Each Scripted*Questions class below implements one operations' question interface by forwarding
 * every question to a QuestionScript member named after it, so a test queues answers on those
 * members before it runs the code under test, then reads what was asked through asked() and checks
 * unused() for answers never taken. Answers are consumed first in, first out, per question, and a
 * cancel or a missing answer both reach the code as an empty optional. supervisorPassword turns
 * that empty optional into false, and showPayments only records its rows because it asks nothing.
 */
#pragma once
// The sales questions of the tests: each question answers from its own
// queue and records what it was asked. A question with no answer left
// fails the test that asked it (naming the question and its arguments) and
// is answered "cancel", so a test never passes on an answer nobody gave.

#include "maintenance/MaintenanceQuestions.h"
#include "receipts/ReceiptQuestions.h"
#include "sales/SalesQuestions.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lv::test {

// Ask is what gets recorded and passed to replies; Answer is the type wrapped in the optional the
// code under test receives.
template <typename Ask, typename Answer>
class QuestionScript {
public:
    using Reply = std::function<std::optional<Answer>(const Ask&)>;
    using Describe = std::function<QString(const Ask&)>;

    // The name and describe are used only to build the failure message of an unanswered question.
    QuestionScript(const char* name, Describe describe) : m_name(name), m_describe(std::move(describe)) {}

    // The answer is captured by value, so it is fixed when queued, not when asked.
    void answer(Answer a)
    {
        m_replies.push_back([a](const Ask&) { return std::optional<Answer>(a); });
    }
    // Queues an explicit cancel: the same empty optional as an unanswered question, but without
    // failing the test.
    void cancel()
    {
        m_replies.push_back([](const Ask&) { return std::optional<Answer>(); });
    }
    // An answer worked out from the question when it comes.
    void reply(Reply r) { m_replies.push_back(std::move(r)); }

    // Every call to ask is here in order, including ones that found no answer.
    const std::vector<Ask>& asked() const { return m_asked; }
    // Counts replies still queued; zero after a test means every scripted answer was asked for.
    size_t unused() const { return m_replies.size(); }

    // The question is recorded before the queue is checked, so even an unanswered question shows
    // up in asked().
    std::optional<Answer> ask(const Ask& a)
    {
        m_asked.push_back(a);
        if (m_replies.empty()) {
            ADD_FAILURE() << "unanswered question " << m_name << "(" << m_describe(a).toStdString() << ")";
            return std::nullopt;
        }
        // The reply is moved out and popped before it runs, so each queued reply answers exactly
        // one question.
        Reply r = std::move(m_replies.front());
        m_replies.pop_front();
        return r(a);
    }

private:
    const char* m_name;
    Describe m_describe;
    std::deque<Reply> m_replies;
    std::vector<Ask> m_asked;
};

// Argument type for questions that take none; their describe gives an empty string, so a failure
// reads like "chooseGoods()".
struct NoArguments {};
// Bundles both arguments of editSaleEvent so a single script records them.
struct SaleEventAsk {
    qint64 event = 0;
    sales::SaleEvent current;
};
// Holds the serial and offered rows of chooseSoldInvoice; its describe reports only the serial and
// row count.
struct SoldInvoicesAsk {
    QString serial;
    QList<sales::SoldInvoice> rows;
};
// Not a question: one entry per showPayments call.
struct PaymentsShown {
    QString caption;
    QList<sales::PaymentRow> rows;
};

class ScriptedQuestions : public sales::SalesQuestions {
public:
    QuestionScript<NoArguments, qint64> goods{"chooseGoods", [](const NoArguments&) { return QString(); }};
    QuestionScript<sales::LotQuantityAsk, sales::LotQuantity> lotQuantities{
        "lotQuantity", [](const sales::LotQuantityAsk& a) {
            return QStringLiteral("lot %1 \"%2\", remainder %3").arg(a.lot).arg(a.name).arg(a.remainder);
        }};
    QuestionScript<sales::ProductQuantityAsk, double> productQuantities{
        "productQuantity", [](const sales::ProductQuantityAsk& a) {
            return QStringLiteral("goods %1 \"%2\", remainder %3").arg(a.goods).arg(a.name).arg(a.remainder);
        }};
    QuestionScript<SaleEventAsk, sales::SaleEvent> saleEvents{
        "editSaleEvent", [](const SaleEventAsk& a) { return QStringLiteral("event %1 \"%2\"").arg(a.event).arg(a.current.note); }};
    // Unlike the firm and money scripts, this one ignores the current client passed in and records
    // NoArguments.
    QuestionScript<NoArguments, qint64> clients{"chooseClient", [](const NoArguments&) { return QString(); }};
    QuestionScript<QDate, QDate> dates{"chooseDate", [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }};
    QuestionScript<NoArguments, bool> passwords{"supervisorPassword", [](const NoArguments&) { return QString(); }};
    QuestionScript<qint64, qint64> invoiceNumbers{"invoiceNumber", [](const qint64& kod) { return QString::number(kod); }};
    QuestionScript<SoldInvoicesAsk, qint64> soldInvoices{
        "chooseSoldInvoice", [](const SoldInvoicesAsk& a) { return QStringLiteral("SN %1, %2 invoices").arg(a.serial).arg(a.rows.size()); }};
    std::vector<PaymentsShown> paymentsShown;

    // The lot dialog answers `kol` in the price group it opened with.
    void typeQuantity(double kol)
    {
        // The second field is always 0 and the price group is copied from the question, e.g.
        // typeQuantity(3) on a lot asked with priceNumber 2 answers {3, 0, 2}.
        lotQuantities.reply([kol](const sales::LotQuantityAsk& a) { return sales::LotQuantity{kol, 0, a.priceNumber}; });
    }

    std::optional<qint64> chooseGoods() override { return goods.ask({}); }
    std::optional<sales::LotQuantity> lotQuantity(const sales::LotQuantityAsk& ask) override { return lotQuantities.ask(ask); }
    std::optional<double> productQuantity(const sales::ProductQuantityAsk& ask) override { return productQuantities.ask(ask); }
    std::optional<sales::SaleEvent> editSaleEvent(qint64 event, const sales::SaleEvent& current) override
    {
        return saleEvents.ask({event, current});
    }
    std::optional<qint64> chooseClient(qint64) override { return clients.ask({}); }
    std::optional<QDate> chooseDate(const QDate& initial) override { return dates.ask(initial); }
    void showPayments(const QString& caption, const QList<sales::PaymentRow>& rows) override
    {
        paymentsShown.push_back({caption, rows});
    }
    std::optional<qint64> invoiceNumber(qint64 invoice) override { return invoiceNumbers.ask(invoice); }
    std::optional<qint64> chooseSoldInvoice(const QString& serial, const QList<sales::SoldInvoice>& rows) override
    {
        return soldInvoices.ask({serial, rows});
    }
    // A cancel or a missing answer counts as a refused password.
    bool supervisorPassword() override { return passwords.ask({}).value_or(false); }
};

// The receipt operations' questions, scripted the same way.
class ScriptedReceiptQuestions : public receipts::ReceiptQuestions {
public:
    // Same pattern for receipts; suppliers and numbers record the current value they were opened
    // with.
    QuestionScript<NoArguments, qint64> goods{"chooseGoods", [](const NoArguments&) { return QString(); }};
    QuestionScript<qint64, qint64> suppliers{"chooseSupplier", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<QDate, QDate> dates{"chooseDate", [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }};
    QuestionScript<qint64, qint64> numbers{"documentNumber", [](const qint64& c) { return QString::number(c); }};
    QuestionScript<NoArguments, bool> passwords{"supervisorPassword", [](const NoArguments&) { return QString(); }};

    std::optional<qint64> chooseGoods() override { return goods.ask({}); }
    std::optional<qint64> chooseSupplier(qint64 current) override { return suppliers.ask(current); }
    std::optional<QDate> chooseDate(const QDate& initial) override { return dates.ask(initial); }
    std::optional<qint64> documentNumber(qint64 current) override { return numbers.ask(current); }
    bool supervisorPassword() override { return passwords.ask({}).value_or(false); }
};

// The maintenance operations' questions, scripted the same way.
class ScriptedMaintenanceQuestions : public maintenance::MaintenanceQuestions {
public:
    QuestionScript<NoArguments, bool> passwords{"supervisorPassword", [](const NoArguments&) { return QString(); }};
    // The only question of maintenance operations, with the same cancel-means-false reading.
    bool supervisorPassword() override { return passwords.ask({}).value_or(false); }
};

} // namespace lv::test
