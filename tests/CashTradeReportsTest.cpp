// The cash report and the trade report over the small shop worked by hand:
// the figures as printed (read back from the PDF), the one-day titles, the
// lists left out when empty, cash that is not cash, and the trade report by
// day records on days without them.

#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "SmallShop.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "report/Render.h"
#include "reports/CashFigures.h"
#include "reports/CashReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/TradeReport.h"
#include "store/RecordInsert.h"
#include "store/RecordUpdate.h"
#include "store/RecordsRead.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lv::reports {
namespace {

namespace shop = test::smallshop;

class CashTradeReportsTest : public ::testing::Test {
protected:
    // Declared ahead of the other members, so it is constructed first and destroyed last. Its
    // date, 4 June 2026, comes back as the last day-record case below.
    test::ClockAt clock{QDate(2026, 6, 4)};
    void SetUp() override
    {
        // The demo shop is opened inside the temporary directory with the scripted prompt, so
        // every question and message the session raises goes to `prompt`. Filling needs the open
        // session, so the order of these two calls matters.
        session = test::openDemoShop(data.path(), prompt);
        codes = shop::fill(*session);
    }

    // A name missing from the catalogue records a failure and yields nullopt. The caller's
    // `ASSERT_TRUE(has_value())` then stops the test instead of dereferencing a null entry. The
    // default progress is empty and never cancels.
    std::optional<print::PreparedForm> run(const char* name, const QDate& from, const QDate& to, const ReportProgress& progress = {})
    {
        const ReportEntry* entry = reportByName(QString::fromUtf8(name));
        EXPECT_NE(entry, nullptr) << name;
        if (!entry) return std::nullopt;
        return runReport(session->rules(), *entry, {.from = from, .to = to}, progress);
    }

    // The pages of the form as printed.
    QStringList printed(const print::PreparedForm& form)
    {
        // Every call renders over the same file in the temporary directory, so the pages read back
        // are always those of the latest form rendered.
        const QString file = data.filePath(QStringLiteral("report.pdf"));
        report::renderToPdf(form.reports, file);
        return test::pdfPages(file);
    }

    // The session is declared after the directory and the prompt, so it is destroyed before them:
    // its files are closed before the directory is removed.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    shop::Codes codes;
};

// The amounts printed at the ends of the lines that begin with `caption`, top to bottom.
std::vector<double> amountsOf(const QString& page, const QString& caption)
{
    // The pattern wants an optional minus, digits, a point and exactly two decimals at the end of
    // the line, with trailing blanks allowed. For example, "ВСЕГО   1234.50" gives 1234.5. A
    // caption line without such an ending is skipped. It is static, so it is compiled once.
    static const QRegularExpression amountAtEnd(QStringLiteral("(-?\\d+\\.\\d\\d)\\s*$"));
    std::vector<double> out;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        // Captions match as prefixes of the trimmed line. A caption therefore also picks up longer
        // captions that begin with it, and expected counts must allow for that.
        if (!line.trimmed().startsWith(caption)) continue;
        const QRegularExpressionMatch m = amountAtEnd.match(line);
        if (m.hasMatch()) out.push_back(m.captured(1).toDouble());
    }
    return out;
}

double amountOf(const QString& page, const QString& caption)
{
    const std::vector<double> found = amountsOf(page, caption);
    // Exactly one line must match. With several matches, the topmost is returned after the failure
    // is recorded.
    EXPECT_EQ(found.size(), 1u) << caption.toStdString() << " in\n" << page.toStdString();
    // On no match, a value far from any shop figure is returned, so the caller's equality check
    // fails as well rather than reading an empty vector.
    return found.empty() ? -1e9 : found.front();
}

// Every amount on the line that begins with `caption`.
std::vector<double> lineAmounts(const QString& page, const QString& caption)
{
    // Unlike `amountsOf`, amounts anywhere on the line are taken, left to right. Only the first
    // line starting with the caption is read; later ones are ignored.
    static const QRegularExpression amount(QStringLiteral("-?\\d+\\.\\d\\d"));
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(caption)) continue;
        std::vector<double> out;
        for (const QRegularExpressionMatch& m : amount.globalMatch(line)) out.push_back(m.captured().toDouble());
        return out;
    }
    // With no such line, a failure is recorded and an empty vector is returned, which then fails
    // any comparison with expected amounts.
    ADD_FAILURE() << "no line " << caption.toStdString() << " in\n" << page.toStdString();
    return {};
}

// Runs the whole cash report over the three hand-worked days and compares each summary line with
// its hand-worked constant. It then checks the three lists the composite prints after the summary.
TEST_F(CashTradeReportsTest, CashReportPrintsTheHandWorkedPeriodAndItsLists)
{
    const auto form = run("cash", shop::kDay1, shop::kDay3);
    ASSERT_TRUE(form.has_value());
    const QStringList pages = printed(*form);
    // The four pages are the summary, the incoming list, the outgoing list and the persons'
    // report. The joined pages are printed when the count is wrong.
    ASSERT_EQ(pages.size(), 4) << pages.join(QStringLiteral("\n=====\n")).toStdString();
    const QString& summary = pages[0];
    EXPECT_TRUE(summary.contains(QStringLiteral("Касса с 01.06.2026 по 03.06.2026")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Торговая точка 1")));
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("Входящий остаток")), shop::kCashOpening);
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("1.За товар по накладным в расходе")), shop::kCashInCashInvoices);
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("2.Оплата за реализацию в расходе")), shop::kCashInOtherInvoices);
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("3.Приходные ордера")), shop::kCashInOrders);
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("1.За товар по накладным в приходе")), shop::kCashOutCashReceipts);
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("2.Оплата за реализацию в приходе")), shop::kCashOutOtherReceipts);
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("3.Расходные ордера")), shop::kCashOutOrders);
    // The caption appears twice, incoming total above outgoing total, so the top-to-bottom order
    // of `amountsOf` is what is checked.
    EXPECT_EQ(amountsOf(summary, QStringLiteral("ВСЕГО")), (std::vector<double>{shop::kCashInTotal, shop::kCashOutTotal}));
    EXPECT_DOUBLE_EQ(amountOf(summary, QStringLiteral("Исходящий остаток")), shop::kCashClosing);
    EXPECT_TRUE(summary.contains(QStringLiteral("Кассир __________")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Гл.бухгалтер __________")));

    // The cash payments against invoices and receipts of other methods, then the persons' orders.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Приход в кассу за товар с 01.06.2026 по 03.06.2026")));
    EXPECT_EQ(lineAmounts(pages[1], QStringLiteral("Итого:")), (std::vector<double>{shop::kCashInOtherInvoices}));
    EXPECT_EQ(pages[1].count(shop::kCafeName), 1);    // P4; P5 by bank is not there
    EXPECT_EQ(pages[1].count(shop::kVetrovName), 2);  // P6, P7
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Расход из кассы за товар с 01.06.2026 по 03.06.2026")));
    EXPECT_EQ(lineAmounts(pages[2], QStringLiteral("Итого:")), (std::vector<double>{shop::kCashOutOtherReceipts}));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Отчет по подотчетным лицам")));
    EXPECT_EQ(pages[3].count(shop::kPersonSurname), 2);   // O3, O4
}

// One day: the title says "за"; the balances run on from day to day; the
// lists without rows are left out of the composite.
TEST_F(CashTradeReportsTest, OneDayCashReportsRunOnAndLeaveOutEmptyLists)
{
    // Each day is summed alone so that the checks below can chain them.
    const CashSummary d1 = cashSummary(session->store(), shop::kDay1, shop::kDay1);
    const CashSummary d2 = cashSummary(session->store(), shop::kDay2, shop::kDay2);
    const CashSummary d3 = cashSummary(session->store(), shop::kDay3, shop::kDay3);
    EXPECT_DOUBLE_EQ(d1.opening, shop::kCashOpening);
    EXPECT_DOUBLE_EQ(d2.opening, shop::kCashDay2Opening);
    EXPECT_DOUBLE_EQ(d2.totalIn(), shop::kCashDay2In);
    EXPECT_DOUBLE_EQ(d2.totalOut(), shop::kCashDay2Out);
    EXPECT_DOUBLE_EQ(d2.closing(), shop::kCashDay2Closing);
    // The closing balance of one day must be the opening of the next. The third day's closing must
    // also equal the closing of the whole period computed in the first test.
    EXPECT_DOUBLE_EQ(d1.closing(), d2.opening);
    EXPECT_DOUBLE_EQ(d2.closing(), d3.opening);
    EXPECT_DOUBLE_EQ(d3.closing(), shop::kCashClosing);

    const auto day1 = run("cash", shop::kDay1, shop::kDay1);
    ASSERT_TRUE(day1.has_value());
    const QStringList pages = printed(*day1);
    // Only two pages: on the first day both goods lists are empty and left out of the composite,
    // while the summary and the persons' report remain.
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n=====\n")).toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Касса за 01.06.2026")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Отчет по подотчетным лицам за 01.06.2026")));

    // Alone, a list prints even without rows, with its one-day title.
    const auto clients = run("cash-client-payments", shop::kDay1, shop::kDay1);
    ASSERT_TRUE(clients.has_value());
    ASSERT_EQ(clients->reports.size(), 1u);
    EXPECT_TRUE(printed(*clients).value(0).contains(QStringLiteral("Приход в кассу за товар на 01.06.2026")));
    const auto suppliers = run("cash-supplier-payments", shop::kDay2, shop::kDay2);
    ASSERT_TRUE(suppliers.has_value());
    const QString supplierPage = printed(*suppliers).value(0);
    EXPECT_TRUE(supplierPage.contains(QStringLiteral("Расход из кассы за товар за 02.06.2026")));
    EXPECT_EQ(lineAmounts(supplierPage, QStringLiteral("Итого:")), (std::vector<double>{200}));   // H3
    // The summary alone for day 2 must end on the same closing balance that `cashSummary` gave for
    // that day.
    const auto summary = run("cash-summary", shop::kDay2, shop::kDay2);
    ASSERT_TRUE(summary.has_value());
    ASSERT_EQ(summary->reports.size(), 1u);
    EXPECT_DOUBLE_EQ(amountOf(printed(*summary).value(0), QStringLiteral("Исходящий остаток")), shop::kCashDay2Closing);
}

// The summary without balances: the question picks the operator's own
// records or everybody's, and the title says whose.
TEST_F(CashTradeReportsTest, CashWithoutBalancesPerOperatorOrForAll)
{
    // `mine` is the answer fed to the question. `whose` is the suffix the title must carry, with
    // its leading space. The three amounts are those that differ between the operator's records
    // and everybody's.
    struct Case {
        bool mine;
        const char* whose;
        double clientPayments, supplierPayments, outOrders;
    };
    const Case cases[] = {
        {true, " Оператор [Администратор]", shop::kPlainClientPaymentsMine, shop::kPlainSupplierPaymentsMine, shop::kPlainOutOrdersMine},
        {false, " по всем операторам", shop::kPlainClientPayments, shop::kPlainSupplierPayments, shop::kPlainOutOrders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whose);
        // The scripted answer is queued before the question is asked, since
        // `choosePlainCashReport` asks it and consumes the answer.
        prompt.yesNo.push_back(c.mine);
        const ReportEntry* entry = choosePlainCashReport(session->rules());
        ASSERT_NE(entry, nullptr);
        // Checks the last question asked, so earlier questions do not disturb the match.
        EXPECT_EQ(prompt.of(QStringLiteral("ask")).last(), QStringLiteral("По текущему оператору [Да] - по всем операторам [Нет]?"));
        const auto form = runReport(session->rules(), *entry, {.from = shop::kDay1, .to = shop::kDay3});
        ASSERT_TRUE(form.has_value());
        const QStringList pages = printed(*form);
        ASSERT_FALSE(pages.isEmpty());
        // The title is the period heading followed directly by the suffix of the case.
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Касса с 01.06.2026 по 03.06.2026") + QString::fromUtf8(c.whose)));
        // Cash invoices, cash receipts and incoming orders are expected equal in both cases; only
        // the three per-case figures change with the answer.
        EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Продажа за наличные по накладным")), shop::kPlainCashInvoices);
        EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Оплата клиентов за товар")), c.clientPayments);
        EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Закупка за наличные по приходным накладным")), shop::kPlainCashReceipts);
        EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Оплата поставщикам за товар")), c.supplierPayments);
        EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Приходные ордера")), shop::kPlainInOrders);
        EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Расходные ордера")), c.outOrders);
        // Vetrov's cash payments P6 and P7 and the payment H5 to him: only P7 is the administrator's.
        EXPECT_EQ(pages.join(QString()).count(shop::kVetrovName), c.mine ? 1 : 3);
    }
}

// Clears one access right of the logged-in user; choosing the plain cash report must then refuse
// without asking anything.
TEST_F(CashTradeReportsTest, WithoutItsRightThePlainCashQuestionIsNotAsked)
{
    store::View& user = session->dataModule().view(store::DmView::User);
    // The user row is found by its code in the User view, which the edits below change.
    ASSERT_TRUE(user.locate(QStringLiteral("Kod"), session->access().loggedInUser()));
    // The access string is padded to 255 characters with '1', so every right beyond its stored
    // length is granted. Only the plain cash right is cleared, and it is addressed from 1, hence
    // the minus one.
    QString access = user.asString("XFile").leftJustified(255, QLatin1Char('1'));
    access[kPlainCashRight - 1] = QLatin1Char('0');
    user.edit();
    user.setValue("XFile", access);
    // The row is posted before the check, so the rules read the changed rights.
    user.post();
    EXPECT_EQ(choosePlainCashReport(session->rules()), nullptr);
    EXPECT_TRUE(prompt.of(QStringLiteral("ask")).isEmpty());
    // Nothing was asked, yet a message was shown.
    EXPECT_FALSE(prompt.shown.isEmpty());   // the refusal was said
}

TEST_F(CashTradeReportsTest, TradeReportFromDocumentsPrintsEveryPartInOrder)
{
    // The by-documents trade report needs no day records, so it covers the three days regardless
    // of whether they were opened or closed.
    const auto form = run(kTradeReportByDocuments, shop::kDay1, shop::kDay3);
    ASSERT_TRUE(form.has_value());
    const QStringList pages = printed(*form);
    // The short parts between the two lists share a page: opening; receipts;
    // write-ups, cash sales and write-downs; invoices; discounts, all sales and closing.
    ASSERT_EQ(pages.size(), 5) << pages.join(QStringLiteral("\n=====\n")).toStdString();
    // The reader of the PDF sees one space where the title has two.
    EXPECT_EQ(form->reports.front().params.value(QStringLiteral("Heading")).toString(),
              QStringLiteral("Торговая точка 1  ТОВАРНЫЙ ОТЧЁТ с 01.06.2026 по 03.06.2026"));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ТОВАРНЫЙ ОТЧЁТ с 01.06.2026 по 03.06.2026")));
    EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Остаток на начало по документам в ценах продажи")), shop::kTradeOpeningSale);
    EXPECT_DOUBLE_EQ(amountOf(pages[0], QStringLiteral("Остаток на начало по документам в ценах закупки")), shop::kTradeOpeningPurchase);

    EXPECT_TRUE(pages[1].contains(QStringLiteral("Приход товара с 01.06.2026 по 03.06.2026")));
    // The receipts total holds two amounts on one line, supplier prices first, then sale prices.
    EXPECT_EQ(lineAmounts(pages[1], QStringLiteral("Итого:")), (std::vector<double>{shop::kTradeReceiptsSupplier, shop::kTradeReceiptsSale}));
    // Per method: "Наличные" R2, "Кредит" R3.
    EXPECT_LT(pages[1].indexOf(QStringLiteral("Вид оплаты: Наличные")), pages[1].indexOf(QStringLiteral("Вид оплаты: Кредит")));
    // Each per-method subtotal line is read whole. Its caption starts with "Итого", so passing the
    // single line to `lineAmounts` returns that line's amounts. The expected order is cash first,
    // then credit, each as supplier then sale.
    std::vector<std::vector<double>> perMethod;
    for (const QString& line : pages[1].split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("Итого по виду оплаты:"))) perMethod.push_back(lineAmounts(line, QStringLiteral("Итого")));
    EXPECT_EQ(perMethod, (std::vector<std::vector<double>>{{1000, 1500}, {300, 500}}));

    EXPECT_DOUBLE_EQ(amountOf(pages[2], QStringLiteral("Сумма дооценки")), shop::kTradeWriteUps);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("ПРОДАЖА ЗА НАЛИЧНЫЕ")));
    // The two checks fix the order of the middle page's sections: write-ups, then cash sales, then
    // write-downs.
    EXPECT_LT(pages[2].indexOf(QStringLiteral("ДООЦЕНКА")), pages[2].indexOf(QStringLiteral("ПРОДАЖА ЗА НАЛИЧНЫЕ")));
    EXPECT_LT(pages[2].indexOf(QStringLiteral("ПРОДАЖА ЗА НАЛИЧНЫЕ")), pages[2].indexOf(QStringLiteral("УЦЕНКА")));
    EXPECT_DOUBLE_EQ(amountOf(pages[2], QStringLiteral("Сумма по прайсу")), shop::kTradeCashList);
    EXPECT_DOUBLE_EQ(amountOf(pages[2], QStringLiteral("Сумма со скидкой")), shop::kTradeCashDiscounted);
    EXPECT_DOUBLE_EQ(amountOf(pages[2], QStringLiteral("Скидка")), shop::kTradeCashDiscount);
    EXPECT_DOUBLE_EQ(amountOf(pages[2], QStringLiteral("Сумма закупки")), shop::kTradeCashPurchase);
    EXPECT_DOUBLE_EQ(amountOf(pages[2], QStringLiteral("Сумма уценки")), shop::kTradeWriteDowns);
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Расход товара с 01.06.2026 по 03.06.2026")));
    EXPECT_EQ(lineAmounts(pages[3], QStringLiteral("Итого:")),
              (std::vector<double>{shop::kTradeAllList, shop::kTradeAllDiscounted, shop::kTradeAllDiscount, shop::kTradeAllPurchase}));
    // The invoices page groups its rows by payment method and ends each group with a subtotal;
    // three are expected for this shop.
    EXPECT_EQ(pages[3].count(QStringLiteral("Итого по виду оплаты:")), 3);
    // The discounts line of the last page must equal the discount of all sales on the invoices
    // total.
    EXPECT_DOUBLE_EQ(amountOf(pages[4], QStringLiteral("Сумма скидок")), shop::kTradeAllDiscount);
    EXPECT_TRUE(pages[4].contains(QStringLiteral("ПРОДАЖА ВСЕГО")));
    EXPECT_DOUBLE_EQ(amountOf(pages[4], QStringLiteral("Сумма по прайсу")), shop::kTradeAllList);
    EXPECT_DOUBLE_EQ(amountOf(pages[4], QStringLiteral("Сумма закупки")), shop::kTradeAllPurchase);
    EXPECT_DOUBLE_EQ(amountOf(pages[4], QStringLiteral("Остаток на конец по документам в ценах продажи")), shop::kTradeClosingSale);
    EXPECT_DOUBLE_EQ(amountOf(pages[4], QStringLiteral("Остаток на конец по документам в ценах закупки")), shop::kTradeClosingPurchase);
}

// "Обычный" reads the day records of the first and the last day; a day
// without its record (or not closed) is said and nothing is printed.
TEST_F(CashTradeReportsTest, TradeReportByDayRecordsSaysWhenARecordIsMissing)
{
    // Days 1 and 2 both have their records, so this range prints, and no message may be shown.
    const auto form = run(kTradeReportByDayRecords, shop::kDay1, shop::kDay2);
    ASSERT_TRUE(form.has_value());
    const QStringList pages = printed(*form);
    ASSERT_FALSE(pages.isEmpty());
    // The opening comes from the first page and the closings from the last, whatever the page
    // count between them.
    EXPECT_DOUBLE_EQ(amountOf(pages.first(), QStringLiteral("Остаток на начало дня 01.06.2026 в ценах продажи")), shop::kDayRecordsOpeningSale);
    EXPECT_DOUBLE_EQ(amountOf(pages.last(), QStringLiteral("Остаток на конец дня 02.06.2026 в ценах продажи")), shop::kDayRecordsClosingSale);
    EXPECT_DOUBLE_EQ(amountOf(pages.last(), QStringLiteral("Остаток на конец дня 02.06.2026 в ценах закупки")),
                     shop::kDayRecordsClosingPurchase);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    struct Case {
        QDate from, to;
        const char* said;
    };
    const Case cases[] = {
        {shop::kBefore, shop::kDay2, "Нет записи открытия дня на 25.05.2026"},   // no record at all
        {shop::kDay1, shop::kDay3, "Нет записи закрытия дня на 03.06.2026"},     // opened, not closed
        {shop::kDay1, QDate(2026, 6, 4), "Нет записи закрытия дня на 04.06.2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // The shown messages are cleared for each case, so the count below belongs to this case
        // alone.
        prompt.shown.clear();
        EXPECT_FALSE(run(kTradeReportByDayRecords, c.from, c.to).has_value());
        // Exactly one informing message per refused run; the test checks only how it begins, since
        // text may follow the date.
        ASSERT_EQ(prompt.of(QStringLiteral("inform")).size(), 1);
        EXPECT_TRUE(prompt.of(QStringLiteral("inform")).first().startsWith(QString::fromUtf8(c.said)));
    }
    // The documents give both ends whatever the day records say.
    EXPECT_TRUE(run(kTradeReportByDocuments, shop::kBefore, shop::kDay3).has_value());
}

TEST_F(CashTradeReportsTest, ACancelledReportGivesNothing)
{
    // The cancel check answers yes at once, so both the trade report and the composite cash report
    // must give no form.
    const ReportProgress cancelled{.cancelled = [] { return true; }};
    EXPECT_FALSE(run(kTradeReportByDocuments, shop::kDay1, shop::kDay3, cancelled).has_value());
    EXPECT_FALSE(run("cash", shop::kDay1, shop::kDay3, cancelled).has_value());
}

} // namespace
} // namespace lv::reports

namespace lv::reports {
namespace {

// The day's cash payments carried into a cash order (or made by one) stand
// in the cash once: the order holds the same money as the payments.
TEST_F(CashTradeReportsTest, CashCarriedIntoAnOrderCountsOnce)
{
    store::Store& s = session->store();
    // The sums before any change are the baseline; every later check compares with them, not with
    // constants.
    const CashSummary before = cashSummary(s, shop::kDay1, shop::kDay3);
    const qint64 me = session->rules().userCode();
    const PlainCashSummary mineBefore = plainCashSummary(s, shop::kDay1, shop::kDay3, me);
    // Every cash client payment of the period this user took goes into one
    // incoming order of this user as cashier.
    using P = store::keys::HistoryP;
    // The row positions p[0] to p[4] follow the listed columns: code, sum, payment type, date and
    // operator.
    const auto payments =
        store::readRecords(s, {P::table.db, P::table, {P::KOD, P::SUM, P::TipPlat, P::DATA, P::Operator}, {}, {P::KOD}});
    double carried = 0;
    // The order is inserted first with a zero sum, dated day 2 and marked incoming, only to get
    // its code for the links. Its sum is set once the carried total is known.
    store::RecordInsert order(s, s.table(store::keys::DokKassa::table.db, store::keys::DokKassa::table));
    order.set(store::keys::DokKassa::Data, shop::kDay2);
    order.set(store::keys::DokKassa::PlusMinus, true);
    order.set(store::keys::DokKassa::Summa, 0.0);
    order.set(store::keys::DokKassa::Kod_Kassira, me);
    const qint64 orderCode = order.insert();
    // Updates the order link of a payment row found by its code.
    store::RecordUpdate link(s, s.table(P::table.db, P::table), {P::KOD}, {P::KodOrder});
    for (const store::RecordRow& p : payments) {
        const QDate day = store::toDate(p[3]);
        // Keeps payments with a payment type not above 1, dated within the three days and entered
        // by this operator. These are what the comment above calls the cash client payments this
        // user took.
        if (store::toDouble(p[2]) > 1 || day < shop::kDay1 || day > shop::kDay3 || store::toInt(p[4]) != me) continue;
        carried += store::toDouble(p[1]);
        ASSERT_TRUE(link.read(store::toInt(p[0])));
        link.write({orderCode});
    }
    // Without at least one carried payment the checks below would hold trivially.
    ASSERT_GT(carried, 0);
    store::RecordUpdate sum(s, s.table(store::keys::DokKassa::table.db, store::keys::DokKassa::table), {store::keys::DokKassa::Kod},
                            {store::keys::DokKassa::Summa});
    ASSERT_TRUE(sum.read(orderCode));
    // The order now holds exactly the money of its linked payments.
    sum.write({carried});
    const CashSummary after = cashSummary(s, shop::kDay1, shop::kDay3);
    // With, say, one carried payment of 100, counting both the payment and the order would raise
    // the incoming total and the closing by 100. Incoming orders would also rise. The checks
    // demand no change at all.
    EXPECT_DOUBLE_EQ(after.totalIn(), before.totalIn());
    EXPECT_DOUBLE_EQ(after.inOrders, before.inOrders);
    EXPECT_DOUBLE_EQ(after.closing(), before.closing());
    // The cashier's own summary counts it once too.
    const PlainCashSummary mineAfter = plainCashSummary(s, shop::kDay1, shop::kDay3, me);
    EXPECT_DOUBLE_EQ(mineAfter.inOrders, mineBefore.inOrders);
    EXPECT_DOUBLE_EQ(mineAfter.clientPayments, mineBefore.clientPayments);
}

} // namespace
} // namespace lv::reports
