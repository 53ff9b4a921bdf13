// The invoice's own layouts and the unified forms printed from a sales
// invoice, rendered to PDF on the demo shop and read back as text.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "forms/AmountInWords.h"
#include "print/InvoiceForms.h"
#include "print/PackagingReport.h"
#include "forms/FormText.h"
#include "print/WideInvoice.h"
#include "print/Torg12.h"
#include "print/Torg12Columns.h"
#include "print/InvoiceLines.h"
#include "forms/CountWords.h"
#include "forms/UnitCodes.h"
#include "print/ui/PrintCommands.h"
#include "report/Render.h"
#include "store/View.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// The printed line of `page` that holds `text`, its spaces simplified; empty when none does.
QString lineWith(const QString& page, const QString& text)
{
    // Returns the first line that contains the text, with its spaces simplified. When no line
    // does, the result is empty, so a following endsWith check fails rather than matching.
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(text)) return line.simplified();
    return {};
}

// Opens the demo shop in a temporary data directory for each test. The invoice under test is the
// one that owns the first RASHOD line, so it has at least one line. Its number is set to 4711, the
// number the headings below expect.
class InvoiceLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        lines.first();
        invoice = lines.asInt("Kod_Nakladnoi");
        ASSERT_NE(invoice, 0);
        setRecord("NAKLAD", invoice, {{"N_nakladnoi", 4711}});
    }

    // Finds the record by Kod, edits it, sets each given field and posts it. If the Kod is missing
    // it fails, naming the table and the code.
    void setRecord(const char* table, qint64 kod, Values values, store::Db db = store::Db::RedoRazuSpider)
    {
        store::View v(session->store(), db, QString::fromLatin1(table));
        v.open();
        ASSERT_TRUE(v.locate("Kod", kod)) << table << " " << kod;
        v.edit();
        for (const auto& [f, x] : values) v.setValue(QString::fromLatin1(f), x);
        v.post();
    }

    // Appends a record with the given fields and returns the Kod the record holds after posting.
    qint64 add(const char* table, Values values, store::Db db = store::Db::RedoRazuSpider)
    {
        store::View v(session->store(), db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [f, x] : values) v.setValue(QString::fromLatin1(f), x);
        v.post();
        return v.asInt("Kod");
    }

    // Opens a new view on each call, so values written by setRecord earlier in the test are read
    // back as they now stand.
    QVariant invoiceField(const char* field)
    {
        store::View v(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        v.open();
        EXPECT_TRUE(v.locate("Kod", invoice));
        return v.value(QString::fromLatin1(field));
    }

    // Looks the form up by its menu handler name. A handler without a form, or a form without a
    // prepare step, is recorded as a failure and yields nullopt.
    std::optional<print::PreparedForm> prepare(const char* handler, const print::PrintOptions& options = {})
    {
        const print::InvoiceForm* f = print::formByHandler(QString::fromLatin1(handler));
        if (!f || !f->prepare) {
            ADD_FAILURE() << handler << " has no form";
            return std::nullopt;
        }
        return f->prepare(session->rules(), invoice, options);
    }

    // The pages of the form's PDF as text.
    QStringList pages(const print::PreparedForm& form, const QString& name = QStringLiteral("form"))
    {
        // The file is named after the form, so printing the same handler twice in one test
        // overwrites the earlier PDF.
        const QString file = QDir(out.path()).filePath(name + QStringLiteral(".pdf"));
        report::renderToPdf(form.reports, file);
        // LAVENTA_SHOTS keeps every form drawn, to look at.
        if (qEnvironmentVariableIsSet("LAVENTA_SHOTS"))
            QFile::copy(file, QDir(qEnvironmentVariable("LAVENTA_SHOTS")).filePath(
                                  QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + '-' + name + ".pdf"));
        // pdfPages returns one string per page of the PDF.
        return test::pdfPages(file);
    }

    // Joins the pages with form feeds so that a count over the result covers every sheet. When
    // preparing fails, the prompt's messages are shown to explain why.
    QString printed(const char* handler, const print::PrintOptions& options = {})
    {
        std::optional<print::PreparedForm> form = prepare(handler, options);
        if (!form) {
            ADD_FAILURE() << handler << ": " << prompt.shown.join('\n').toStdString();
            return {};
        }
        return pages(*form, QString::fromLatin1(handler)).join(QLatin1Char('\f'));
    }

    // Switches a checkbox setting of the session by its name.
    void setting(const char* name, bool on) { session->settings().setChecked(QString::fromLatin1(name), on); }

    QTemporaryDir data;
    QTemporaryDir out;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    qint64 invoice = 0;
};

// ---------------------------------------------------------------- printed white

// Lines switched off are printed white: they keep their place and leave
// nothing on the paper, frame included.
TEST(PrintedWhite, AWhiteCellLeavesNothingOnThePage)
{
    // Draws one title band holding a single framed text element onto a blank white image. It then
    // counts the pixels darker than mid-grey (gray value below 128).
    auto darkPixels = [](bool white) {
        report::ReportDef def{.name = QStringLiteral("white")};
        def.bands.push_back({.kind = report::BandKind::Title, .height = 20, .elements = {
            {.x = 10, .y = 5, .w = 60, .h = 8, .text = QStringLiteral("Скидка 150.48"), .frame = report::kBox, .white = white}}});
        const report::Report r{.def = &def};
        // An A4 page of 210 by 297 mm at 5 px per mm gives 1050 by 1485 pixels; 5000 dots per
        // metre is that same 5 per mm.
        QImage image(210 * 5, 297 * 5, QImage::Format_RGB32);   // 5 px per mm: a frame is a pixel wide
        image.setDotsPerMeterX(5000);
        image.setDotsPerMeterY(5000);
        image.fill(Qt::white);
        QPainter painter(&image);
        report::forEachPage({r}, [&painter](const report::Page& page) { report::paintPage(painter, page); });
        painter.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(darkPixels(false), 0);
    // A white element leaves not a single dark pixel, not even from its frame.
    EXPECT_EQ(darkPixels(true), 0);
}

// ---------------------------------------------------------------- two columns

TEST_F(InvoiceLayoutsTest, TwoColumnCopiesCarryTheirTitleNumberAndFirmInBothHalves)
{
    // N153 and N155 head their copies with the invoice's Kod rather than its number 4711, so the
    // expected heading is built from the Kod.
    const QString kod = QString::number(invoice);
    const struct {
        const char* handler;
        const char* title;
        QString number;
        bool firm;    // the firm's name, address and INN
        bool store;   // the right copy marked "для склада"
    } cases[] = {
        {"N152Click", "НАКЛАДНАЯ №", "4711", true, false},
        {"N153Click", "НАКЛАДНАЯ №", kod, false, true},
        {"N154Click", "ТОВАРНЫЙ ЧЕК №", "4711", true, false},
        {"N155Click", "ТОВАРНЫЙ ЧЕК №", kod, false, true},
    };
    // Only the first 20 characters of the amount in words are compared, and both sides are
    // simplified, because the printed text may break or space the words differently.
    const double due = invoiceField("SumSkid").toDouble();
    ASSERT_GT(due, 0);
    const QString words = print::amountInWords(print::kRoubles, due).left(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        const QString all = printed(c.handler);
        const QString heading = QString::fromUtf8(c.title) + QLatin1Char(' ') + c.number;
        // Each copy is printed twice, once in each half of the sheet, so the heading is counted
        // twice.
        EXPECT_EQ(all.count(heading), 2) << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("ИНН 6950182736")), c.firm ? 2 : 0);
        EXPECT_EQ(all.count(QStringLiteral("для склада")), c.store ? 1 : 0);
        EXPECT_EQ(all.simplified().count(words.simplified()), 2);
        EXPECT_EQ(all.count(QStringLiteral("Кому:")), 2);
        EXPECT_EQ(all.count(QStringLiteral("От кого:")), 2);
    }
}

TEST_F(InvoiceLayoutsTest, TheInvoiceTitleIsTheDocumentNameSetting)
{
    session->settings().setCaption(QStringLiteral("CheckBoxDokName"), QStringLiteral("Требование"));
    EXPECT_EQ(printed("N153Click").count(QStringLiteral("ТРЕБОВАНИЕ № ")), 2);
    // The receipt menu keeps its own title whatever the setting says.
    EXPECT_EQ(printed("N155Click").count(QStringLiteral("ТОВАРНЫЙ ЧЕК № ")), 2);
}

// The discount, VAT and sales-tax lines of the firm's own layouts print only
// when their switch is on; otherwise they stay white. The invoice has a
// discount of 25.50, VAT 18% of 15.25 and a sales tax of 4.75.
TEST_F(InvoiceLayoutsTest, TotalsLinesFollowTheirSwitches)
{
    const double due = invoiceField("SumSkid").toDouble();
    // Setting the sale sum 25.50 above the amount due gives a discount of 25.50. NDS10 is zeroed
    // so that only the 18% VAT line can print. Met 1 is the method under which the external copy
    // also states the sales tax.
    setRecord("NAKLAD", invoice, {{"Sum_Prodagi", due + 25.5}, {"NDS20", 15.25}, {"NDS10", 0.0}, {"NP5SUM", 4.75}, {"Met", 1}});
    const struct {
        const char* setting;
        const char* handler;
        const char* caption;
        const char* amount;
        int copies;   // printed with the switch on
    } cases[] = {
        {"CheckBoxSkid", "N153Click", "Скидка", "25.50", 2},
        {"CheckBoxNDS", "N153Click", "В т.ч. НДС 18%", "15.25", 2},
        {"CheckBoxNSP", "N153Click", "В т.ч. НП 5%", "4.75", 2},
        {"CheckBoxNSP", "N152Click", "В т.ч. НП 5%", "4.75", 2},
        {"CheckBoxSkid", "WideInvoice", "Скидка", "25.50", 1},
        {"CheckBoxNDS", "WideInvoice", "В т.ч. НДС 18%", "15.25", 1},
        {"CheckBoxNSP", "WideInvoice", "В т.ч. НП 5%", "4.75", 1},
        {"CheckBoxSkid", "N56Click", "Скидка", "25.50", 1},
    };
    // Every switch starts off, so the print made before a case turns its own switch on shows none
    // of these lines.
    for (const char* s : {"CheckBoxSkid", "CheckBoxNDS", "CheckBoxNSP"}) setting(s, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.handler);
        // Each case prints once with its switch off and once with it on. It turns the switch off
        // again so the next case starts clean.
        const QString off = printed(c.handler);
        EXPECT_FALSE(off.contains(QString::fromUtf8(c.caption)));
        EXPECT_FALSE(off.contains(QString::fromUtf8(c.amount)));
        setting(c.setting, true);
        const QString on = printed(c.handler);
        EXPECT_EQ(on.count(QString::fromUtf8(c.caption)), c.copies);
        EXPECT_EQ(on.count(QString::fromUtf8(c.amount)), c.copies);
        setting(c.setting, false);
    }
    // The external copy states the sales tax for the cash method only.
    setRecord("NAKLAD", invoice, {{"Met", 2}});
    setting("CheckBoxNSP", true);
    EXPECT_FALSE(printed("N152Click").contains(QStringLiteral("4.75")));
    EXPECT_EQ(printed("N153Click").count(QStringLiteral("4.75")), 2);
}

TEST_F(InvoiceLayoutsTest, ANegativeDiscountPrintsNoDiscountLines)
{
    setting("CheckBoxSkid", true);
    const double due = invoiceField("SumSkid").toDouble();
    // A sale sum 7 below the amount due is a negative discount. Even with the switch on, no
    // discount line or sum before discount is printed.
    setRecord("NAKLAD", invoice, {{"Sum_Prodagi", due - 7}});
    for (const char* handler : {"N152Click", "N153Click", "WideInvoice"}) {
        const QString all = printed(handler);
        EXPECT_FALSE(all.contains(QStringLiteral("Скидка"))) << handler;
        EXPECT_FALSE(all.contains(QStringLiteral("Сумма без скидки"))) << handler;
    }
}

TEST_F(InvoiceLayoutsTest, ZeroAmountsPrintBlank)
{
    setting("CheckBoxNDS", true);
    setRecord("NAKLAD", invoice, {{"NDS10", 0.0}, {"NDS20", 0.0}});
    // Matches 0.00 or 0,00 only as a free-standing word. In 10.00 the zero follows a digit rather
    // than a space, so the pattern does not match it.
    static const QRegularExpression zero(QStringLiteral("(^|\\s)0[.,]00(\\s|$)"));
    for (const char* handler : {"N152Click", "N153Click", "WideInvoice", "N56Click", "N1310Click", "MX181Click",
                                "N1110Click", "N234Click"}) {
        const QString all = printed(handler);
        EXPECT_FALSE(all.contains(zero)) << handler << all.toStdString();
    }
}

// Certificates belong to the goods item, or to the received lot when the
// setting binds them to lots: the line's lot leads through its distribution
// row to the receipt line.
TEST_F(InvoiceLayoutsTest, CertificatesPrintUnderTheirLineOnlyWhenAsked)
{
    // The view is narrowed to this invoice's lines through the Kod_Nakladnoi range. The first of
    // those lines gives the goods item and its distribution row.
    store::View line(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    line.setIndexFieldNames(QStringLiteral("Kod_Nakladnoi"));
    line.setRange({invoice}, {invoice});
    line.open();
    const qint64 goods = line.asInt("Kod_Tovar1");
    store::View row(session->store(), store::Db::RedoRazuSpider, QStringLiteral("SKLAD"));
    row.open();
    // The distribution row is found by the line's KodPrihoda. Its own KodPrihoda is the receipt
    // line the lot came from.
    ASSERT_TRUE(row.locate("Kod", line.asInt("KodPrihoda")));
    const qint64 receiptLine = row.asInt("KodPrihoda");
    ASSERT_NE(receiptLine, 0);
    add("SERTIF", {{"Kod_Tovar", goods}, {"Kod_Prihod", receiptLine}, {"Reg_Num", QStringLiteral("ПАРТИЯ-77")}, {"Num", QStringLiteral("У-5")}},
        store::Db::Basa);
    add("SERTIF", {{"Kod_Tovar", goods}, {"Kod_Prihod", receiptLine + 1000}, {"Reg_Num", QStringLiteral("ТОВАР-78")}, {"Num", QStringLiteral("У-6")}},
        store::Db::Basa);
    const struct {
        bool printed;   // "Сертификаты печатать в строках накладной с 2-мя колонками"
        bool byLot;     // certificates bound to received lots
        int lot, item;  // copies of each certificate's line
    } cases[] = {
        {false, false, 0, 0},
        {true, false, 2, 2},
        {true, true, 2, 0},
    };
    // With printing off, neither certificate appears. Unbound to lots, both belong to the goods
    // item and print once in each half. Bound to lots, only the one whose receipt line matches
    // prints.
    for (const auto& c : cases) {
        setting("CheckBoxSertInNakl", c.printed);
        setting("CheckBoxSertif", c.byLot);
        for (const char* handler : {"N152Click", "N153Click"}) {
            SCOPED_TRACE(std::string(handler) + (c.printed ? " printed" : "") + (c.byLot ? " by lot" : ""));
            const QString all = printed(handler).simplified();
            EXPECT_EQ(all.count(QStringLiteral("Рег.Номер ПАРТИЯ-77 учет.Номер У-5")), c.lot) << all.toStdString();
            EXPECT_EQ(all.count(QStringLiteral("Рег.Номер ТОВАР-78 учет.Номер У-6")), c.item);
        }
    }
}

// ---------------------------------------------------------------- wide invoice, purchase prices

TEST_F(InvoiceLayoutsTest, TheWideInvoiceWritesItsDateAndItsSumInFiguresAndWords)
{
    const struct {
        double due;
        const char* label;
    } sums[] = {
        {1234.565, "Сумма: 1234.57=(одна тысяча двести тридцать четыре рубля  57 копеек)"},
        {0.5, "Сумма: 0.50=(ноль рублей 50 копеек)"},
        {21000, "Сумма: 21000.00=(двадцать одна тысяча рублей  00 копеек)"},
    };
    // 1234.565 rounds to 1234.57. The expected labels keep their exact spacing, including the two
    // spaces before the kopecks in two of them.
    for (const auto& c : sums) EXPECT_EQ(print::wideInvoiceSum(print::kRoubles, c.due), QString::fromUtf8(c.label));
    EXPECT_EQ(print::wideInvoiceDate(QDate(2026, 3, 5)), QStringLiteral("от 5 марта 2026 г."));

    const QDate date = invoiceField("Data").toDate();
    const double due = invoiceField("SumSkid").toDouble();
    const QString all = printed("WideInvoice").simplified();
    EXPECT_TRUE(all.contains(print::wideInvoiceDate(date))) << all.toStdString();
    // Only the first 30 characters of the sum line are compared, after simplifying, to avoid line
    // breaks in the printed words.
    EXPECT_TRUE(all.contains(print::wideInvoiceSum(print::kRoubles, due).left(30).simplified())) << all.toStdString();
    EXPECT_TRUE(all.contains(QString::number(due, 'f', 2)));
}

TEST_F(InvoiceLayoutsTest, ThePurchaseInvoicePrintsEachLineAtBothPricesAndTheCostTotal)
{
    store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    lines.setIndexFieldNames(QStringLiteral("Kod_Nakladnoi"));
    lines.setRange({invoice}, {invoice});
    lines.open();
    QStringList purchase;
    // Each line's purchase amount, taken from its Sum field and formatted to two decimals, must
    // appear on the purchase invoice.
    for (lines.first(); !lines.eof(); lines.next()) purchase << QString::number(lines.asDouble("Sum"), 'f', 2);
    ASSERT_FALSE(purchase.isEmpty());
    const double due = invoiceField("SumSkid").toDouble();
    // An income of 100.25 makes the printed cost total the amount due minus 100.25.
    setRecord("NAKLAD", invoice, {{"Dohod", 100.25}});
    const QString all = printed("N56Click");
    for (const QString& sum : purchase) EXPECT_TRUE(all.contains(sum)) << sum.toStdString();
    // SumFab: the amount due less the income.
    EXPECT_TRUE(all.contains(QString::number(due - 100.25, 'f', 2))) << all.toStdString();
    EXPECT_TRUE(all.simplified().contains(print::amountInWords(print::kRoubles, due).left(25).simplified()));
}

// ---------------------------------------------------------------- unified forms

// The unified forms share their checks: the official code and heading, the
// total they add up from the lines, and the number of lines in words.
TEST_F(InvoiceLayoutsTest, UnifiedFormsCarryTheirCodeHeadingAndTotal)
{
    store::View rashod(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    rashod.setIndexFieldNames(QStringLiteral("Kod_Nakladnoi"));
    rashod.setRange({invoice}, {invoice});
    rashod.open();
    // Three totals are added up from the lines: sale from SumSkid, cost from Sum, and the amount
    // without VAT. A line of 120 at 20% VAT gives 120*100/120 = 100 without VAT.
    double sale = 0, cost = 0, noVat = 0;
    int count = 0;
    for (rashod.first(); !rashod.eof(); rashod.next(), ++count) {
        ASSERT_EQ(rashod.asDouble("No"), 0);   // no sales tax inside the prices: VAT comes straight out
        sale += rashod.asDouble("SumSkid");
        cost += rashod.asDouble("Sum");
        noVat += rashod.asDouble("SumSkid") * 100 / (rashod.asDouble("Nds") + 100);
    }
    // The number of lines in words, expected after "содержит" on the forms marked with
    // countInWords.
    const QString lines = print::countInWords(print::kRoubles, count);
    const struct {
        const char* handler;
        const char* code;
        const char* heading;
        double total;
        bool countInWords;
    } forms[] = {
        {"N1211Click", "0330212", "ТОВАРНАЯ НАКЛАДНАЯ", sale, false},
        {"N1310Click", "0330213", "НА ВНУТРЕННЕЕ ПЕРЕМЕЩЕНИЕ, ПЕРЕДАЧУ ТОВАРОВ, ТАРЫ", sale, false},
        {"MX181Click", "0335018", "на передачу готовой продукции в места хранения", cost, true},
        {"N1110Click", "0315006", "ТРЕБОВАНИЕ-НАКЛАДНАЯ № 4711", noVat, false},
        {"N234Click", "1102001", "ТОВАРНО-ТРАНСПОРТНАЯ НАКЛАДНАЯ № 4711", sale, true},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.handler);
        const QString all = printed(f.handler);
        EXPECT_TRUE(all.contains(QString::fromUtf8(f.code)));
        EXPECT_TRUE(all.contains(QString::fromUtf8(f.heading))) << all.toStdString();
        EXPECT_TRUE(all.contains(QString::number(f.total, 'f', 2))) << f.total << all.toStdString();
        if (f.countInWords) {
            EXPECT_TRUE(all.contains(QStringLiteral("содержит ") + lines)) << all.toStdString();
        }
    }
    // The letter-spaced title reads back without its spaces.
    const QString mx18 = printed("MX181Click");
    EXPECT_TRUE(mx18.contains(QStringLiteral("Унифицированная форма № MX-18")));
    // Removing every space from the text checks the letter-spaced title as one word.
    EXPECT_TRUE(QString(mx18).remove(QLatin1Char(' ')).contains(QStringLiteral("НАКЛАДНАЯ№")));
}

TEST_F(InvoiceLayoutsTest, TheConsignmentNoteHasAGoodsSheetAndATransportSheet)
{
    // The consignment note is prepared as two reports, one per sheet. The goods section is on the
    // first and the transport section on the second.
    std::optional<print::PreparedForm> form = prepare("N234Click");
    ASSERT_TRUE(form.has_value());
    ASSERT_EQ(form->reports.size(), 2u);
    const QStringList sheets = pages(*form);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("ТОВАРНЫЙ РАЗДЕЛ")));
    EXPECT_FALSE(sheets[0].contains(QStringLiteral("ТРАНСПОРТНЫЙ РАЗДЕЛ")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("ТРАНСПОРТНЫЙ РАЗДЕЛ")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("№ 4711")));
}

// Sixty lines take several sheets: each sheet totals its own lines, the
// sheets after the first name the document, and the last adds them all up.
TEST_F(InvoiceLayoutsTest, TheWideTorg12CarriesPageTotalsAndNamesItselfOnFollowingSheets)
{
    store::View rashod(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    rashod.open();
    double total = 0;
    {
        store::View mine(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        mine.setIndexFieldNames(QStringLiteral("Kod_Nakladnoi"));
        mine.setRange({invoice}, {invoice});
        mine.open();
        for (mine.first(); !mine.eof(); mine.next()) total += mine.asDouble("SumSkid");
    }
    for (int i = 1; i <= 60; ++i) {
        const double kol = 1 + i % 3, price = 10 + i;
        add("RASHOD", {{"Kod_Nakladnoi", invoice}, {"Kod_Tovar1", 90000 + i}, {"Name", QStringLiteral("Позиция %1").arg(i, 2, 10, QLatin1Char('0'))},
                       {"Ci", QStringLiteral("шт")}, {"Kol", kol}, {"CenaSkid", price}, {"SumSkid", kol * price}, {"Nds", 20}, {"No", 0},
                       {"Met", 1}});
        total += kol * price;
    }
    // 815 is the number the sheets after the first must carry in their heading.
    setRecord("NAKLAD", invoice, {{"N_SHET", 815}});
    std::optional<print::PreparedForm> form = prepare("N1211Click");
    ASSERT_TRUE(form.has_value());
    const QStringList sheets = pages(*form);
    ASSERT_GE(sheets.size(), 3);
    // The PDF must have as many pages as the report itself counts.
    EXPECT_EQ(sheets.size(), report::countPages(form->report()));

    // Consignor, consignee, supplier and payer, each with its bank details.
    EXPECT_EQ(sheets[0].count(QStringLiteral("БИК: ")), 4) << sheets[0].toStdString();
    // The invoice date in the quoted form that the following sheets' heading uses.
    const QString date = print::quotedDateInWords(invoiceField("Data").toDate());
    // The totals are figures, as in the lines above them.
    static const QRegularExpression pageTotal(QStringLiteral("^\\s*Итого .* ([0-9]+\\.[0-9]{2})\\s*$"), QRegularExpression::MultilineOption);
    static const QRegularExpression dashed(QStringLiteral("- [0-9.]+ -"));
    double carried = 0;
    for (int i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const bool following = i > 0;
        EXPECT_EQ(sheets[i].simplified().contains(QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ № 815 от ") + date), following);
        EXPECT_TRUE(sheets[i].contains(QStringLiteral("Лист %1 из %2").arg(i + 1).arg(sheets.size())));
        const QRegularExpressionMatch m = pageTotal.match(sheets[i]);
        ASSERT_TRUE(m.hasMatch()) << sheets[i].toStdString();
        EXPECT_FALSE(sheets[i].contains(dashed)) << sheets[i].toStdString();
        // Summed over all sheets, the page totals must give the invoice total to within half a
        // kopeck.
        carried += m.captured(1).toDouble();
    }
    EXPECT_NEAR(carried, total, 0.005);
    const QString last = sheets.last().simplified();
    // On the last sheet, the line holding "Всего по накладной" must end with the grand total of
    // all the lines.
    EXPECT_TRUE(lineWith(sheets.last(), QStringLiteral("Всего по накладной")).endsWith(QString::number(total, 'f', 2))) << last.toStdString();
    // The number of sheets is given in words in the prepositional case.
    EXPECT_TRUE(last.contains(QStringLiteral("приложение на %1 листах").arg(print::countWordsPrepositional(int(sheets.size())))))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("ВСЕГО отпущено на сумму: ") +
                              print::amountInWords(print::kRoubles, total).simplified().left(20)));
}

// ---------------------------------------------------------------- TORG-12 details

// The form's pages as laid out, with every element in its place.
std::vector<report::Page> laidOut(const print::PreparedForm& form)
{
    // Collects every laid-out page of all the form's reports, in order.
    std::vector<report::Page> pages;
    report::forEachPage(form.reports, [&](const report::Page& p) { pages.push_back(p); });
    return pages;
}

// Returns the first item whose text matches exactly, or nullptr if none does.
const report::PlacedItem* itemWith(const report::Page& page, const QString& text)
{
    for (const report::PlacedItem& i : page.items)
        if (i.text == text) return &i;
    return nullptr;
}

// The page's "Итого" closes its table, right under the last line, above the
// signatures; not at the foot of the page under them.
TEST_F(InvoiceLayoutsTest, Torg12PageTotalsStandUnderTheTable)
{
    // Both the narrow and the wide TORG-12 layouts fit the demo invoice on a single page.
    for (const char* handler : {"N54Click", "N1211Click"}) {
        SCOPED_TRACE(handler);
        std::optional<print::PreparedForm> form = prepare(handler);
        ASSERT_TRUE(form.has_value());
        const std::vector<report::Page> pages = laidOut(*form);
        ASSERT_EQ(pages.size(), 1u);
        const report::Page& page = pages[0];
        double tableBottom = 0;
        // The table ends at the bottom of the last Detail band on the page.
        for (const report::PlacedBand& b : page.bands)
            if (b.kind == report::BandKind::Detail) tableBottom = b.top + b.height;
        const report::PlacedItem* total = itemWith(page, QStringLiteral("Итого"));
        const report::PlacedItem* signature = itemWith(page, QStringLiteral("Отпуск разрешил"));
        ASSERT_TRUE(total && signature);
        // The total's top sits on the table's bottom within 0.01, and the total ends above the
        // signature caption.
        EXPECT_NEAR(total->rect.top(), tableBottom, 0.01);
        EXPECT_LT(total->rect.bottom(), signature->rect.top());
    }
}

// "Товарная накладная имеет приложение на … листах и содержит … порядковых
// номеров записей", with the numbers in words and the nouns agreeing with them.
TEST_F(InvoiceLayoutsTest, Torg12SheetsAndRecordsAgreeWithTheirNumbersInWords)
{
    const struct {
        int n;
        const char* sheets;
        const char* records;
    } words[] = {
        {1, "одном листе", "один порядковый номер"},       {2, "двух листах", "два порядковых номера"},
        {5, "пяти листах", "пять порядковых номеров"},      {11, "одиннадцати листах", "одиннадцать порядковых номеров"},
        {14, "четырнадцати листах", "четырнадцать порядковых номеров"},
        {21, "двадцати одном листе", "двадцать один порядковый номер"},
        {104, "ста четырёх листах", "сто четыре порядковых номера"},
        {240, "двухстах сорока листах", "двести сорок порядковых номеров"},
    };
    for (const auto& w : words) {
        EXPECT_EQ(print::torg12SheetsWords(w.n), QString::fromUtf8(w.sheets)) << w.n;
        EXPECT_EQ(print::torg12RecordsWords(w.n), QString::fromUtf8(w.records)) << w.n;
    }
    // The demo invoice fits on one sheet, so the expected sentence is fixed to "одном листе", with
    // the record count given in words.
    const int lines = int(print::invoiceLines(session->store(), invoice, {}).size());
    for (const char* handler : {"N54Click", "N1211Click"}) {
        SCOPED_TRACE(handler);
        const QString all = printed(handler).simplified();
        EXPECT_TRUE(all.contains(QStringLiteral("Товарная накладная имеет приложение на одном листе и содержит %1 записей")
                                     .arg(print::torg12RecordsWords(lines))))
            << all.toStdString();
    }
}

// A line sold in pieces carries the classifier's code of the piece, 796, in
// the column "код по ОКЕИ".
TEST_F(InvoiceLayoutsTest, Torg12PrintsTheUnitsClassifierCode)
{
    // Sets the unit of every line of the invoice to pieces, walking the whole table and skipping
    // other invoices' lines.
    store::View v(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    v.open();
    for (v.first(); !v.eof(); v.next()) {
        if (v.asInt("Kod_Nakladnoi") != invoice) continue;
        v.edit();
        v.setValue("Ci", QStringLiteral("шт"));
        v.post();
    }
    const int lines = int(print::invoiceLines(session->store(), invoice, {}).size());
    for (const char* handler : {"N54Click", "N1211Click"}) {
        SCOPED_TRACE(handler);
        std::optional<print::PreparedForm> form = prepare(handler);
        ASSERT_TRUE(form.has_value());
        const report::Page page = laidOut(*form).front();
        const report::PlacedItem* heading = itemWith(page, QStringLiteral("код по ОКЕИ"));
        ASSERT_TRUE(heading);
        int codes = 0;
        // Every 796 on the page is counted and must stand at the left edge of the "код по ОКЕИ"
        // heading. There must be one per line.
        for (const report::PlacedItem& i : page.items)
            if (i.text == QStringLiteral("796")) {
                ++codes;
                EXPECT_DOUBLE_EQ(i.rect.left(), heading->rect.left());
            }
        EXPECT_EQ(codes, lines);
    }
    // The unit is matched after trimming, regardless of case and of a trailing period. A unit with
    // no classifier entry gives an empty code.
    EXPECT_EQ(print::okeiCode(QStringLiteral(" Шт. ")), QStringLiteral("796"));
    EXPECT_EQ(print::okeiCode(QStringLiteral("кг")), QStringLiteral("166"));
    EXPECT_EQ(print::okeiCode(QStringLiteral("ведро")), QString());
}

// The lines print in the order the invoice lists them, not sorted by article or name.
TEST_F(InvoiceLayoutsTest, Torg12LinesFollowTheInvoicesOrder)
{
    // Both the names and the articles are entered in an order that is not alphabetical, so sorting
    // by either one would change the printed order.
    const std::pair<const char*, const char*> entered[] = {{"Яблоки сушёные", "Я-9"}, {"Абрикосы сушёные", "А-1"}, {"Изюм", "И-5"}};
    int goods = 91000;
    for (const auto& [name, article] : entered)
        add("RASHOD", {{"Kod_Nakladnoi", invoice}, {"Kod_Tovar1", ++goods}, {"Name", QString::fromUtf8(name)},
                       {"Artikul", QString::fromUtf8(article)}, {"Ci", QStringLiteral("кг")}, {"Kol", 1}, {"CenaSkid", 10},
                       {"SumSkid", 10}, {"Nds", 20}});
    for (const char* handler : {"N54Click", "N1211Click"}) {
        SCOPED_TRACE(handler);
        const QString all = printed(handler);
        // Each name's first position in the print must rise in the order the lines were entered.
        const qsizetype a = all.indexOf(QStringLiteral("Яблоки")), b = all.indexOf(QStringLiteral("Абрикосы")), c = all.indexOf(QStringLiteral("Изюм"));
        ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0) << all.toStdString();
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
    }
}

// The narrow form's signatures stand over their captions, and the receiver's
// side has the power of attorney, as on the official form.
TEST_F(InvoiceLayoutsTest, TheNarrowTorg12HasTheOfficialSignatureBlocks)
{
    const QString all = printed("N54Click");
    for (const char* text : {"(должность)", "(подпись)", "(расшифровка подписи)", "По доверенности №", "выданной",
                             "(кем, кому (организация, должность, фамилия, и. о.))", "Отпуск разрешил", "Груз принял"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text << "\n" << all.toStdString();
    // The sender signs three times, the receiver twice; the chief accountant has no position blank.
    EXPECT_EQ(all.count(QStringLiteral("(подпись)")), 5);
    // Four position blanks: the sender has three signatures but the chief accountant has no
    // position blank, and the receiver has two.
    EXPECT_EQ(all.count(QStringLiteral("(должность)")), 4);
}

// ---------------------------------------------------------------- packaging

// A packaging good the client returned and took, before the invoice's day
// and on it; a good that is not packaging stays out.
TEST_F(InvoiceLayoutsTest, PackagingTurnoverFollowsTheClientsReceiptsAndInvoices)
{
    // The report is built for the invoice's own client and day.
    const qint64 client = invoiceField("Kod_Klienta").toLongLong();
    const QDate day = invoiceField("Data").toDate();
    // Min 1 is what sets the crate apart from the lemonade, whose Min is 0 and which stays out of
    // the report.
    const qint64 crate = add("TOVAR", {{"Name", QStringLiteral("Ящик пластиковый")}, {"Min", 1}}, store::Db::Basa);
    const qint64 other = add("TOVAR", {{"Name", QStringLiteral("Лимонад")}, {"Min", 0}}, store::Db::Basa);
    // receipt adds a receipt document with one detail line. sale adds a new invoice, or reuses
    // onInvoice when one is given, and then adds one invoice line.
    auto receipt = [&](const QDate& d, qint64 goods, double kol) {
        const qint64 dok = add("DOK", {{"Data", d}, {"Kod_Klienta", client}});
        add("DETAIL", {{"Nakladnaj", dok}, {"Kod_Tovar", goods}, {"Kol_All", kol}});
    };
    auto sale = [&](const QDate& d, qint64 goods, double kol, qint64 onInvoice = 0) {
        const qint64 n = onInvoice ? onInvoice : add("NAKLAD", {{"Data", d}, {"Kod_Klienta", client}});
        add("RASHOD", {{"Kod_Nakladnoi", n}, {"Kod_Tovar1", goods}, {"Kol", kol}, {"Name", QStringLiteral("тара")}});
    };
    // Traced: before the day, 5 received and 2 sold give an opening of 3. On the day, 1 received
    // and 3 sold give a closing of 3 + 1 - 3 = 1.
    receipt(day.addDays(-10), crate, 5);
    sale(day.addDays(-3), crate, 2);
    receipt(day, crate, 1);
    sale(day, crate, 3, invoice);
    receipt(day.addDays(-10), other, 9);
    sale(day.addDays(1), crate, 50);   // after the day: not counted
    // Another client's packaging is not this client's.
    const qint64 stranger = add("NAKLAD", {{"Data", day}, {"Kod_Klienta", client + 1000}});
    add("RASHOD", {{"Kod_Nakladnoi", stranger}, {"Kod_Tovar1", crate}, {"Kol", 7}});

    // Only the crate gets a row. The lemonade, the sale after the day and the other client's
    // invoice add nothing.
    const std::vector<print::PackagingRow> rows = print::packagingTurnover(session->store(), client, day);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Ящик пластиковый"));
    EXPECT_DOUBLE_EQ(rows[0].opening, 3);
    EXPECT_DOUBLE_EQ(rows[0].received, 1);
    EXPECT_DOUBLE_EQ(rows[0].sold, 3);
    EXPECT_DOUBLE_EQ(rows[0].closing(), 1);

    // With the setting on, the internal invoice is followed by the report.
    setting("CheckBoxTara", false);
    std::optional<print::PreparedForm> plain = prepare("N153Click");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->reports.size(), 1u);
    setting("CheckBoxTara", true);
    // The setting adds the report only after N153; N152 and N155 stay a single report.
    for (const char* handler : {"N152Click", "N155Click"}) {
        std::optional<print::PreparedForm> other = prepare(handler);
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(other->reports.size(), 1u) << handler;
    }
    std::optional<print::PreparedForm> withTara = prepare("N153Click");
    ASSERT_TRUE(withTara.has_value());
    ASSERT_EQ(withTara->reports.size(), 2u);
    // The packaging report is the last sheet. Its title, the day and the crate are each printed
    // twice on it, and the lemonade not at all.
    const QStringList sheets = pages(*withTara);
    const QString tara = sheets.last();
    EXPECT_EQ(tara.count(QStringLiteral("Оборот тары по клиенту")), 2) << tara.toStdString();
    EXPECT_EQ(tara.count(day.toString(QStringLiteral("dd.MM.yyyy"))), 2);
    EXPECT_EQ(tara.count(QStringLiteral("Ящик пластиковый")), 2);
    EXPECT_FALSE(tara.contains(QStringLiteral("Лимонад")));
}

// ---------------------------------------------------------------- rights

TEST_F(InvoiceLayoutsTest, WithoutTheInvoiceRightNoFormOpens)
{
    // The host collects the print commands by name, so each command can be run as the menu would
    // run it.
    test::BareCommandHost host;
    app::PrintCommands printing(host, session->rules());
    ASSERT_TRUE(session->dataModule().view(DmView::Naklad).locate("Kod", invoice));
    store::View& user = session->dataModule().view(DmView::User);
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    // The user's rights string is all ones except at position kInvoicePrintRight, counted from 1,
    // which is set to zero.
    QString access(255, QLatin1Char('1'));
    access[print::kInvoicePrintRight - 1] = QLatin1Char('0');
    user.edit();
    user.setValue("XFile", access);
    user.post();
    for (const char* command : {"N152Click", "N153Click", "WideInvoice", "N56Click", "N1211Click", "MX181Click", "N1110Click",
                                "N234Click", "N1310Click"}) {
        prompt.shown.clear();
        QString opened;
        // The timer fires while processEvents runs below. If a command left a modal window open,
        // its title is recorded and the window is closed, so an empty title means no form opened.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->windowTitle();
                modal->close();
            }
        });
        host.commands.value(QString::fromLatin1(command))();
        QApplication::processEvents();
        EXPECT_TRUE(opened.isEmpty()) << command;
        ASSERT_FALSE(prompt.of("inform").isEmpty()) << command;
        // Each refusal must be reported through the prompt's inform message, ending in "[ 9 ]".
        EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ 9 ]"))) << prompt.shown.join('\n').toStdString();
    }
}

} // namespace
