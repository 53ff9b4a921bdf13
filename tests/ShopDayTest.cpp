// A shop's whole day through the program's own windows, with every command
// attached as the program attaches it and every window driven by its keys:
// goods received in the receipt window and sent into stock, an invoice made
// at the desk, two lines sold and one returned, the invoice printed to a PDF
// file through its preview, paid in cash, and the payment found in the cash
// book as an incoming order. The figures at the end are worked out by hand.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "app/startup/Session.h"
#include "app/ui/ProgramWindow.h"
#include "app/ui/StartupWindows.h"
#include "money/ui/CashWindow.h"
#include "money/ui/PaymentWindows.h"
#include "receipts/ui/ReceiptWindow.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/PrintDialog.h"
#include "sales/ui/SalesDesk.h"
#include "stock/ui/CatalogueWindow.h"
#include "store/Value.h"
#include "store/View.h"
#include "clients/ui/ClientDirectory.h"
#include "widgets/PagedViewModel.h"
#include "widgets/NumberWindow.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <functional>

using namespace lv;

namespace {

// Answers the modal windows as they open, in the order given: each step waits
// for the first modal window its test accepts and acts on it once. A step's
// action may open further windows; the steps after it answer those.
class ModalScript {
public:
    using Test = std::function<bool(QWidget&)>;
    using Act = std::function<void(QWidget&)>;

    ModalScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~ModalScript() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " window(s) never opened, the first: " << m_steps.front().what; }

    template <class W>
    void when(const char* what, std::function<void(W&)> act)
    {
        m_steps.push_back({what, [](QWidget& w) { return dynamic_cast<W*>(&w) != nullptr; },
                           [act = std::move(act)](QWidget& w) { act(*dynamic_cast<W*>(&w)); }});
    }

private:
    struct Step {
        const char* what;
        Test test;
        Act act;
    };
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_steps.empty() || m_handled.contains(modal) || !m_steps.front().test(*modal)) return;
        m_handled << modal;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // Acted on from a turn of its own: a timer is not fired again while
        // its own call runs, and the action may open windows of its own.
        QTimer::singleShot(0, modal, [modal, act = std::move(step.act)] {
            QApplication::setActiveWindow(modal);
            act(*modal);
        });
    }
    QTimer m_timer;
    std::deque<Step> m_steps;
    QList<QWidget*> m_handled;
};

// Characters typed into the widget with the focus, one key at a time.
void type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(focus, nullptr);
        const int code = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
    }
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k, m);
}

double lotRemainder(store::Store& s, qint64 lot)
{
    store::View lots(s, store::Db::RedoRazuSpider, QStringLiteral("KARTA"));
    lots.open();
    EXPECT_TRUE(lots.locate("Kod", lot));
    return lots.asDouble("Ostatok_Kol_SkladN1") + lots.asDouble("Ostatok_Kol_SkladN2");
}

} // namespace

TEST(ShopDayTest, ReceiveSellReturnPrintPayAndTheCashBookAgreeWithTheFiguresWorkedByHand)
{
    test::ClockAt clock{test::kTestDay};
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    const std::unique_ptr<app::Session> session = test::openDemoShop(data.path(), prompt);
    store::Store& store = session->store();
    report::setFileFolder(data.path());   // as the program's start sets it
    app::StartupWindows startup(prompt, session->registry(), session->paths());
    app::ProgramWindow program(session->composition(), startup);
    app::MainWindow& main = program.window();
    main.acceptLogin(QStringLiteral("1"));
    main.resize(1280, 1024);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // What arrives: an item of the catalogue, chosen there by its name.
    const QString tea = QStringLiteral("Чай чёрный байховый, 100 пакетиков");

    // ---- Receiving: a supplier's document No. 42, ten packs at 50.00 to sell at 65.50.
    qint64 receiptLine = 0;
    {
        ModalScript script;
        script.when<app::ReceiptWindow>("the receipt window", [&](app::ReceiptWindow& w) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            key(Qt::Key_F2);   // "Добавить документ"
            ASSERT_NE(w.currentDocument(), 0) << prompt.shown.join('\n').toStdString();
            receiptLine = w.currentLine();
            // Back from the keypad and the catalogue, the receipt window is active again.
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            auto field = [&w](const char* name, const QString& text) {
                QLineEdit* e = w.lineField(QLatin1String(name));
                ASSERT_NE(e, nullptr) << name;
                e->setFocus();
                e->selectAll();
                type(text);
                key(Qt::Key_Return);
            };
            field("Begin_kol", QStringLiteral("10"));
            field("Kol_All", QStringLiteral("10"));
            field("Rashod_Sum_SkladN1", QStringLiteral("50"));
            field("Cena_Prodag", QStringLiteral("65,5"));
            key(Qt::Key_F6);   // "Сохранить и отправить"
            key(Qt::Key_Escape);
        });
        script.when<app::NumberWindow>("the keypad for the document's number", [](app::NumberWindow&) {
            type(QStringLiteral("42"));
            key(Qt::Key_Return);
        });
        script.when<app::CatalogueWindow>("the goods catalogue", [&](app::CatalogueWindow& w) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            type(tea.left(3).toUpper());
            key(Qt::Key_F, Qt::ControlModifier);   // "Фильтр"
            w.goodsGrid()->setFocus();
            key(Qt::Key_Return);
        });
        main.runCommand(QStringLiteral("N34Click"));
    }
    ASSERT_NE(receiptLine, 0) << prompt.shown.join('\n').toStdString();
    store::View rows(store, store::Db::RedoRazuSpider, QStringLiteral("SKLAD"));
    rows.open();
    ASSERT_TRUE(rows.locate("KodPrihoda", receiptLine)) << "the line was not sent into stock";
    store::View lotsByRow(store, store::Db::RedoRazuSpider, QStringLiteral("KARTA"));
    lotsByRow.open();
    ASSERT_TRUE(lotsByRow.locate("KodPrihoda", rows.asInt("Kod")));
    const qint64 newLot = lotsByRow.asInt("Kod");
    const qint64 teaCode = lotsByRow.asInt("Kod_Tovar");
    EXPECT_EQ(lotsByRow.asString("NAME"), tea);
    EXPECT_DOUBLE_EQ(lotRemainder(store, newLot), 10);

    // ---- Selling: a new invoice (F2), three packs of the new lot, two of another lot.
    app::SalesDesk* desk = main.desk();
    // Each window closed, the main window is active again.
    auto backToMain = [&main] {
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    };
    backToMain();
    prompt.yesNo = {true};   // "Добавить накладную?"
    {
        // The client: Enter from the directory's search onto its list, Enter on the client it stands on.
        ModalScript script;
        script.when<app::ClientDirectory>("the client directory", [](app::ClientDirectory& directory) {
            QTest::keyClick(directory.searchBox(), Qt::Key_Return);
            QTest::keyClick(directory.grid(), Qt::Key_Return);
        });
        QTest::keyClick(&main, Qt::Key_F2);
    }
    backToMain();
    EXPECT_TRUE(prompt.yesNo.empty()) << "F2 asked nothing";
    QApplication::processEvents();
    store::View invoices(store, store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    invoices.open();
    invoices.last();
    const qint64 invoice = invoices.recordId();
    // The desk stands on the new invoice once the change has reached its lists.
    (void)QTest::qWaitFor([&] { return desk->invoiceGrid()->currentId() == invoice; }, 2000);
    ASSERT_EQ(desk->invoiceGrid()->currentId(), invoice) << prompt.shown.join('\n').toStdString();

    // The goods code typed into the code search (F6) moves the lot list to the
    // goods; arrows in the list reach the lot; F4 asks the quantity, typed in
    // pieces after a Tab from the packs, and Enter sells.
    auto sellFromLot = [&](qint64 lot, qint64 goods, double quantity) -> qint64 {
        QTest::keyClick(&main, Qt::Key_F6);
        type(QString::number(goods));
        QApplication::processEvents();
        desk->lotGrid()->setFocus();
        for (int i = 0; i < 50 && desk->lotGrid()->currentId() != lot; ++i) key(Qt::Key_Down);
        EXPECT_EQ(desk->lotGrid()->currentId(), lot);
        const qint64 linesBefore = desk->lineGrid()->currentId();
        ModalScript script;
        script.when<QDialog>("the quantity of the sale", [quantity](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("TFOborot"));
            key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("DBEdit1"));
            type(QString::number(quantity));
            key(Qt::Key_Return);
        });
        QTest::keyClick(&main, Qt::Key_F4);   // "Добавить товар"
        QApplication::processEvents();
        backToMain();
        (void)QTest::qWaitFor([&] { return desk->lineGrid()->currentId() != linesBefore; }, 2000);
        const qint64 line = desk->lineGrid()->currentId();
        EXPECT_NE(line, linesBefore) << prompt.shown.join('\n').toStdString();
        return line;
    };
    sellFromLot(newLot, teaCode, 3);
    EXPECT_DOUBLE_EQ(lotRemainder(store, newLot), 7);

    // Another lot with at least two pieces, of other goods.
    store::View lots(store, store::Db::RedoRazuSpider, QStringLiteral("KARTA"));
    lots.open();
    qint64 otherLot = 0, otherGoods = 0;
    for (lots.first(); !lots.eof(); lots.next())
        if (lots.asInt("Kod_Tovar") != teaCode && lots.asDouble("Ostatok_Kol_SkladN2") >= 2 && lots.asDouble("Cena_Prodag") > 0) {
            otherLot = lots.recordId();
            otherGoods = lots.asInt("Kod_Tovar");
            break;
        }
    ASSERT_NE(otherLot, 0);
    const double otherBefore = lotRemainder(store, otherLot);
    const qint64 otherLine = sellFromLot(otherLot, otherGoods, 2);
    EXPECT_DOUBLE_EQ(lotRemainder(store, otherLot), otherBefore - 2);

    // ---- Returning the second line: F5 on it, the question answered Yes.
    desk->lineGrid()->showRecord(otherLine);
    desk->lineGrid()->setFocus();
    prompt.yesNo = {true};
    QTest::keyClick(&main, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(lotRemainder(store, otherLot), otherBefore) << prompt.shown.join('\n').toStdString();
    store::View lines(store, store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    lines.open();
    EXPECT_FALSE(lines.locate("Kod", otherLine));

    // The invoice as worked out by hand: 3 × 65.50.
    invoices.refresh();
    ASSERT_TRUE(invoices.locate("Kod", invoice));
    EXPECT_DOUBLE_EQ(invoices.asDouble("SumSkid"), 196.5);

    // ---- Printing the invoice (F10) to a PDF file from its preview: "Печать…", the file proposed in the data folder.
    QString pdf;
    {
        ModalScript script;
        script.when<report::PreviewWindow>("the preview", [](report::PreviewWindow& preview) {
            auto* print = preview.findChild<QPushButton*>(QStringLiteral("printButton"));
            print->setFocus();
            key(Qt::Key_Space);   // "Печать…"
            QApplication::setActiveWindow(&preview);
            QTest::keyClick(&preview, Qt::Key_Escape);
        });
        script.when<QPrintDialog>("the print dialog", [&pdf](QPrintDialog& dialog) {
            const auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            pdf = file->text();   // as proposed, taken with Enter
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QTest::keyClick(&main, Qt::Key_F10);
    }
    backToMain();
    ASSERT_FALSE(pdf.isEmpty()) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QDir(data.path()).absolutePath());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(file.read(5) == "%PDF-");
    const QByteArray printed = file.readAll();
    EXPECT_TRUE(printed.contains("/Type /Page")) << "no page in " << pdf.toStdString();

    // ---- Paying: "Новая оплата" takes what the invoice owes, in cash.
    {
        ModalScript script;
        script.when<QDialog>("the payment", [](QDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); });
        main.runCommand(QStringLiteral("Button22Click"));
    }
    backToMain();
    invoices.refresh();
    ASSERT_TRUE(invoices.locate("Kod", invoice));
    EXPECT_DOUBLE_EQ(invoices.asDouble("Payment"), 196.5) << prompt.shown.join('\n').toStdString();

    // ---- The cash desk: the day's cash payment is in the book as an incoming order of 196.50.
    int ordersShown = 0;
    {
        ModalScript script;
        script.when<app::CashWindow>("the cash desk", [&](app::CashWindow& w) {
            ordersShown = w.orders()->rowCount();
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        main.runCommand(QStringLiteral("N149Click"));
    }
    store::View orders(store, store::Db::BuhOVR, QStringLiteral("DOKKASSA"));
    orders.open();
    double takenToday = 0;
    for (orders.first(); !orders.eof(); orders.next())
        if (orders.asDate("Data") == test::kTestDay) takenToday += orders.asDouble("Summa");
    EXPECT_DOUBLE_EQ(takenToday, 196.5);
    EXPECT_GE(ordersShown, 1);

    prompt.yesNo = {true, true};
    main.close();
    report::setFileFolder({});
}
