// Every report of the catalogue from the command line, as a script runs it
// in the evening: a PDF with its pages, and without the report's right a
// clear refusal and no file.

#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/CommandLinePrint.h"
#include "app/CommandLineReport.h"
#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "platform/PathMapper.h"
#include "reports/DayRecords.h"
#include "reports/ReportCatalogue.h"
#include "store/View.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lv::reports {
namespace {

// Runs each catalogue report through the command-line entry point against a demo shop in a
// temporary folder, and checks the exit code, the error text and the PDF. SetUp opens the shop,
// then opens and closes the test day, so the day-record report has a closed day to read. run gives
// the command a fixed input line, collects what it writes to its error stream and returns its
// code. argsOf builds an entry's arguments over the forty days up to the test day, adding a client
// code only for reports that need one.
class ReportCommandLineTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and before SetUp runs.
    test::ClockAt clock{test::kTestDay, QTime(9, 0)};
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        // The day of the period has its record, opened and closed.
        prompt.yesNo = {true, true};
        ASSERT_EQ(openDay(session->rules()), DayResult::Done);
        ASSERT_EQ(closeDay(session->rules()), DayResult::Done);
    }

    int run(const QStringList& args, QString* said)
    {
        const platform::PathMapper paths(data.path());
        QString in = QStringLiteral("1\n");
        QString err;
        QTextStream input(&in);
        QTextStream errors(&err);
        const int code = app::reportFromCommandLine(args, paths, input, errors);
        // QTextStream buffers its writes; without the flush the last message could be missing from
        // err.
        errors.flush();
        *said = err;
        return code;
    }
    QStringList argsOf(const ReportEntry& e, const QString& file)
    {
        // The value after --from sits at index 3, which EveryReportWritesItsPdf overwrites for the
        // trade report.
        QStringList args{"--report", QString::fromUtf8(e.name), "--from", test::kTestDay.addDays(-40).toString(Qt::ISODate), "--to",
                         test::kTestDay.toString(Qt::ISODate), "--pdf", file, "--user", QStringLiteral("Администратор"), "--force"};
        if (e.needsClient) args << "--client" << QString::number(test::firstCode(*session, store::Db::Basa, "Klient_"));
        return args;
    }

    QTemporaryDir data;
    QTemporaryDir out;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

TEST_F(ReportCommandLineTest, EveryReportWritesItsPdf)
{
    ASSERT_FALSE(reportEntries().empty());
    for (const ReportEntry& e : reportEntries()) {
        SCOPED_TRACE(e.name);
        const QString file = out.filePath(QString::fromUtf8(e.name) + QStringLiteral(".pdf"));
        QString said;
        // The period of the day-record report is the day that has its record.
        QStringList args = argsOf(e, file);
        // Narrows the period to the single closed day: from the test day to the test day, instead
        // of forty days back.
        if (QString::fromUtf8(e.name) == QStringLiteral("trade")) args[3] = test::kTestDay.toString(Qt::ISODate);
        ASSERT_EQ(run(args, &said), app::kPrinted) << said.toStdString();
        const QStringList pages = test::pdfPages(file);
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_FALSE(pages.join(QString()).trimmed().isEmpty());
    }
}

TEST_F(ReportCommandLineTest, WithoutTheRightNothingIsWritten)
{
    const ReportEntry& e = reportEntries().front();
    ASSERT_GT(e.right, 0);
    store::View& user = session->dataModule().view(store::DmView::User);
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    // Every right is on except the report's own. Right n is the character at index n - 1, so right
    // 3 turns off the third '1'.
    QString rights(255, QLatin1Char('1'));
    rights[e.right - 1] = QLatin1Char('0');
    user.edit();
    user.setValue("XFile", rights);
    // Posted to the shop's data, which the command reads through its own PathMapper on the same
    // folder.
    user.post();
    const QString file = out.filePath(QStringLiteral("refused.pdf"));
    QString said;
    EXPECT_EQ(run(argsOf(e, file), &said), app::kPrintRefused);
    EXPECT_TRUE(said.contains(QStringLiteral("Нет права на отчет"))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ReportCommandLineTest, BadArgumentsAreSaid)
{
    const QString file = out.filePath(QStringLiteral("x.pdf"));
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{"--report", "no-such", "--from", "2026-01-01", "--to", "2026-01-31", "--pdf", file, "--user", "Администратор"}, "Неизвестный отчет"},
        {{"--report", "cash", "--from", "2026-02-01", "--to", "2026-01-31", "--pdf", file, "--user", "Администратор"}, "раньше его начала"},
        {{"--report", "cash", "--from", "01/02/2026", "--to", "2026-01-31", "--pdf", file, "--user", "Администратор"}, "Использование"},
    };
    for (const auto& c : cases) {
        QString said;
        EXPECT_EQ(run(c.args, &said), app::kPrintUsage) << c.said;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        // All three cases share one path, so a file left by any case would also fail the cases
        // after it.
        EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
} // namespace lv::reports
