// The values of the window "Сервис" in the firm's counters record: what a
// typed text stores, what is refused and why, the right they need, and the
// record a firm without one gets.

#include "RulesFixture.h"

#include "sales/ServiceValues.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"

using namespace lv;
using namespace lv::store;
using lv::test::RulesFixture;
using sales::ServiceValue;

namespace {

using System = store::keys::System;

// SetUp adds a firm and a client; every stored value is then read back from the firm's own
// counters record.
class ServiceValuesTest : public RulesFixture {
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // Posting a new REKVIZ record makes the firm whose code keys its counters record.
        View& f = view("REKVIZ");
        f.append();
        f.setValue("NAME", QStringLiteral("ООО Ромашка"));
        f.post();
        firm = f.asInt("KOD");
        // Refreshed so the system view sees the counters record posting the firm created; the
        // assertion stops the tests if none was made.
        view("system").refresh();
        ASSERT_NE(view("system").recordId(), 0) << "a new firm gets its counters record";
        // The client's record id is the code the DefaultClient cases type.
        View c(store, Db::Basa, "KLIENT_");
        c.open();
        c.append();
        c.setValue("NAME", QStringLiteral("Анна"));
        c.post();
        client = c.recordId();
    }

    // Returns -1 when the firm has no counters record, which keeps a missing record apart from a
    // stored 0.
    double stored(ServiceValue value)
    {
        RecordByCode counters(store, System::table, System::KOdProdavca, firm);
        return counters.found() ? counters.view.asDouble(sales::serviceValueDef(value).field) : -1;
    }

    qint64 firm = 0;
    qint64 client = 0;
};

} // namespace

TEST_F(ServiceValuesTest, ATypedValueIsStoredAndOneThatIsNotSuchAValueIsRefusedSayingWhy)
{
    const QString notNumber = QStringLiteral("«№ Прих.ордера»: «%1» — не номер. Введите целое число не меньше 0.");
    const QString notSum = QStringLiteral("«Лимит кассы»: «%1» — не сумма. Введите число не меньше 0, например 15000,00.");
    const struct {
        ServiceValue value;
        QString typed;
        double expected;   // stored after it; a refusal keeps the value before
        QString said;      // empty: stored silently
    } cases[] = {
        {ServiceValue::ReceiptOrderNumber, QStringLiteral("120"), 120, {}},
        {ServiceValue::ReceiptOrderNumber, QStringLiteral("  77 "), 77, {}},
        {ServiceValue::ReceiptOrderNumber, QStringLiteral("12.5"), 77, notNumber.arg(QStringLiteral("12.5"))},
        {ServiceValue::ReceiptOrderNumber, QStringLiteral("-3"), 77, notNumber.arg(QStringLiteral("-3"))},
        {ServiceValue::ReceiptOrderNumber, QStringLiteral("сто"), 77, notNumber.arg(QStringLiteral("сто"))},
        {ServiceValue::ReceiptOrderNumber, QStringLiteral("99999999999"), 77, notNumber.arg(QStringLiteral("99999999999"))},
        {ServiceValue::ReceiptOrderNumber, QString(), 0, {}},
        {ServiceValue::CertificateNumber, QStringLiteral("5"), 5, {}},
        {ServiceValue::PaymentBillNumber, QStringLiteral("6"), 6, {}},
        {ServiceValue::TaxInvoiceNumber, QStringLiteral("7"), 7, {}},
        {ServiceValue::CashLimit, QStringLiteral("15000,5"), 15000.5, {}},
        {ServiceValue::CashLimit, QStringLiteral("15 000.255"), 15000.26, {}},
        {ServiceValue::CashLimit, QStringLiteral("-1"), 15000.26, notSum.arg(QStringLiteral("-1"))},
        {ServiceValue::CashLimit, QStringLiteral("inf"), 15000.26, notSum.arg(QStringLiteral("inf"))},
        {ServiceValue::CashLimit, QStringLiteral("15000р"), 15000.26, notSum.arg(QStringLiteral("15000р"))},
        {ServiceValue::DefaultClient, QString::number(client), double(client), {}},
        {ServiceValue::DefaultClient, QStringLiteral("9999"), double(client), QStringLiteral("Клиента с кодом 9999 нет в справочнике клиентов.")},
        {ServiceValue::DefaultClient, QStringLiteral("0"), 0, {}},
    };
    // The cases share state and run in order: a refused case expects the value the last accepted
    // one stored, e.g. "12.5" expects the 77 stored by "  77 ", and an empty text stores 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompt.shown.clear();
        // Storing returns true exactly when the text was accepted, which is when no message is
        // expected.
        EXPECT_EQ(sales::storeServiceValue(*ctx, c.value, c.typed), c.said.isEmpty());
        EXPECT_DOUBLE_EQ(stored(c.value), c.expected);
        EXPECT_EQ(prompt.of("inform"), c.said.isEmpty() ? QStringList() : QStringList{c.said});
    }
    // The desk's counters record reads what was stored; the window shows it so.
    EXPECT_DOUBLE_EQ(view("system").asDouble("N_SHET"), 7);
    // "15 000.255" was stored as 15000.26, and the text reads it back with a point and two
    // decimals.
    EXPECT_EQ(sales::serviceValueText(*ctx, ServiceValue::CashLimit), QStringLiteral("15000.26"));
    EXPECT_EQ(sales::serviceValueText(*ctx, ServiceValue::TaxInvoiceNumber), QStringLiteral("7"));
}

TEST_F(ServiceValuesTest, WithoutItsRightNothingIsStoredAndAFirmWithoutCountersGetsItsRecord)
{
    // Every right is granted except module 5, and that alone makes the store refuse and leave 0.
    ctx->checkModule = [](int module) { return module != 5; };
    EXPECT_FALSE(sales::storeServiceValue(*ctx, ServiceValue::ReceiptOrderNumber, QStringLiteral("300")));
    EXPECT_DOUBLE_EQ(stored(ServiceValue::ReceiptOrderNumber), 0);

    ctx->checkModule = [](int) { return true; };
    {
        // Scoped so the lookup that removes the record is gone before storing looks again.
        RecordByCode counters(store, System::table, System::KOdProdavca, firm);
        counters.view.remove();
    }
    ASSERT_DOUBLE_EQ(stored(ServiceValue::ReceiptOrderNumber), -1);
    EXPECT_TRUE(sales::storeServiceValue(*ctx, ServiceValue::ReceiptOrderNumber, QStringLiteral("300")));
    EXPECT_DOUBLE_EQ(stored(ServiceValue::ReceiptOrderNumber), 300);
    // Storing recreated exactly one counters row for the firm.
    EXPECT_EQ(count(Db::Basa, "SYSTEM", QStringLiteral("\"KOdProdavca\" = %1").arg(firm)), 1);
}
