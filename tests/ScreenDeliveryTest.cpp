// Another program copy commits on the same data folder; this copy's window
// shows it within a second while the test only runs the event loop, and the
// window reads none of the tables the commit did not touch (the statements
// this copy's store runs meanwhile are counted by the tables they name).
// One test for each window: the sales desk, the receipts, the catalogue and
// the cash desk.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "OtherCopy.h"
#include "ScriptedMoneyQuestions.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"

#include "app/MainWindow.h"
#include "app/startup/Session.h"
#include "app/ui/StartupWindows.h"
#include "datamodule/DataModule.h"
#include "money/CashOrders.h"
#include "platform/Clock.h"
#include "money/ui/CashWindow.h"
#include "receipts/ui/ReceiptCommands.h"
#include "receipts/ui/ReceiptWindow.h"
#include "sales/LotList.h"
#include "sales/ui/SalesDesk.h"
#include "stock/ui/CatalogueCommands.h"
#include "stock/ui/CatalogueWindow.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "store/OtherCopiesWatcher.h"
#include "store/Value.h"
#include "store/View.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;

namespace {

constexpr int kSecond = 1000;
const QString kProgram = QStringLiteral("/opt/laventa/laventa");

class ScreenDeliveryTest : public ::testing::Test {
protected:
    // Each test opens the demo shop afresh in its own temporary folder, and the scripted prompt
    // answers whatever opening it asks.
    void SetUp() override { session = test::openDemoShop(data.path(), prompt, kProgram); }

    // The data module's shared views are the ones the windows stand on, so their current record is
    // what a window shows.
    store::View& view(const char* name) { return session->dataModule().viewNamed(QLatin1String(name)); }
    store::Store& store() { return session->store(); }

    // The tables among `tables` that some statement named.
    static QStringList readOf(const test::StatementLog& log, const QStringList& tables)
    {
        // Keeps the order of `tables`, so a failure prints just the tables that were read: with
        // {"RASHOD", "KATEG"} and only KATEG named, the result is {"KATEG"}.
        QStringList out;
        for (const QString& t : tables)
            if (!log.naming(t).isEmpty()) out << t;
        return out;
    }

    // Sets `field` of record `kod` of `table` in the other copy.
    static std::function<bool(app::Session&)> setField(Db db, const char* table, qint64 kod, const char* field, QVariant value)
    {
        // Captures everything by value, so the change can run later inside the other copy's own
        // session; it returns false and changes nothing when no record has that Kod.
        return [=](app::Session& s) {
            store::View v(s.store(), db, QLatin1String(table));
            v.open();
            if (!v.locate(QStringLiteral("Kod"), kod)) return false;
            v.edit();
            v.setValue(QLatin1String(field), value);
            v.post();
            return true;
        };
    }

    // Members are destroyed in reverse order, so the session closes before the temporary folder is
    // removed, and the prompt outlives the session that uses it.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

} // namespace

TEST_F(ScreenDeliveryTest, TheDeskShowsAnotherCopysChangeToItsInvoiceAndReadsNothingElse)
{
    // Builds the main window as the program builds it and logs in with "1"; the size gives the
    // desk room to lay out its grids and header.
    app::StartupWindows windows(prompt, session->registry(), session->paths());
    auto window = std::make_unique<app::MainWindow>(session->composition(), windows);
    window->acceptLogin(QStringLiteral("1"));
    window->resize(1400, 900);
    window->show();
    // Lets the window finish its first loading before any statement log starts, so that loading is
    // not counted.
    QApplication::processEvents();
    app::SalesDesk* desk = window->desk();
    store::View& naklad = view("Naklad");
    ASSERT_FALSE(naklad.isEmpty());
    // The invoice the desk shows is the current record of the shared Naklad view.
    const qint64 invoice = naklad.recordId();
    auto* number = desk->findChild<QLabel*>(QStringLiteral("DBTextN_nakladnoi"));
    ASSERT_NE(number, nullptr);
    // The lot list names its table through its view's info, so the test takes that name rather
    // than spelling one.
    const QString lots = window->lotList().view().info().name;

    test::OtherCopy b(data.path(), setField(Db::RedoRazuSpider, "NAKLAD", invoice, "N_nakladnoi", 4242));
    ASSERT_TRUE(b.ready());
    // Created after the other copy is ready and before it commits, so only statements from the
    // commit onward are counted.
    test::StatementLog statements(store());
    ASSERT_TRUE(b.commitNow());
    // The main window's own watcher notices; nothing is called here.
    app::PagedViewModel* invoices = desk->invoiceGrid()->pagedModel();
    // Runs the event loop for up to a second; both the invoice grid's row and the header label
    // must show 4242.
    EXPECT_TRUE(test::showsWithin(kSecond, [&] {
        const int row = invoices->rowOf(invoice);
        return row >= 0 && store::toText(invoices->fieldValue(row, QStringLiteral("N_nakladnoi"))) == QLatin1String("4242") &&
               number->text() == QLatin1String("4242");
    })) << "the header shows " << number->text().toStdString();
    // Refreshing must leave the same invoice as the grid's current row.
    EXPECT_EQ(invoices->rowOf(invoice), desk->invoiceGrid()->currentIndex().row()) << "the invoice is no longer the current row";
    // The invoice table must have been read, or the change reached the screen by no query at all.
    EXPECT_FALSE(statements.naming(QStringLiteral("NAKLAD")).isEmpty());
    EXPECT_EQ(readOf(statements, {QStringLiteral("RASHOD"), lots, QStringLiteral("KATEG"), QStringLiteral("SECT")}), QStringList())
        << statements.text().toStdString();
    // The other copy's exit status; 0 means its change ran and returned true.
    EXPECT_EQ(b.wait(), 0);
    // Two yes answers for the questions the main window asks as it closes.
    prompt.yesNo = {true, true};
    window->close();
}

TEST_F(ScreenDeliveryTest, TheReceiptWindowShowsAnotherCopysChangeToItsDocumentAndReadsNothingElse)
{
    store::View& supplier = view("Klient_");
    ASSERT_FALSE(supplier.isEmpty());
    // The document is made in this copy before any window opens, so the window can show it at
    // once.
    qint64 document = 0;
    {
        store::View d(store(), Db::RedoRazuSpider, QStringLiteral("DOK"));
        d.open();
        d.append();
        d.setValue("Kod_Klienta", supplier.recordId());
        d.setValue("N_nakladnoi", 17);
        d.setValue("Data", QDate(2026, 3, 2));
        d.post();
        document = d.asInt("Kod");
    }
    test::BareCommandHost host;
    test::ScriptedReceiptQuestions receiptQuestions;
    app::ReceiptCommands receipts(host, app::ReceiptSetup{.rules = session->rules(),
                                                          .paths = session->paths(),
                                                          .questions = receiptQuestions,
                                                          .openBook = {},
                                                          .registry = nullptr,
                                                          .programPath = kProgram});
    // No main window exists here, so the test keeps a watcher for the whole test as the main
    // window would.
    store::OtherCopiesWatcher watcher(store(), 100);   // as the main window watches
    bool ran = false;
    receipts.beforeShow = [&](app::ReceiptWindow& w) {
        // The zero timer fires once the window's own event loop runs, so every check happens while
        // the window is shown; reject ends that loop.
        QTimer::singleShot(0, &w, [&] {
            ran = true;
            w.showDocument(document);
            auto* grid = w.findChild<app::PagedGrid*>(QStringLiteral("DBGridDok"));
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(w.currentDocument(), document);
            test::OtherCopy b(data.path(), setField(Db::RedoRazuSpider, "DOK", document, "N_nakladnoi", 4343));
            ASSERT_TRUE(b.ready());
            test::StatementLog statements(store());
            ASSERT_TRUE(b.commitNow());
            app::PagedViewModel* docs = grid->pagedModel();
            EXPECT_TRUE(test::showsWithin(kSecond, [&] {
                const int row = docs->rowOf(document);
                return row >= 0 && store::toText(docs->fieldValue(row, QStringLiteral("N_nakladnoi"))) == QLatin1String("4343");
            }));
            EXPECT_EQ(w.currentDocument(), document);
            EXPECT_EQ(readOf(statements, {QStringLiteral("DETAIL"), QStringLiteral("HISTORY"), QStringLiteral("KLIENT_")}), QStringList())
                << statements.text().toStdString();
            EXPECT_EQ(b.wait(), 0);
            w.reject();
        });
    };
    // Opens the receipt window through its command and returns only when the window closes; `ran`
    // proves the checks ran at all.
    host.commands.value(QStringLiteral("N34Click"))();
    EXPECT_TRUE(ran);
}

TEST_F(ScreenDeliveryTest, TheCatalogueShowsAnotherCopysNewPriceAndReadsNothingElse)
{
    qint64 item = 0;
    {
        store::View t(store(), Db::Basa, QStringLiteral("TOVAR"));
        t.open();
        t.append();
        t.setValue("Name", QStringLiteral("Ааа проба"));
        t.setValue("Kateg_Tovara", 1);
        t.setValue("Ed_Izm", QStringLiteral("шт"));
        t.setValue("In_Pack", 1);
        t.post();
        item = t.asInt("Kod");
    }
    test::BareCommandHost host;
    app::ReferenceBookCommands books(host, session->rules());
    app::CatalogueCommands catalogue(host, session->rules(), books, nullptr, kProgram);
    store::OtherCopiesWatcher watcher(store(), 100);   // as the main window watches
    bool ran = false;
    catalogue.beforeShow = [&](app::CatalogueWindow& w) {
        QTimer::singleShot(0, &w, [&] {
            ran = true;
            // As a person chooses it: the grid and the working view stand on it.
            w.goodsGrid()->showRecord(item);
            emit w.goodsGrid()->recordChosen(item);
            // The category grid's table name comes from its reader, since the grid may not use a
            // fixed name.
            const QString categories = w.categoryGrid()->pagedModel()->reader().info().name;
            test::OtherCopy b(data.path(), setField(Db::Basa, "TOVAR", item, "Cena1", 777.5));
            ASSERT_TRUE(b.ready());
            test::StatementLog statements(store());
            ASSERT_TRUE(b.commitNow());
            app::PagedViewModel* goods = w.goodsGrid()->pagedModel();
            EXPECT_TRUE(test::showsWithin(kSecond, [&] {
                const int row = goods->rowOf(item);
                return row >= 0 && store::toDouble(goods->fieldValue(row, QStringLiteral("Cena1"))) == 777.5;
            }));
            EXPECT_EQ(w.goodsGrid()->currentId(), item);
            // Neither categories nor the set tables may be read for a price change to goods.
            EXPECT_EQ(readOf(statements, {categories, QStringLiteral("SOSTAV"), QStringLiteral("TIPSOST")}), QStringList())
                << statements.text().toStdString();
            EXPECT_EQ(b.wait(), 0);
            w.reject();
        });
    };
    // Opens the catalogue as its menu command would, with no parent window.
    catalogue.choose(nullptr);
    EXPECT_TRUE(ran);
}

TEST_F(ScreenDeliveryTest, TheCashDeskShowsAnotherCopysOrderAndACommitElsewhereCostsItNothing)
{
    store::OtherCopiesWatcher watcher(store(), 100);   // as the main window watches
    test::ScriptedMoneyQuestions questions;
    app::CashWindow window(session->rules(), questions);
    // A period from yesterday to tomorrow, so an order made today by the other copy falls inside
    // it.
    window.setPeriod(platform::Clock::today().addDays(-1), platform::Clock::today().addDays(1));
    const int before = window.orders()->rowCount();
    // Scans every cell for the exact text; "123.45" must be how the window writes the sum.
    auto showsSum = [&window](const QString& sum) {
        for (int row = 0; row < window.orders()->rowCount(); ++row)
            for (int c = 0; c < window.orders()->columnCount(); ++c)
                if (const QTableWidgetItem* item = window.orders()->item(row, c); item && item->text() == sum) return true;
        return false;
    };
    {
        test::OtherCopy b(data.path(), [](app::Session& s) {
            test::ScriptedMoneyQuestions questions;
            // create's result above zero counts as success, and the other copy exits with that
            // outcome.
            return money::CashOrders(s.rules(), questions).create({.incoming = true, .firm = true, .client = 9001, .sum = 123.45}) > 0;
        });
        ASSERT_TRUE(b.ready());
        ASSERT_TRUE(b.commitNow());
        // Exactly one more row, and it shows the new sum.
        EXPECT_TRUE(test::showsWithin(kSecond, [&] { return window.orders()->rowCount() == before + 1 && showsSum("123.45"); }));
        EXPECT_EQ(b.wait(), 0);
    }

    // A goods item renamed: the cash desk shows no goods and reads nothing.
    qint64 goods = 0;
    {
        store::View t(store(), Db::Basa, QStringLiteral("TOVAR"));
        t.open();
        // Any goods item will do; the first one is renamed.
        t.first();
        goods = t.asInt("Kod");
    }
    test::OtherCopy b(data.path(), setField(Db::Basa, "TOVAR", goods, "Name", QStringLiteral("Другое имя")));
    ASSERT_TRUE(b.ready());
    test::StatementLog statements(store());
    ASSERT_TRUE(b.commitNow());
    // Until this copy has read the other's log entry, then one turn more for the screen.
    EXPECT_TRUE(test::showsWithin(kSecond, [&] { return !statements.naming(QStringLiteral("_changes")).isEmpty(); }));
    // The predicate never holds, so this only runs the event loop for 200 ms, giving the cash desk
    // its chance to react.
    test::showsWithin(200, [] { return false; });
    // A goods rename touches none of the tables behind the cash desk, so none of them may be read.
    EXPECT_EQ(readOf(statements, {QStringLiteral("DOKKASSA"), QStringLiteral("KLIENT_"), QStringLiteral("SPRCIVIL"),
                                  QStringLiteral("NAKLAD"), QStringLiteral("HISTORYP")}),
              QStringList())
        << statements.text().toStdString();
    EXPECT_EQ(b.wait(), 0);
}
