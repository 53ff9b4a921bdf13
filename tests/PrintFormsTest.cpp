// The printed forms of a sales invoice, rendered to PDF on the demo shop and
// read back as text: what the buyer and the accountant get on paper.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"

#include "app/CommandLinePrint.h"
#include "app/startup/Session.h"
#include "platform/PathMapper.h"
#include "datamodule/DataModule.h"
#include "forms/AmountInWords.h"
#include "print/InvoiceForms.h"
#include "print/InvoiceLines.h"
#include "print/Torg12.h"
#include "print/Torg12Columns.h"
#include "print/ui/PrintCommands.h"
#include "report/Render.h"
#include "store/Value.h"
#include "store/View.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

// Each test opens the demo shop in `data`, while the PDFs it produces go into the separate `out`
// folder. The helpers read and write NAKLAD fields and the system row's counters.
class PrintFormsTest : public ::testing::Test {
protected:
    void SetUp() override { session = test::openDemoShop(data.path(), prompt); }

    // A demo invoice with lines.
    qint64 invoiceWithLines()
    {
        // This returns the invoice code of the first RASHOD row. Tests that need a real invoice
        // assert that it is nonzero.
        store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        lines.first();
        return lines.asInt("Kod_Nakladnoi");
    }

    // Prints form `name` of `invoice` to `file` without a window; what it said goes to `said`.
    int printToPdf(const char* name, qint64 invoice, const QString& file, QString* said)
    {
        // `--force` lets each call replace the PDF left by the previous one. The "1" fed on
        // `input` answers the password request.
        const platform::PathMapper paths(data.path());
        QString in = QStringLiteral("1\n");
        QString err;
        QTextStream input(&in);
        QTextStream errors(&err);
        const int code = app::printFromCommandLine({"--print", QString::fromLatin1(name), "--invoice", QString::number(invoice), "--pdf",
                                                    file, "--user", QStringLiteral("Администратор"), "--force"},
                                                   paths, input, errors);
        // `QTextStream` buffers its writes, so it is flushed before the captured text is copied
        // out.
        errors.flush();
        *said = err;
        return code;
    }

    // An assertion failure here returns only from this helper; the calling test goes on.
    void setInvoice(qint64 invoice, const char* field, const QVariant& value)
    {
        store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        ASSERT_TRUE(n.locate("Kod", invoice));
        n.edit();
        n.setValue(QString::fromLatin1(field), value);
        n.post();
    }

    QVariant invoiceField(qint64 invoice, const char* field)
    {
        store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        // An unfound invoice yields a marker string, so comparisons against it fail visibly
        // instead of matching an empty value.
        return n.locate("Kod", invoice) ? n.value(QString::fromLatin1(field)) : QVariant(QStringLiteral("<missing>"));
    }

    qint64 counter(const char* field)
    {
        // The system row is refreshed first, so a counter changed by a print run is read rather
        // than a stale copy.
        store::View& sys = session->dataModule().view(DmView::system);
        sys.refresh();
        return sys.asInt(QString::fromLatin1(field));
    }

    void setCounter(const char* field, qint64 value)
    {
        store::View& sys = session->dataModule().view(DmView::system);
        sys.refresh();
        sys.edit();
        sys.setValue(QString::fromLatin1(field), value);
        sys.post();
    }

    QTemporaryDir data;
    QTemporaryDir out;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

TEST_F(PrintFormsTest, Torg12CarriesEveryLineTheTotalsAndTheAmountAndLineCountInWords)
{
    const qint64 invoice = invoiceWithLines();
    ASSERT_NE(invoice, 0);
    // `torg12` returns no form on failure. Whatever it showed through the prompt is printed with
    // the failed assertion.
    std::optional<print::PreparedForm> form = print::torg12(session->rules(), invoice);
    ASSERT_TRUE(form.has_value()) << prompt.shown.join('\n').toStdString();
    const QString file = QDir(out.path()).filePath(QStringLiteral("torg12.pdf"));
    report::renderToPdf(form->reports, file);
    // Each element is the text of one page; they are joined so a search can span pages.
    const QStringList pages = test::pdfPages(file);
    ASSERT_FALSE(pages.isEmpty());
    const QString all = pages.join(QLatin1Char('\n'));

    // The expected total is the sum of `lineSum` over the lines given by `invoiceLines` with
    // default options.
    const std::vector<print::InvoiceLine> lines = print::invoiceLines(session->store(), invoice, {});
    double total = 0;
    for (const print::InvoiceLine& l : lines) {
        total += l.lineSum;
        // A long name wraps within its cell: its first word stands on the line.
        EXPECT_TRUE(all.contains(l.name.section(QLatin1Char(' '), 0, 0))) << l.name.toStdString();
    }
    EXPECT_TRUE(all.contains(QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ")));
    EXPECT_TRUE(all.contains(QStringLiteral("0330212")));
    // The total is formatted with two decimals, so 1234.5 is looked for as "1234.50".
    EXPECT_TRUE(all.contains(QString::number(total, 'f', 2))) << all.toStdString();
    // When pictures are wanted, the PDF is copied into that folder as well.
    if (qEnvironmentVariableIsSet("LAVENTA_SHOTS")) QFile::copy(file, qEnvironmentVariable("LAVENTA_SHOTS") + QStringLiteral("/torg12.pdf"));
    // The footer must state the real page count.
    EXPECT_TRUE(all.contains(QStringLiteral("Лист 1 из %1").arg(pages.size())));
    // The words match the printed total; the line count reads in words too.
    const QString words = print::amountInWords(print::kRoubles, total);
    // Both sides are simplified so that line breaks from wrapping do not matter. Only the first 30
    // characters of the words are compared.
    EXPECT_TRUE(all.simplified().contains(words.left(30).simplified())) << words.toStdString();
    EXPECT_TRUE(all.simplified().contains(QStringLiteral("содержит ") + print::torg12RecordsWords(int(lines.size()))));
}

TEST_F(PrintFormsTest, AMissingInvoicePrintsNothingAndSaysSo)
{
    // Invoice code 999999 is taken to be absent from the demo shop.
    EXPECT_FALSE(print::torg12(session->rules(), 999999).has_value());
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Накладная с кодом 999999 не найдена")});
}

TEST_F(PrintFormsTest, PrintingWithoutAWindowWritesThePdfOrSaysWhyNot)
{
    const qint64 invoice = invoiceWithLines();
    const platform::PathMapper paths(data.path());
    const QString file = QDir(out.path()).filePath(QStringLiteral("cli.pdf"));
    // The password is fed as one line of input; `said` receives the error output when given.
    auto run = [&](const QStringList& args, const QString& password, QString* said = nullptr) {
        QString in = password + QLatin1Char('\n');
        QString err;
        QTextStream input(&in);
        QTextStream errors(&err);
        const int code = app::printFromCommandLine(args, paths, input, errors);
        errors.flush();
        if (said) *said = err;
        return code;
    };
    // `base` carries no `--force`, so every run needs the file to be absent.
    const QStringList base{"--invoice", QString::number(invoice), "--pdf", file, "--user", QStringLiteral("Администратор")};
    QString said;
    const std::pair<const char*, QString> printed[] = {{"torg12", QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ")},
                                                       {"invoice", QStringLiteral("НАКЛАДНАЯ №")}};
    for (const auto& [name, title] : printed) {
        // Removing the previous PDF keeps the next run from being refused for an existing file.
        QFile::remove(file);
        ASSERT_EQ(run(QStringList{"--print", name} + base, QStringLiteral("1"), &said), app::kPrinted) << said.toStdString();
        EXPECT_TRUE(test::pdfPages(file).join(QString()).contains(title)) << name;
    }

    // Each refusal pairs arguments and a password with the exit code expected and a fragment of
    // the message. An empty fragment checks only the code.
    const struct {
        QStringList args;
        QString password;
        int code;
        const char* message;
    } refusals[] = {
        {QStringList{"--print", "nonsense"} + base, "1", app::kPrintUsage, "Неизвестная форма"},
        {QStringList{"--print", "torg12", "--invoice", "999999", "--pdf", file + "2", "--user", QStringLiteral("Администратор")}, "1",
         app::kPrintFailed, "999999"},
        {QStringList{"--print", "torg12", "--pdf", file}, "1", app::kPrintUsage, "Использование"},
        // Last: a refused login makes the next one wait.
        {QStringList{"--print", "torg12"} + base, "wrong", app::kPrintFailed, ""},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(run(r.args, r.password, &said), r.code) << r.args.join(' ').toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(r.message))) << said.toStdString();
    }
    // The run for the missing invoice must not have created its file.
    EXPECT_FALSE(QFile::exists(file + "2"));
}

// The PDF of --print is written whole or not at all: an existing file is
// replaced only with --force, a link or anything but a regular file never. A
// refusal exits non-zero, names the file and why, and leaves everything as it
// was, with no part of a file beside it.
TEST_F(PrintFormsTest, PrintingWithoutAWindowNeverWritesThroughALinkNorOverAFileUnasked)
{
    const qint64 invoice = invoiceWithLines();
    const platform::PathMapper paths(data.path());
    const QDir dir(out.path());
    // `--force` is added only when asked for.
    auto run = [&](const QString& file, bool force, QString* said) {
        QString in = QStringLiteral("1\n");
        QString err;
        QTextStream input(&in);
        QTextStream errors(&err);
        QStringList args{"--print", "torg12", "--invoice", QString::number(invoice), "--pdf", file, "--user", QStringLiteral("Администратор")};
        if (force) args << "--force";
        const int code = app::printFromCommandLine(args, paths, input, errors);
        errors.flush();
        *said = err;
        return code;
    };
    // Helper files are written straight into `out`, next to the PDFs under test.
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto contents = [&](const QString& name) {
        QFile f(dir.filePath(name));
        // A file that cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    put("old.pdf", "old");
    put("elsewhere.txt", "keep");
    // `link.pdf` points at an existing file, while `dangling.pdf` points at one that does not
    // exist.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.txt"), dir.filePath("link.pdf")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere.pdf"), dir.filePath("dangling.pdf")));
    // The snapshot includes hidden and system entries, so any temporary file left behind by a
    // refused run would show up.
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    // Together these cover an existing file without `--force`, a link with and without it, and a
    // dangling link. They also cover a device, which is not a regular file, and a folder that does
    // not exist, where only the file name is checked.
    const struct { QString file; bool force; const char* why; } refusals[] = {
        {dir.filePath("old.pdf"), false, "файл уже существует (заменить его: --force)"},
        {dir.filePath("link.pdf"), false, "символическая ссылка"},
        {dir.filePath("link.pdf"), true, "символическая ссылка"},
        {dir.filePath("dangling.pdf"), true, "символическая ссылка"},
        {QStringLiteral("/dev/full"), false, "это не обычный файл"},
        {QStringLiteral("/dev/full"), true, "это не обычный файл"},
        {dir.filePath("missing/new.pdf"), true, ""},
    };
    for (const auto& r : refusals) {
        QString said;
        EXPECT_EQ(run(r.file, r.force, &said), app::kPrintFailed) << r.file.toStdString() << r.force;
        // Every refusal begins by naming the file it could not write.
        EXPECT_TRUE(said.startsWith(QStringLiteral("Не удалось записать файл ") + r.file)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(r.why))) << said.toStdString();
    }
    // No entry was added or removed by any refusal.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(contents("old.pdf"), "old");
    EXPECT_EQ(contents("elsewhere.txt"), "keep");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.pdf")).isSymLink());
    // Writing through the dangling link must not have created its target.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.pdf")));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());

    // Asked for, the regular file is replaced by the whole PDF.
    QString said;
    ASSERT_EQ(run(dir.filePath("old.pdf"), true, &said), app::kPrinted) << said.toStdString();
    EXPECT_TRUE(test::pdfPages(dir.filePath("old.pdf")).join(QString()).contains(QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ")));
    // Replacing the file leaves no extra entry beside it.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
}

// A form printed for a client carries the numbers it shows: an external
// invoice without one gets it from its counter before the form is drawn,
// once, and a form that shows no number draws none.
TEST_F(PrintFormsTest, AFormShowingANumberTheInvoiceLacksPrintsOneGivenFromItsCounter)
{
    const qint64 invoice = invoiceWithLines();
    // The test starts from an external invoice that has no number yet.
    ASSERT_TRUE(invoiceField(invoice, "Legal").toBool());
    ASSERT_TRUE(store::isEmptyValue(invoiceField(invoice, "N_nakladnoi")));
    // With the counters at 540 and 76, the numbers given out are expected to be 541 and 77.
    setCounter("N_po", 540);
    setCounter("N_SHET", 76);
    const QString file = QDir(out.path()).filePath(QStringLiteral("numbered.pdf"));
    // The cases depend on their order. The cash-out form shows no number, so the counters stay
    // put. `torg12` takes 541 from `N_po`, and the invoice layout reuses it without counting
    // again. `tax-invoice` takes 77 from `N_SHET`, and the summary reuses that.
    const struct {
        const char* form;
        const char* printed;
        qint64 invoiceCounter, taxCounter;
        const char* given;   // what the print says it gave; empty: nothing
    } cases[] = {
        {"cash-out", "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР", 540, 76, ""},
        {"torg12", "541", 541, 76, "присвоен № 541"},
        {"invoice", "НАКЛАДНАЯ № 541", 541, 76, ""},
        {"tax-invoice", "СЧЕТ - ФАКТУРА № 77", 541, 77, "присвоен № счета-фактуры 77"},
        {"tax-invoice-summary", "СЧЕТ - ФАКТУРА № 77", 541, 77, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        QString said;
        ASSERT_EQ(printToPdf(c.form, invoice, file, &said), app::kPrinted) << said.toStdString();
        EXPECT_TRUE(test::pdfPages(file).join(QLatin1Char('\n')).simplified().contains(QString::fromUtf8(c.printed)));
        EXPECT_EQ(counter("N_po"), c.invoiceCounter);
        EXPECT_EQ(counter("N_SHET"), c.taxCounter);
        // `*c.given != 0` tests for a non-empty string: "присвоен" must appear exactly when a
        // number was given.
        EXPECT_EQ(said.contains(QStringLiteral("присвоен")), *c.given != 0) << said.toStdString();
        if (*c.given) {
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.given))) << said.toStdString();
        }
    }
    // The numbers given during printing are stored on the invoice itself.
    EXPECT_EQ(invoiceField(invoice, "N_nakladnoi").toLongLong(), 541);
    EXPECT_EQ(invoiceField(invoice, "N_SHET").toLongLong(), 77);
}

// An internal invoice has no counter: printed on a form that shows its
// number, it takes the number the person types, or is not printed at all.
TEST_F(PrintFormsTest, AnInternalInvoiceWithoutANumberPrintsWithTheNumberTypedForItOrNotAtAll)
{
    const qint64 invoice = invoiceWithLines();
    // With `Legal` false the invoice is internal. Locating it makes it the current row of the data
    // module's Naklad view before the menu commands run.
    setInvoice(invoice, "Legal", false);
    ASSERT_TRUE(session->dataModule().view(DmView::Naklad).locate("Kod", invoice));
    // Without a window nobody can type it: refused, saying so, no file.
    const QString file = QDir(out.path()).filePath(QStringLiteral("internal.pdf"));
    QString said;
    EXPECT_EQ(printToPdf("torg12", invoice, file, &said), app::kPrintFailed);
    EXPECT_TRUE(said.contains(QStringLiteral("нет номера"))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    test::BareCommandHost host;
    test::ScriptedQuestions questions;
    app::PrintCommands printing(host, session->rules(), questions);
    // The zero timer fires inside the modal window's own event loop, takes its title and closes
    // it. `processEvents` afterwards runs the timer even when no modal window opened, leaving the
    // title empty.
    auto print = [&](const char* command) {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->windowTitle();
                modal->close();
            }
        });
        host.commands.value(QString::fromLatin1(command))();
        QApplication::processEvents();
        return shown;   // the preview's title; empty when nothing was shown
    };
    // A cancelled number request prints nothing and stores nothing.
    questions.invoiceNumbers.cancel();
    EXPECT_TRUE(print("N54Click").isEmpty());
    EXPECT_TRUE(store::isEmptyValue(invoiceField(invoice, "N_nakladnoi")));
    // Answering 808 prints the invoice and stores 808 as its number.
    questions.invoiceNumbers.answer(808);
    EXPECT_FALSE(print("N54Click").isEmpty());
    EXPECT_EQ(invoiceField(invoice, "N_nakladnoi").toLongLong(), 808);
    // The number was asked for twice, for this invoice each time.
    EXPECT_EQ(questions.invoiceNumbers.asked(), (std::vector<qint64>{invoice, invoice}));
    // The internal invoice leaves the `N_po` counter alone, so it still reads zero here.
    EXPECT_EQ(counter("N_po"), 0);
    // The internal layouts print the invoice's code: nothing is asked (an unscripted question fails).
    setInvoice(invoice, "N_nakladnoi", QVariant());
    EXPECT_FALSE(print("N151Click").isEmpty());
    EXPECT_EQ(questions.invoiceNumbers.asked().size(), 2u);
}

TEST_F(PrintFormsTest, TheInvoiceButtonPreviewsTheChosenLayout)
{
    test::BareCommandHost host;
    test::ScriptedQuestions questions;
    app::PrintCommands printing(host, session->rules(), questions);
    const qint64 invoice = invoiceWithLines();
    ASSERT_TRUE(session->dataModule().view(DmView::Naklad).locate("Kod", invoice));
    QStringList shown;
    // A timer is armed before each command. It records the modal window's title, or an empty
    // string when none is open, so one entry is added per command.
    auto closePreview = [&shown] {
        QTimer::singleShot(0, [&shown] {
            QWidget* modal = QApplication::activeModalWidget();
            shown << (modal ? modal->windowTitle() : QString());
            if (modal) modal->close();
        });
    };
    // `SpinEditNumNaklad` selects the layout the invoice button prints.
    session->settings().setNumber(QStringLiteral("SpinEditNumNaklad"), 2);
    closePreview();
    host.commands.value(QStringLiteral("PrintInvoice"))();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].isEmpty());   // the preview window stood open
    EXPECT_TRUE(prompt.of("inform").isEmpty()) << prompt.shown.join('\n').toStdString();

    // Layout 5 runs the menu's М-11, which opens its preview too.
    session->settings().setNumber(QStringLiteral("SpinEditNumNaklad"), 5);
    closePreview();
    host.commands.value(QStringLiteral("PrintInvoice"))();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[1].isEmpty());
    EXPECT_TRUE(prompt.of("inform").isEmpty()) << prompt.shown.join('\n').toStdString();

    // Without the right to print invoices neither command prints anything.
    store::View& user = session->dataModule().view(DmView::User);
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    // The rights string holds 255 '1' characters, with the character at the 1-based position
    // `kInvoicePrintRight` set to '0'. It is stored in the logged-in user's `XFile`.
    QString access(255, QLatin1Char('1'));
    access[print::kInvoicePrintRight - 1] = QLatin1Char('0');
    user.edit();
    user.setValue("XFile", access);
    user.post();
    session->settings().setNumber(QStringLiteral("SpinEditNumNaklad"), 2);
    for (const char* command : {"PrintInvoice", "N54Click"}) {
        prompt.shown.clear();
        shown.clear();
        closePreview();
        host.commands.value(QString::fromLatin1(command))();
        QApplication::processEvents();
        // The timer fired with no window open, so the one entry recorded is empty.
        EXPECT_EQ(shown, QStringList{QString()}) << command;   // no window stood open
        ASSERT_FALSE(prompt.of("inform").isEmpty()) << command;
        EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ 9 ]"))) << prompt.shown.join('\n').toStdString();
    }
}

// The one-column invoice: external (firm details, the invoice's own number)
// or internal (its code), and what the print controls and settings switch.
TEST_F(PrintFormsTest, OneColumnInvoicePrintsItsLinesTotalsAndWordsWithWhatTheSwitchesAllow)
{
    const qint64 invoice = invoiceWithLines();
    store::View n(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    n.open();
    ASSERT_TRUE(n.locate("Kod", invoice));
    n.edit();
    // The invoice is given number 7707, which the external layout must show.
    n.setValue("N_nakladnoi", 7707);
    n.post();
    // The firm's INN marks whether firm details were printed.
    const QString innOfFirm = session->dataModule().view(DmView::REKVIZ).asString("INN");
    ASSERT_FALSE(innOfFirm.isEmpty());
    // `due` is `SumSkid`, and the discount is `Sum_Prodagi` minus it. For example, 1000 less 950
    // leaves 50, printed as "Скидка: 50.00".
    const double due = n.asDouble("SumSkid");
    const double discount = n.asDouble("Sum_Prodagi") - due;
    ASSERT_GT(discount, 0);   // the demo invoice carries a discount

    // The form is found by its handler name, prepared with the given options and rendered to a PDF
    // named after the handler. The page texts are returned, or an empty list when preparation
    // failed.
    auto printed = [&](const char* handler, const print::PrintOptions& options) {
        const print::InvoiceForm* form = print::formByHandler(QString::fromLatin1(handler));
        std::optional<print::PreparedForm> prepared = form->prepare(session->rules(), invoice, options);
        EXPECT_TRUE(prepared.has_value()) << prompt.shown.join('\n').toStdString();
        if (!prepared) return QStringList{};
        const QString file = QDir(out.path()).filePath(QStringLiteral("%1.pdf").arg(QLatin1String(handler)));
        report::renderToPdf(prepared->reports, file);
        return test::pdfPages(file);
    };
    const QString total = QString::number(due, 'f', 2);
    const QString words = print::amountInWords(print::kRoubles, due);
    const struct {
        const char* handler;
        QString number;
        bool firmDetails;
    } layouts[] = {{"N150Click", QStringLiteral("НАКЛАДНАЯ № 7707"), true}, {"N151Click", QStringLiteral("НАКЛАДНАЯ № %1").arg(invoice), false}};
    for (const auto& l : layouts) {
        const QString page = printed(l.handler, {}).join(QString());
        EXPECT_TRUE(page.contains(l.number)) << l.handler << page.toStdString();
        EXPECT_EQ(page.contains(innOfFirm), l.firmDetails) << l.handler;
        EXPECT_TRUE(page.contains(total)) << l.handler;
        EXPECT_TRUE(page.simplified().contains(words.simplified())) << l.handler;
    }

    // The switches: list price column, discount, VAT.
    session->settings().setChecked(QStringLiteral("CheckBoxSkid"), true);
    session->settings().setChecked(QStringLiteral("CheckBoxNDS"), false);
    QString page = printed("N150Click", {.listPrice = false}).join(QString());
    EXPECT_TRUE(page.contains(QStringLiteral("Скидка: %1").arg(QString::number(discount, 'f', 2)))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Прайс")));
    EXPECT_FALSE(page.contains(QStringLiteral("НДС 18%")));
    page = printed("N150Click", {.listPrice = true}).join(QString());
    EXPECT_TRUE(page.contains(QStringLiteral("Прайс")));
    // A negative discount is a mark-up: no discount line even when discounts print.
    n.edit();
    // `n` still stands on the invoice. Setting `Sum_Prodagi` 10 below `due` makes the discount
    // −10.
    n.setValue("Sum_Prodagi", due - 10);
    n.post();
    page = printed("N150Click", {}).join(QString());
    EXPECT_FALSE(page.contains(QStringLiteral("Скидка"))) << page.toStdString();

    // The invoice button prints "кол-во накладных" copies as one document.
    session->settings().setNumber(QStringLiteral("SpinEditNumNaklad"), 1);
    store::View& system = session->dataModule().view(DmView::system);
    system.edit();
    system.setValue("Installations", true);
    system.post();
    for (int copies : {1, 3}) {
        const QStringList pages = printed("PrintInvoice", {.copies = copies});
        // One page is expected per copy, and each must carry the invoice number.
        EXPECT_EQ(pages.size(), copies);
        for (const QString& p : pages) EXPECT_TRUE(p.contains(QStringLiteral("НАКЛАДНАЯ № 7707"))) << copies;
    }
}

} // namespace

