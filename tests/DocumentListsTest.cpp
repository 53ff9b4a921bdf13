// The lists printed beside the invoice's forms: a receipt's appendices and
// journal, the movements of one good, and the register of a period's
// invoices, checked against the stored figures of the demo shop.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "print/PeriodForms.h"
#include "print/ReceiptForms.h"
#include "print/ui/DocumentPrintCommands.h"
#include "report/Render.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

// Opens the demo shop for each test and checks each list's rows against totals computed straight
// from the stored tables.
class DocumentListsTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override { session = test::openDemoShop(data.path(), prompt); }

    // Runs one SQL statement on the engine and returns the first column of its first row as a
    // number, or 0 when no row comes back.
    double scalar(const QString& sql, const QVariantList& args = {})
    {
        store::Store& s = session->store();
        QString text = sql;
        // {DETAIL}, {SKLAD}, {RASHOD}, {NAKLAD} and {DOK} become the tables' qualified names in
        // the RedoRazuSpider database.
        for (const char* t : {"DETAIL", "SKLAD", "RASHOD", "NAKLAD", "DOK"})
            text.replace(QStringLiteral("{%1}").arg(QLatin1String(t)), s.table(store::Db::RedoRazuSpider, QLatin1String(t)).qualified());
        auto st = s.engine().prepare(text);
        // Parameters are bound from 1, in the order of the ? marks.
        for (int i = 0; i < args.size(); ++i) st->bind(i + 1, args[i]);
        return st->step() ? store::toDouble(st->column(0)) : 0;
    }

    // The rows of a prepared list, column by column.
    static std::vector<QVariantMap> rowsOf(print::PreparedForm& form, const QStringList& columns)
    {
        std::vector<QVariantMap> out;
        report::DataSource& src = *form.report().source;
        // Walks the form's data source from its first row to the end and leaves it at eof; each
        // call starts again from first().
        for (src.first(); !src.eof(); src.next()) {
            QVariantMap row;
            for (const QString& c : columns) row.insert(c, src.value(c));
            out.push_back(row);
        }
        return out;
    }

    // Renders the form to out/<name>.pdf and returns the text of all its pages joined by newlines;
    // with LAVENTA_SHOTS set, a copy goes there too.
    QString pdfText(print::PreparedForm& form, const char* name)
    {
        const QString file = QDir(out.path()).filePath(QLatin1String(name) + QStringLiteral(".pdf"));
        report::renderToPdf(form.reports, file);
        if (qEnvironmentVariableIsSet("LAVENTA_SHOTS"))
            QFile::copy(file, qEnvironmentVariable("LAVENTA_SHOTS") + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf"));
        return test::pdfPages(file).join(QLatin1Char('\n'));
    }

    // out keeps the rendered PDFs apart from the shop's data.
    QTemporaryDir data, out;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

TEST_F(DocumentListsTest, ReceiptListsTotalTheStoredLinesAndTheirDistributions)
{
    // The smallest receipt number among lines that have a positive distribution to some point.
    const qint64 receipt = qint64(scalar(QStringLiteral("SELECT MIN(Nakladnaj) FROM {DETAIL} D WHERE EXISTS "
                                                        "(SELECT 1 FROM {SKLAD} S WHERE S.KodPrihoda = D.Kod AND S.Kol > 0)")));
    ASSERT_GT(receipt, 0) << "the demo shop has a distributed receipt";
    // For each list: its kind, the column its rows total, a statement giving the same total from
    // the tables, and a heading the PDF must contain.
    const struct {
        print::ReceiptList kind;
        const char* sumColumn;
        QString expected;   // the statement giving the list's total
        const char* heading;
    } lists[] = {
        {print::ReceiptList::ControlList, "Sum", "SELECT SUM(Sum_SkladN2) FROM {DETAIL} WHERE Nakladnaj = ?", "Контрольный лист Агента"},
        {print::ReceiptList::BySale, "Sum", "SELECT SUM(Sum_SkladN1) FROM {DETAIL} WHERE Nakladnaj = ?", "Приход товара на склад №____"},
        {print::ReceiptList::AllPoints, "Sum",
         "SELECT SUM(S.Kol * S.CenaProdag) FROM {SKLAD} S JOIN {DETAIL} D ON S.KodPrihoda = D.Kod WHERE D.Nakladnaj = ?", "Приложение"},
        {print::ReceiptList::Sales, "Sold",
         "SELECT SUM(R.Kol) FROM {RASHOD} R JOIN {SKLAD} S ON R.KodPrihoda = S.Kod JOIN {DETAIL} D ON S.KodPrihoda = D.Kod "
         "WHERE D.Nakladnaj = ?",
         "Расход товара с документа"},
    };
    for (const auto& l : lists) {
        std::optional<print::PreparedForm> form = print::receiptList(session->rules(), receipt, l.kind);
        ASSERT_TRUE(form.has_value()) << prompt.shown.join('\n').toStdString();
        double total = 0;
        for (const QVariantMap& row : rowsOf(*form, {QLatin1String(l.sumColumn)})) total += store::toDouble(row.value(l.sumColumn));
        // Compared within 0.005, so rounding to kopecks in the list still passes.
        EXPECT_NEAR(total, scalar(l.expected, {receipt}), 0.005) << l.heading;
        EXPECT_TRUE(pdfText(*form, "list").contains(QString::fromUtf8(l.heading))) << l.heading;
    }
    // What is left of each line is what came in less what was sold.
    std::optional<print::PreparedForm> sales = print::receiptList(session->rules(), receipt, print::ReceiptList::Sales);
    // Left = Kol − Sold on every line; for example 10 received and 4 sold leaves 6.
    for (const QVariantMap& row : rowsOf(*sales, {"Kol", "Sold", "Left"}))
        EXPECT_DOUBLE_EQ(store::toDouble(row["Left"]), store::toDouble(row["Kol"]) - store::toDouble(row["Sold"]));

    // One point: its label, only its distributions; a code of 0 is refused.
    std::optional<print::PreparedForm> one = print::receiptList(session->rules(), receipt, print::ReceiptList::OnePoint, 1);
    ASSERT_TRUE(one.has_value());
    double placed = 0;
    for (const QVariantMap& row : rowsOf(*one, {"Kol"})) placed += store::toDouble(row["Kol"]);
    EXPECT_DOUBLE_EQ(placed, scalar(QStringLiteral("SELECT SUM(S.Kol) FROM {SKLAD} S JOIN {DETAIL} D ON S.KodPrihoda = D.Kod "
                                                   "WHERE D.Nakladnaj = ? AND S.Sklad = 1 AND S.Kol > 0"),
                                    {receipt}));
    EXPECT_TRUE(pdfText(*one, "one").contains(QStringLiteral("Приложение 1")));
    // Point 0 is refused with a warning and no form.
    EXPECT_FALSE(print::receiptList(session->rules(), receipt, print::ReceiptList::OnePoint, 0).has_value());
    EXPECT_EQ(prompt.of("warn"), QStringList{QStringLiteral("Код склада должен быть >0!")});
    // A receipt number the shop does not have gives no form.
    EXPECT_FALSE(print::receiptList(session->rules(), 999999, print::ReceiptList::BySale).has_value());

    std::optional<print::PreparedForm> shown = print::receiptJournal(session->rules());
    ASSERT_TRUE(shown.has_value());
    print::PreparedForm& journal = *shown;
    // One journal row per DOK row in the whole database.
    EXPECT_EQ(qint64(rowsOf(journal, {"Kod"}).size()), qint64(scalar(QStringLiteral("SELECT COUNT(*) FROM {DOK}"))));
    EXPECT_TRUE(pdfText(journal, "journal").contains(QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД")));
}

TEST_F(DocumentListsTest, PeriodListsTakeOnlyTheirPeriodAndSayItInTheirHeading)
{
    // The smallest goods code that was sold.
    const qint64 goods = qint64(scalar(QStringLiteral("SELECT MIN(Kod_Tovar1) FROM {RASHOD}")));
    ASSERT_GT(goods, 0);
    // Runs one query on NAKLAD and returns its first value as a date, or an invalid date when no
    // row comes back.
    auto dateOf = [&](const char* sql) {
        store::Store& s = session->store();
        auto st = s.engine().prepare(QString::fromLatin1(sql).replace(
            QLatin1String("{NAKLAD}"), s.table(store::Db::RedoRazuSpider, QStringLiteral("NAKLAD")).qualified()));
        return st->step() ? store::toDate(st->column(0)) : QDate();
    };
    // The period runs from the earliest to the latest invoice date, so it covers every sale.
    const QDate from = dateOf("SELECT MIN(Data) FROM {NAKLAD}"), to = dateOf("SELECT MAX(Data) FROM {NAKLAD}");
    ASSERT_TRUE(from.isValid() && to.isValid());

    std::optional<print::PreparedForm> sold = print::goodsMovements(session->rules(), goods, print::Movement::Sold, from, to);
    ASSERT_TRUE(sold.has_value());
    double quantity = 0;
    for (const QVariantMap& row : rowsOf(*sold, {"Kol"})) quantity += store::toDouble(row["Kol"]);
    // Over that period, every sale of the goods counts.
    EXPECT_DOUBLE_EQ(quantity, scalar(QStringLiteral("SELECT SUM(Kol) FROM {RASHOD} WHERE Kod_Tovar1 = ?"), {goods}));
    const QString text = pdfText(*sold, "sold");
    EXPECT_TRUE(text.contains(QStringLiteral("Расход товара:"))) << text.toStdString();
    // The heading gives the start day in two digits: a period starting on the 3rd shows "за период
    // с 03".
    EXPECT_TRUE(text.contains(QStringLiteral("за период с %1").arg(from.day(), 2, 10, QLatin1Char('0'))));
    // A period before every sale lists nothing.
    std::optional<print::PreparedForm> before =
        print::goodsMovements(session->rules(), goods, print::Movement::Sold, from.addYears(-2), from.addDays(-1));
    EXPECT_TRUE(rowsOf(*before, {"Kol"}).empty());
    // An unknown goods code gives no form.
    EXPECT_FALSE(print::goodsMovements(session->rules(), 99999999, print::Movement::Received, from, to).has_value());

    print::PreparedForm reg = print::documentRegister(session->rules(), from, to);
    // One register row per invoice in the period, which here means all of them.
    EXPECT_EQ(qint64(rowsOf(reg, {"Number"}).size()), qint64(scalar(QStringLiteral("SELECT COUNT(*) FROM {NAKLAD}"))));
    // (Text read out of a PDF keeps words, not the width of the gaps.)
    EXPECT_TRUE(pdfText(reg, "register")
                    .simplified()
                    .contains(QStringLiteral("с %1 г. по %2 г.").arg(from.toString("dd.MM.yyyy"), to.toString("dd.MM.yyyy"))));
    // Days after the last invoice give an empty register.
    print::PreparedForm after = print::documentRegister(session->rules(), to.addDays(1), to.addDays(2));
    EXPECT_TRUE(rowsOf(after, {"Number"}).empty());
}

TEST_F(DocumentListsTest, TheMenuCommandsAskWhatTheyNeedAndPrintNothingWhenCancelledOrRefused)
{
    // Collects the registered commands by name, without a main window, so they can be run
    // directly.
    test::BareCommandHost host;
    app::DocumentPrintCommands commands(host, session->rules());
    QStringList asked;
    // Records each title it is asked with and cancels.
    commands.askDate = [&asked](const QString& title) -> std::optional<QDate> {
        asked << title;
        return std::nullopt;
    };
    int previews = 0;
    // Scheduled before the command runs, so it fires inside the modal preview's own event loop. A
    // modal found there counts as one preview and is closed so the command can return; with no
    // modal open at that turn, nothing is counted.
    auto countPreview = [&previews] {
        QTimer::singleShot(0, [&previews] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++previews;
                modal->close();
            }
        });
    };
    countPreview();
    host.commands.value(QStringLiteral("N243Click"))();
    QApplication::processEvents();
    // Cancelling the start date stops at the first question.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Начало периода")});
    EXPECT_EQ(previews, 0);

    // A goods code that is not a number is refused before any question of dates.
    prompt.texts.push_back(QStringLiteral("абв"));
    asked.clear();
    host.commands.value(QStringLiteral("N137Click"))();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(prompt.of("warn").isEmpty());

    // With both dates chosen the register is shown.
    commands.askDate = [](const QString&) -> std::optional<QDate> { return platform::Clock::today(); };
    countPreview();
    host.commands.value(QStringLiteral("N243Click"))();
    QApplication::processEvents();
    EXPECT_EQ(previews, 1);

    // Without the journal's right nothing is shown.
    store::View& user = session->dataModule().view(DmView::User);
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    // A rights string of 255 '1's with position 105, counted from 1, set to '0' for the logged-in
    // user.
    QString access(255, QLatin1Char('1'));
    access[105 - 1] = QLatin1Char('0');
    user.edit();
    user.setValue("XFile", access);
    user.post();
    previews = 0;
    countPreview();
    host.commands.value(QStringLiteral("N148Click"))();
    QApplication::processEvents();
    EXPECT_EQ(previews, 0);
    // The refusal names the right's position, 105, in brackets.
    EXPECT_TRUE(prompt.of("inform").last().endsWith(QStringLiteral("[ 105 ]"))) << prompt.shown.join('\n').toStdString();
}

} // namespace
