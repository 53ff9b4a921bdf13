// Opening and closing the business day: one record per date, the stock
// value at both ends, and the lock of the day's invoices at the close.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "reports/DayRecords.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "store/Conditions.h"
#include "store/RecordUpdate.h"
#include "store/RecordsRead.h"
#include "store/Value.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lv::reports {
namespace {

using namespace store::keys;
const QDateTime kMorning(QDate(2026, 9, 14), QTime(8, 30));

class DayRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before the session opens, so every time stamped during the test,
        // including at open, is kMorning.
        platform::Clock::standAt(kMorning);
        session = test::openDemoShop(dir.path(), prompt);
    }
    // The clock goes back to the system time so later tests do not inherit the fixed one.
    void TearDown() override { platform::Clock::useSystem(); }

    store::rules::RuleContext& ctx() { return session->rules(); }
    store::Store& store() { return session->store(); }
    // Every day record is counted by reading only its Kod column with no condition.
    int dayRecords() { return int(store::readRecords(store(), {OstatDay::table.db, OstatDay::table, {OstatDay::Kod}}).size()); }
    // Moves invoice `code` to `day` with the lock code `lock`.
    void setInvoice(qint64 code, const QDate& day, double lock)
    {
        // The write list follows the column order given here: date, lock code, then the current
        // user's code as Operator.
        store::RecordUpdate u(store(), store().table(Naklad::table.db, Naklad::table), {Naklad::Kod},
                            {Naklad::Data, Naklad::KodPoruch, Naklad::Operator});
        ASSERT_TRUE(u.read(code));
        u.write({day, lock, ctx().userCode()});
    }
    double lockOf(qint64 code)
    {
        const auto rows = store::readRecords(store(), {Naklad::table.db, Naklad::table, {Naklad::KodPoruch},
                                                       {store::where::compare(Naklad::Kod.name(), store::where::Compare::Equal, code)}});
        // -99 comes back when no invoice has that code, a value none of the tests expect as a
        // lock.
        return rows.empty() ? -99 : store::toDouble(rows.front()[0]);
    }

    QTemporaryDir dir;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

TEST_F(DayRecordsTest, OpeningTwiceWritesOneRecordWithTheStockValue)
{
    const StockValue stock = stockValue(store());
    ASSERT_TRUE(stock.anyLot);
    ASSERT_GT(stock.sale, 0);
    // Exactly one "yes" is scripted; the second call must need no answer at all.
    prompt.yesNo = {true};
    EXPECT_EQ(openDay(ctx()), DayResult::Done);
    EXPECT_EQ(prompt.of(QStringLiteral("ask")), QStringList{QStringLiteral("Открыть день? Операция делается в начале дня!")});
    const std::optional<DayRecord> day = dayRecord(store(), kMorning.date());
    ASSERT_TRUE(day);
    EXPECT_NEAR(day->openSale, stock.sale, 0.0001);
    EXPECT_NEAR(day->openPurchase, stock.purchase, 0.0001);
    EXPECT_DOUBLE_EQ(day->openQuantity, stock.quantity);
    EXPECT_EQ(day->opened, kMorning);
    EXPECT_FALSE(day->closed.isValid());

    // The second time nothing is asked and nothing is written.
    prompt.shown.clear();
    // An unchanged write mark shows the second call wrote nothing at all, not merely that it added
    // no second record.
    const quint64 mark = store().engine().writeMark();
    EXPECT_EQ(openDay(ctx()), DayResult::AlreadyOpen);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(store().engine().writeMark(), mark);
    EXPECT_EQ(dayRecords(), 1);
    EXPECT_EQ(todayLabels(store()).date, QStringLiteral("14.09.2026"));
}

// A prompt that lets something happen while its question stands.
class PromptThatWaits : public test::ScriptedPrompt {
public:
    std::function<void()> whileAsking;

protected:
    bool answerYesNo(const QString& caption, const QString& text, Answer byDefault) override
    {
        // std::exchange empties whileAsking before calling it, so the action runs once even if
        // another question comes up while it runs.
        if (whileAsking) std::exchange(whileAsking, {})();
        return ScriptedPrompt::answerYesNo(caption, text, byDefault);
    }
};

// Both sessions share one folder, and the other desk opens the day between the question and the
// answer. The first desk must therefore check again after its "yes" and report AlreadyOpen without
// writing a second record.
TEST(DayRecordsTwoDesks, ADeskThatOpenedTheDayWhileTheQuestionStoodWins)
{
    test::ClockAt clock(kMorning);
    QTemporaryDir dir;
    PromptThatWaits prompt;
    std::unique_ptr<app::Session> desk = test::openDemoShop(dir.path(), prompt);
    test::ScriptedPrompt otherPrompt;
    std::unique_ptr<app::Session> other = test::openDemoShopAgain(dir.path(), otherPrompt);
    // The second desk opens the day while the first one asks.
    prompt.whileAsking = [&] {
        otherPrompt.yesNo = {true};
        ASSERT_EQ(openDay(other->rules()), DayResult::Done);
    };
    prompt.yesNo = {true};
    EXPECT_EQ(openDay(desk->rules()), DayResult::AlreadyOpen);
    EXPECT_EQ(store::readRecords(desk->store(), {OstatDay::table.db, OstatDay::table, {OstatDay::Kod}}).size(), 1u);
}

TEST_F(DayRecordsTest, DeclinedOrWithoutTheRightNothingIsWritten)
{
    // The two "no" answers are taken one by the opening and one by the closing.
    prompt.yesNo = {false, false};
    const quint64 mark = store().engine().writeMark();
    EXPECT_EQ(openDay(ctx()), DayResult::Declined);
    EXPECT_EQ(closeDay(ctx()), DayResult::Declined);
    EXPECT_EQ(store().engine().writeMark(), mark);
    // Only the two day rights are denied, so both calls are refused for the right alone.
    ctx().checkModule = [](int module) { return module != kOpenDayRight && module != kCloseDayRight; };
    EXPECT_EQ(openDay(ctx()), DayResult::Refused);
    EXPECT_EQ(closeDay(ctx()), DayResult::Refused);
    EXPECT_EQ(store().engine().writeMark(), mark);
    EXPECT_EQ(dayRecords(), 0);
}

TEST_F(DayRecordsTest, ClosingFillsTheCloseAndLocksOnlyTheDaysFreeInvoices)
{
    // Invoices are read in Kod order. The first three become the cases, and all others are moved
    // three days back so they cannot fall on the closed day.
    const auto invoices = store::readRecords(store(), {Naklad::table.db, Naklad::table, {Naklad::Kod}, {}, {Naklad::Kod}});
    ASSERT_GE(invoices.size(), 3u);
    const qint64 free = store::toInt(invoices[0][0]), commission = store::toInt(invoices[1][0]), yesterday = store::toInt(invoices[2][0]);
    for (size_t i = 3; i < invoices.size(); ++i) setInvoice(store::toInt(invoices[i][0]), kMorning.date().addDays(-3), 0);
    setInvoice(free, kMorning.date(), 0);
    setInvoice(commission, kMorning.date(), 7);
    setInvoice(yesterday, kMorning.date().addDays(-1), 0);
    session->settings().setChecked(QStringLiteral("CheckBoxBlok"), true);

    prompt.yesNo = {true, true};
    ASSERT_EQ(openDay(ctx()), DayResult::Done);
    // The clock moves on ten hours, so the close time differs from the opening time and can be
    // checked on its own.
    platform::Clock::standAt(kMorning.addSecs(10 * 3600));
    ASSERT_EQ(closeDay(ctx()), DayResult::Done);
    const std::optional<DayRecord> day = dayRecord(store(), kMorning.date());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->closed, kMorning.addSecs(10 * 3600));
    EXPECT_NEAR(day->closeSale, stockValue(store()).sale, 0.0001);
    EXPECT_EQ(dayRecords(), 1);

    // Only the invoice of the closed day that had lock 0 gets the manual lock. Code 7 stays as it
    // was, and yesterday's invoice stays 0.
    EXPECT_EQ(lockOf(free), double(sales::kManualLock));
    EXPECT_EQ(lockOf(commission), 7);
    EXPECT_EQ(lockOf(yesterday), 0);
    // The locked invoice refuses a change and keeps what it had.
    const quint64 mark = store().engine().writeMark();
    prompt.shown.clear();
    // The refusal is also checked by the write mark, which must not move.
    EXPECT_FALSE(sales::removeVat(ctx(), free));
    EXPECT_EQ(store().engine().writeMark(), mark);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();   // refused as locked, not as another's
}

// With no opening record, the close creates the day record, which holds only the closing side.
TEST_F(DayRecordsTest, ADayClosedWithoutOpeningKeepsItsClose)
{
    prompt.yesNo = {true};
    ASSERT_EQ(closeDay(ctx()), DayResult::Done);
    const std::optional<DayRecord> day = dayRecord(store(), kMorning.date());
    ASSERT_TRUE(day);
    EXPECT_FALSE(day->opened.isValid());
    EXPECT_TRUE(day->closed.isValid());
    EXPECT_GT(day->closeSale, 0);
    EXPECT_TRUE(prompt.of(QStringLiteral("inform")).isEmpty());
}

} // namespace
} // namespace lv::reports
