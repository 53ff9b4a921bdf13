// The tax invoices, sales receipts, cash orders, bills and state forms of a
// sales invoice, rendered to PDF and read back as text: an invoice with
// known lines (two VAT rates and a line without VAT) on the demo shop.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "forms/AmountInWords.h"
#include "print/Bills.h"
#include "print/CashOrderForms.h"
#include "print/InvoiceForms.h"
#include "print/SalesReceipt.h"
#include "print/StateForms.h"
#include "print/TaxInvoice.h"
#include "print/ui/PrintCommands.h"
#include "report/Render.h"
#include "store/View.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

using Prepare = std::optional<print::PreparedForm> (*)(store::rules::RuleContext&, qint64, const print::PrintOptions&);

// The invoice's lines: 10 × 11.80 at 18 %, 3 × 55.00 at 10 %, 1 × 200.00
// without VAT; due 483.00, of it VAT 18.00 at 18 % and 15.00 at 10 %.
struct Line {
    // Each Line points at text it does not own, so a Line built from generated text (the extra
    // lines in makeInvoice) is only valid while that text lives.
    const char* name;
    const char* unit;
    // vat is the line's rate in percent; 0 marks a line without VAT, like the delivery line.
    double quantity, price, vat;
    // Left empty unless given, so only the first line carries an article, which the article switch
    // case expects to see as "А-100" before the name.
    const char* article = "";
};
// Prices include VAT: 10 × 11.80 = 118.00, of it 18.00 VAT on 100.00; 3 × 55.00 = 165.00, of it
// 15.00 VAT on 150.00; with 200.00 that gives 483.00.
constexpr Line kLines[] = {
    {"Тетрадь школьная в клетку 48 листов, обложка картонная с глянцевым покрытием, упаковка по десять штук", "шт", 10, 11.80, 18,
     "А-100"},
    {"Молоко пастеризованное 3,2%", "л", 3, 55.00, 10},
    {"Доставка по городу", "усл", 1, 200.00, 0},
};
// The sum of kLines; makeInvoice adds 1.00 for each extra line, so 80 extra lines make 563.00.
constexpr double kDue = 483.00;
// The invoice's printed number, not its record code; a private buyer's receipt and order show the
// record code instead.
constexpr qint64 kNumber = 417;

class TaxAndCashFormsTest : public ::testing::Test {
protected:
    // Each test gets a fresh demo shop in its own temporary folder, with `prompt` answering and
    // recording any question or message.
    void SetUp() override { session = test::openDemoShop(data.path(), prompt); }

    // Defaults: a legal buyer, method 2, no sales tax, no consignor, and header VAT figures that
    // match kLines.
    struct Invoice {
        bool legal = true;
        // Written to the header and to every line; per the sales tax cases, the tax invoice's
        // sales tax column prints only for method 1, and the order's sales tax line only for
        // methods 0 and 1.
        qint64 method = 2;
        double salesTax = 0;
        bool consignor = false;
        int extraLines = 0;   // 1 × 1.00 each, without VAT
        // The VAT amounts are stored on the header as given, not derived from the lines, so tests
        // can set them to check rounding or their absence.
        double vat10 = 15, vat20 = 18;
    };

    // A client of the demo shop other than the first, to stand as consignor.
    qint64 demoClient(int skip)
    {
        // The clients are walked in the view's default order; `skip` must leave a record to read.
        store::View clients(session->store(), store::Db::Basa, QStringLiteral("KLIENT_"));
        clients.open();
        clients.first();
        for (int i = 0; i < skip; ++i) clients.next();
        return clients.asInt("Kod");
    }

    // Appends and posts the header to NAKLAD first, because the lines need its code; then each
    // line goes to RASHOD pointing at it, with the extra pencil lines after kLines.
    qint64 makeInvoice(const Invoice& o)
    {
        store::Store& s = session->store();
        store::View firm(s, store::Db::Basa, QStringLiteral("REKVIZ"));
        firm.open();
        store::View naklad(s, store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        naklad.open();
        naklad.append();
        // A fixed date, so heads such as "№ 417 от 5 марта 2026 г." can be matched; DateReal, the
        // day after, prints as "Дата реализации: 06.03.2026".
        const QDate date(2026, 3, 5);
        for (const auto& [field, value] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"Data", date},
                 {"DateReal", date.addDays(1)},
                 {"N_nakladnoi", kNumber},
                 {"Kod_Prodavca", firm.asInt("KOD")},
                 {"Kod_Klienta", demoClient(0)},
                 {"Kod_GruzPol", demoClient(0)},
                 {"Kod_GruzOut", o.consignor ? demoClient(1) : 0},
                 {"Met", o.method},
                 {"Legal", o.legal},
                 {"Oplata", false},
                 {"Sum_Prodagi", kDue + o.extraLines},
                 {"SumSkid", kDue + o.extraLines},
                 {"NDS10", o.vat10},
                 {"NDS20", o.vat20},
                 {"NP5SUM", o.salesTax},
             })
            naklad.setValue(QString::fromLatin1(field), value);
        // The header's code is read only after the post, and every line refers to it.
        naklad.post();
        const qint64 invoice = naklad.asInt("Kod");
        store::View rashod(s, store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        rashod.open();
        std::vector<Line> lines(std::begin(kLines), std::end(kLines));
        // All names are built before any pointer is taken from them, so growing `names` cannot
        // move bytes a Line already points at; `names` outlives the loop over `lines`.
        std::vector<QByteArray> names;
        for (int i = 0; i < o.extraLines; ++i) names.push_back(QStringLiteral("Карандаш простой № %1").arg(i + 1).toUtf8());
        for (const QByteArray& name : names) lines.push_back({name.constData(), "шт", 1, 1.00, 0});
        for (const Line& l : lines) {
            rashod.append();
            rashod.setValue("Artikul", QString::fromUtf8(l.article));
            rashod.setValue("Kod_Nakladnoi", invoice);
            rashod.setValue("Name", QString::fromUtf8(l.name));
            rashod.setValue("Ci", QString::fromUtf8(l.unit));
            rashod.setValue("Kol", l.quantity);
            rashod.setValue("CenaSkid", l.price);
            // The line's sum is quantity × price, e.g. 10 × 11.80 = 118.00 for the first line.
            rashod.setValue("SumSkid", l.quantity * l.price);
            rashod.setValue("Nds", l.vat);
            rashod.setValue("Met", o.method);
            rashod.post();
        }
        return invoice;
    }

    // Reads the shop's first requisites record and trims it, for comparing with the printed form.
    QString firmField(const char* field)
    {
        store::View firm(session->store(), store::Db::Basa, QStringLiteral("REKVIZ"));
        firm.open();
        return firm.asString(QString::fromLatin1(field)).trimmed();
    }

    // The pages of `prepare`'s form for `invoice`, as text.
    QStringList pagesOf(Prepare prepare, qint64 invoice, const print::PrintOptions& options = {})
    {
        // A form that is not prepared counts as a failure, reported with every message the prompt
        // showed, and yields no pages.
        std::optional<print::PreparedForm> form = prepare(session->rules(), invoice, options);
        if (!form) {
            ADD_FAILURE() << prompt.shown.join('\n').toStdString();
            return {};
        }
        // Each render gets a new numbered file, so `last` and blocks() always read the form
        // printed most recently; with LAVENTA_SHOTS set, a copy is kept there.
        const QString file = QDir(out.path()).filePath(QStringLiteral("form%1.pdf").arg(++printed));
        report::renderToPdf(form->reports, file);
        if (qEnvironmentVariableIsSet("LAVENTA_SHOTS"))
            QFile::copy(file, qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/form%1.pdf").arg(printed));
        last = file;
        return test::pdfPages(file);
    }
    // The text of the form printed last in reading order, a block at a time:
    // a cell's or a part's wrapped lines read as one.
    QString blocks() { return test::runTool(QStringLiteral("pdftotext"), {last, QStringLiteral("-")}).simplified(); }
    // Pages joined with a line break, so one search covers the whole form.
    static QString all(const QStringList& pages) { return pages.join(QLatin1Char('\n')); }
    // Words as a reader sees them, line breaks and column gaps aside.
    static QString flat(const QString& text) { return text.simplified(); }

    QTemporaryDir data;
    QTemporaryDir out;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    // Numbers the files of one test so that no render overwrites another.
    int printed = 0;
    QString last;
};

// A zero amount printed as a figure: "0.00" standing alone.
const QRegularExpression kZeroAmount(QStringLiteral("(^|[^\\d.,])0[.,]00?($|[^\\d])"));

TEST_F(TaxAndCashFormsTest, TheFormsCarryTheTotalAndItsWordsAndLeaveZeroAmountsBlank)
{
    // One default invoice serves every form; each form is prepared and rendered in turn.
    const qint64 invoice = makeInvoice({});
    const QString words = print::amountInWords(print::kRoubles, kDue);
    const struct {
        const char* form;
        Prepare prepare;
        const char* title;
        int wordCopies;   // both halves of an order carry the words
    } forms[] = {
        {"simple tax invoice", &print::taxInvoice, "СЧЕТ - ФАКТУРА №", 1},
        {"summary tax invoice", &print::taxInvoiceSummary, "СЧЕТ - ФАКТУРА №", 1},
        {"wide tax invoice", &print::taxInvoiceWide, "СЧЕТ - ФАКТУРА №", 1},
        {"sales receipt", &print::salesReceipt, "Т О В А Р Н Ы Й   Ч Е К  №", 1},
        {"incoming order", &print::cashOrderIn, "Приходный кассовый ордер", 2},
        {"certificate order", &print::cashOrderInCertificate, "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №", 2},
        {"outgoing order", &print::cashOrderOut, "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР", 2},
        {"bill", &print::bill, "С Ч Е Т  №", 1},
        {"state bill", &print::stateBill, "Счёт №:", 1},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const QStringList pages = pagesOf(f.prepare, invoice);
        // The three-line invoice must fit on one sheet for every form.
        ASSERT_EQ(pages.size(), 1);
        const QString text = all(pages);
        // Spaces are removed from both sides, so a spaced-out title such as "С Ч Е Т  №" still
        // matches however the renderer spaces its letters.
        EXPECT_TRUE(QString(text).remove(u' ').contains(QString::fromUtf8(f.title).remove(u' '))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("483.00"))) << text.toStdString();
        // Counted in blocks(), not page text, because the words may wrap within their cell.
        EXPECT_EQ(blocks().count(words.simplified()), f.wordCopies) << blocks().toStdString();
        // A zero amount, such as the absent sales tax, must print as a blank, not as "0.00".
        EXPECT_FALSE(text.contains(kZeroAmount)) << text.toStdString();
    }
}

TEST_F(TaxAndCashFormsTest, TheColumnsOfEachTableFillThePageWidthWithoutGapsOrOverlaps)
{
    // Method 1 is the case that prints the tax invoice's sales tax column, so that column also
    // counts towards the width.
    const qint64 invoice = makeInvoice({.method = 1});
    const struct {
        const char* form;
        Prepare prepare;
    } forms[] = {
        {"simple tax invoice", &print::taxInvoice}, {"summary tax invoice", &print::taxInvoiceSummary},
        {"wide tax invoice", &print::taxInvoiceWide}, {"sales receipt", &print::salesReceipt},
        {"bill", &print::bill}, {"state bill", &print::stateBill},
        {"form 410", &print::form410}, {"form 431", &print::form431}, {"form 434", &print::form434},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        // Checks the report definition itself, not the rendered PDF.
        std::optional<print::PreparedForm> form = f.prepare(session->rules(), invoice, {});
        ASSERT_TRUE(form.has_value());
        const report::ReportDef& def = *form->report().def;
        const report::PageSetup& page = def.page;
        // A4 sheet in millimetres: 210 wide upright, 297 on its side, less both margins; portrait
        // with 10 mm margins leaves 190.
        const double width = (page.orientation == report::Orientation::Portrait ? 210 : 297) - page.left - page.right;
        // Only the header row at y = 0 is taken; sub-headers lower in the band lie beneath these
        // titles and would count twice.
        std::vector<const report::Element*> titles;
        for (const report::Band& b : def.bands)
            if (b.kind == report::BandKind::ColumnHeader)
                for (const report::Element& e : b.elements)
                    if (e.y == 0) titles.push_back(&e);
        // Sorted by x so each title can be checked to start where the previous one ended.
        std::sort(titles.begin(), titles.end(), [](auto* a, auto* b) { return a->x < b->x; });
        ASSERT_FALSE(titles.empty());
        // Titles 20 and 50 wide must start at 0 and 20, and the last must end at `width`, within
        // 0.01 mm.
        double edge = 0;
        for (const report::Element* e : titles) {
            EXPECT_NEAR(e->x, edge, 0.01) << e->text.toStdString();
            edge = e->x + e->w;
        }
        EXPECT_NEAR(edge, width, 0.01);
    }
}

TEST_F(TaxAndCashFormsTest, TheSimpleTaxInvoiceSplitsTheVatByRateAndTotalsTheLines)
{
    // `text` keeps line breaks for figures checked alone; `line` joins words for phrases that span
    // cells.
    const QString text = all(pagesOf(&print::taxInvoice, makeInvoice({})));
    const QString line = flat(text);
    // Each line's sum without VAT, its VAT and its sum with VAT.
    for (const char* figure : {"100.00", "18.00", "118.00", "150.00", "15.00", "165.00", "200.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(figure))) << figure;
    // Total VAT 15.00 + 18.00 = 33.00, then the total due 483.00.
    EXPECT_TRUE(line.contains(QStringLiteral("Всего к оплате 33.00 483.00"))) << text.toStdString();
    // The 10 % rate is listed before the 18 % rate.
    EXPECT_TRUE(line.contains(QStringLiteral("НДС10% 15.00 НДС18% 18.00"))) << text.toStdString();
    // Halves of a kopeck round away from zero, as on paper; no VAT, no label.
    EXPECT_TRUE(flat(all(pagesOf(&print::taxInvoice, makeInvoice({.vat10 = 2.675, .vat20 = 0.125})))).contains(
        QStringLiteral("НДС10% 2.68 НДС18% 0.13")));
    // With both VAT amounts at zero, no rate label prints at all.
    EXPECT_FALSE(all(pagesOf(&print::taxInvoice, makeInvoice({.vat10 = 0, .vat20 = 0}))).contains(QStringLiteral("НДС10%")));
    EXPECT_TRUE(text.contains(QStringLiteral("Лист 1 из 1")));
    // The official form's head and its numbered columns.
    EXPECT_TRUE(line.contains(QStringLiteral("СЧЕТ - ФАКТУРА № 417 от 5 марта 2026 г.")));
    EXPECT_TRUE(line.contains(QStringLiteral("ИНН/КПП продавца: %1/%2").arg(firmField("INN"), firmField("KPP"))));
    // The row of column numbers under the official form's heads.
    EXPECT_TRUE(line.contains(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11"))) << text.toStdString();
    // A long name wraps within its cell rather than being cut.
    EXPECT_TRUE(line.contains(QStringLiteral("по десять штук")));
}

TEST_F(TaxAndCashFormsTest, ALongTaxInvoiceNumbersItsSheetsAndTotalsOnTheLast)
{
    // 80 one-rouble lines are more than one sheet holds.
    const QStringList pages = pagesOf(&print::taxInvoice, makeInvoice({.extraLines = 80}));
    ASSERT_GE(pages.size(), 2);
    // Every sheet says "Лист i из n", and only the last carries the total.
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Лист %1 из %2").arg(i + 1).arg(pages.size()))) << i;
        EXPECT_EQ(pages[i].contains(QStringLiteral("Всего к оплате")), i == pages.size() - 1) << i;
    }
    // The pencils carry no VAT, so the VAT total stays 33.00 while the total becomes 483.00 + 80 =
    // 563.00.
    EXPECT_TRUE(flat(pages.last()).contains(QStringLiteral("Всего к оплате 33.00 563.00"))) << pages.last().toStdString();
    EXPECT_TRUE(flat(pages.last()).contains(print::amountInWords(print::kRoubles, 563).simplified()));
    // The last extra line still prints, so no line is dropped at a sheet break.
    EXPECT_TRUE(all(pages).contains(QStringLiteral("Карандаш простой № 80")));
}

TEST_F(TaxAndCashFormsTest, TheSalesTaxPrintsOnlyForItsPaymentMethod)
{
    // Method 1 prints both; method 0 only the order line; method 2 neither; with a zero tax the
    // column stays but the order line goes.
    const struct {
        qint64 method;
        double salesTax;
        bool column;      // the tax invoice's sales tax column
        bool orderLine;   // the order's "НСП 5%" line
    } cases[] = {
        {1, 4.60, true, true},
        {0, 4.60, false, true},
        {2, 4.60, false, false},
        {1, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", tax " << c.salesTax);
        const qint64 invoice = makeInvoice({.method = c.method, .salesTax = c.salesTax});
        pagesOf(&print::taxInvoice, invoice);
        EXPECT_EQ(blocks().contains(QStringLiteral("В том числе налог с продаж")), c.column);
        pagesOf(&print::cashOrderIn, invoice);
        // Two when shown: once in the order and once in its receipt.
        EXPECT_EQ(blocks().count(QStringLiteral("НСП 5% 4.60")), c.orderLine ? 2 : 0);
    }
}

TEST_F(TaxAndCashFormsTest, ALegalEntitysInvoiceGetsTheExternalReceiptAndOrder)
{
    // With this setting checked, a legal buyer's order ground is the EditOsnov text followed by
    // the invoice number.
    session->settings().setChecked(QStringLiteral("CheckBoxOsnovAddNumDokPO"), true);
    const QString inn = QStringLiteral("ИНН ") + firmField("INN");
    const QString ground = session->settings().text(QStringLiteral("EditOsnov"));
    for (const bool legal : {true, false}) {
        SCOPED_TRACE(legal ? "legal" : "private");
        const qint64 invoice = makeInvoice({.legal = legal});
        // A legal buyer's papers carry the printed number 417; a private buyer's carry the record
        // code.
        const QString number = legal ? QString::number(kNumber) : QString::number(invoice);

        // The firm's INN and address are printed on the receipt only for a legal buyer.
        const QString receipt = flat(all(pagesOf(&print::salesReceipt, invoice)));
        EXPECT_EQ(receipt.contains(inn), legal) << receipt.toStdString();
        EXPECT_EQ(receipt.contains(firmField("ADRES")), legal);
        EXPECT_TRUE(receipt.contains(QStringLiteral("Ч Е К № %1 от 05.03.2026").arg(number))) << receipt.toStdString();

        pagesOf(&print::cashOrderIn, invoice);
        const QString order = blocks();
        // A legal buyer gets the order with the mixed-case title, a private buyer the numbered one
        // with the upper-case title.
        EXPECT_EQ(order.contains(QStringLiteral("Приходный кассовый ордер")), legal) << order.toStdString();
        EXPECT_EQ(order.contains(QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №")), !legal);
        const QString expectedGround = legal ? ground + QStringLiteral(" 417") : QStringLiteral("выручка за товар по накладной № ") + number;
        // Once in the order, once in its receipt.
        EXPECT_EQ(order.count(QStringLiteral("Основание: ") + expectedGround), 2) << order.toStdString();
        EXPECT_TRUE(order.contains(QStringLiteral("к приходному кассовому ордеру № ") + number));
    }
}

TEST_F(TaxAndCashFormsTest, TheSummaryTaxInvoiceNamesTheConsignorOrSaysItIsTheSeller)
{
    // Without a consignor, the seller stands in its place as "Он же."
    const QString without = flat(all(pagesOf(&print::taxInvoiceSummary, makeInvoice({}))));
    EXPECT_TRUE(without.contains(QStringLiteral("Грузоотправитель и его адрес: Он же."))) << without.toStdString();

    const qint64 invoice = makeInvoice({.consignor = true});
    // The consignor's record, so its name and address can be compared with the print.
    store::View clients(session->store(), store::Db::Basa, QStringLiteral("KLIENT_"));
    clients.open();
    ASSERT_TRUE(clients.locate("Kod", demoClient(1)));
    const QString with = flat(all(pagesOf(&print::taxInvoiceSummary, invoice)));
    // The address is compared simplified, since a stored address may hold line breaks that the
    // print reflows.
    EXPECT_TRUE(with.contains(QStringLiteral("Грузоотправитель и его адрес: %1 адрес: %2")
                                  .arg(clients.asString("NAME").trimmed(), clients.asString("ADRES").trimmed().simplified())))
        << with.toStdString();
    EXPECT_FALSE(with.contains(QStringLiteral("Он же.")));
}

TEST_F(TaxAndCashFormsTest, TheSwitchesThatChangeWhatPrints)
{
    // Each case first prints with defaults and must lack the text, then prints with its setting or
    // option and must show it.
    const qint64 invoice = makeInvoice({});
    const struct {
        const char* name;
        Prepare prepare;
        const char* setting;   // checked for the run
        bool noVatText;
        const char* expected;
    } cases[] = {
        {"no VAT text", &print::taxInvoiceSummary, nullptr, true, "Без НДС"},
        {"VAT by rate", &print::taxInvoiceSummary, "CheckBoxPrintNDS1018SFQuery", false, "НДС10%=15.00 НДС18=18.00"},
        {"article in the receipt", &print::salesReceipt, "CheckBoxTradeChek", false, "А-100 Тетрадь школьная"},
        {"payment document", &print::taxInvoiceWide, "CheckBoxQRSFLargRschPlatDok", false,
         "К платежно-расчетному документу № 417 от \"5\" марта 2026 г."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_FALSE(flat(all(pagesOf(c.prepare, invoice))).contains(expected));
        // Every setting is unchecked again after its case, so the next case starts from defaults;
        // the first case changes only the noVatText option.
        if (c.setting) session->settings().setChecked(QString::fromLatin1(c.setting), true);
        print::PrintOptions options;
        options.noVatText = c.noVatText;
        const QString text = flat(all(pagesOf(c.prepare, invoice, options)));
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        if (c.setting) session->settings().setChecked(QString::fromLatin1(c.setting), false);
    }
}

TEST_F(TaxAndCashFormsTest, ThePrinterMarginsSwitchSetsTheMarginsOfTheSimpleTaxInvoiceAndTheOrders)
{
    const qint64 invoice = makeInvoice({});
    // The forms whose page margins depend on the option.
    const Prepare forms[] = {&print::taxInvoice, &print::cashOrderIn, &print::cashOrderInSimple, &print::cashOrderInCertificate,
                             &print::cashOrderOut};
    for (const bool printerMargins : {true, false}) {
        print::PrintOptions options;
        options.printerMargins = printerMargins;
        for (Prepare prepare : forms) {
            std::optional<print::PreparedForm> form = prepare(session->rules(), invoice, options);
            ASSERT_TRUE(form.has_value());
            ASSERT_TRUE(form->report().page.has_value());
            // Printer margins give top 0 and bottom 50; without them both are 10.
            EXPECT_EQ(form->report().page->top, printerMargins ? 0 : 10);
            EXPECT_EQ(form->report().page->bottom, printerMargins ? 50 : 10);
        }
    }
}

TEST_F(TaxAndCashFormsTest, TheTwoReceiptsAcrossThePageMayBecomeTwoInvoices)
{
    const qint64 invoice = makeInvoice({});
    // Only the first line is in "шт", so the receipt's unit count reads "в т.ч. шт: 10".
    session->settings().setChecked(QStringLiteral("CheckBoxEI"), true);
    session->settings().setText(QStringLiteral("EditEI"), QStringLiteral("шт"));
    for (const bool receipt : {true, false}) {
        SCOPED_TRACE(receipt ? "receipt" : "invoice");
        // The answer is queued before printing: yes chooses the receipt, no the invoice.
        prompt.yesNo.push_back(receipt);
        const QString text = flat(all(pagesOf(&print::salesReceiptTwice, invoice)));
        // The question must be asked exactly once per print; `shown` is cleared so the next round
        // starts empty.
        EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Товарный чек [Да] - Накладная [нет]?")});
        prompt.shown.clear();
        const QString title = receipt ? QStringLiteral("ТОВАРНЫЙ ЧЕК № ") : QStringLiteral("НАКЛАДНАЯ № ");
        // Two copies side by side, each with its title and number.
        EXPECT_EQ(text.count(title + QString::number(kNumber)), 2) << text.toStdString();
        // Only the invoice variant shows the sale date, from DateReal.
        EXPECT_EQ(text.count(QStringLiteral("Дата реализации: 06.03.2026")), receipt ? 0 : 2);
        EXPECT_EQ(text.count(QStringLiteral("в т.ч. шт: 10")), 2);
        EXPECT_EQ(text.count(QStringLiteral("483.00")), 2);
    }
}

TEST_F(TaxAndCashFormsTest, TheStateFormsDateTheirLabelsByTheInvoice)
{
    const qint64 invoice = makeInvoice({});
    const struct {
        Prepare prepare;
        const char* head;
    } cases[] = {
        {&print::form410, "ВЫДАЧИ МАТЕРИАЛОВ НА НУЖДЫ УЧРЕЖДЕНИЯ за март 2026 г."},
        {&print::form431, "ЗАБОРНАЯ КАРТА № 417 на март 2026 г."},
        {&print::form434, "НАКЛАДНАЯ (ТРЕБОВАНИЕ) № 417 от 5 марта 2026 г."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const QString text = flat(all(pagesOf(c.prepare, invoice)));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.head))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("483.00")));
    }
}

TEST_F(TaxAndCashFormsTest, WithoutItsRightAFormPrintsNothing)
{
    // PrintCommands registers its commands on the bare host, which the loop below calls by name.
    test::BareCommandHost host;
    app::PrintCommands printing(host, session->rules());
    // The commands print the data module's current invoice, so its header is set to the invoice of
    // the first stored sales line.
    store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    lines.open();
    ASSERT_TRUE(session->dataModule().view(DmView::Naklad).locate("Kod", lines.asInt("Kod_Nakladnoi")));
    store::View& user = session->dataModule().view(DmView::User);
    // The rights of the logged-in user are the ones the commands check.
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    // XFile holds one character per right; right n is character n - 1, so refusing right 10 sets
    // the tenth character to "0" and leaves all others "1".
    auto grant = [&](int right, bool on) {
        QString access(255, QLatin1Char('1'));
        if (!on) access[right - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
    };
    const struct {
        const char* command;
        int right;
    } cases[] = {{"N60Click", 10}, {"PrintTaxInvoice", 10}, {"N146Click", 98}, {"N62Click", 8}, {"PrintCashOrder", 8}};
    for (const auto& c : cases) {
        for (const bool allowed : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.command << (allowed ? " allowed" : " refused"));
            grant(c.right, allowed);
            prompt.shown.clear();
            QString shown = QStringLiteral("-");
            // The timer fires inside a modal preview's own event loop, recording its title and
            // closing it; when nothing modal opens, it fires during processEvents and records an
            // empty title.
            QTimer::singleShot(0, [&shown] {
                QWidget* modal = QApplication::activeModalWidget();
                shown = modal ? modal->windowTitle() : QString();
                if (modal) modal->close();
            });
            host.commands.value(QString::fromLatin1(c.command))();
            QApplication::processEvents();
            EXPECT_EQ(shown.isEmpty(), !allowed) << shown.toStdString();   // the preview stood open only with the right
            if (allowed) continue;
            ASSERT_FALSE(prompt.of("inform").isEmpty());
            // The refusal message names the missing right at its end, e.g. "[ 10 ]".
            EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ %1 ]").arg(c.right))) << prompt.shown.join('\n').toStdString();
        }
    }
}

} // namespace
