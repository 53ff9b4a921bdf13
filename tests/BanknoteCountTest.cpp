// Counting the drawer: amounts in kopecks, the window's Enter order and
// kept counts, and the printed count.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "money/BanknoteCount.h"
#include "money/ui/BanknoteWindow.h"
#include "money/ui/MoneyCommands.h"
#include "report/Render.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Finds a denomination's line index by comparing its caption with each entry of
// money::kDenominations in turn, returning -1 when none matches, so the tests can name lines by
// their printed caption instead of by position.
int lineOf(const char* caption)
{
    for (int i = 0; i < money::BanknoteCount::kLines; ++i)
        if (QLatin1String(money::kDenominations[size_t(i)].caption) == QLatin1String(caption)) return i;
    return -1;
}

TEST(BanknoteCountTest, LineAmountsAndTheTotalAreExactInKopecks)
{
    // Each case sets counts on named lines, then checks one line's amount text and the total. For
    // example, 5000 × 2 plus 0,01 × 1 gives the line "10000" and the total "10000,01": whole
    // amounts print without kopecks, while the total keeps them.
    const struct {
        std::vector<std::pair<const char*, int>> counts;
        const char* line;   // the line whose amount is checked
        QString lineText;
        QString total;
    } cases[] = {
        {{{"0,05", 3}}, "0,05", "0,15", "0,15"},
        {{{"5000", 2}, {"0,01", 1}}, "5000", "10000", "10000,01"},
        {{{"1000", 15}}, "1000", "15000", "15000"},
        {{{"0,10", 7}, {"0,50", 3}}, "0,50", "1,50", "2,20"},
        {{{"1", -4}}, "1", "0", "0"},   // a count below zero counts nothing
        {{}, "100", "0", "0"},
    };
    for (const auto& c : cases) {
        // A fresh count for each case, so no count from an earlier case reaches a later total.
        money::BanknoteCount count;
        for (const auto& [caption, n] : c.counts) count.setCount(lineOf(caption), n);
        EXPECT_EQ(count.lineText(lineOf(c.line)), c.lineText) << c.line;
        EXPECT_EQ(count.totalText(), c.total) << c.line;
    }
}

TEST(BanknoteCountTest, TheWindowMovesDownTheCountsOnEnterAndKeepsThemBetweenOpenings)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session = test::openDemoShop(data.path(), prompt);
    test::BareCommandHost host;
    app::MoneyCommands commands(host, session->rules(), session->access());
    // The window the commands hold; after it is hidden, the test checks that the same object comes
    // back still holding its counts.
    money::BanknoteWindow& w = commands.banknotes();
    w.show();
    QApplication::setActiveWindow(&w);
    w.countBox(lineOf("5000"))->setValue(2);
    w.countBox(lineOf("0,01"))->setValue(1);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("10000,01"));
    // A screenshot is saved only when this variable names a folder; it never affects the checks.
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) w.grab().save(qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/banknotes.png"));

    // Enter: 5000 → 1000, and from the last count back to the first.
    QSpinBox* first = w.countBox(0);
    QSpinBox* last = w.countBox(money::BanknoteCount::kLines - 1);
    // Focus is set by hand so the Return key goes to a known box and the window alone decides
    // where focus moves next.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(w.countBox(1)->hasFocus());
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(w.isVisible());   // Enter never closes the window
    w.hide();
    // Hiding, not destroying: banknotes() returns the same window and its total is unchanged.
    EXPECT_EQ(&commands.banknotes(), &w);
    EXPECT_EQ(commands.banknotes().count().totalText(), QStringLiteral("10000,01"));

    // The printed count: its rows, a zero amount blank, the total.
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("count.pdf"));
    print::PreparedForm form = money::banknoteReport(w.count());
    report::renderToPdf(form.reports, file);
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) QFile::copy(file, qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/banknotes.pdf"));
    const QStringList pages = test::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ИТОГО"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("10000,01")));
    // The 500 row is the line that starts with "500" followed by whitespace, so a "5000" line
    // cannot match.
    const QString fiveHundredLine = pages[0].split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\s*500\\s"))).value(0);
    ASSERT_FALSE(fiveHundredLine.isEmpty()) << pages[0].toStdString();
    EXPECT_EQ(fiveHundredLine.simplified(), QStringLiteral("500 × 0 ="));   // nothing counted: no amount printed
}

} // namespace
