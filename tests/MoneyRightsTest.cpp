// Every money command checks its own rights: the commands as the main
// window runs them, and every operation of the cash desk, the payments, the
// advance reports and the employee card run directly, as any window or key
// might run them. Without the right each is refused naming the module, asks
// nothing and writes nothing.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedMoneyQuestions.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "platform/Clock.h"
#include "money/AccountablePersons.h"
#include "money/AdvanceReports.h"
#include "money/CashOrders.h"
#include "money/MoneyRights.h"
#include "money/Payments.h"
#include "money/ui/MoneyCommands.h"
#include "sales/CommandCatalogue.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

using lv::store::DmView;

using namespace lv;

namespace {

class MoneyRightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        invoice = n.asInt("Kod");
        store::View& list = session->dataModule().view(DmView::Naklad);
        if (!list.isOpen()) list.open();
        ASSERT_FALSE(list.isEmpty());
    }
    void withoutRight(int module)
    {
        store::View& user = session->dataModule().view(DmView::User);
        ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
        QString access(255, QLatin1Char('1'));
        access[module - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
    }
    quint64 writeMark() { return session->store().engine().writeMark(); }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedMoneyQuestions questions;
    std::unique_ptr<app::Session> session;
    qint64 invoice = 0;
};

// What a refusal for want of `module` looks like: one message naming it.
void expectRefused(const test::ScriptedPrompt& prompt, int module)
{
    ASSERT_EQ(prompt.shown.size(), 1) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(prompt.shown.first().contains(QStringLiteral(" у Вас нет доступа к модулю:"))) << prompt.shown.first().toStdString();
    EXPECT_TRUE(prompt.shown.first().endsWith(QStringLiteral("[ %1 ]").arg(module))) << prompt.shown.first().toStdString();
}

TEST_F(MoneyRightsTest, EachMoneyCommandRefusesAUserWithoutItsRightAndWritesNothing)
{
    test::BareCommandHost host;
    app::MoneyCommands commands(host, session->rules(), session->access());
    ASSERT_FALSE(host.commands.isEmpty());
    QMap<QString, std::set<int>> rights;
    for (const sales::CommandDef& d : sales::commandCatalogue()) {
        const QString handler = QString::fromUtf8(d.handler.data(), qsizetype(d.handler.size()));
        for (int m : {d.module, d.module2})
            if (m != 0 && host.commands.contains(handler)) rights[handler].insert(m);
    }
    // Every command the money tools attach stands in the catalogue with its right.
    EXPECT_EQ(QStringList(rights.keys()), QStringList(host.commands.keys()));

    // A command that opened a window before its check would wait for a person.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
            if (!w) continue;
            ADD_FAILURE() << "opened " << w->metaObject()->className() << " before checking the right";
            w->close();
        }
    });
    watchdog.start(50);
    for (auto it = rights.cbegin(); it != rights.cend(); ++it)
        for (int module : it.value()) {
            SCOPED_TRACE(it.key().toStdString() + " without module " + std::to_string(module));
            withoutRight(module);
            const quint64 mark = writeMark();
            prompt.shown.clear();
            host.commands.value(it.key())();
            EXPECT_EQ(writeMark(), mark);
            expectRefused(prompt, module);
        }
}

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
    store::View dok(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DOK"));
    dok.open();
    dok.append();
    dok.setValue("SUM_Sertifikat", 100.0);
    dok.post();
    const qint64 receipt = dok.asInt("Kod");
    const qint64 receiptPayment = receipts.add(receipt);
    ASSERT_GT(receiptPayment, 0);
    const qint64 person = money::savePerson(session->rules(), 0, {{QStringLiteral("Surname_Fam"), QStringLiteral("Петров")}});
    ASSERT_GT(person, 0);
    const qint64 report = reports.create(person);
    ASSERT_GT(report, 0);
    const qint64 line = reports.addLine(report);
    ASSERT_GT(line, 0);
    const qint64 personOrder = orders.create({.incoming = false, .firm = false, .client = 1, .person = person, .sum = 5});
    ASSERT_GT(personOrder, 0);

    const int cash = money::kCashDeskRight, sale = sales.right(), receive = receipts.right();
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
    };
    auto run = [&](const QString& what, int right, const std::function<bool()>& act) {
        SCOPED_TRACE(what.toStdString() + " without module " + std::to_string(right));
        withoutRight(right);
        prompt.shown.clear();
        const quint64 mark = writeMark();
        EXPECT_FALSE(act());
        EXPECT_EQ(writeMark(), mark);
        expectRefused(prompt, right);
    };
    for (const auto& c : cases) run(QString::fromUtf8(c.what), c.right, c.act);
    for (const PaymentCase& c : paymentCases) {
        run(QStringLiteral("sales payment %1").arg(QString::fromUtf8(c.what)), sale, [&] { return c.act(sales, invoice, salesPayment); });
        run(QStringLiteral("receipt payment %1").arg(QString::fromUtf8(c.what)), receive,
            [&] { return c.act(receipts, receipt, receiptPayment); });
    }
    // Nobody was asked anything before a refusal.
    for (const auto* asked : {&questions.clients.asked(), &questions.people.asked(), &questions.articles.asked(), &questions.methods.asked()})
        EXPECT_TRUE(asked->empty());
    EXPECT_TRUE(questions.sums.asked().empty());
    EXPECT_TRUE(questions.dates.asked().empty());
    EXPECT_TRUE(questions.passwords.asked().empty());
}

} // namespace
