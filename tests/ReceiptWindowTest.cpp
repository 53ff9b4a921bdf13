// The receipt window over the demo shop, driven as a person drives it: a new
// document numbered on the keypad, a line of a catalogue item typed field by
// field with Enter, "V" sending it into stock, and each page looked at.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "print/ReceiptForms.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "receipts/Posting.h"
#include "receipts/ui/ReceiptCommands.h"
#include "receipts/ui/ReceiptDialogs.h"
#include "sales/LotList.h"
#include "sales/WriteOff.h"
#include "ScriptedQuestions.h"
#include "platform/Money.h"
#include "store/Value.h"
#include "store/View.h"
#include "widgets/NumberWindow.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

using namespace lv;

namespace {

// Each test opens its own demo shop in a fresh temporary folder and builds the receipt commands
// over a bare command host. Reports are recorded in printed instead of being printed.
class ReceiptWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        store::View goodsView(session->store(), store::Db::Basa, QStringLiteral("TOVAR"));
        goodsView.open();
        // The first catalogue item is the one every new line gets, because the catalogue callback
        // below always returns it.
        goodsView.first();
        goods = goodsView.asInt("Kod");
        goodsName = goodsView.asString("Name");
        // The window's own dialogs answer, the catalogue choosing the first item.
        dialogs = std::make_unique<app::ReceiptDialogs>(session->rules(), session->access());
        // The parent widget is ignored; the choice is never cancelled.
        dialogs->goodsCatalogue = [this](QWidget*) { return std::optional<qint64>(goods); };
        // Printing is replaced by recording the chosen list number, or -1 for the journal. The
        // password change goes to the session's supervisor check.
        receipts = std::make_unique<app::ReceiptCommands>(
            host, app::ReceiptSetup{.rules = session->rules(),
                                    .paths = session->paths(),
                                    .questions = *dialogs,
                                    .openBook = {},
                                    .registry = &session->registry(),
                                    .programPath = QStringLiteral("/opt/laventa/laventa"),
                                    .changePassword = [this] { return session->access().changeSupervisor(); },
                                    .clientDirectory = {},
                                    .compactClients = {},
                                    .printList = [this](int list) { printed << list; },
                                    .printJournal = [this] { printed << -1; }});
    }

    // The data module's views are the ones the window moves, so tests read its cursors through
    // them.
    store::View& view(const char* name) { return session->dataModule().viewNamed(QLatin1String(name)); }
    QList<int> printed;   // the lists the window's reports asked for; -1: the journal

    // Runs act once the window is up, then closes it if act left it open. The tests read values
    // set inside act after this returns, so the command runs the window until it closes.
    void whileShown(const std::function<void(app::ReceiptWindow&)>& act)
    {
        receipts->beforeShow = [&](app::ReceiptWindow& w) {
            // A zero-delay timer runs act only after the window's event loop is processing. With
            // the window as context, the timer is dropped if the window is destroyed first.
            QTimer::singleShot(0, &w, [&w, &act] {
                act(w);
                if (w.isVisible()) w.reject();
            });
        };
        host.commands.value(QStringLiteral("N34Click"))();
        // Cleared so no later showing calls a lambda holding references to this call's act.
        receipts->beforeShow = nullptr;
    }

    // Types `text` into a line field and presses Enter, as a person does.
    static void typeAndEnter(app::ReceiptWindow& w, const char* field, const QString& text)
    {
        QLineEdit* e = w.lineField(QLatin1String(field));
        // ASSERT in a void helper only returns from the helper; the calling test keeps running.
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        // Clears the old value so the typed text replaces it rather than adding to it.
        e->selectAll();
        e->del();
        for (const QChar c : text) {
            // Each character is sent as text with key code 0, while Enter is sent as
            // Qt::Key_Return. Only Enter triggers the window's move to the next field.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(e, &enter);
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    test::BareCommandHost host;
    std::unique_ptr<app::ReceiptDialogs> dialogs;
    std::unique_ptr<app::ReceiptCommands> receipts;
    qint64 goods = 0;
    QString goodsName;
};

TEST_F(ReceiptWindowTest, ADocumentTypedOnTheKeypadAndALineTypedWithEnterGoIntoStockWithV)
{
    // When LAVENTA_SHOTS is set, each page is saved there as an image; otherwise the screenshots
    // are skipped.
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    qint64 line = 0;
    whileShown([&](app::ReceiptWindow& w) {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The keypad takes the supplier's document number.
        QTimer::singleShot(0, [] {
            auto* keypad = qobject_cast<app::NumberWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(keypad, nullptr);
            keypad->press(0);   // a leading zero is ignored
            keypad->press(4);
            keypad->press(2);
            keypad->choose();
        });
        w.runCommand(QStringLiteral("Добавить документ"));
        // On failure, the messages the shop showed are printed.
        ASSERT_NE(w.currentDocument(), 0) << prompt.shown.join('\n').toStdString();
        EXPECT_EQ(view("Dok").asInt("N_nakladnoi"), 42);
        line = w.currentLine();
        ASSERT_NE(line, 0);
        // A new document opens on page index 3 with a line of the catalogue item already inserted.
        EXPECT_EQ(w.pages()->currentIndex(), 3);
        EXPECT_EQ(view("Detail").asString("NAME"), goodsName);
        // Focus must be back on the window before typing, because typeAndEnter depends on it.
        QApplication::setActiveWindow(&w);   // back from the keypad
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

        typeAndEnter(w, "Begin_kol", QStringLiteral("10"));
        // Enter moves focus along the line's fields. After the supplier price, it skips straight
        // to the sale price.
        EXPECT_EQ(QApplication::focusWidget(), w.lineField(QStringLiteral("Kol_All")));
        typeAndEnter(w, "Kol_All", QStringLiteral("10"));
        typeAndEnter(w, "Rashod_Sum_SkladN1", QStringLiteral("50"));
        EXPECT_EQ(QApplication::focusWidget(), w.lineField(QStringLiteral("Cena_Prodag")));
        // The decimal comma is accepted, giving 65.5.
        typeAndEnter(w, "Cena_Prodag", QStringLiteral("65,5"));
        // Sums follow the typed values: supplier 10 × 50 = 500, sale 10 × 65.5 = 655.
        EXPECT_EQ(w.lineField(QStringLiteral("Sum_SkladN2"))->text(), QStringLiteral("500"));
        EXPECT_EQ(w.lineField(QStringLiteral("Sum_SkladN1"))->text(), QStringLiteral("655"));
        EXPECT_EQ(w.monitor()->text(), QStringLiteral("Распределите товар между складами!!!"));

        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w.resize(1280, 1024);
            // Every page at 1280×1024, then the line page again at 1024×768.
            for (int page = 0; page < w.pages()->count(); ++page) {
                w.pages()->setCurrentIndex(page);
                QApplication::processEvents();
                EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/receipt-page%1.png").arg(page + 1)));
            }
            w.pages()->setCurrentIndex(3);
            w.resize(1024, 768);
            QApplication::processEvents();
            EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/receipt-page4-1024.png")));
        }

        // The editable colour is read before sending, so the read-only look can be compared with
        // it.
        const QColor editable = w.lineField(QStringLiteral("Cena_Prodag"))->palette().color(QPalette::Base);
        // Sending posts the line into stock; its fields then become read-only and take the window
        // colour as their base.
        w.runCommand(QStringLiteral("Сохранить и отправить"));
        EXPECT_EQ(w.monitor()->text(), QString::fromUtf8(receipts::kDistributed));
        QLineEdit* sent = w.lineField(QStringLiteral("Cena_Prodag"));
        EXPECT_TRUE(sent->isReadOnly());
        // A field that takes no typing looks so.
        EXPECT_NE(sent->palette().color(QPalette::Base), editable);
        EXPECT_EQ(sent->palette().color(QPalette::Base), sent->palette().color(QPalette::Window));
    });
    ASSERT_NE(line, 0);
    // The lot the desk now sells.
    store::View lots(session->store(), store::Db::RedoRazuSpider, QStringLiteral("KARTA"));
    lots.open();
    store::View rows(session->store(), store::Db::RedoRazuSpider, QStringLiteral("SKLAD"));
    rows.open();
    ASSERT_TRUE(rows.locate("KodPrihoda", line));
    ASSERT_TRUE(lots.locate("KodPrihoda", rows.asInt("Kod")));
    EXPECT_EQ(lots.asInt("Kod_Tovar"), goods);
    EXPECT_DOUBLE_EQ(lots.asDouble("Ostatok_Kol_SkladN2"), 10);
    EXPECT_DOUBLE_EQ(lots.asDouble("Cena_Prodag"), 65.5);

    // The desk sells one piece of the new lot on a demo invoice.
    store::View invoices(session->store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    invoices.open();
    // A demo invoice entered by the logged-in user receives the sale.
    ASSERT_TRUE(invoices.locate("Operator", session->access().loggedInUser()));
    sales::LotList deskLots(session->rules());
    test::ScriptedQuestions questions;
    sales::WriteOff sale(session->rules(), deskLots, questions);
    // sell returns nonzero on success. The lots view is refreshed because it was opened before the
    // sale, and the remainder goes from 10 to 9.
    ASSERT_NE(sale.sell(invoices.asInt("Kod"), lots.asInt("Kod"), 1.0), 0) << prompt.shown.join('\n').toStdString();
    lots.refresh();
    ASSERT_TRUE(lots.locate("KodPrihoda", rows.asInt("Kod")));
    EXPECT_DOUBLE_EQ(lots.asDouble("Ostatok_Kol_SkladN2"), 9);
}

TEST_F(ReceiptWindowTest, AMarkupTypedInItsBoxIsTakenWhenTheBoxIsLeft)
{
    qint64 line = 0;
    whileShown([&](app::ReceiptWindow& w) {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Guarded, so no key is pressed if no keypad is showing.
        QTimer::singleShot(0, [] {
            if (auto* keypad = qobject_cast<app::NumberWindow*>(QApplication::activeModalWidget())) {
                keypad->press(5);
                keypad->choose();
            }
        });
        w.runCommand(QStringLiteral("Добавить документ"));
        line = w.currentLine();
        ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // A supplier price of 100 makes the markup's effect easy to read: 35 % gives 135.
        typeAndEnter(w, "Rashod_Sum_SkladN1", QStringLiteral("100"));

        auto* markup = w.findChild<QSpinBox*>(QStringLiteral("SpinEditAvto"));
        ASSERT_NE(markup, nullptr);
        markup->setFocus();
        // Selecting the box's text lets "35" replace whatever markup was there.
        markup->selectAll();
        // Each key goes where the focus is, as a person's keys do.
        for (const char c : {'3', '5'}) QTest::keyClick(QApplication::focusWidget(), c);
        EXPECT_EQ(QApplication::focusWidget(), markup);
        // Leaving the box with Enter applies the markup and moves focus to the sale price.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(markup->value(), 35);
        EXPECT_EQ(QApplication::focusWidget(), w.lineField(QStringLiteral("Cena_Prodag")));
        EXPECT_EQ(w.lineField(QStringLiteral("Cena_Prodag"))->text(), QStringLiteral("135"));
    });
    ASSERT_NE(line, 0);
    store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DETAIL"));
    lines.open();
    ASSERT_TRUE(lines.locate("Kod", line));
    // The price shown in the window must also be stored on the line after the window closes.
    EXPECT_DOUBLE_EQ(lines.asDouble("Cena_Prodag"), 135);
}

TEST_F(ReceiptWindowTest, ANewUnpaidDocumentShowsItsPaidSumAsARedZero)
{
    whileShown([&](app::ReceiptWindow& w) {
        QTimer::singleShot(0, [] {
            if (auto* keypad = qobject_cast<app::NumberWindow*>(QApplication::activeModalWidget())) {
                keypad->press(9);
                keypad->choose();
            }
        });
        w.runCommand(QStringLiteral("Добавить документ"));
        const qint64 doc = w.currentDocument();
        ASSERT_NE(doc, 0) << prompt.shown.join('\n').toStdString();
        // Only quantity and supplier price are typed, so the document has a supplier sum but no
        // payment.
        typeAndEnter(w, "Begin_kol", QStringLiteral("10"));
        typeAndEnter(w, "Kol_All", QStringLiteral("10"));
        typeAndEnter(w, "Rashod_Sum_SkladN1", QStringLiteral("50"));
        w.runCommand(QStringLiteral("Сохранить и отправить"));
        auto* grid = w.findChild<app::PagedGrid*>(QStringLiteral("DBGridDokKlient"));
        ASSERT_NE(grid, nullptr);
        // showRecord brings the document into the grid's loaded rows; otherwise rowOf could not
        // find it.
        grid->showRecord(doc);
        app::PagedViewModel* model = grid->pagedModel();
        const int row = model->rowOf(doc);
        ASSERT_GE(row, 0);
        int paid = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->columns()[size_t(c)].field == QLatin1String("Payment")) paid = c;
        ASSERT_GE(paid, 0);
        // A positive supplier sum makes the red "0" mean unpaid, not an empty document.
        EXPECT_GT(model->fieldValue(row, "SUM_Sertifikat").toDouble(), 0);
        EXPECT_EQ(model->data(model->index(row, paid), Qt::DisplayRole).toString(), QStringLiteral("0"));
        EXPECT_EQ(model->data(model->index(row, paid), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    });
}

// The supplier list's "Приход" is what each supplier's receipts add up to at
// supplier prices; a client without receipts shows nothing, and a new
// document's sum reaches the list.
TEST_F(ReceiptWindowTest, TheSupplierListShowsWhatEachSuppliersReceiptsAddUpTo)
{
    // The expected Prihod of each supplier is the sum of SUM_Sertifikat over its documents.
    std::map<qint64, double> expected;
    store::View docs(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DOK"));
    docs.open();
    for (docs.first(); !docs.eof(); docs.next()) expected[docs.asInt("Kod_Klienta")] += docs.asDouble("SUM_Sertifikat");
    // At least two suppliers with documents, so the sums are checked for more than one.
    ASSERT_GE(expected.size(), 2u);
    whileShown([&](app::ReceiptWindow& w) {
        auto* grid = w.findChild<app::PagedGrid*>(QStringLiteral("DBGridKlient"));
        ASSERT_NE(grid, nullptr);
        app::PagedViewModel* model = grid->pagedModel();
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("Приход")) column = c;
        ASSERT_GE(column, 0);
        // Returns "<not shown>" when no loaded row has that Kod, so a missing row cannot pass for
        // an empty cell.
        auto cell = [&](qint64 kod) {
            for (int row = 0; row < model->rowCount(); ++row)
                if (store::toInt(model->fieldValue(row, QStringLiteral("Kod"))) == kod)
                    return model->data(model->index(row, column), Qt::DisplayRole).toString();
            return QStringLiteral("<not shown>");
        };
        int withReceipts = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            const qint64 kod = store::toInt(model->fieldValue(r, QStringLiteral("Kod")));
            const auto it = expected.find(kod);
            SCOPED_TRACE(kod);
            if (it == expected.end()) {
                // A client without documents must show an empty cell, not 0.
                EXPECT_TRUE(cell(kod).isEmpty());
                continue;
            }
            // The cell shows the sum through the same roundMoney and toText the list uses.
            EXPECT_EQ(cell(kod), store::toText(platform::roundMoney(it->second)));
            ++withReceipts;
        }
        // Every supplier with documents must appear among the grid's rows.
        EXPECT_EQ(withReceipts, int(expected.size()));

        // A new document of 10 × 50 for the current supplier.
        const qint64 supplier = view("Klient_").asInt("Kod");
        QTimer::singleShot(0, [] {
            if (auto* keypad = qobject_cast<app::NumberWindow*>(QApplication::activeModalWidget())) {
                keypad->press(7);
                keypad->choose();
            }
        });
        w.runCommand(QStringLiteral("Добавить документ"));
        ASSERT_NE(w.currentDocument(), 0) << prompt.shown.join('\n').toStdString();
        typeAndEnter(w, "Begin_kol", QStringLiteral("10"));
        typeAndEnter(w, "Kol_All", QStringLiteral("10"));
        typeAndEnter(w, "Rashod_Sum_SkladN1", QStringLiteral("50"));
        w.runCommand(QStringLiteral("Сохранить и отправить"));
        QApplication::processEvents();
        QApplication::processEvents();
        // The supplier's row is brought into the loaded rows before reading its cell.
        grid->showRecord(view("Klient_").recordId());
        // operator[] starts a supplier without earlier documents at 0, so the expected value is
        // always earlier sum + 500.
        EXPECT_EQ(cell(supplier), store::toText(platform::roundMoney(expected[supplier] + 500)));
    });
}

TEST_F(ReceiptWindowTest, DocumentsFollowTheSupplierOrStandAloneByDateAndTheirCreatorSetsThePaymentType)
{
    whileShown([&](app::ReceiptWindow& w) {
        QTimer::singleShot(0, [] {
            if (auto* keypad = qobject_cast<app::NumberWindow*>(QApplication::activeModalWidget())) {
                keypad->press(7);
                keypad->choose();
            }
        });
        w.runCommand(QStringLiteral("Добавить документ"));
        const qint64 doc = w.currentDocument();
        ASSERT_NE(doc, 0);
        auto* link = w.findChild<QCheckBox*>(QStringLiteral("CheckBox2"));
        auto* payment = w.findChild<QComboBox*>(QStringLiteral("Met"));
        ASSERT_NE(link, nullptr);
        ASSERT_NE(payment, nullptr);
        // The demo session is logged in as administrator, so the payment type can be changed.
        EXPECT_TRUE(payment->isEnabled());   // the administrator entered it
        // Every document by date, the supplier following the document.
        link->setChecked(false);
        EXPECT_EQ(link->text(), QStringLiteral("Клиент =>> Документ"));
        EXPECT_EQ(view("Dok").master(), nullptr);
        EXPECT_EQ(w.currentDocument(), doc);
        // Uses the second payment type when there is one, so the value actually changes.
        const int second = payment->count() > 1 ? 1 : 0;
        payment->setCurrentIndex(second);
        // setCurrentIndex does not emit activated, which only fires on user interaction; the
        // signal is emitted to store the choice.
        emit payment->activated(second);
        EXPECT_EQ(view("Dok").asInt("Met"), payment->itemData(second).toLongLong());
    });
    // Closing returns the link to its default.
    EXPECT_NE(view("Dok").master(), nullptr);
}

TEST_F(ReceiptWindowTest, PasswordOfTheServiceMenuChangesTheSupervisorPasswordAfterTheCurrentOne)
{
    // The demo firm's supervisor password is 1111.
    prompt.texts = {QStringLiteral("1111"), QStringLiteral("2468"), QStringLiteral("2468")};
    whileShown([](app::ReceiptWindow& w) { EXPECT_TRUE(w.runCommand(QStringLiteral("Пароль"))); });
    // All three answers were consumed, so the command asked exactly for these.
    EXPECT_TRUE(prompt.texts.empty());
    EXPECT_TRUE(session->access().verifySupervisor(QStringLiteral("2468")));
    EXPECT_FALSE(session->access().verifySupervisor(QStringLiteral("1111")));
}

TEST_F(ReceiptWindowTest, TheReportsMenuPrintsTheDocumentsListsAndTheJournal)
{
    // Each menu caption and the list number it must request; -1 stands for the journal.
    const std::pair<const char*, int> reports[] = {
        {"База", int(print::ReceiptList::ControlList)}, {"Склад", int(print::ReceiptList::BySale)},
        {"Общая", int(print::ReceiptList::AllPoints)},  {"По складу №", int(print::ReceiptList::OnePoint)},
        {"Расход товара", int(print::ReceiptList::Sales)}, {"Журнал прихода", -1}};
    whileShown([&](app::ReceiptWindow& w) {
        for (const auto& [caption, list] : reports) {
            // Cleared per caption, so each command must record exactly its own report.
            printed.clear();
            EXPECT_TRUE(w.runCommand(QString::fromUtf8(caption))) << caption;
            EXPECT_EQ(printed, QList<int>{list}) << caption;
        }
    });
    // No message may appear while the reports run.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
}

} // namespace

