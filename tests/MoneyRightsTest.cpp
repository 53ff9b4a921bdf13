// Every operation of the cash desk, the payments, the advance reports and
// the employee card checks its own right: run directly, as any window or key
// might run them, without the right each is refused naming the module, asks
// nothing and writes nothing. The money commands of the main window are run
// with every other subsystem's in CommandRightsTest.

#include "DemoSession.h"
#include "RightsFixture.h"
#include "ScriptedMoneyQuestions.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "platform/Clock.h"
#include "money/AccountablePersons.h"
#include "money/AdvanceReports.h"
#include "money/CashOrders.h"
#include "money/MoneyRights.h"
#include "money/Payments.h"
#include "store/Store.h"
#include "store/View.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::store::DmView;
using namespace lv;

namespace {

// Opens the demo shop in a temporary directory with scripted prompts, then adds one invoice that
// the sales payment cases act on.
class MoneyRightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session is opened over data's directory and reports through prompt. Both are
        // declared before session, so they outlive it.
        session = test::openDemoShop(data.path(), prompt);
        // An invoice owing 100; the data module's invoice list stands on an
        // invoice, as the main window's does.
        store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        n.append();
        n.setValue("Kod_Klienta", 1);
        n.setValue("SumSkid", 100.0);
        n.setValue("Payment", 0.0);
        n.post();
        // Kod is read back after post and becomes the document for every sales payment case.
        invoice = n.asInt("Kod");
        store::View& list = session->dataModule().view(DmView::Naklad);
        // The list may already be open, so it is opened only when needed. It must then stand on a
        // record, as the main window's list does.
        if (!list.isOpen()) list.open();
        ASSERT_FALSE(list.isEmpty());
    }
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedMoneyQuestions questions;
    std::unique_ptr<app::Session> session;
    // Zero until SetUp posts the invoice.
    qint64 invoice = 0;
};

TEST_F(MoneyRightsTest, EachMoneyOperationRefusesAUserWithoutItsRightAndWritesNothing)
{
    // What the operations act on, made while every right is held.
    money::CashOrders orders(session->rules(), questions);
    money::Payments sales(session->rules(), money::PaymentSide::Sales, questions);
    money::Payments receipts(session->rules(), money::PaymentSide::Receipts, questions);
    money::AdvanceReports reports(session->rules(), questions);
    const qint64 order = orders.create({.incoming = true, .firm = true, .client = 1, .sum = 10});
    ASSERT_GT(order, 0);
    const qint64 salesPayment = sales.add(invoice);
    ASSERT_GT(salesPayment, 0);
    // A DOK record with a certificate sum of 100 serves as the document that receipt payments
    // attach to.
    store::View dok(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DOK"));
    dok.open();
    dok.append();
    dok.setValue("SUM_Sertifikat", 100.0);
    dok.post();
    const qint64 receipt = dok.asInt("Kod");
    const qint64 receiptPayment = receipts.add(receipt);
    ASSERT_GT(receiptPayment, 0);
    // Id 0 makes savePerson create a new person and return its id. The employee card case later
    // saves over this id.
    const qint64 person = money::savePerson(session->rules(), 0, {{QStringLiteral("Surname_Fam"), QStringLiteral("Петров")}});
    ASSERT_GT(person, 0);
    const qint64 report = reports.create(person);
    ASSERT_GT(report, 0);
    const qint64 line = reports.addLine(report);
    ASSERT_GT(line, 0);
    // An outgoing order made out to the person gives "report takeOrder" an order it could take.
    const qint64 personOrder = orders.create({.incoming = false, .firm = false, .client = 1, .person = person, .sum = 5});
    ASSERT_GT(personOrder, 0);

    // Every non-payment case checks the fixed cash desk right. Each payment side reports its own
    // right through right().
    const int cash = money::kCashDeskRight, sale = sales.right(), receive = receipts.right();
    // Each case has a label, the right that must be missing, and an action that returns true if it
    // did anything. Id-returning calls count as done when the id is not 0.
    const struct {
        const char* what;
        int right;
        std::function<bool()> act;
    } cases[] = {
        {"order create", cash, [&] { return orders.create({.incoming = true, .firm = true, .client = 1, .sum = 5}) != 0; }},
        {"order createAsked", cash, [&] { return orders.createAsked() != 0; }},
        {"order renumber", cash, [&] { return orders.renumber(order); }},
        {"order setSum", cash, [&] { return orders.setSum(order, 20); }},
        {"order update", cash, [&] { return orders.update(order, {{QStringLiteral("Prilogenie"), QStringLiteral("x")}}); }},
        {"order setDetails", cash, [&] { return orders.setDetails(order, {.ground = QStringLiteral("x")}); }},
        {"order chooseClient", cash, [&] { return orders.chooseClient(order); }},
        {"order choosePerson", cash, [&] { return orders.choosePerson(order); }},
        {"order chooseArticle", cash, [&] { return orders.chooseArticle(order); }},
        {"order mayPay", cash, [&] { return orders.mayPay(order); }},
        {"order payIntoDocuments", cash, [&] { return orders.payIntoDocuments(order, money::CashOrders::PayMode::ByBalance); }},
        {"order remove", cash, [&] { return orders.remove(order); }},
        {"order toggleFinal", cash, [&] { return orders.toggleFinal({order}) != 0; }},
        {"order unlockClosing", cash, [&] { return orders.unlockClosing(); }},
        {"order generateFromPayments", cash, [&] { return orders.generateFromPayments(true, platform::Clock::today()) != 0; }},
        {"order deleteToday", cash, [&] { return orders.deleteToday({order}, true) != 0; }},
        {"report create", cash, [&] { return reports.create(person) != 0; }},
        {"report renumber", cash, [&] { return reports.renumber(report); }},
        {"report setFields", cash, [&] { return reports.setFields(report, {{QStringLiteral("PS"), QStringLiteral("x")}}); }},
        {"report remove", cash, [&] { return reports.remove(report); }},
        {"report takeOrder", cash, [&] { return reports.takeOrder(report, personOrder); }},
        {"report addLine", cash, [&] { return reports.addLine(report) != 0; }},
        {"report setLineFields", cash, [&] { return reports.setLineFields(line, {{QStringLiteral("Sum"), 3}}); }},
        {"report removeLine", cash, [&] { return reports.removeLine(line); }},
        {"report balance", cash, [&] { return reports.balance(report); }},
        {"report chooseLineClient", cash, [&] { return reports.chooseLineClient(line); }},
        {"report chooseLineDate", cash, [&] { return reports.chooseLineDate(line, money::AdvanceReports::LineDate::Control); }},
        {"employee card", cash, [&] { return money::savePerson(session->rules(), person, {{QStringLiteral("Name"), QStringLiteral("x")}}) != 0; }},
    };
    // Each payment command on both sides, each side by its own right.
    struct PaymentCase {
        const char* what;
        // The action gets the side plus a document id and a payment id, and each lambda uses only
        // the one its command needs.
        std::function<bool(money::Payments&, qint64 document, qint64 payment)> act;
    };
    const PaymentCase paymentCases[] = {
        {"add", [](money::Payments& p, qint64 d, qint64) { return p.add(d) != 0; }},
        {"recalculate", [](money::Payments& p, qint64 d, qint64) { return p.recalculate(d); }},
        {"mayOpen", [](money::Payments& p, qint64, qint64 x) { return p.mayOpen(x); }},
        {"remove", [](money::Payments& p, qint64, qint64 x) { return p.remove(x); }},
        {"setSum", [](money::Payments& p, qint64, qint64 x) { return p.setSum(x, 1); }},
        {"setNote", [](money::Payments& p, qint64, qint64 x) { return p.setNote(x, QStringLiteral("x")); }},
        {"setMethod", [](money::Payments& p, qint64, qint64 x) { return p.setMethod(x, 1); }},
        {"setPayer", [](money::Payments& p, qint64, qint64 x) { return p.setPayer(x, 2); }},
        {"setDate", [](money::Payments& p, qint64, qint64 x) { return p.setDate(x, QDate(2020, 1, 1)); }},
        {"setPerson", [](money::Payments& p, qint64, qint64 x) { return p.setPerson(x, 1); }},
        {"setFirm", [](money::Payments& p, qint64, qint64 x) { return p.setFirm(x, 2); }},
        {"setSection", [](money::Payments& p, qint64, qint64 x) { return p.setSection(x, 2); }},
        {"chooseMethod", [](money::Payments& p, qint64, qint64 x) { return p.chooseMethod(x); }},
        {"choosePerson", [](money::Payments& p, qint64, qint64 x) { return p.choosePerson(x); }},
        {"choosePayer", [](money::Payments& p, qint64, qint64 x) { return p.choosePayer(x); }},
        {"chooseDate", [](money::Payments& p, qint64, qint64 x) { return p.chooseDate(x); }},
        {"unlockList", [](money::Payments& p, qint64, qint64) { return p.unlockList(); }},
        {"listOf", [](money::Payments& p, qint64 d, qint64) { return p.listOf(d).has_value(); }},
    };
    // Refusals works with the session and the scripted prompt that the refusals go through.
    test::Refusals refusals(*session, prompt);
    // run passes each action to expectRefused with its label and right. Inside, the action must
    // return false.
    auto run = [&](const QString& what, int right, const std::function<bool()>& act) {
        refusals.expectRefused(what, right, [&] { EXPECT_FALSE(act()); });
    };
    // A refused action writes nothing, so the order, report, line and person are all still there
    // for each later case, whatever their order.
    for (const auto& c : cases) run(QString::fromUtf8(c.what), c.right, c.act);
    for (const PaymentCase& c : paymentCases) {
        // Each payment command runs twice. On the sales side it acts on the invoice and its
        // payment under the sales right, and on the receipt side on the DOK record and its payment
        // under the receipt right.
        run(QStringLiteral("sales payment %1").arg(QString::fromUtf8(c.what)), sale, [&] { return c.act(sales, invoice, salesPayment); });
        run(QStringLiteral("receipt payment %1").arg(QString::fromUtf8(c.what)), receive,
            [&] { return c.act(receipts, receipt, receiptPayment); });
    }
    // Nobody was asked anything before a refusal.
    for (const auto* asked : {&questions.clients.asked(), &questions.people.asked(), &questions.articles.asked(), &questions.methods.asked()})
        EXPECT_TRUE(asked->empty());
    // The sum, date and password questions must also never have been asked.
    EXPECT_TRUE(questions.sums.asked().empty());
    EXPECT_TRUE(questions.dates.asked().empty());
    EXPECT_TRUE(questions.passwords.asked().empty());
}

} // namespace
