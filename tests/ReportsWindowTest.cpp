// The reports window: its period follows the main window's, its buttons
// run their commands with their rights, and the day's labels follow the
// day's record.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "datamodule/rules/RuleContext.h"
#include "reports/DayRecords.h"
#include "reports/ui/ReportButtons.h"
#include "reports/ui/ReportsWindow.h"
#include "sales/DeskHelpers.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lv::reports::ui {
namespace {

// The clock is fixed at the test day, so every date the window or the day record reads is that
// day. Each test opens a demo shop in its own temporary directory, with prompts answered from the
// script.
class ReportsWindowTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};
    void SetUp() override { session = test::openDemoShop(dir.path(), prompt); }

    QTemporaryDir dir;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

TEST_F(ReportsWindowTest, OpeningTheDayFromItsButtonShowsTheDaysRecord)
{
    // A null period picker means the window keeps its own period.
    ReportsWindow window(session->rules(), nullptr);
    auto label = [&](const char* caption) {
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(caption)) return l;
        return static_cast<QLabel*>(nullptr);
    };
    // The caption exists before the day is opened; the labels holding the values are checked
    // after.
    ASSERT_NE(label("Остаток на начало"), nullptr);
    // The scripted "yes" answers the window's confirmation before the day opens.
    prompt.yesNo = {true};
    // press returns true when a button with that caption exists, and false for an unknown caption,
    // as the rights test shows.
    ASSERT_TRUE(window.press(QStringLiteral("&Открыть день")));
    const std::optional<DayRecord> day = dayRecord(session->store(), test::kTestDay);
    ASSERT_TRUE(day);
    // The window shows today's date and opening value as the labels beside their captions.
    const DayLabels shown = todayLabels(session->store());
    EXPECT_EQ(shown.date, test::kTestDay.toString(QStringLiteral("dd.MM.yyyy")));
    bool dateShown = false, openShown = false;
    for (QLabel* l : window.findChildren<QLabel*>()) {
        dateShown |= l->text() == shown.date;
        // An empty opening value is not counted as shown, so a window that never filled the label
        // fails the check.
        openShown |= !shown.open.isEmpty() && l->text() == shown.open;
    }
    EXPECT_TRUE(dateShown);
    EXPECT_TRUE(openShown);
}

TEST_F(ReportsWindowTest, ThePeriodFollowsTheMainWindowsAndMovesItWhenSynchronised)
{
    sales::PeriodPickers periods;
    // Pickers 1 and 2 hold the start and the end of the period.
    periods.changed(1, QDate(2026, 5, 1), false);
    periods.changed(2, QDate(2026, 5, 31), false);
    // With the synchronisation setting on, the window takes the main pickers' period at
    // construction and writes its own end date back to them.
    session->settings().setChecked(QStringLiteral("CheckBoxSinhroDat"), true);
    ReportsWindow window(session->rules(), &periods);
    EXPECT_EQ(window.choices().from, QDate(2026, 5, 1));
    EXPECT_EQ(window.choices().to, QDate(2026, 5, 31));
    window.findChild<QDateEdit*>(QStringLiteral("DateEnd"))->setDate(QDate(2026, 6, 10));
    EXPECT_EQ(periods.end(), QDate(2026, 6, 10));
    EXPECT_EQ(window.choices().to, QDate(2026, 6, 10));
}

TEST_F(ReportsWindowTest, AButtonWithoutItsRightDoesNothingButSaySo)
{
    ReportsWindow window(session->rules(), nullptr);
    store::rules::RuleContext& rules = session->rules();
    // Only the open-day right is refused, with a warning through the rules' prompt. Every other
    // module passes.
    rules.checkModule = [&](int module) {
        if (module == kOpenDayRight) {
            rules.prompt.warn(QStringLiteral("Доступ"), QStringLiteral("нет доступа"));
            return false;
        }
        return true;
    };
    ASSERT_TRUE(window.press(QStringLiteral("&Открыть день")));
    EXPECT_EQ(prompt.of(QStringLiteral("warn")), QStringList{QStringLiteral("нет доступа")});
    // The refused button created no day record for the test day.
    EXPECT_FALSE(dayRecord(session->store(), test::kTestDay));
    EXPECT_FALSE(window.press(QStringLiteral("no such button")));
}

// By keyboard alone: the period typed into the pickers, then Tab to
// "&Закрыть день" and Space close the day.
TEST_F(ReportsWindowTest, ByKeyboardAloneThePeriodIsTypedAndTheDayClosed)
{
    ReportsWindow window(session->rules(), nullptr);
    // Key events reach the window only once it is shown and active, hence the wait before typing.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* begin = window.findChild<QDateEdit*>(QStringLiteral("DateBegin"));
    begin->setFocus();
    // Typing "01" over the day section sets the start date to the 1st.
    begin->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(begin, QStringLiteral("01"));
    EXPECT_EQ(window.choices().from.day(), 1);
    prompt.yesNo = {true};
    // Tab on from the pickers to the button, then Space.
    for (int i = 0; i < 40; ++i) {
        auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (b && b->text() == QStringLiteral("&Закрыть день")) break;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(qobject_cast<QPushButton*>(QApplication::focusWidget()));
    // Space presses the focused button, which asks for confirmation and, on the scripted "yes",
    // closes the day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(prompt.of(QStringLiteral("ask")), QStringList{QStringLiteral("Закрыть день? Операция делается в конце дня!")});
    const std::optional<DayRecord> day = dayRecord(session->store(), test::kTestDay);
    ASSERT_TRUE(day);
    EXPECT_TRUE(day->closed.isValid());
}

} // namespace
} // namespace lv::reports::ui
