// The cash desk's orders: numbering per year and kind, paying an order into
// a client's documents, deleting it with its payments, closing by hand —
// each refusal leaving every table as it was.

#include "ChartChooser.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedMoneyQuestions.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "money/CashBook.h"
#include "money/CashLists.h"
#include "money/CashOrders.h"
#include "money/Payments.h"
#include "firm/ui/AccountCodeBox.h"
#include "money/ui/CashWindow.h"
#include "platform/Money.h"
#include "report/Render.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QDir>
#include <cmath>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

constexpr qint64 kClient = 9001;

class CashOrdersTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        me = session->access().loggedInUser();
    }

    // Invoices of kClient owing these balances, in ascending code.
    std::vector<qint64> invoicesOwing(std::initializer_list<double> balances)
    {
        std::vector<qint64> out;
        store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        for (double b : balances) {
            n.append();
            n.setValue("Kod_Klienta", kClient);
            n.setValue("Data", platform::Clock::today());
            // Nothing paid yet: a document's Payment is the sum of its payments.
            n.setValue("SumSkid", b);
            n.setValue("Payment", 0.0);
            n.post();
            out.push_back(n.asInt("Kod"));
        }
        return out;
    }
    double balanceOf(qint64 invoice)
    {
        store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        EXPECT_TRUE(n.locate("Kod", invoice));
        return platform::roundMoney(n.asDouble("SumSkid") - n.asDouble("Payment"));
    }
    QVariant orderField(qint64 order, const char* field)
    {
        store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
        o.open();
        return o.locate("Kod", order) ? o.value(QLatin1String(field)) : QVariant();
    }
    void setOrderField(qint64 order, const char* field, const QVariant& value)
    {
        store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
        o.open();
        ASSERT_TRUE(o.locate("Kod", order));
        o.edit();
        o.setValue(QLatin1String(field), value);
        o.post();
    }
    qint64 order(double sum, bool incoming = true)
    {
        return money::CashOrders(session->rules(), questions).create({.incoming = incoming, .firm = true, .client = kClient, .sum = sum});
    }
    // The logged-in user loses the right `module`.
    void withoutRight(int module)
    {
        store::View& user = session->dataModule().view(DmView::User);
        ASSERT_TRUE(user.locate("Kod", me));
        QString access = user.asString("XFile").leftJustified(255, QLatin1Char('1'));
        access[module - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
    }
    quint64 writeMark() { return session->store().engine().writeMark(); }
    int orderCount()
    {
        store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
        o.open();
        return o.recordCount();
    }
    // Payments of the invoices, as (invoice, sum) pairs.
    std::vector<std::pair<qint64, double>> paymentsTo(const std::vector<qint64>& invoices)
    {
        std::vector<std::pair<qint64, double>> out;
        money::Payments p(session->rules(), money::PaymentSide::Sales, questions);
        for (qint64 i : invoices)
            for (qint64 pay : p.paymentsOf(i)) out.push_back({i, p.info(pay).sum});
        return out;
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedMoneyQuestions questions;
    std::unique_ptr<app::Session> session;
    qint64 me = 0;
};

TEST_F(CashOrdersTest, NumbersRunPerKindAndRestartEveryYear)
{
    const qint64 lastYear = order(10);
    setOrderField(lastYear, "Data", platform::Clock::today().addYears(-1));
    setOrderField(lastYear, "N_Dok", 250);
    const qint64 out1 = order(10, false);
    const qint64 in1 = order(10);
    const qint64 in2 = order(10);
    const qint64 out2 = order(10, false);
    EXPECT_EQ(orderField(out1, "N_Dok").toInt(), 1);
    EXPECT_EQ(orderField(in1, "N_Dok").toInt(), 1);
    EXPECT_EQ(orderField(in2, "N_Dok").toInt(), 2);
    EXPECT_EQ(orderField(out2, "N_Dok").toInt(), 2);
    // "Номер" draws again: the next after the highest of the kind.
    ASSERT_TRUE(money::CashOrders(session->rules(), questions).renumber(in1));
    EXPECT_EQ(orderField(in1, "N_Dok").toInt(), 3);
}

// The numbers and the day follow the program's clock: the last second of a
// year still numbers in it; the first second of the next starts again at 1,
// yesterday's order is no longer today's to delete or to list, and a number
// drawn again for it is drawn in the new year.
TEST_F(CashOrdersTest, NumbersAndTheDayFollowTheClockOverNewYear)
{
    money::CashOrders orders(session->rules(), questions);
    clock.moveTo(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    const qint64 in1 = order(10);
    const qint64 in2 = order(10);
    EXPECT_EQ(orderField(in2, "N_Dok").toInt(), 2);
    EXPECT_EQ(orderField(in2, "Data").toDate(), QDate(2026, 12, 31));

    clock.moveTo(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    const qint64 in3 = order(10);
    const qint64 out1 = order(10, false);
    EXPECT_EQ(orderField(in3, "N_Dok").toInt(), 1);
    EXPECT_EQ(orderField(out1, "N_Dok").toInt(), 1);
    EXPECT_EQ(orderField(in3, "Data").toDate(), QDate(2027, 1, 1));

    app::CashWindow window(session->rules(), questions);
    QTableWidget* list = window.orders();
    QList<qint64> listed;
    for (int r = 0; r < list->rowCount(); ++r) listed << list->item(r, 5)->text().toLongLong();
    EXPECT_EQ(listed, (QList<qint64>{in3, out1}));   // the window opens on the new day

    EXPECT_EQ(orders.deleteToday({in1, in3}, true), 1);   // only the new year's
    EXPECT_TRUE(orderField(in1, "Kod").isValid());
    EXPECT_FALSE(orderField(in3, "Kod").isValid());
    ASSERT_TRUE(orders.renumber(in2));
    EXPECT_EQ(orderField(in2, "N_Dok").toInt(), 1);   // in3, the year's first, is gone
}

TEST_F(CashOrdersTest, AnOrderIsPaidIntoTheCurrentInvoiceOrSpreadOverWhatIsOwed)
{
    money::CashOrders orders(session->rules(), questions);
    const std::vector<qint64> inv = invoicesOwing({600, 0, 300, 500});

    // Spread: 1000 over 600, 0, 300, 500.
    const qint64 spread = order(1000);
    ASSERT_TRUE(orders.payIntoDocuments(spread, money::CashOrders::PayMode::ByBalance)) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(paymentsTo(inv), (std::vector<std::pair<qint64, double>>{{inv[0], 600}, {inv[2], 300}, {inv[3], 100}}));
    EXPECT_DOUBLE_EQ(balanceOf(inv[3]), 400);
    EXPECT_TRUE(orderField(spread, "Chistovik").toBool());
    EXPECT_EQ(orders.paymentsOf(spread, true).size(), 3);

    // More than the debt (400 left) is refused; nothing moves.
    const qint64 tooMuch = order(500);
    EXPECT_FALSE(orders.payIntoDocuments(tooMuch, money::CashOrders::PayMode::ByBalance));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Сумма задолженности меньше суммы ордера!"));
    EXPECT_DOUBLE_EQ(balanceOf(inv[3]), 400);
    EXPECT_FALSE(orderField(tooMuch, "Chistovik").toBool());

    // The current invoice, overpaid: asked; No changes nothing, Yes pays it all.
    prompt.yesNo = {false, true};
    EXPECT_FALSE(orders.payIntoDocuments(tooMuch, money::CashOrders::PayMode::CurrentDocument, inv[3]));
    EXPECT_DOUBLE_EQ(balanceOf(inv[3]), 400);
    ASSERT_TRUE(orders.payIntoDocuments(tooMuch, money::CashOrders::PayMode::CurrentDocument, inv[3]));
    EXPECT_DOUBLE_EQ(balanceOf(inv[3]), -100);
    EXPECT_TRUE(prompt.yesNo.empty());
}

TEST_F(CashOrdersTest, RefusalsLeaveTheOrderAndTheDocumentsAsTheyWere)
{
    money::CashOrders orders(session->rules(), questions);
    const std::vector<qint64> inv = invoicesOwing({600});
    // An order of no sum, as older data may hold: every new one has a sum.
    const qint64 zero = order(1);
    setOrderField(zero, "Summa", 0.0);
    const qint64 finalOrder = order(100);
    setOrderField(finalOrder, "Chistovik", true);
    const qint64 someoneElses = order(100);
    setOrderField(someoneElses, "Kod_Kassira", me + 1);
    const qint64 noDocuments = money::CashOrders(session->rules(), questions).create({.incoming = true, .firm = true, .client = 424242, .sum = 50});
    const std::string none;

    const struct {
        const char* what;
        std::function<bool()> act;
        QString message;
    } cases[] = {
        {"a zero order is not paid", [&] { return orders.payIntoDocuments(zero, money::CashOrders::PayMode::ByBalance); },
         QStringLiteral("Сумма ордера не может быть равна 0!")},
        {"a final order is not paid", [&] { return orders.payIntoDocuments(finalOrder, money::CashOrders::PayMode::ByBalance); }, {}},
        {"nor deleted", [&] { return orders.remove(finalOrder); }, {}},
        {"nor changed", [&] { return orders.setSum(finalOrder, 5); }, {}},
        {"another cashier's order is not paid",
         [&] { return orders.payIntoDocuments(someoneElses, money::CashOrders::PayMode::ByBalance); },
         QStringLiteral("Документ введен другим оператором!")},
        {"nor deleted", [&] { return orders.remove(someoneElses); }, QStringLiteral("Документ введен другим оператором!")},
        {"a client without documents", [&] { return orders.payIntoDocuments(noDocuments, money::CashOrders::PayMode::ByBalance); },
         QStringLiteral("Нет накладных для оплаты!")},
        {"a sum of zero is not entered", [&] { return orders.setSum(zero, 0); }, QStringLiteral("Сумма ордера должна быть больше 0!")},
        {"nor a negative one", [&] { return orders.setSum(zero, -5); }, QStringLiteral("Сумма ордера должна быть больше 0!")},
    };
    for (const auto& c : cases) {
        prompt.shown.clear();
        EXPECT_FALSE(c.act()) << c.what;
        EXPECT_EQ(prompt.shown.size(), 1) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(prompt.shown.value(0).endsWith(c.message)) << c.what << prompt.shown.join('\n').toStdString();
        }
        EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 600) << c.what;
    }
    EXPECT_DOUBLE_EQ(orderField(zero, "Summa").toDouble(), 0);
    EXPECT_DOUBLE_EQ(orderField(finalOrder, "Summa").toDouble(), 100);
    EXPECT_TRUE(orderField(someoneElses, "Kod").isValid());

    // "X" reopens only the cashier's own orders, any with the system password.
    questions.passwords.answer(false);
    EXPECT_EQ(orders.toggleFinal({finalOrder, someoneElses}), 1);
    EXPECT_FALSE(orderField(finalOrder, "Chistovik").toBool());
    EXPECT_FALSE(orderField(someoneElses, "Chistovik").toBool());
    questions.passwords.answer(true);
    EXPECT_EQ(orders.toggleFinal({someoneElses}), 1);
    EXPECT_TRUE(orderField(someoneElses, "Chistovik").toBool());
    // Reopened, it is paid.
    EXPECT_TRUE(orders.payIntoDocuments(finalOrder, money::CashOrders::PayMode::ByBalance));
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 500);
}

TEST_F(CashOrdersTest, DeletingAnOrderTakesEveryPaymentItMadeWithItOrNothing)
{
    money::CashOrders orders(session->rules(), questions);
    const std::vector<qint64> inv = invoicesOwing({600, 300});
    const qint64 o = order(900);
    ASSERT_TRUE(orders.payIntoDocuments(o, money::CashOrders::PayMode::ByBalance));
    ASSERT_TRUE(orders.toggleFinal({o}));   // reopened to be deleted
    // One of its payments now stands under another client's name.
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    store::View pay(session->store(), store::Db::RedoRazuSpider, QStringLiteral("HISTORYP"));
    pay.open();
    ASSERT_TRUE(pay.locate("KOD", payments.paymentsOf(inv[1]).first()));
    pay.edit();
    pay.setValue("KOD_PLAT", kClient + 1);
    pay.post();

    prompt.yesNo = {false};
    EXPECT_FALSE(orders.remove(o));
    EXPECT_TRUE(prompt.shown.last().contains(QStringLiteral("Удалить оплаты в накладной расхода?")));
    EXPECT_EQ(orders.paymentsOf(o, true).size(), 2);
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 0);

    prompt.yesNo = {true};
    ASSERT_TRUE(orders.remove(o));
    EXPECT_TRUE(orders.paymentsOf(o, true).isEmpty());
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 600);
    EXPECT_DOUBLE_EQ(balanceOf(inv[1]), 300);
    EXPECT_FALSE(orderField(o, "Kod").isValid());

    // An order without payments goes without a question.
    const qint64 bare = order(50);
    EXPECT_TRUE(orders.remove(bare));
    EXPECT_TRUE(prompt.yesNo.empty());
}

// A cash payment taken at the desk reaches the cash book the same day:
// opening the cash desk or its book carries the day's cash payments into
// one order per payer, and each payment into the book once — a second run,
// a payment an order made, and a payment already carried add nothing.
TEST_F(CashOrdersTest, TheDaysCashPaymentsReachTheCashBookOnce)
{
    // The cash desk's own payments take the cash method too.
    session->settings().setNumber(QStringLiteral("SpinEditKodTipPlatRashod"), 1);
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    const std::vector<qint64> inv = invoicesOwing({600, 300, 200, 100});
    std::vector<qint64> taken;
    for (qint64 i : {inv[0], inv[1]}) {
        const qint64 p = payments.add(i);
        ASSERT_GT(p, 0);
        ASSERT_TRUE(payments.setMethod(p, 1));
        taken.push_back(p);
    }
    // Paid by an incoming order at the cash desk: in the book already, as that order.
    const qint64 paidByOrder = order(200);
    money::CashOrders orders(session->rules(), questions);
    ASSERT_TRUE(orders.payIntoDocuments(paidByOrder, money::CashOrders::PayMode::CurrentDocument, inv[2]));
    // Not cash: no order.
    const qint64 byCard = payments.add(inv[3]);
    ASSERT_TRUE(payments.setMethod(byCard, 2));

    auto dayIn = [&] {
        const std::vector<money::CashBookPage> pages =
            money::cashBookPages(session->rules(), money::CashBookForm::Sheet, platform::Clock::today(), platform::Clock::today());
        return pages.empty() ? 0.0 : pages.front().totalIn;
    };
    EXPECT_DOUBLE_EQ(dayIn(), 200);

    EXPECT_EQ(orders.carryTodaysCashPayments(), 1);
    const int afterFirst = orderCount();
    store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
    o.open();
    o.last();
    const qint64 made = o.asInt("Kod");
    EXPECT_EQ(o.asInt("Kod_Klient"), kClient);
    EXPECT_DOUBLE_EQ(o.asDouble("Summa"), 900);
    EXPECT_TRUE(o.asBool("PlusMinus"));
    EXPECT_EQ(o.asInt("N_Dok"), 0);
    EXPECT_EQ(o.asString("Osnovanie"), QStringLiteral("оплата за товар"));
    // The order carries the payments it was made from; the book holds each once.
    EXPECT_EQ(orders.paymentsOf(made, true), (QList<qint64>{taken[0], taken[1]}));
    EXPECT_DOUBLE_EQ(dayIn(), 1100);

    // Again, by the service or by opening the desk: nothing new.
    EXPECT_EQ(orders.generateFromPayments(true, platform::Clock::today()), 0);
    EXPECT_EQ(orders.carryTodaysCashPayments(), 0);
    EXPECT_EQ(orderCount(), afterFirst);
    EXPECT_DOUBLE_EQ(dayIn(), 1100);

    // A payment taken later the same day makes an order of its own sum only.
    const std::vector<qint64> later = invoicesOwing({50});
    const qint64 p = payments.add(later[0]);
    ASSERT_TRUE(payments.setMethod(p, 1));
    EXPECT_EQ(orders.carryTodaysCashPayments(), 1);
    EXPECT_DOUBLE_EQ(dayIn(), 1150);

    // Today's orders deleted by the service leave the client's payments paid
    // and carried by no order; the next opening carries them again, once.
    const qint64 outgoing = order(10, false);
    const qint64 closed = order(10);
    ASSERT_EQ(orders.toggleFinal({closed}), 1);
    EXPECT_EQ(orders.deleteToday({made, outgoing, closed}, true), 1);
    EXPECT_TRUE(orderField(outgoing, "Kod").isValid());
    EXPECT_TRUE(orderField(closed, "Kod").isValid());
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 0);
    EXPECT_DOUBLE_EQ(balanceOf(inv[1]), 0);
    EXPECT_EQ(payments.info(taken[0]).order, 0);
    EXPECT_EQ(orders.carryTodaysCashPayments(), 1);
    EXPECT_DOUBLE_EQ(dayIn(), 1150 + 10);   // the closed order of 10 was in the book all along
}

} // namespace

namespace {

// The window lists the period's orders and offers only what the current
// order allows.
TEST_F(CashOrdersTest, TheWindowListsThePeriodAndOffersWhatTheOrderAllows)
{
    const std::vector<qint64> inv = invoicesOwing({600});
    const qint64 open = order(100);
    const qint64 closed = order(50);
    const qint64 old = order(70);
    setOrderField(old, "Data", platform::Clock::today().addDays(-40));
    money::CashOrders(session->rules(), questions).toggleFinal({closed});

    app::CashWindow window(session->rules(), questions);
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) {
        for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
            window.resize(size);
            window.grab().save(qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/cash-%1x%2.png").arg(size.width()).arg(size.height()));
        }
    }
    QTableWidget* list = window.orders();
    auto listed = [&] {
        QList<qint64> out;
        for (int r = 0; r < list->rowCount(); ++r) out << list->item(r, 5)->text().toLongLong();
        return out;
    };
    EXPECT_EQ(listed(), (QList<qint64>{open, closed}));   // today's, the old one outside the period
    window.setPeriod(platform::Clock::today().addDays(-41), platform::Clock::today());
    EXPECT_EQ(listed(), (QList<qint64>{old, open, closed}));

    auto select = [&](qint64 code) {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 5)->text().toLongLong() == code) list->setCurrentCell(r, 0);
        ASSERT_EQ(window.currentOrder(), code);
    };
    auto button = [&](const QString& caption) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == caption) return b->isEnabled();
        ADD_FAILURE() << caption.toStdString();
        return false;
    };
    select(open);
    EXPECT_TRUE(button(QStringLiteral("Удалить")));
    EXPECT_TRUE(button(QStringLiteral("В накладные >>")));
    select(closed);
    EXPECT_FALSE(button(QStringLiteral("Удалить")));
    EXPECT_FALSE(button(QStringLiteral("В накладные >>")));

    // Spread from the window: asked which way, then paid.
    select(open);
    prompt.yesNo = {false};
    window.payIntoDocuments();
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 500);
    EXPECT_TRUE(orderField(open, "Chistovik").toBool());
}

} // namespace

namespace {

// The cash book over a hand-worked year: forty earlier days of 10 each,
// then 1 March +500, 3 March -200 and +100.50.
TEST_F(CashOrdersTest, TheCashBookCarriesItsBalancesSheetNumbersAndCounts)
{
    store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
    o.open();
    auto add = [&](const QDate& date, bool incoming, double sum, int number, const QString& ground) {
        o.append();
        o.setValue("Data", date);
        o.setValue("PlusMinus", incoming);
        o.setValue("TipFirmPiepl", true);
        o.setValue("Kod_Klient", kClient);
        o.setValue("Summa", sum);
        o.setValue("N_Dok", number);
        o.setValue("Osnovanie", ground);
        o.setValue("KT", incoming ? QStringLiteral("62") : QString());
        o.setValue("DT", incoming ? QString() : QStringLiteral("60"));
        o.post();
    };
    for (int day = 0; day < 40; ++day) add(QDate(2026, 1, 1).addDays(day), true, 10, day + 1, {});
    add(QDate(2026, 3, 1), true, 500, 41, QStringLiteral("выручка"));
    add(QDate(2026, 3, 3), false, 200, 1, QStringLiteral("закупка"));
    add(QDate(2026, 3, 3), true, 100.5, 42, {});

    const std::vector<money::CashBookPage> sheet =
        money::cashBookPages(session->rules(), money::CashBookForm::Sheet, QDate(2026, 3, 1), QDate(2026, 3, 3));
    ASSERT_EQ(sheet.size(), 1u);
    const money::CashBookPage& p = sheet[0];
    EXPECT_EQ(p.heading, QStringLiteral("КАССА c 1 марта 2026 г. по 3 марта 2026 г."));
    EXPECT_EQ(p.subheading, QStringLiteral("Вкладной лист кассовой книги"));
    EXPECT_EQ(p.sheet, QStringLiteral("Лист c 41 по 42"));
    EXPECT_DOUBLE_EQ(p.opening, 400);
    EXPECT_DOUBLE_EQ(p.totalIn, 600.5);
    EXPECT_DOUBLE_EQ(p.totalOut, 200);
    EXPECT_DOUBLE_EQ(p.closing, 800.5);
    ASSERT_EQ(p.lines.size(), 3u);
    // By day, the incoming before the outgoing; the account that answers the cash.
    EXPECT_EQ(p.lines[1].number, QStringLiteral("42"));
    EXPECT_EQ(p.lines[2].account, QStringLiteral("60"));
    EXPECT_TRUE(p.lines[0].party.startsWith(QStringLiteral("Фирма: "))) << p.lines[0].party.toStdString();
    EXPECT_TRUE(p.lines[0].party.endsWith(QStringLiteral("\nвыручка")));
    EXPECT_EQ(p.countLine, QStringLiteral("Записи в кассовой книге проверил и документы в количестве Два  приходных и Один  расходных получил."));

    // The book: a page a day with orders, each numbered on.
    const std::vector<money::CashBookPage> book =
        money::cashBookPages(session->rules(), money::CashBookForm::Book, QDate(2026, 3, 1), QDate(2026, 3, 3));
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].sheet, QStringLiteral("Лист 41"));
    EXPECT_EQ(book[1].sheet, QStringLiteral("Лист 42"));
    EXPECT_DOUBLE_EQ(book[1].opening, 900);
    EXPECT_EQ(book[0].heading, QStringLiteral("КАССА за 1 марта 2026 г."));
    EXPECT_EQ(book[0].countLine, QStringLiteral("Записи в кассовой книге проверил и документы в количестве Один  приходных и  - расходных получил."));

    // The cashier's report names the party without its kind; a starting sheet number shifts the sheets.
    session->settings().setNumber(QStringLiteral("SpinEditKassaNumList"), 5);
    const money::CashBookPage r =
        money::cashBookPages(session->rules(), money::CashBookForm::CashierReport, QDate(2026, 3, 3), QDate(2026, 3, 3)).front();
    EXPECT_EQ(r.subheading, QStringLiteral("Отчёт кассира"));
    EXPECT_EQ(r.sheet, QStringLiteral("Лист 47"));
    EXPECT_FALSE(r.lines[0].party.startsWith(QStringLiteral("Фирма")));

    // Printed: both pages of the book, the balances and the day's totals.
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("book.pdf"));
    report::renderToPdf(money::cashBookReport(book).reports, file);
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) QFile::copy(file, qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/cashbook.pdf"));
    const QStringList pages = test::pdfPages(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Лист 42")));
    EXPECT_TRUE(pages[1].simplified().contains(QStringLiteral("Остаток на начало дня : 900"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].simplified().contains(QStringLiteral("Остаток на конец дня : 800.5")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("100.50")));
}

} // namespace

namespace {

// Two desks making orders at once never draw one number twice.
TEST_F(CashOrdersTest, TwoDesksNeverDrawTheSameNumber)
{
    constexpr int kEach = 15;
    const QString folder = data.path();
    test::Peer other([&](test::Peer& self) {
        test::ScriptedPrompt quiet;
        std::unique_ptr<app::Session> desk = app::openSession(folder, 1, QStringLiteral("Администратор"), QStringLiteral("1"), quiet, "other");
        test::ScriptedMoneyQuestions none;
        money::CashOrders orders(desk->rules(), none);
        self.send('r');
        for (int i = 0; i < kEach; ++i)
            if (!orders.create({.incoming = true, .firm = true, .client = kClient, .sum = 1})) return 1;
        return 0;
    });
    ASSERT_EQ(other.receive(), 'r');
    for (int i = 0; i < kEach; ++i) ASSERT_GT(order(1), 0) << prompt.shown.join('\n').toStdString();
    ASSERT_EQ(other.wait(), 0);

    store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
    o.open();
    QList<int> numbers;
    for (o.first(); !o.eof(); o.next())
        if (o.asBool("PlusMinus") && o.value("Data").toDate() == platform::Clock::today()) numbers << int(o.asInt("N_Dok"));
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= 2 * kEach; ++n) expected << n;
    EXPECT_EQ(numbers, expected);
}

} // namespace

namespace {

TEST_F(CashOrdersTest, ThePeriodListsSumByClientOrListThePersonsOrders)
{
    store::View people(session->store(), store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
    people.open();
    people.append();
    people.setValue("Surname_Fam", QStringLiteral("Петров"));
    people.setValue("Name", QStringLiteral("Пётр"));
    people.setValue("Patronymic_Otch", QStringLiteral("Петрович"));
    people.post();
    const qint64 person = people.asInt("Kod");
    money::CashOrders orders(session->rules(), questions);
    ASSERT_GT(orders.create({.incoming = true, .firm = true, .client = kClient, .sum = 100}), 0);
    ASSERT_GT(orders.create({.incoming = true, .firm = true, .client = kClient, .sum = 50}), 0);
    ASSERT_GT(orders.create({.incoming = false, .firm = false, .client = kClient, .person = person, .sum = 30}), 0);
    const QDate today = platform::Clock::today();

    auto rows = [](print::PreparedForm& form, const QStringList& columns) {
        std::vector<QVariantList> out;
        report::DataSource& src = *form.report().source;
        for (src.first(); !src.eof(); src.next()) {
            QVariantList row;
            for (const QString& c : columns) row << src.value(c);
            out.push_back(row);
        }
        return out;
    };
    print::PreparedForm sums = money::cashList(session->rules(), money::CashList::ByClient, today, today);
    const auto summed = rows(sums, {"In", "Out"});
    ASSERT_EQ(summed.size(), 1u);   // one client
    EXPECT_DOUBLE_EQ(summed[0][0].toDouble(), 150);
    EXPECT_DOUBLE_EQ(summed[0][1].toDouble(), 30);
    EXPECT_EQ(sums.report().params.value("Heading").toString(), QStringLiteral("Отчет по кассе за ") + today.toString("dd.MM.yyyy"));

    print::PreparedForm persons = money::cashList(session->rules(), money::CashList::ByPerson, today.addDays(-1), today);
    const auto listed = rows(persons, {"Name", "Out"});
    ASSERT_EQ(listed.size(), 1u);   // the firm's orders name no person
    EXPECT_TRUE(listed[0][0].toString().startsWith(QStringLiteral("Петров Пётр Петрович [")));
    EXPECT_DOUBLE_EQ(listed[0][1].toDouble(), 30);
}

} // namespace

namespace {

// A person took 1000 and 500, brought 200 back and handed in a report of
// 700 within March; before March they had taken 300 and reported 100.
TEST_F(CashOrdersTest, APersonsTurnoverCountsTheirOrdersAndReportsOnce)
{
    store::View people(session->store(), store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
    people.open();
    people.append();
    people.setValue("Surname_Fam", QStringLiteral("Сидоров"));
    people.post();
    const qint64 person = people.asInt("Kod");
    store::View o(session->store(), store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
    o.open();
    auto add = [&](const QDate& date, bool incoming, double sum, bool firm = false) {
        o.append();
        o.setValue("Data", date);
        o.setValue("PlusMinus", incoming);
        o.setValue("TipFirmPiepl", firm);
        o.setValue("FromFIO", person);
        o.setValue("Kod_Klient", kClient);
        o.setValue("Summa", sum);
        o.post();
    };
    add(QDate(2026, 2, 10), false, 300);
    add(QDate(2026, 3, 2), false, 1000);
    add(QDate(2026, 3, 5), false, 500);
    add(QDate(2026, 3, 9), true, 200);
    add(QDate(2026, 3, 9), true, 9999, true);   // the firm's order: not the person's
    store::View reports(session->store(), store::Db::Account, QStringLiteral("AVANSKXO"));
    reports.open();
    for (const auto& [date, sum] : {std::pair{QDate(2026, 2, 20), 100.0}, std::pair{QDate(2026, 3, 20), 700.0}}) {
        reports.append();
        reports.setValue("data", date);
        reports.setValue("SumRashod", sum);
        reports.setValue("KodRabotnika", person);
        reports.post();
    }

    const money::CashBookPage p = money::personTurnover(session->rules(), person, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(p.heading, QStringLiteral("ОБОРОТНАЯ ВЕДОМОСТЬ c 1 марта 2026 г. по 31 марта 2026 г."));
    EXPECT_DOUBLE_EQ(p.opening, -200);     // -300 taken, +100 reported
    EXPECT_DOUBLE_EQ(p.totalIn, 900);      // 200 back, the 700 report
    EXPECT_DOUBLE_EQ(p.totalOut, 1500);
    EXPECT_DOUBLE_EQ(p.closing, -800);
    EXPECT_EQ(p.lines.size(), 4u);
    EXPECT_TRUE(p.countLine.endsWith(QStringLiteral("Один  авансовых отчетов получил."))) << p.countLine.toStdString();

    const money::CashBookPage firm = money::clientTurnover(session->rules(), kClient, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(firm.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(firm.totalIn, 9999);
}

} // namespace

namespace {

// An order's sum is above zero once rounded to the kopeck: what rounds to
// nothing (or is no number) is refused when the order is made and when its
// sum is changed, and nothing is written; half a kopeck is a kopeck.
TEST_F(CashOrdersTest, AnOrderSumMustBeAboveZeroAfterRoundingToTheKopeck)
{
    money::CashOrders orders(session->rules(), questions);
    const qint64 kept = order(100);
    ASSERT_GT(kept, 0);
    const int before = orderCount();
    for (const double sum : {0.0, -0.0, 0.001, 1e-9, 0.0049, -0.004, -5.0, std::nan("")}) {
        SCOPED_TRACE(sum);
        const quint64 mark = writeMark();
        prompt.shown.clear();
        EXPECT_EQ(orders.create({.incoming = true, .firm = true, .client = kClient, .sum = sum}), 0);
        EXPECT_FALSE(orders.setSum(kept, sum));
        EXPECT_EQ(prompt.of("warn"), QStringList(2, QStringLiteral("Сумма ордера должна быть больше 0!")));
        EXPECT_EQ(writeMark(), mark);
        EXPECT_EQ(orderCount(), before);
        EXPECT_DOUBLE_EQ(orderField(kept, "Summa").toDouble(), 100);
    }
    const qint64 kopeck = order(0.005);
    ASSERT_GT(kopeck, 0);
    EXPECT_DOUBLE_EQ(orderField(kopeck, "Summa").toDouble(), 0.01);
    ASSERT_TRUE(orders.setSum(kept, 0.005));
    EXPECT_DOUBLE_EQ(orderField(kept, "Summa").toDouble(), 0.01);
}

// "Номер" clears the order's own number before it takes the largest of its
// kind and year plus one: pressed again it keeps the number it gave.
TEST_F(CashOrdersTest, NumberPressedTwiceGivesTheSameNumber)
{
    money::CashOrders orders(session->rules(), questions);
    const qint64 first = order(10);
    const qint64 second = order(10);
    ASSERT_EQ(orderField(second, "N_Dok").toInt(), 2);
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(orders.renumber(second));
        EXPECT_EQ(orderField(second, "N_Dok").toInt(), 2) << "press " << press + 1;
    }
    // The first, renumbered, goes past the second.
    ASSERT_TRUE(orders.renumber(first));
    ASSERT_TRUE(orders.renumber(first));
    EXPECT_EQ(orderField(first, "N_Dok").toInt(), 3);
}

// The cash desk's right is checked by the orders themselves, not only by the
// window that opens them: without it, nothing is made, changed, paid,
// closed or deleted, and each refusal names the module.
TEST_F(CashOrdersTest, AUserWithoutTheCashDesksRightCannotMakeChangeCloseOrDeleteOrders)
{
    const std::vector<qint64> inv = invoicesOwing({600});
    const qint64 o = order(100);
    const qint64 closed = order(50);
    money::CashOrders orders(session->rules(), questions);
    ASSERT_EQ(orders.toggleFinal({closed}), 1);
    withoutRight(200);

    const struct {
        const char* what;
        std::function<bool()> act;
    } cases[] = {
        {"create", [&] { return orders.create({.incoming = true, .firm = true, .client = kClient, .sum = 5}) != 0; }},
        {"createAsked", [&] { return orders.createAsked() != 0; }},
        {"renumber", [&] { return orders.renumber(o); }},
        {"setSum", [&] { return orders.setSum(o, 70); }},
        {"update", [&] { return orders.update(o, {{QStringLiteral("Osnovanie"), QStringLiteral("x")}}); }},
        {"chooseClient", [&] { return orders.chooseClient(o); }},
        {"payIntoDocuments", [&] { return orders.payIntoDocuments(o, money::CashOrders::PayMode::ByBalance); }},
        {"toggleFinal", [&] { return orders.toggleFinal({o, closed}) != 0; }},
        {"unlockClosing", [&] { return orders.unlockClosing(); }},
        {"remove", [&] { return orders.remove(o); }},
        {"deleteToday", [&] { return orders.deleteToday({o}, true) != 0; }},
        {"generateFromPayments", [&] { return orders.generateFromPayments(true, platform::Clock::today()) != 0; }},
    };
    const int before = orderCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.shown.clear();
        const quint64 mark = writeMark();
        EXPECT_FALSE(c.act());
        EXPECT_EQ(writeMark(), mark);
        ASSERT_EQ(prompt.shown.size(), 1) << prompt.shown.join('\n').toStdString();
        EXPECT_TRUE(prompt.shown.first().endsWith(QStringLiteral("[ 200 ]"))) << prompt.shown.first().toStdString();
    }
    EXPECT_EQ(orderCount(), before);
    EXPECT_DOUBLE_EQ(orderField(o, "Summa").toDouble(), 100);
    EXPECT_FALSE(orderField(o, "Chistovik").toBool());
    EXPECT_TRUE(orderField(closed, "Chistovik").toBool());
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 600);
    // No question was put to the person before the refusal.
    EXPECT_TRUE(questions.clients.asked().empty());
    EXPECT_TRUE(questions.passwords.asked().empty());
}

// "[Да] - Оплатить текущую накладную" pays the invoice clicked in the
// client's documents, though the order's details were being typed: storing
// them does not lose the choice, and the clicked row stays highlighted.
TEST_F(CashOrdersTest, TheWindowPaysTheInvoiceChosenInTheClientsDocuments)
{
    const std::vector<qint64> inv = invoicesOwing({600, 300});
    const qint64 o = order(100);
    app::CashWindow window(session->rules(), questions);
    window.show();
    for (int r = 0; r < window.orders()->rowCount(); ++r)
        if (window.orders()->item(r, 5)->text().toLongLong() == o) window.orders()->setCurrentCell(r, 0);
    ASSERT_EQ(window.currentOrder(), o);
    QTableWidget* documents = window.documents();
    ASSERT_EQ(documents->rowCount(), 2);

    // A ground typed into the details, then the second invoice clicked.
    auto* ground = window.findChild<QPlainTextEdit*>();
    ASSERT_NE(ground, nullptr);
    ground->setPlainText(QStringLiteral("за товар"));
    const QRect cell = documents->visualItemRect(documents->item(1, 0));
    QTest::mouseClick(documents->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(documents->currentRow(), 1);
    EXPECT_TRUE(documents->selectionModel()->isRowSelected(1, {}));
    // The sum typed and left: stored, and the chosen invoice stays chosen.
    window.sumEdit()->setText(QStringLiteral("150"));
    emit window.sumEdit()->editingFinished();
    EXPECT_DOUBLE_EQ(orderField(o, "Summa").toDouble(), 150);
    EXPECT_EQ(documents->currentRow(), 1);
    EXPECT_TRUE(documents->selectionModel()->isRowSelected(1, {}));

    prompt.yesNo = {true};
    window.payIntoDocuments();
    EXPECT_FALSE(prompt.shown.join('\n').contains(QStringLiteral("Выберите накладную"))) << prompt.shown.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(balanceOf(inv[1]), 150);
    EXPECT_DOUBLE_EQ(balanceOf(inv[0]), 600);
    EXPECT_EQ(orderField(o, "Osnovanie").toString(), QStringLiteral("за товар"));
    EXPECT_TRUE(orderField(o, "Chistovik").toBool());
}

} // namespace

// DT and KT: typed, or chosen in the chart of accounts, which opens standing
// on the code typed and puts the chosen one in.
TEST_F(CashOrdersTest, TheOrdersAccountsAreTypedOrChosenInTheChart)
{
    const qint64 o = order(100);
    app::CashWindow window(session->rules(), questions);
    window.show();
    ASSERT_EQ(window.currentOrder(), o);
    auto* debit = window.findChild<app::AccountCodeBox*>(QStringLiteral("DT"));
    auto* credit = window.findChild<app::AccountCodeBox*>(QStringLiteral("KT"));
    ASSERT_TRUE(debit && credit);

    EXPECT_EQ(test::chooseInChart(QStringLiteral("50"), [&] { debit->button()->click(); }), 1);
    EXPECT_EQ(debit->edit()->text(), QStringLiteral("50"));
    EXPECT_EQ(orderField(o, "DT").toString(), QStringLiteral("50"));
    // A double click on the box, the sub-account of a folder.
    EXPECT_EQ(test::chooseInChart(QStringLiteral("60.1"), [&] { QTest::mouseDClick(credit->edit(), Qt::LeftButton); }), 1);
    EXPECT_EQ(orderField(o, "KT").toString(), QStringLiteral("60.1"));
    // Typing stays.
    credit->edit()->setText(QStringLiteral("62"));
    emit credit->edit()->editingFinished();
    EXPECT_EQ(orderField(o, "KT").toString(), QStringLiteral("62"));
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.shown.join('\n').toStdString();
}
