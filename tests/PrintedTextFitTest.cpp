// Every printed form of the program drawn with long names and large sums:
// each text must lie inside its box. The drawing tells what it drew, where
// and how large (report::drawTexts), so nothing is read back from pixels.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "config/Settings.h"
#include "maintenance/StructurePrints.h"
#include "money/AdvanceReportForm.h"
#include "money/AdvanceReports.h"
#include "money/BanknoteCount.h"
#include "money/CashBook.h"
#include "money/CashLists.h"
#include "print/CashOrderForms.h"
#include "print/InvoiceForms.h"
#include "print/PeriodForms.h"
#include "print/ReceiptForms.h"
#include "report/Render.h"
#include "store/View.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;

namespace {

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// Long, but what a real card can hold (each within its field's width).
const QString kFirm = QStringLiteral("Общество с ограниченной ответственностью «Северо-Западный торговый дом Лавента-Трейд»");
const QString kAddress = QStringLiteral("194100, г. Санкт-Петербург, Большой Сампсониевский проспект, дом 108, корпус 2, офис 1204");
const QString kBank = QStringLiteral("Северо-Западный банк ПАО «Сбербанк России», г. Санкт-Петербург, операционный офис № 9055/01234");
const QString kDirector = QStringLiteral("Константинопольская-Преображенская Елизавета Александровна");
const QString kAccountant = QStringLiteral("Ворошиловградская-Старокузнецкая Александра Владимировна");
const QString kClient = QStringLiteral("Общество с ограниченной ответственностью «Торгово-производственная компания Дальневосточные "
                                       "морепродукты и бакалейные товары оптом»");
const QString kGoods = QStringLiteral("Набор посуды фарфоровой столовой «Императорский двор» на двенадцать персон, 68 предметов, "
                                      "ручная роспись золотом, в подарочной упаковке, артикул ИФЗ-2024/68-ЗЛ");
const QString kPerson = QStringLiteral("Ворошиловградский-Старокузнецкий");
// Nine whole digits and two decimals, the widest sum the test writes; fields that take it get it,
// while tax and no-discount sums get the eight-digit 99999999.99 instead.
constexpr double kHuge = 999999999.99;

// Each test opens a fresh demo shop in its own temporary directory, finds its first sold invoice
// and lengthens every card, line and option before the test body runs, so each body only prepares
// forms and collects the texts that misfit.
class PrintedTextFit : public ::testing::Test {
protected:
    // A member constructed with the fixture, before SetUp runs, so the demo shop is opened and
    // everything after it runs at the test day.
    test::ClockAt clock{test::kTestDay};

    void SetUp() override
    {
        // The scripted prompt answers any question the opening asks; the returned session owns the
        // store every later View and form uses.
        session = test::openDemoShop(data.path(), prompt);
        // The invoice under test is the one owning the first RASHOD line of the point's database;
        // its code later picks which lines get long names and which invoice is printed.
        store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        lines.first();
        invoice = lines.asInt("Kod_Nakladnoi");
        // A zero code means the demo shop has no sold line; the assertion ends SetUp before
        // anything is lengthened, and the test body is not run.
        ASSERT_NE(invoice, 0);
        lengthenEverything();
    }

    // Sets `values` on every record of `table` that `which` accepts (all when none).
    void setAll(store::Db db, const char* table, Values values, const std::function<bool(store::View&)>& which = {})
    {
        // Each record is edited, changed and posted on its own; the filter sees the record before
        // it is edited, in table order, so a filter with state of its own can pick just the first
        // match.
        store::View v(session->store(), db, QString::fromLatin1(table));
        v.open();
        for (v.first(); !v.eof(); v.next()) {
            if (which && !which(v)) continue;
            v.edit();
            for (const auto& [f, x] : values) v.setValue(QString::fromLatin1(f), x);
            v.post();
        }
    }

    void lengthenEverything()
    {
        using store::Db;
        // The firm's own card and every client card get the longest plausible names, addresses,
        // banks and people, while account numbers, codes and INN keep realistic lengths.
        setAll(Db::Basa, "REKVIZ", {{"NAME", kFirm}, {"ADRES", kAddress}, {"FHONE", "+7 (812) 555-12-34, 555-12-35, 555-12-36"},
                                    {"FAKS", "+7 (812) 555-12-37"}, {"RS", "40702810938000012345"}, {"BANK", kBank},
                                    {"BIK", "044030653"}, {"KS", "30101810500000000653"}, {"INN", "781234567890"},
                                    {"KPP", "781301001"}, {"OKPO", "12345678"}, {"BOSS", kDirector}, {"BUX", kAccountant}});
        setAll(Db::Basa, "KLIENT_", {{"NAME", kClient}, {"ADRES", kAddress}, {"FHONE", "+7 (4232) 55-12-34"},
                                     {"RS", "40702810938000054321"}, {"BANK", kBank}, {"BIK", "040507601"},
                                     {"KS", "30101810200000000601"}, {"INN", "253612345678"}, {"KPP", "253601001"},
                                     {"OKPO", "87654321"}, {"BOSS", "Преображенская Е. А."}, {"BUX", "Старокузнецкая А. В."}});
        // One line of the invoice is sold for a huge sum; every line has a long name.
        bool first = true;
        // Every line of the chosen invoice gets the long goods name and article; lines of other
        // invoices keep their own.
        setAll(Db::RedoRazuSpider, "RASHOD", {{"Name", kGoods}, {"Artikul", "ИФЗ-2024/68-ЗЛ"}},
               [&](store::View& v) { return v.asInt("Kod_Nakladnoi") == invoice; });
        // Only one line, the first of the chosen invoice in table order, takes the huge price and
        // sum, so a single line already carries the widest figures each column can meet.
        setAll(Db::RedoRazuSpider, "RASHOD",
               {{"Kol", 1}, {"PAK", 99999}, {"CenaSkid", kHuge}, {"SumSkid", kHuge}, {"Cena_Prodagi", kHuge}, {"Cena", kHuge},
                {"Sum", kHuge}, {"SumNo", 99999999.99}},
               [&](store::View& v) {
                   // `first` is captured by reference and cleared on the first match, so every
                   // later line of the same invoice is skipped.
                   const bool take = first && v.asInt("Kod_Nakladnoi") == invoice;
                   if (take) first = false;
                   return take;
               });
        // Every invoice header, not only the chosen one, gets nine-digit numbers, the huge totals
        // and taxes and a fixed date, so headings and total lines draw their widest values.
        setAll(Db::RedoRazuSpider, "NAKLAD",
               {{"N_nakladnoi", 123456789}, {"N_SHET", 987654321}, {"Sum_Prodagi", kHuge}, {"SumSkid", kHuge},
                {"NDS10", 99999999.99}, {"NDS20", 166666666.67}, {"SUMN10NDS", kHuge}, {"SUMN20NDS", kHuge},
                {"NP5SUM", 99999999.99}, {"NP5BazaSUM", kHuge}, {"DateReal", QDate(2026, 12, 28)}});
        // Every receipt line gets the long name, a five-digit quantity and the huge price; the
        // receipt-list test relies on this without setting them again.
        setAll(Db::RedoRazuSpider, "DETAIL", {{"NAME", kGoods}, {"Kol_All", 99999}, {"Cena_Prodag", kHuge}});
        // Every optional line of every layout shown.
        for (const char* box : {"CheckBoxSkid", "CheckBoxNSP", "CheckBoxNDS", "CheckBoxTip", "CheckBoxTara", "CheckBoxSertInNakl",
                                "CheckBoxSmolTorg12Podpis", "CheckBoxSmolTorg12Rekviz", "CheckBoxSmolTorg12RekvizGRuzPoluchatelia",
                                "CheckBoxPrintNDS1018SFQuery", "CheckBoxQRSFLargRschPlatDok", "CheckBoxTradeChek"})
            session->settings().setChecked(QString::fromLatin1(box), true);
    }

    // The texts of `reports` drawn outside their boxes, one line each.
    static QStringList misfits(const QString& form, const report::Composite& reports)
    {
        QStringList out;
        int drawn = 0;
        // drawTexts calls back once for each text the reports draw, with its measured size and its
        // box; each text whose fits() is false becomes one line naming form, page, the first 60
        // characters, font size and both sizes to two decimals in millimetres.
        report::drawTexts(reports, [&](const report::DrawnText& t, const report::Report&) {
            ++drawn;
            if (!t.fits())
                out << QStringLiteral("%1, page %2: «%3» at %4 pt takes %5×%6 mm, its box is %7×%8 mm")
                           .arg(form)
                           .arg(t.page)
                           .arg(t.text.left(60))
                           .arg(t.fontSize)
                           .arg(t.took.width(), 0, 'f', 2)
                           .arg(t.took.height(), 0, 'f', 2)
                           .arg(t.box.width(), 0, 'f', 2)
                           .arg(t.box.height(), 0, 'f', 2);
        });
        // A form that draws nothing would pass the fit check with no text to check, so it is
        // reported as a misfit too.
        if (drawn == 0) out << form + QStringLiteral(": nothing drawn");
        // LAVENTA_SHOTS keeps every form drawn, to look at.
        if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) {
            // The counter is shared by every call in the process, so the seventh form saved
            // becomes fit-07- followed by the first 40 characters of its name and .pdf.
            static int n = 0;
            report::renderToPdf(reports, QDir(qEnvironmentVariable("LAVENTA_SHOTS"))
                                             .filePath(QStringLiteral("fit-%1-%2.pdf").arg(++n, 2, 10, QLatin1Char('0')).arg(form.left(40))));
        }
        return out;
    }

    // Declared before the session, so it is destroyed after it and the directory outlives the
    // session's use of it.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    // Code of the invoice found in SetUp; 0 until then.
    qint64 invoice = 0;
};

TEST_F(PrintedTextFit, EveryTextOfEveryInvoiceFormLiesInsideItsBox)
{
    QStringList bad;
    int forms = 0;
    // Every invoice header is marked Legal, then not, and every form is prepared under both, so
    // branches that depend on the flag are drawn.
    for (const bool legal : {true, false}) {
        setAll(store::Db::RedoRazuSpider, "NAKLAD", {{"Legal", legal}});
        for (const print::InvoiceForm& f : print::invoiceForms()) {
            // Entries without a prepare function are skipped and not counted.
            if (!f.prepare) continue;
            prompt.yesNo = {true};   // the receipts across the page stay receipts
            std::optional<print::PreparedForm> form =
                f.prepare(session->rules(), invoice, {.copies = 2, .listPrice = true, .noVatText = true});
            // On failure the message carries every text the prompt showed, to tell why the form
            // was not prepared.
            ASSERT_TRUE(form.has_value()) << f.caption << ": " << prompt.shown.join('\n').toStdString();
            bad << misfits(QString::fromUtf8(f.caption), form->reports);
            ++forms;
        }
    }
    // Both passes together must prepare more than 30 forms, so a list that shrank or forms that
    // stopped preparing fail here even with no misfit.
    EXPECT_GT(forms, 30);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

TEST_F(PrintedTextFit, EveryTextOfTheReceiptAndPeriodListsLiesInsideItsBox)
{
    // The receipt printed is the one of the first DETAIL record, whose lines already hold the long
    // name, five-digit quantity and huge price.
    store::View dok(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DETAIL"));
    dok.open();
    dok.first();
    const qint64 receipt = dok.asInt("Nakladnaj");
    ASSERT_NE(receipt, 0);
    store::View line(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    line.open();
    line.first();
    // The goods of the first RASHOD line, the same line that took the huge sums in SetUp, so its
    // movement lists carry them.
    const qint64 goods = line.asInt("Kod_Tovar1");

    QStringList bad;
    using L = print::ReceiptList;
    // Every kind of receipt list is prepared for the same receipt; on failure the kind is shown by
    // its number.
    for (const L kind : {L::ControlList, L::BySale, L::AllPoints, L::OnePoint, L::Sales}) {
        std::optional<print::PreparedForm> form = print::receiptList(session->rules(), receipt, kind, 1);
        ASSERT_TRUE(form.has_value()) << int(kind) << ": " << prompt.shown.join('\n').toStdString();
        bad << misfits(QStringLiteral("receipt list %1").arg(int(kind)), form->reports);
    }
    std::optional<print::PreparedForm> journal = print::receiptJournal(session->rules());
    ASSERT_TRUE(journal.has_value()) << prompt.shown.join('\n').toStdString();
    bad << misfits(QStringLiteral("receipt journal"), journal->reports);
    // A range wide enough that every dated record of the demo shop falls inside it.
    const QDate from(2000, 1, 1), to(2030, 12, 31);
    for (const print::Movement m : {print::Movement::Received, print::Movement::Sold}) {
        std::optional<print::PreparedForm> form = print::goodsMovements(session->rules(), goods, m, from, to);
        ASSERT_TRUE(form.has_value());
        bad << misfits(QStringLiteral("movements %1").arg(int(m)), form->reports);
    }
    bad << misfits(QStringLiteral("register of documents"), print::documentRegister(session->rules(), from, to).reports);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

TEST_F(PrintedTextFit, EveryTextOfTheCashDeskFormsLiesInsideItsBox)
{
    QStringList bad;
    for (const bool incoming : {true, false}) {
        // The order is built by hand rather than read from the store, with the longest firm, party
        // and ground the test has; both the incoming and the outgoing layout are drawn.
        const print::CashOrderText order{.incoming = incoming, .firm = kFirm, .okpo = "12345678", .number = "123456789",
                                         .date = QDate(2026, 12, 28), .amount = kHuge, .party = kClient,
                                         .ground = QStringLiteral("Оплата по счёту № 987654321 от 28.12.2026 за ") + kGoods,
                                         .including = QStringLiteral("НДС 20 % — 166666666.67 руб."), .boss = kDirector,
                                         .accountant = kAccountant};
        bad << misfits(incoming ? QStringLiteral("incoming cash order") : QStringLiteral("outgoing cash order"),
                       print::cashOrderForm(order).reports);
    }

    money::BanknoteCount count;
    // Every denomination line gets 99999 notes, so each line's amount and the total are as wide as
    // the count allows.
    for (int i = 0; i < money::BanknoteCount::kLines; ++i) count.setCount(i, 99999);
    bad << misfits(QStringLiteral("banknote count"), money::banknoteReport(count).reports);

    // A page built by hand with huge balances, a long count line and three lines below, so the
    // cash book is drawn full even when the store has no orders.
    money::CashBookPage page{.from = QDate(2026, 12, 28), .to = QDate(2026, 12, 28), .heading = QStringLiteral("КАССА за 28 декабря 2026 г."),
                             .subheading = QStringLiteral("Вкладной лист кассовой книги"), .sheet = QStringLiteral("Лист 9999"),
                             .opening = kHuge, .totalIn = kHuge, .totalOut = kHuge, .closing = kHuge,
                             .countLine = QStringLiteral("Записи в кассовой книге проверил и документы в количестве Девятьсот "
                                                         "девяносто девять приходных и Девятьсот девяносто девять расходных получил")};
    for (int i = 0; i < 3; ++i)
        page.lines.push_back({.number = "123456789", .party = kClient, .account = "50.01", .in = kHuge, .out = kHuge});
    bad << misfits(QStringLiteral("cash book"), money::cashBookReport({page}).reports);
    const QDate from(2000, 1, 1), to(2030, 12, 31);
    for (const money::CashBookForm f : {money::CashBookForm::Sheet, money::CashBookForm::Book, money::CashBookForm::CashierReport}) {
        // The book has a page for each day with orders; the demo shop may have none.
        const std::vector<money::CashBookPage> pages = money::cashBookPages(session->rules(), f, from, to);
        if (!pages.empty()) bad << misfits(QStringLiteral("cash book %1").arg(int(f)), money::cashBookReport(pages).reports);
    }
    // Both cash lists are built from the store over the whole range, with whatever the demo shop
    // holds.
    for (const money::CashList l : {money::CashList::ByClient, money::CashList::ByPerson})
        bad << misfits(QStringLiteral("cash list %1").arg(int(l)), money::cashList(session->rules(), l, from, to).reports);

    // A person with the longest surname is added to the personnel table, so the advance report
    // draws a long name.
    store::View p(session->store(), store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
    p.open();
    p.append();
    p.setValue("Surname_Fam", kPerson);
    p.setValue("Name", QStringLiteral("Константин"));
    p.setValue("Patronymic_Otch", QStringLiteral("Александрович"));
    p.post();
    money::AdvanceReports reports(session->rules());
    // The report is created for the new person, read by the code the store gave it on post.
    const qint64 r = reports.create(p.asInt("Kod"));
    // The opening balance is the huge sum made negative, so the minus sign widens the figure too.
    ASSERT_TRUE(reports.setFields(r, {{"SumOstatokOpen", -kHuge}, {"SumPolucheno1", kHuge}, {"Polucheno1", "из кассы предприятия"},
                                      {"Naznachenie", "Командировка в г. Петропавловск-Камчатский для заключения договоров поставки"},
                                      {"KolDok", 999}, {"KolPages", 999}}));
    const qint64 l = reports.addLine(r);
    ASSERT_TRUE(reports.setLineFields(l, {{"Sum", kHuge}, {"SumAvans", kHuge}, {"Contents", kGoods}, {"DT", "26"}, {"Num_Dok", 32767}}))
        << prompt.shown.join('\n').toStdString();
    bad << misfits(QStringLiteral("advance report"), money::advanceReportForm(session->store(), r).reports);

    // A table description with long table, field and index names and two index options, drawn by
    // the structure print.
    const maintenance::TableDescription table{
        .name = "DOKUMENTY_PRIHODA_TOVARA_NA_SKLAD.DB", .tableType = {},
        .fields = {{"Naimenovanie_Postavshchika_Polnoe", "ftString", 255}, {"Summa_Prihoda_S_NDS", "ftCurrency", 0}},
        .indexes = {{"Naimenovanie_Postavshchika_Polnoe_Idx", "Naimenovanie_Postavshchika_Polnoe;Summa_Prihoda_S_NDS",
                     "ixCaseInsensitive, ixDescending"}}};
    bad << misfits(QStringLiteral("table structure"), maintenance::structureAndIndexes({table}).reports);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

} // namespace
