// Payments against sales invoices and receipts: the document's paid total
// follows every change in the same transaction, and every refusal leaves
// the payment and the document as they were.

#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedMoneyQuestions.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "money/Payments.h"
#include "money/ui/PaymentWindows.h"
#include "platform/Money.h"
#include "report/Render.h"
#include "store/Store.h"
#include "store/View.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

// Opens the demo shop in a temporary folder with the clock fixed. It picks the first invoice that
// has no payments and a SumSkid above 100, so a 100 partial payment still leaves something due. If
// none qualifies, invoice stays 0 and each test stops at its ASSERT_GT.
class PaymentsTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        // A demo invoice with nothing paid yet.
        store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        // A new Payments is built for each row, and the loop breaks at the first match.
        for (n.first(); !n.eof(); n.next())
            if (money::Payments(session->rules(), money::PaymentSide::Sales, questions).paymentsOf(n.asInt("Kod")).isEmpty() &&
                n.asDouble("SumSkid") > 100) {
                invoice = n.asInt("Kod");
                due = n.asDouble("SumSkid");
                break;
            }
    }

    // KLIENT_ is read from Basa and every other table from RedoRazuSpider. It returns an empty
    // QVariant when no record has `key` equal to `code`.
    QVariant field(const char* table, const char* key, qint64 code, const char* name)
    {
        store::View v(session->store(), QLatin1String(table) == QLatin1String("KLIENT_") ? store::Db::Basa : store::Db::RedoRazuSpider,
                      QLatin1String(table));
        v.open();
        return v.locate(QLatin1String(key), code) ? v.value(QLatin1String(name)) : QVariant();
    }
    // A doc of 0 means the fixture's invoice.
    double paid(qint64 doc = 0) { return field("NAKLAD", "Kod", doc ? doc : invoice, "Payment").toDouble(); }
    // Locates the record by KOD, then edits and posts one field. A failed ASSERT here only leaves
    // this helper.
    void setField(const char* table, qint64 code, const char* name, const QVariant& value)
    {
        store::View v(session->store(), store::Db::RedoRazuSpider, QLatin1String(table));
        v.open();
        ASSERT_TRUE(v.locate(QStringLiteral("KOD"), code));
        v.edit();
        v.setValue(QLatin1String(name), value);
        v.post();
    }
    // Clears one right of the logged-in user. XFile is padded to at least 255 characters with '1',
    // then the character at module−1 is set to '0': module 204 clears index 203.
    void withoutRight(int module)
    {
        store::View& user = session->dataModule().view(DmView::User);
        ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
        QString access = user.asString("XFile").leftJustified(255, QLatin1Char('1'));
        access[module - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedMoneyQuestions questions;
    std::unique_ptr<app::Session> session;
    qint64 invoice = 0;
    double due = 0;
};

TEST_F(PaymentsTest, AnInvoicePaidInTwoPartsKeepsItsPaidTotalAndBalanceAtEveryStep)
{
    ASSERT_GT(invoice, 0);
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    // A first payment takes the whole remaining due, because nothing has been paid yet.
    const qint64 first = payments.add(invoice);
    ASSERT_GT(first, 0) << prompt.shown.join('\n').toStdString();
    money::PaymentInfo i = payments.info(first);
    EXPECT_DOUBLE_EQ(i.sum, due);   // what was still due
    EXPECT_EQ(i.date, platform::Clock::today());
    EXPECT_EQ(i.payer, field("NAKLAD", "Kod", invoice, "Kod_Klienta").toLongLong());
    EXPECT_DOUBLE_EQ(paid(), due);

    // With the first payment cut to 100, the second add takes the rest, rounded. If due were 250,
    // it would take 150, bringing the paid total back to due and the balance to 0.
    ASSERT_TRUE(payments.setSum(first, 100));
    EXPECT_DOUBLE_EQ(paid(), 100);
    const qint64 second = payments.add(invoice);
    EXPECT_DOUBLE_EQ(payments.info(second).sum, platform::roundMoney(due - 100));
    EXPECT_DOUBLE_EQ(paid(), due);
    EXPECT_DOUBLE_EQ(payments.info(second).balance, 0);

    // An overpayment is taken: the balance goes below zero.
    ASSERT_TRUE(payments.setSum(second, due));
    EXPECT_DOUBLE_EQ(payments.info(second).balance, -100);

    // "$": the realisation date follows the last payment unless the setting keeps it.
    ASSERT_TRUE(payments.setDate(first, QDate(2026, 3, 1)));
    ASSERT_TRUE(payments.setDate(second, QDate(2026, 3, 5)));
    session->settings().setChecked(QStringLiteral("CheckBoxDataReal"), true);
    const QDate before = field("NAKLAD", "Kod", invoice, "DateReal").toDate();
    ASSERT_TRUE(payments.recalculate(invoice));
    EXPECT_EQ(field("NAKLAD", "Kod", invoice, "DateReal").toDate(), before);
    session->settings().setChecked(QStringLiteral("CheckBoxDataReal"), false);
    ASSERT_TRUE(payments.recalculate(invoice));
    EXPECT_EQ(field("NAKLAD", "Kod", invoice, "DateReal").toDate(), QDate(2026, 3, 5));

    // "П/Ордер": the incoming order of one payment, numbered by it, its sum in words.
    {
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("order.pdf"));
        // The first payment's sum is 100 here, hence the expected words for one hundred roubles.
        report::renderToPdf(print::cashOrderForm(payments.orderOf(first)).reports, file);
        const QString text = test::pdfPages(file).join(QString()).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("к приходному кассовому ордеру № %1").arg(first)));
        EXPECT_TRUE(text.contains(QStringLiteral("Сто рублей 00 копеек"))) << text.toStdString();
        EXPECT_TRUE(text.contains(i.payerName));
    }

    // Deleting both: the paid total follows, the realisation date stays.
    prompt.yesNo = {true, true};
    ASSERT_TRUE(payments.remove(second));
    EXPECT_DOUBLE_EQ(paid(), 100);
    ASSERT_TRUE(payments.remove(first));
    EXPECT_DOUBLE_EQ(paid(), 0);
    EXPECT_EQ(field("NAKLAD", "Kod", invoice, "DateReal").toDate(), QDate(2026, 3, 5));
}

TEST_F(PaymentsTest, RefusalsChangeNothingAndSayWhy)
{
    ASSERT_GT(invoice, 0);
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    const qint64 pay = payments.add(invoice);
    ASSERT_GT(pay, 0);
    const qint64 myself = session->access().loggedInUser();

    // arrange sets one HISTORYP field of the payment, act tries the operation, and message is the
    // single inform text expected.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<bool()> act;
        QString message;
    };
    const std::vector<Case> cases = {
        {"a cash order's payment is not deleted", [&] { setField("HISTORYP", pay, "KodOrder", 7); }, [&] { return payments.remove(pay); },
         QStringLiteral("У Вас нет прав удаления оплаты, введенной через кассу!")},
        {"nor opened", [&] { setField("HISTORYP", pay, "KodOrder", 7); }, [&] { return payments.mayOpen(pay); },
         QStringLiteral("У Вас нет прав изменениия оплаты, введенной через кассу!")},
        {"nor changed", [&] { setField("HISTORYP", pay, "KodOrder", 7); }, [&] { return payments.setSum(pay, 1); },
         QStringLiteral("У Вас нет прав изменениия оплаты, введенной через кассу!")},
        {"another operator's payment is not deleted", [&] { setField("HISTORYP", pay, "Operator", myself + 1); },
         [&] { return payments.remove(pay); }, QStringLiteral("У Вас нет прав удаления оплаты, введенной другим оператором!")},
        {"nor opened", [&] { setField("HISTORYP", pay, "Operator", myself + 1); }, [&] { return payments.mayOpen(pay); },
         QStringLiteral("Документ введен другим оператором!")},
    };
    // Each case first resets KodOrder to 0 and Operator to the logged-in user, so one case's setup
    // does not carry into the next. Each refusal must return false, show exactly its message, and
    // leave the sum, the payment list and the invoice's paid total unchanged.
    for (const Case& c : cases) {
        setField("HISTORYP", pay, "KodOrder", 0);
        setField("HISTORYP", pay, "Operator", myself);
        c.arrange();
        prompt.shown.clear();
        const double sumBefore = payments.info(pay).sum;
        EXPECT_FALSE(c.act()) << c.what;
        EXPECT_EQ(prompt.of("inform"), QStringList{c.message}) << c.what;
        EXPECT_DOUBLE_EQ(payments.info(pay).sum, sumBefore) << c.what;
        EXPECT_EQ(payments.paymentsOf(invoice), QList<qint64>{pay}) << c.what;
        EXPECT_DOUBLE_EQ(paid(), due) << c.what;
    }
    setField("HISTORYP", pay, "KodOrder", 0);
    setField("HISTORYP", pay, "Operator", myself);

    // "No" to "Удалить оплату?" keeps it.
    prompt.yesNo = {false};
    EXPECT_FALSE(payments.remove(pay));
    EXPECT_EQ(payments.paymentsOf(invoice), QList<qint64>{pay});

    // A method needs the right for its code.
    withoutRight(204);
    const qint64 methodBefore = payments.info(pay).method;
    EXPECT_FALSE(payments.setMethod(pay, 2));
    EXPECT_EQ(payments.info(pay).method, methodBefore);
    EXPECT_TRUE(payments.setMethod(pay, 1));
    EXPECT_EQ(payments.info(pay).method, 1);
}

// "Новая оплата" takes what the document still owes: a document paid in
// full, or overpaid, takes no payment of 0 or below.
TEST_F(PaymentsTest, ANewPaymentIsRefusedWhenNothingIsDue)
{
    ASSERT_GT(invoice, 0);
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    const qint64 whole = payments.add(invoice);
    ASSERT_GT(whole, 0);
    // An extra of 0 means paid exactly, and 15 means overpaid. In both cases add returns 0, says
    // why once, and adds nothing.
    for (const double extra : {0.0, 15.0}) {
        SCOPED_TRACE(extra);
        ASSERT_TRUE(payments.setSum(whole, due + extra));
        prompt.shown.clear();
        EXPECT_EQ(payments.add(invoice), 0);
        EXPECT_EQ(prompt.of("inform").size(), 1);
        EXPECT_EQ(payments.paymentsOf(invoice), QList<qint64>{whole});
        EXPECT_DOUBLE_EQ(paid(), due + extra);
    }
}

TEST_F(PaymentsTest, TheDeletionMessageNamesTheInvoicesOwnClient)
{
    ASSERT_GT(invoice, 0);
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    const qint64 pay = payments.add(invoice);
    ASSERT_GT(pay, 0);
    const qint64 client = field("NAKLAD", "Kod", invoice, "Kod_Klienta").toLongLong();
    const QString name = field("KLIENT_", "Kod", client, "NAME").toString();
    // The client list stands on someone else.
    store::View& clients = session->dataModule().view(DmView::Klient_);
    // Steps the shared client list past the invoice's client. The message must then name the
    // client from the invoice, not the one the list stands on.
    for (clients.first(); !clients.eof() && clients.asInt("Kod") == client; clients.next()) {
    }
    ASSERT_NE(clients.asInt("Kod"), client);
    prompt.yesNo = {true};
    ASSERT_TRUE(payments.remove(pay));
    // The parts of the message are separated by \r, and the sum is formatted with
    // QString::number(due).
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Удалена оплата в накладной №%1!\rКлиент: %2\rСумма=[ %3 ]")
                                              .arg(invoice)
                                              .arg(name, QString::number(due)));
}

TEST_F(PaymentsTest, AReceiptIsPaidToItsSupplierTheSameWay)
{
    store::View dok(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DOK"));
    dok.open();
    ASSERT_FALSE(dok.isEmpty());
    const qint64 receipt = dok.asInt("Kod");
    money::Payments payments(session->rules(), money::PaymentSide::Receipts, questions);
    // The receipt owes SUM_Sertifikat, of which Payment is already paid. The new payment takes the
    // rounded difference, and removing it restores the old Payment.
    const double paidBefore = dok.asDouble("Payment");
    const double due = dok.asDouble("SUM_Sertifikat");
    const qint64 pay = payments.add(receipt);
    ASSERT_GT(pay, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(payments.info(pay).sum, platform::roundMoney(due - paidBefore));
    // dok was opened before the change, so it is re-read and located again before Payment is
    // checked.
    dok.refresh();
    ASSERT_TRUE(dok.locate("Kod", receipt));
    EXPECT_DOUBLE_EQ(dok.asDouble("Payment"), platform::roundMoney(due));
    prompt.yesNo = {true};
    ASSERT_TRUE(payments.remove(pay));
    dok.refresh();
    ASSERT_TRUE(dok.locate("Kod", receipt));
    EXPECT_DOUBLE_EQ(dok.asDouble("Payment"), paidBefore);
    EXPECT_TRUE(prompt.of("inform").isEmpty());   // the receipt side says nothing on deletion
}

} // namespace

namespace {

// The windows: a locked list stays locked whatever payment the cursor
// moves to; the payer window stores its pending sum on closing.
TEST_F(PaymentsTest, ThePaymentListStaysLockedUntilThePasswordOpensIt)
{
    // There are two payments: the first cut to 10, the second taking the rest. The list window
    // shows both rows and starts locked.
    ASSERT_GT(invoice, 0);
    money::Payments payments(session->rules(), money::PaymentSide::Sales, questions);
    const qint64 first = payments.add(invoice);
    ASSERT_TRUE(payments.setSum(first, 10));
    const qint64 second = payments.add(invoice);
    ASSERT_GT(second, 0);
    const app::PaymentWindowSetup setup{session->rules(), money::PaymentSide::Sales, questions};
    app::PaymentListWindow list(setup, invoice);
    ASSERT_EQ(list.grid()->rowCount(), 2);
    auto enabled = [&] { return std::make_pair(list.detailsButton()->isEnabled(), list.deleteButton()->isEnabled()); };
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    list.grid()->setCurrentCell(1, 0);
    EXPECT_EQ(enabled(), std::make_pair(false, false));   // moving does not unlock
    // The scripted password check answers No on the first unlock and Yes on the second.
    questions.passwords.answer(false);
    list.unlock();                                          // a wrong password changes nothing
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    questions.passwords.answer(true);
    list.unlock();
    EXPECT_EQ(enabled(), std::make_pair(true, true));
    list.grid()->setCurrentCell(0, 0);
    EXPECT_EQ(enabled(), std::make_pair(true, true));
    // lock() closes the buttons again, and moving afterwards keeps them closed.
    list.lock();
    list.grid()->setCurrentCell(1, 0);
    EXPECT_EQ(enabled(), std::make_pair(false, false));

    // The payer window: a changed sum is stored when the window closes.
    app::PaymentWindow window(setup, first);
    // Screenshots are saved only when LAVENTA_SHOTS names a folder.
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) {
        const QString dir = qEnvironmentVariable("LAVENTA_SHOTS");
        window.grab().save(dir + QStringLiteral("/payment.png"));
        list.grab().save(dir + QStringLiteral("/payment-list.png"));
    }
    // The comma decimal "25,50" is read as 25.5 and stored by accept(). The paid total is then
    // 25.5 plus the second payment, which is still due − 10.
    window.sumEdit()->setText(QStringLiteral("25,50"));
    window.accept();
    EXPECT_DOUBLE_EQ(payments.info(first).sum, 25.5);
    EXPECT_DOUBLE_EQ(paid(), 25.5 + payments.info(second).sum);
}

} // namespace
