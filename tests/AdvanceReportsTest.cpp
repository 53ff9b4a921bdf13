// Advance reports of accountable persons: the balance counting each cash
// movement once, the totals moving with every change, the refusals leaving
// every table as it was, the deletion all or nothing, the printed АО-1.

#include "ChartChooser.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedMoneyQuestions.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "money/AdvanceReportForm.h"
#include "money/AdvanceReports.h"
#include "money/CashOrders.h"
#include "firm/ui/AccountCodeBox.h"
#include "money/ui/AdvanceWindow.h"
#include "forms/AmountInWords.h"
#include "report/Render.h"
#include "store/engine/Engine.h"
#include "store/Store.h"
#include "store/TableFile.h"
#include "store/View.h"
#include "store/query/Query.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Fixture for the advance-report tests. Each test opens the demo shop in a fresh temporary folder,
// keeps the logged-in user's code in `me`, and adds one accountable person whose code every helper
// below uses unless told otherwise. The tests script answers into `prompt` and `questions` and
// read back what was shown.
class AdvanceReportsTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        // The tests later script `prompt.yesNo` and read `prompt.shown` and `prompt.of("error")`
        // to see the session's questions and messages, so the session must be opened with this
        // same prompt.
        session = test::openDemoShop(data.path(), prompt);
        me = session->access().loggedInUser();
        // Added before any test body runs, so every report and order made through the helpers
        // belongs to this person.
        person = addPerson("Иванов", "Петр", "Сергеевич");
    }

    // Appends and posts a row of SPRCIVIL in the BuhOVR database. It returns the Kod the row
    // carries after post(), which is why Kod is read only once the row is stored. Only the names
    // differ between calls; the birthday is fixed.
    qint64 addPerson(const char* surname, const char* name, const char* patronymic)
    {
        store::View p(session->store(), store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
        p.open();
        p.append();
        p.setValue("Surname_Fam", QString::fromUtf8(surname));
        p.setValue("Name", QString::fromUtf8(name));
        p.setValue("Patronymic_Otch", QString::fromUtf8(patronymic));
        p.setValue("Birthday", QDate(1980, 5, 17));
        p.post();
        return p.asInt("Kod");
    }
    // A cash order of the person: paid out to them, or returned by them.
    qint64 order(double sum, bool returned, const QDate& date, qint64 who = 0)
    {
        // `incoming` is true for money the person returns and false for money paid out to them. A
        // `who` of 0 means the fixture's person. The create request carries no date, so the date
        // is written into DOKKASSA afterwards. The balance tests depend on that date to place each
        // order before or after a report.
        const qint64 o = money::CashOrders(session->rules(), questions)
                             .create({.incoming = returned, .firm = false, .person = who ? who : person, .sum = sum});
        set(store::Db::BuhOVR, "DOKKASSA", o, "Data", date);
        return o;
    }
    // Locates the row by Kod, edits one field and posts it. ASSERT_TRUE in a void helper returns
    // only from the helper: a missing code records a failure, but the calling test goes on.
    void set(store::Db db, const char* table, qint64 code, const char* field, const QVariant& value)
    {
        store::View v(session->store(), db, QLatin1String(table));
        v.open();
        ASSERT_TRUE(v.locate("Kod", code));
        v.edit();
        v.setValue(QLatin1String(field), value);
        v.post();
    }
    // Returns an invalid QVariant when no row has the code. The deletion test relies on this to
    // show that a report's row is gone.
    QVariant get(store::Db db, const char* table, qint64 code, const char* field)
    {
        store::View v(session->store(), db, QLatin1String(table));
        v.open();
        return v.locate("Kod", code) ? v.value(QLatin1String(field)) : QVariant();
    }
    // Reads a field of the report's header row in AVANSKXO of the Account database.
    QVariant report(qint64 code, const char* field) { return get(store::Db::Account, "AVANSKXO", code, field); }
    // A report dated `date` with expense lines of these sums.
    qint64 reportWith(const QDate& date, std::initializer_list<double> lines)
    {
        // Each line gets the same value in Sum and SumAvans. For example, {300, 400} gives two
        // lines and 700 spent. Failures are EXPECTs, not ASSERTs, so the report's code is still
        // returned to the test.
        money::AdvanceReports a(session->rules());
        const qint64 r = a.create(person);
        EXPECT_TRUE(a.setFields(r, {{"Data", date}}));
        for (double s : lines) EXPECT_TRUE(a.setLineFields(a.addLine(r), {{"Sum", s}, {"SumAvans", s}}));
        return r;
    }
    bool take(qint64 r, qint64 o)
    {
        // takeOrder asks for confirmation before taking an order: the refusal table shows a No
        // answer refusing it. One Yes is scripted for that question.
        prompt.yesNo = {true};
        return money::AdvanceReports(session->rules()).takeOrder(r, o);
    }
    // Every row of the three tables, as text: what "left as it was" compares.
    QStringList snapshot()
    {
        // Each row of AVANSKXO and DOCUMENT (Account) and DOKKASSA (BuhOVR) becomes its table name
        // followed by every field as text, joined by '|'. Two equal snapshots mean no row was
        // added, removed or changed in any field.
        QStringList out;
        for (auto [db, table] : {std::pair{store::Db::Account, "AVANSKXO"}, std::pair{store::Db::Account, "DOCUMENT"},
                                 std::pair{store::Db::BuhOVR, "DOKKASSA"}}) {
            store::View v(session->store(), db, QLatin1String(table));
            v.open();
            for (v.first(); !v.eof(); v.next()) {
                QStringList row{QLatin1String(table)};
                for (int i = 0; i < v.fieldCount(); ++i) row << v.value(i).toString();
                out << row.join(u'|');
            }
        }
        return out;
    }

    // The session is declared after the folder, the prompt and the questions. Members are
    // destroyed in reverse order, so the session goes first, while everything it was opened with
    // still exists.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedMoneyQuestions questions;
    std::unique_ptr<app::Session> session;
    qint64 me = 0, person = 0;
};

// Worked by hand: 1000 paid out on day 1 and taken into report A (day 3,
// spent 700); 200 returned on day 5; 500 paid out on day 6 and taken into
// report B (day 8, spent 400). The person held 300 after A, 100 after the
// return, and holds 1500 − 200 − 1100 = 200 after B. Counting every order
// paid out again beside the report's own receipts, and all spending again
// beside the report's own, would give B an opening of 200 and a closing of 300.
TEST_F(AdvanceReportsTest, BalanceCountsEachCashMovementOnce)
{
    // Thirty days back, so every order and report date in this test falls before today.
    const QDate day0 = platform::Clock::today().addDays(-30);
    const qint64 out1 = order(1000, false, day0.addDays(1));
    order(200, true, day0.addDays(5));
    const qint64 out2 = order(500, false, day0.addDays(6));
    // A spends 300 + 400 = 700. B spends 250 + 150 = 400.
    const qint64 a = reportWith(day0.addDays(3), {300, 400});
    const qint64 b = reportWith(day0.addDays(8), {250, 150});
    ASSERT_TRUE(take(a, out1));
    ASSERT_TRUE(take(b, out2));

    money::AdvanceReports reports(session->rules());
    // Pressed on the later report first: the earlier one's figures must not depend on it.
    ASSERT_TRUE(reports.balance(b));
    ASSERT_TRUE(reports.balance(a));
    // out1 is taken into A itself, so it counts as A's receipt and not as money held before A:
    // opening 0, received 1000, spent 700, closing 300.
    EXPECT_DOUBLE_EQ(report(a, "SumOstatokOpen").toDouble(), 0);
    EXPECT_DOUBLE_EQ(report(a, "SumItogoPolucheno").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(report(a, "SumRashod").toDouble(), 700);
    EXPECT_DOUBLE_EQ(report(a, "SumOstatokClose").toDouble(), 300);
    // B opens at A's 300 less the 200 returned on day 5, which is 100. It receives out2's 500 and
    // spends 400, so it closes at 100 + 500 − 400 = 200.
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokOpen").toDouble(), 100);
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokClose").toDouble(), 200);

    // An order paid out and not yet taken is money the person holds before B.
    const qint64 out3 = order(80, false, day0.addDays(9));
    ASSERT_TRUE(reports.balance(b));
    // The 80 is dated day 9, after B's day 8, and still joins the opening: 100 + 80 = 180. The
    // closing is 180 + 500 − 400 = 280.
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokOpen").toDouble(), 180);
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokClose").toDouble(), 280);
    // Taken into B it moves from the opening to the receipts: the closing stays.
    ASSERT_TRUE(take(b, out3));
    ASSERT_TRUE(reports.balance(b));
    // Once taken, receipts are 500 + 80 = 580 and the opening returns to 100. The closing is 100 +
    // 580 − 400 = 280.
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokOpen").toDouble(), 100);
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokClose").toDouble(), 280);
    // Another person's orders are not this one's.
    order(999, false, day0.addDays(2), addPerson("Петров", "Иван", "Ильич"));
    ASSERT_TRUE(reports.balance(b));
    EXPECT_DOUBLE_EQ(report(b, "SumOstatokClose").toDouble(), 280);
}

TEST_F(AdvanceReportsTest, TotalsMoveWithEveryChangeAndOrdersFillTheSlotsInTurn)
{
    // A line of another subsystem, in no report: no report counts it.
    {
        // A DOCUMENT row of subsystem 1 with KodSource 0 belongs to no report. The fresh report's
        // spending and closing must still read 0.
        store::View d(session->store(), store::Db::Account, QStringLiteral("DOCUMENT"));
        d.open();
        d.append();
        d.setValue("Sum", 77.0);
        d.setValue("KodSubSystem", 1);
        d.setValue("KodSource", 0);
        d.post();
    }
    money::AdvanceReports reports(session->rules());
    const qint64 r = reports.create(person);
    EXPECT_DOUBLE_EQ(report(r, "SumRashod").toDouble(), 0);
    EXPECT_DOUBLE_EQ(report(r, "SumOstatokClose").toDouble(), 0);
    const QDate today = platform::Clock::today();
    // Four orders of 100, 200, 300 and 400, all dated today.
    const qint64 orders[] = {order(100, false, today), order(200, false, today), order(300, false, today),
                             order(400, false, today)};
    // A report has three receipt slots, SumPolucheno1 to SumPolucheno3, and each taken order fills
    // the next free one.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(take(r, orders[i]));
    EXPECT_FALSE(take(r, orders[3])) << "a fourth order finds no free slot";
    // Chistovik marks an order as taken. The refused fourth order must stay unmarked.
    EXPECT_FALSE(get(store::Db::BuhOVR, "DOKKASSA", orders[3], "Chistovik").toBool());
    for (int i = 0; i < 3; ++i) {
        // Slot i+1 holds the i-th order: 100, 200, 300. The label "из кассы" is written into each
        // slot, and the total received is 600.
        EXPECT_DOUBLE_EQ(report(r, QStringLiteral("SumPolucheno%1").arg(i + 1).toLatin1()).toDouble(), 100 * (i + 1));
        EXPECT_EQ(report(r, QStringLiteral("Polucheno%1").arg(i + 1).toLatin1()).toString(), QStringLiteral("из кассы"));
        EXPECT_TRUE(get(store::Db::BuhOVR, "DOKKASSA", orders[i], "Chistovik").toBool());
    }
    EXPECT_DOUBLE_EQ(report(r, "SumItogoPolucheno").toDouble(), 600);

    // −50 before, 1000 received, lines of 600 and 300: 50 after.
    ASSERT_TRUE(reports.setFields(r, {{"SumOstatokOpen", -50}, {"SumPolucheno1", 1000}, {"SumPolucheno2", 0}, {"SumPolucheno3", 0}}));
    // After these fields the report opens at −50 and has received 1000, with the other two slots
    // emptied.
    const qint64 l1 = reports.addLine(r);
    ASSERT_TRUE(reports.setLineFields(l1, {{"Sum", 600}, {"Currency", 4}}));
    // The line's SumCurrency is derived from Sum and Currency: with Currency 4, a Sum of 600 is
    // expected to give 150.
    EXPECT_DOUBLE_EQ(get(store::Db::Account, "DOCUMENT", l1, "SumCurrency").toDouble(), 150);
    // Copied from l1, so l2 starts with no sum of its own and adds only the 300 set next.
    const qint64 l2 = reports.addLine(r, l1);
    ASSERT_TRUE(reports.setLineFields(l2, {{"Sum", 300}}));
    // −50 + 1000 − (600 + 300) = 50.
    EXPECT_DOUBLE_EQ(report(r, "SumRashod").toDouble(), 900);
    EXPECT_DOUBLE_EQ(report(r, "SumOstatokClose").toDouble(), 50);
    // A line deleted takes its sum out of the totals with it.
    ASSERT_TRUE(reports.removeLine(l2));
    // Only l1's 600 is left: −50 + 1000 − 600 = 350.
    EXPECT_DOUBLE_EQ(report(r, "SumRashod").toDouble(), 600);
    EXPECT_DOUBLE_EQ(report(r, "SumOstatokClose").toDouble(), 350);
}

TEST_F(AdvanceReportsTest, TheCopiedLineCarriesItsKindsAndTheNewOneItsDefaults)
{
    money::AdvanceReports reports(session->rules());
    const qint64 r = reports.create(person);
    const qint64 l1 = reports.addLine(r);
    // Every kind field of l1 is set to a distinct value, so a field copied from the wrong source
    // would show up.
    ASSERT_TRUE(reports.setLineFields(l1, {{"KodFirm", 2}, {"TypeDocument", 3}, {"KodModule", 4}, {"KodKlienta", 5},
                                           {"KodSubFlow", 6}, {"TypeFlow", 7}, {"Contents", "бензин"}, {"Sum", 10}, {"DT", "71"}}));
    // The second argument names the line to copy from. Kinds and Contents carry over. Sum and DT
    // start empty. Subsystem, user, person and report are filled in just as for a new line.
    const qint64 l2 = reports.addLine(r, l1);
    for (const char* f : {"KodFirm", "TypeDocument", "KodModule", "KodKlienta", "KodSubFlow", "TypeFlow", "Contents"})
        EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l2, f), get(store::Db::Account, "DOCUMENT", l1, f)) << f;
    EXPECT_DOUBLE_EQ(get(store::Db::Account, "DOCUMENT", l2, "Sum").toDouble(), 0);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l2, "DT").toString(), QString());
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l2, "KodSubSystem").toInt(), money::kAdvanceSubsystem);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l2, "KodUser").toLongLong(), me);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l2, "KodRabotnik").toLongLong(), person);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l2, "KodSource").toLongLong(), r);
}

// The line's client and dates are asked standing on the line's own (a date
// it lacks: today); a cancelled choice keeps the line as it was.
TEST_F(AdvanceReportsTest, TheLinesChoosersAskFromTheLinesOwnAndStoreTheChoice)
{
    // Built with `questions`, so the chooser methods ask those scripted questions instead of
    // opening dialogs.
    money::AdvanceReports reports(session->rules(), questions);
    const qint64 l = reports.addLine(reports.create(person));
    ASSERT_TRUE(reports.setLineFields(l, {{"KodKlienta", 5}, {"DateDocument", QDate(2026, 2, 1)}}));
    // Taken after the line is set up. Equal snapshots after the two cancelled choices mean a
    // cancel writes nothing to any table.
    const QStringList before = snapshot();
    questions.clients.cancel();
    EXPECT_FALSE(reports.chooseLineClient(l));
    questions.dates.cancel();
    EXPECT_FALSE(reports.chooseLineDate(l, money::AdvanceReports::LineDate::From));
    EXPECT_EQ(snapshot(), before);

    questions.clients.answer(8);
    ASSERT_TRUE(reports.chooseLineClient(l));
    questions.dates.answer(QDate(2026, 2, 3));
    ASSERT_TRUE(reports.chooseLineDate(l, money::AdvanceReports::LineDate::From));
    questions.dates.answer(QDate(2026, 2, 9));
    ASSERT_TRUE(reports.chooseLineDate(l, money::AdvanceReports::LineDate::Control));
    // Both client questions, the cancelled one and the answered one, start from the line's
    // KodKlienta of 5.
    EXPECT_EQ(questions.clients.asked(), (std::vector<qint64>{5, 5}));
    // Three date questions were asked: the cancelled From, the answered From and the Control. The
    // first starts from the line's DateDocument.
    ASSERT_EQ(questions.dates.asked().size(), 3u);
    EXPECT_EQ(questions.dates.asked()[0], QDate(2026, 2, 1));
    EXPECT_EQ(questions.dates.asked()[2], platform::Clock::today());   // no control date yet
    // Each answered choice is stored in the line at once, with no separate save.
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l, "KodKlienta").toLongLong(), 8);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l, "DateDocument").toDate(), QDate(2026, 2, 3));
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", l, "DataControl").toDate(), QDate(2026, 2, 9));
}

TEST_F(AdvanceReportsTest, NumbersRestartEveryYear)
{
    money::AdvanceReports reports(session->rules());
    const qint64 old = reports.create(person);
    // The old report is dated 30 December of last year and numbered 40. This year's numbering must
    // ignore it and start again at 1.
    ASSERT_TRUE(reports.setFields(old, {{"Data", QDate(platform::Clock::today().year() - 1, 12, 30)}}));
    set(store::Db::Account, "AVANSKXO", old, "Num", 40);
    const qint64 first = reports.create(person);
    const qint64 second = reports.create(person);
    EXPECT_EQ(report(first, "Num").toInt(), 1);
    EXPECT_EQ(report(second, "Num").toInt(), 2);
    // "№" draws again, never counting the report itself.
    ASSERT_TRUE(reports.renumber(second));
    // The other report this year holds 1, so the second report draws 2 again.
    EXPECT_EQ(report(second, "Num").toInt(), 2);
    ASSERT_TRUE(reports.renumber(first));
    // Now the other report holds 2, so the first report draws 3.
    EXPECT_EQ(report(first, "Num").toInt(), 3);
}

TEST_F(AdvanceReportsTest, RefusalsLeaveEveryTableAsItWas)
{
    money::AdvanceReports reports(session->rules());
    const QDate today = platform::Clock::today();
    const qint64 mine = reportWith(today, {100});
    const qint64 theirs = reportWith(today, {100});
    set(store::Db::Account, "AVANSKXO", theirs, "Operator", me + 1);
    const qint64 free = order(70, false, today);

    // Four lines on my own report, each put into one refusal state below: marked as posted, from
    // subsystem 1, both, or entered by another user.
    const qint64 posted = reports.addLine(mine);
    const qint64 foreign = reports.addLine(mine);
    const qint64 both = reports.addLine(mine);
    const qint64 otherUsers = reports.addLine(mine);
    // `posted` carries 5, so my report spends 105 until the line is removed at the end, and 100
    // after.
    ASSERT_TRUE(reports.setLineFields(posted, {{"Sum", 5}}));
    set(store::Db::Account, "DOCUMENT", posted, "MetMark", true);
    set(store::Db::Account, "DOCUMENT", foreign, "KodSubSystem", 1);
    set(store::Db::Account, "DOCUMENT", both, "KodSubSystem", 1);
    set(store::Db::Account, "DOCUMENT", both, "MetMark", true);
    set(store::Db::Account, "DOCUMENT", otherUsers, "KodUser", me + 1);

    // Expected messages, compared against the part of each shown prompt from its third
    // '|'-separated field onward (see the loop below).
    const QString other = QStringLiteral("Документ введен другим оператором!");
    const QString postedText = QStringLiteral("Хоз.операция уже разнесена - для удаления уберите отметку!");
    const QString foreignText = QStringLiteral("Хоз.операция уже разнесена введена из другой подсистемы!");
    // One refusal per row. `act` must return false. `said` is the exact, ordered list of messages
    // expected, so an extra message fails the case. `answers` is the Yes/No script for the case's
    // question.
    const struct {
        const char* what;
        std::function<bool()> act;
        QStringList said;
        std::deque<bool> answers;
    } cases[] = {
        {"another author's report is not deleted", [&] { return reports.remove(theirs); }, {other}, {}},
        {"nor changed", [&] { return reports.setFields(theirs, {{"Naznachenie", "x"}}); }, {other}, {}},
        {"nor renumbered", [&] { return reports.renumber(theirs); }, {other}, {}},
        {"nor balanced", [&] { return reports.balance(theirs); }, {other}, {}},
        {"nor given lines", [&] { return reports.addLine(theirs) != 0; }, {other}, {}},
        {"nor given orders", [&] { return reports.takeOrder(theirs, free); }, {other}, {}},
        {"an order not taken when asked No", [&] { return reports.takeOrder(mine, free); },
         {QStringLiteral("Добавить в авнсовый отчет?")}, {false}},
        {"a report not deleted when asked No", [&] { return reports.remove(mine); }, {QStringLiteral("Удалить документ?")}, {false}},
        {"a posted line is not deleted", [&] { return reports.removeLine(posted); }, {postedText}, {}},
        {"nor one from another subsystem", [&] { return reports.removeLine(foreign); }, {foreignText}, {}},
        {"both said when both apply", [&] { return reports.removeLine(both); }, {postedText, foreignText}, {}},
        {"another user's line is not deleted", [&] { return reports.removeLine(otherUsers); }, {other}, {}},
        {"nor changed", [&] { return reports.setLineFields(otherUsers, {{"Sum", 1}}); }, {other}, {}},
    };
    // Each case starts with a fresh snapshot and an empty message list, so a case is judged only
    // by what it did itself.
    for (const auto& c : cases) {
        const QStringList before = snapshot();
        prompt.shown.clear();
        prompt.yesNo = c.answers;
        EXPECT_FALSE(c.act()) << c.what;
        QStringList said;
        // section(u'|', 2) keeps the text from the third '|'-separated field to the end.
        for (const QString& s : prompt.shown) said << s.section(u'|', 2);
        EXPECT_EQ(said, c.said) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    // With its mark cleared the posted line goes, and its sum with it.
    ASSERT_TRUE(reports.setLineFields(posted, {{"MetMark", false}}));
    EXPECT_TRUE(reports.removeLine(posted));
    // 105 before the removal, 100 after.
    EXPECT_DOUBLE_EQ(report(mine, "SumRashod").toDouble(), 100);
}

TEST_F(AdvanceReportsTest, DeletingAReportTakesItsLinesAndFreesItsOrdersOrNothing)
{
    money::AdvanceReports reports(session->rules());
    const QDate today = platform::Clock::today();
    // The report spends 120 + 80 and takes two orders, 300 and 150, into its first two slots.
    const qint64 r = reportWith(today, {120, 80});
    const qint64 o1 = order(300, false, today.addDays(-2));
    const qint64 o2 = order(150, false, today.addDays(-1));
    ASSERT_TRUE(take(r, o1));
    ASSERT_TRUE(take(r, o2));
    // Of the same amount and date, but in another report: it stays taken.
    const qint64 kept = reportWith(today, {});
    // A deletion that found the orders to free by sum and date would also free this twin, which
    // belongs to `kept`.
    const qint64 twin = order(300, false, today.addDays(-2));
    ASSERT_TRUE(take(kept, twin));

    // The store refuses the last step: the report's own record.
    const store::TableInfo& t = session->store().table(store::Db::Account, QStringLiteral("AVANSKXO"));
    // A BEFORE DELETE trigger on AVANSKXO's own table fails any deletion there with RAISE(ABORT,
    // …). The schema and table names are quoted through the engine.
    auto& engine = session->store().engine();
    engine.exec(QStringLiteral("CREATE TRIGGER %1.stop_delete BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(store::Engine::quote(t.schema), store::Engine::quote(t.name)));
    // The lines and the order marks are affected by the deletion too. The snapshot shows that none
    // of those changes remain once the report's own record is refused.
    const QStringList before = snapshot();
    prompt.yesNo = {true};
    EXPECT_FALSE(reports.remove(r));
    // Exactly one error is shown for the refused deletion.
    EXPECT_EQ(prompt.of("error").size(), 1);
    EXPECT_EQ(snapshot(), before) << "an interrupted deletion leaves the lines and the orders as they were";

    // With the trigger gone, the same deletion goes through after a fresh Yes.
    engine.exec(QStringLiteral("DROP TRIGGER %1.stop_delete").arg(store::Engine::quote(t.schema)));
    prompt.yesNo = {true};
    ASSERT_TRUE(reports.remove(r));
    EXPECT_FALSE(report(r, "Kod").isValid());
    // Counts the lines still pointing at the report through the named parameter :K. Zero means
    // every line went with it.
    store::Query lines(session->store(), store::Db::Account, QStringLiteral("SELECT COUNT(*) N FROM \"Document.DB\" WHERE KodSource = :K"));
    lines.setParam(QStringLiteral("K"), r);
    lines.open();
    EXPECT_EQ(lines.asInt(QStringLiteral("N")), 0);
    // Both of the report's orders are unmarked again, while the twin in the other report stays
    // taken.
    EXPECT_FALSE(get(store::Db::BuhOVR, "DOKKASSA", o1, "Chistovik").toBool());
    EXPECT_FALSE(get(store::Db::BuhOVR, "DOKKASSA", o2, "Chistovik").toBool());
    EXPECT_TRUE(get(store::Db::BuhOVR, "DOKKASSA", twin, "Chistovik").toBool());
    EXPECT_TRUE(report(kept, "Kod").isValid());
}

// A change whose totals cannot be written is not made either.
TEST_F(AdvanceReportsTest, AChangeAndTheTotalsItMovesAreOneStep)
{
    money::AdvanceReports reports(session->rules());
    const QDate today = platform::Clock::today();
    // Totals to move: 150 spent before any case runs.
    const qint64 r = reportWith(today, {100, 50});
    const qint64 line = reports.addLine(r);
    const qint64 o = order(70, false, today);

    const store::TableInfo& t = session->store().table(store::Db::Account, QStringLiteral("AVANSKXO"));
    // A BEFORE UPDATE trigger on AVANSKXO fails every write to the report row. Each case below has
    // to rewrite the report's totals, so none of them can be completed.
    session->store().engine().exec(
        QStringLiteral("CREATE TRIGGER %1.stop_totals BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
            .arg(store::Engine::quote(t.schema), store::Engine::quote(t.name)));
    const struct {
        const char* what;
        std::function<bool()> act;
    } cases[] = {
        {"a line's sum", [&] { return reports.setLineFields(line, {{"Sum", 999}}); }},
        {"a line deleted", [&] { return reports.removeLine(line); }},
        {"an order taken in", [&] { return take(r, o); }},
    };
    for (const auto& c : cases) {
        const QStringList before = snapshot();
        prompt.shown.clear();
        // The line's sum, the line's removal and the taken order must all be undone along with the
        // totals they would have moved.
        EXPECT_FALSE(c.act()) << c.what;
        // Exactly one error per refused change.
        EXPECT_EQ(prompt.of("error").size(), 1) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

TEST_F(AdvanceReportsTest, ThePrintedReportCarriesItsTotalsAndTheAmountInWords)
{
    money::AdvanceReports reports(session->rules());
    const qint64 r = reports.create(person);
    // Opens at −50 and receives 1000. The two lines below spend 600.25 + 300 = 900.25 against
    // SumAvans 610.25 + 300 = 910.25. The closing is −50 + 1000 − 900.25 = 49.75.
    ASSERT_TRUE(reports.setFields(r, {{"SumOstatokOpen", -50}, {"SumPolucheno1", 1000}, {"Polucheno1", "из кассы"},
                                      {"Naznachenie", "Командировка"}, {"KolDok", 2}, {"KolPages", 3}}));
    const qint64 l1 = reports.addLine(r);
    ASSERT_TRUE(reports.setLineFields(l1, {{"Sum", 600.25}, {"SumAvans", 610.25}, {"Contents", "Гостиница"}, {"DT", "26"}, {"Num_Dok", 17}}));
    const qint64 l2 = reports.addLine(r);
    ASSERT_TRUE(reports.setLineFields(l2, {{"Sum", 300}, {"SumAvans", 300}, {"Contents", "Проезд"}, {"DT", "44"}}));

    print::PreparedForm form = money::advanceReportForm(session->store(), r);
    // One report for the front of the form and one for its back, which render as the two PDF
    // pages.
    ASSERT_EQ(form.reports.size(), 2u);
    const QString file = data.filePath(QStringLiteral("ao1.pdf"));
    report::renderToPdf(form.reports, file);
    const QStringList pages = test::pdfPages(file);
    ASSERT_EQ(pages.size(), 2);
    // simplified() collapses runs of whitespace, so text spread over table cells can be matched as
    // single-spaced strings.
    const QString front = pages[0].simplified(), back = pages[1].simplified();
    // Expected words come from amountInWords for the spent 900.25, not from a fixed string.
    const QString words = print::amountInWords(print::kRoubles, 900.25);
    EXPECT_TRUE(front.contains(QStringLiteral("АВАНСОВЫЙ ОТЧЕТ"))) << front.toStdString();
    EXPECT_TRUE(front.contains(QStringLiteral("Иванов Петр Сергеевич")));
    EXPECT_TRUE(front.contains(QStringLiteral("Утверждаю отчет в сумме 900 руб. 25 коп.")));
    // The expected text is simplified too, because amountInWords can contain double spaces that
    // the simplified page no longer has.
    EXPECT_TRUE(front.contains((words + QStringLiteral(" (900.25)")).simplified())) << front.toStdString();
    EXPECT_TRUE(front.contains((words + QStringLiteral(". Количество документов 2 на 3 листах.")).simplified()));
    EXPECT_TRUE(front.contains(QStringLiteral("1000.00")));
    // −50 before: overspending; 50 after: a balance held.
    EXPECT_TRUE(front.contains(QStringLiteral("Предыдущий аванс остаток - перерасход 50.00"))) << front.toStdString();
    EXPECT_TRUE(front.contains(QStringLiteral("Остаток после отчета остаток 49.75 перерасход -"))) << front.toStdString();
    EXPECT_TRUE(back.contains(QStringLiteral("Оборотная сторона формы № АО-1")));
    EXPECT_TRUE(back.contains(QStringLiteral("Гостиница 610.25 600.25 26")));
    // The back page's totals: SumAvans 910.25, then Sum 900.25.
    EXPECT_TRUE(back.contains(QStringLiteral("Итого 910.25 900.25"))) << back.toStdString();
    EXPECT_TRUE(back.contains(QStringLiteral("Иванов Петр Сергеевич")));
}

TEST_F(AdvanceReportsTest, TheWindowShowsThePersonsReportAndItsBalance)
{
    money::AdvanceReports reports(session->rules());
    const qint64 r = reportWith(platform::Clock::today(), {300});
    // 1000 received against 300 spent leaves 700. The window shows received, spent and remainder
    // in that order.
    ASSERT_TRUE(reports.setFields(r, {{"SumPolucheno1", 1000}}));
    order(40, false, platform::Clock::today());
    money::AdvanceWindow w(session->rules(), questions);
    w.showPerson(person);
    EXPECT_EQ(w.currentReport(), r);
    EXPECT_EQ(w.shownTotals(), (QStringList{"1000.00", "300.00", "700.00"}));
    // The 40 order is paid out and not taken into the report, so it is the one open order counted.
    EXPECT_EQ(w.openOrderCount(), 1);
}

// A line's DT and KT: chosen in the chart of accounts by "DT[9]" and
// "KT[10]" and stored at once, or typed and stored by "Записать".
TEST_F(AdvanceReportsTest, TheLinesAccountsAreChosenInTheChartOrTyped)
{
    reportWith(platform::Clock::today(), {300});
    // Taken as the first DOCUMENT row, which is the line reportWith just added.
    const qint64 line = test::firstCode(*session, store::Db::Account, "DOCUMENT");
    money::AdvanceWindow w(session->rules(), questions);
    // The window is shown before the person is chosen. Page 1 is the report (page 0 lists the
    // employees), and side 1 is its second side.
    w.show();
    w.showPerson(person);
    w.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
    w.findChild<QTabWidget*>(QStringLiteral("sides"))->setCurrentIndex(1);
    // Finds a push button by its caption anywhere in the window. If none matches, it records a
    // failure and returns nullptr.
    auto button = [&](const QString& caption) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == caption) return b;
        ADD_FAILURE() << caption.toStdString();
        return static_cast<QPushButton*>(nullptr);
    };
    // The chart is expected to be asked once. The picked "71" is stored in the line's DT straight
    // away.
    EXPECT_EQ(test::chooseInChart(QStringLiteral("71"), [&] { button(QStringLiteral("DT[9]"))->click(); }), 1);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", line, "DT").toString(), QStringLiteral("71"));
    EXPECT_EQ(test::chooseInChart(QStringLiteral("60.2"), [&] { button(QStringLiteral("KT[10]"))->click(); }), 1);
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", line, "KT").toString(), QStringLiteral("60.2"));
    // The KT box shows the account just chosen in the chart.
    auto* credit = w.findChild<app::AccountCodeBox*>(QStringLiteral("KT"));
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->edit()->text(), QStringLiteral("60.2"));
    // The typed text is stored only when the line's own "Записать" is clicked. That button is
    // looked up among the KT box's sibling widgets.
    credit->edit()->setText(QStringLiteral("50"));
    // The line's own "Записать", beside its boxes.
    for (QPushButton* b : credit->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Записать")) b->click();
    // Only KT changes. The DT chosen earlier stays 71.
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", line, "KT").toString(), QStringLiteral("50"));
    EXPECT_EQ(get(store::Db::Account, "DOCUMENT", line, "DT").toString(), QStringLiteral("71"));
    // Any error shown fails the test, with all shown messages printed.
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.shown.join('\n').toStdString();
}

// The window at both screen sizes, each page and side, and the printed АО-1.
TEST_F(AdvanceReportsTest, Shots)
{
    // Skipped unless LAVENTA_SHOTS names a folder; mkpath creates the folder if needed.
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    money::AdvanceReports reports(session->rules());
    const qint64 r = reportWith(platform::Clock::today(), {300, 120.5});
    ASSERT_TRUE(reports.setFields(r, {{"SumPolucheno1", 1000}, {"Polucheno1", "из кассы"}, {"Naznachenie", "Командировка в Екатеринбург"},
                                      {"KolDok", 2}, {"KolPages", 2}}));
    order(40, false, platform::Clock::today());
    money::AdvanceWindow w(session->rules(), questions);
    w.showPerson(person);
    // Each size is shot on the employees page and on each of the report's three sides. Files are
    // named by width, page and side, e.g. advance-1024-12.png for page 1, side 2.
    for (QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        w.resize(size);
        w.show();
        // The employees, then each side of the report.
        const std::pair<int, int> views[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}};
        for (auto [page, side] : views) {
            w.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(page);
            w.findChild<QTabWidget*>(QStringLiteral("sides"))->setCurrentIndex(side);
            // Lets the tab change be laid out and painted before grab().
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/advance-%2-%3%4.png").arg(folder).arg(size.width()).arg(page).arg(side));
        }
    }
    // The АО-1 for the same report is rendered beside the screen shots.
    report::renderToPdf(money::advanceReportForm(session->store(), r).reports, folder + QStringLiteral("/advance-ao1.pdf"));
}

} // namespace
