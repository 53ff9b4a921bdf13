// Every operation of the sales desk leaves every open view of every table it
// wrote showing the stored values, with no refresh called by anyone: the
// store tells the views what each commit wrote.

#include "SaleFixture.h"

#include "TestEngines.h"
#include "TestSupport.h"

#include "datamodule/rules/RecordRules.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "store/OtherCopiesWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>

using lv::store::DmView;

using namespace lv;
using store::Db;
using store::View;

namespace {

class DeskDeliveryTest : public test::SaleFixture {
protected:
    // The record `v` stands on and the records after it, every table field,
    // as the view holds them (it moves through its page, then back).
    static QStringList heldFrom(View& v, int n)
    {
        QStringList out;
        const qint64 at = v.recordId();
        const int fields = int(v.info().fields.size());
        for (int i = 0; i < n && v.recordId() != 0; ++i) {
            QStringList row{QString::number(v.recordId())};
            for (int f = 0; f < fields; ++f) row << v.value(f).toString();
            out << row.join('|');
            v.next();
            if (v.eof()) break;   // past the last record the view stays on it
        }
        if (at != 0) v.locate("Kod", at);
        return out;
    }

    // A store of its own on the same files: reads what they hold now.
    std::unique_ptr<store::Store> freshStore()
    {
        auto s = std::make_unique<store::Store>(lv::test::storeEngine());
        for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) s->bind(db, store.directory(db));
        return s;
    }
};

struct Operation {
    const char* name;
    std::set<QString> mustTouch;     // tables the operation certainly writes
    std::function<bool()> run;
};

} // namespace

TEST_F(DeskDeliveryTest, EveryDeskOperationLeavesEveryOpenViewOfWhatItWroteShowingTheStoredValues)
{
    const qint64 milk = addGoods(QStringLiteral("Молоко"));
    const qint64 lot = addLot({.goods = milk, .received = 20});
    const qint64 second = addLot({.goods = milk, .received = 4});
    const qint64 invoice = addInvoice();
    sales::Invoices invoices(*ctx, questions);
    qint64 line = 0;
    qint64 added = 0;

    // Second views on every table the desk writes, opened and read before.
    const std::vector<std::pair<Db, const char*>> tables{
        {Db::RedoRazuSpider, "NAKLAD"}, {Db::RedoRazuSpider, "RASHOD"}, {Db::RedoRazuSpider, "KARTA"},
        {Db::Basa, "KLIENT_"},          {Db::RedoRazuSpider, "KLIENT_"}, {Db::Basa, "GURNAL"},
        {Db::Basa, "LOVE"},             {Db::RedoRazuSpider, "KPLUS"},   {Db::RedoRazuSpider, "KMINUS"},
        {Db::RedoRazuSpider, "EVRIDAY"}, {Db::RedoRazuSpider, "SKLAD_R"}, {Db::RedoRazuSpider, "HISTORYP"}};
    std::vector<std::unique_ptr<View>> seconds;
    for (const auto& [db, name] : tables) {
        auto v = std::make_unique<View>(store, db, QString::fromLatin1(name));
        v->open();
        heldFrom(*v, 1);
        seconds.push_back(std::move(v));
    }
    std::set<QString> touched;
    const int observer = store.addChangeObserver([&](const std::vector<store::Store::ChangedTable>& t) {
        for (const auto& c : t) touched.insert(c.table.toUpper());
    });

    const std::vector<Operation> operations{
        {"sell from a lot", {"RASHOD", "KARTA", "NAKLAD"},
         [&] {
             standOn(lot);
             questions.typeQuantity(3);
             line = writeOff->addLot(deskInvoice());
             return line != 0;
         }},
        {"sell a whole lot", {"RASHOD", "KARTA", "NAKLAD"},
         [&] {
             standOn(second);
             prompt.yesNo = {true};   // "Списать в накладную остаток по товару?"
             return writeOff->addWholeLot(deskInvoice()) != 0;
         }},
        {"reprice a line", {"RASHOD", "NAKLAD"}, [&] { return sales::repriceLine(*ctx, line, 90.0); }},
        {"recalculate the invoice", {"NAKLAD"}, [&] { return sales::recalculateInvoice(*ctx, invoice, sales::Recalc::Switch); }},
        {"toggle the status", {"NAKLAD", "RASHOD"}, [&] { return invoices.toggleStatus(deskInvoice()); }},
        {"change the payment type", {"NAKLAD", "RASHOD"}, [&] { return invoices.changePaymentType(deskInvoice(), 2); }},
        {"change the date", {"NAKLAD", "RASHOD"},
         [&] {
             prompt.yesNo = {true};
             questions.dates.answer(QDate(2007, 3, 9));
             return invoices.changeDate(deskInvoice());
         }},
        {"return a line", {"RASHOD", "KARTA", "NAKLAD"},
         [&] {
             EXPECT_TRUE(view("Rashod").locate("Kod", line));
             prompt.yesNo = {true};
             return returns->returnDeskLine(deskLine());
         }},
        {"add an invoice", {"NAKLAD"},
         [&] {
             prompt.yesNo = {true};
             questions.clients.answer(client);   // asked when the firm names no default client
             const bool done = invoices.add();
             added = view("Naklad").recordId();
             return done && added != invoice;
         }},
        {"delete the empty invoice", {"NAKLAD"},
         [&] {
             prompt.yesNo = {true};
             return invoices.remove(deskInvoice());
         }},
    };

    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        touched.clear();
        const bool deleting = std::string(op.name) == "delete the empty invoice";
        ASSERT_TRUE(view("Naklad").locate("Kod", deleting ? added : invoice));
        ASSERT_TRUE(op.run()) << prompt.shown.join('\n').toStdString();
        for (const QString& t : op.mustTouch) EXPECT_TRUE(touched.count(t)) << "not told of " << t.toStdString();

        auto fresh = freshStore();
        for (size_t i = 0; i < seconds.size(); ++i) {
            View& mine = *seconds[i];
            View theirs(*fresh, tables[i].first, QString::fromLatin1(tables[i].second));
            theirs.open();
            if (mine.recordId() != 0) {
                ASSERT_TRUE(theirs.locate("Kod", mine.recordId())) << tables[i].second;
            }
            EXPECT_EQ(heldFrom(mine, 40), heldFrom(theirs, 40)) << tables[i].second;
        }
        // The desk's own views: the invoice, its current line and the lot list.
        for (const char* name : {"Naklad", "Rashod"}) {
            View& v = view(name);
            if (v.recordId() == 0) continue;
            View theirs(*fresh, v.db(), v.info().name);
            theirs.open();
            ASSERT_TRUE(theirs.locate("Kod", v.recordId())) << name;
            EXPECT_EQ(heldFrom(v, 1), heldFrom(theirs, 1)) << name;
        }
        if (lots->view().recordId() != 0) {
            View theirs(*fresh, Db::RedoRazuSpider, "KARTA");
            theirs.open();
            ASSERT_TRUE(theirs.locate("Kod", lots->view().recordId()));
            EXPECT_EQ(lots->view().asDouble("Ostatok_Kol_SkladN2"), theirs.asDouble("Ostatok_Kol_SkladN2"));
        }
    }
    store.removeChangeObserver(observer);
}

// Two desks on one data folder: copy B sells and then returns; copy A's
// invoice, its lines and the lot show each step within moments, and the
// test calls nothing on copy A but its event loop.
TEST_F(DeskDeliveryTest, AnotherDesksSaleAndReturnShowOnThisDeskWithoutARefresh)
{
    int argc = 1;
    char name[] = "store_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 10, .salePrice = 50});
    const qint64 invoice = addInvoice();
    const qint64 user = ctx->userCode();
    const QString folder = data.path();
    ASSERT_TRUE(view("Naklad").locate("Kod", invoice));
    standOn(lot);
    store::OtherCopiesWatcher watcher(store, 100);

    test::Peer b([folder, lot, invoice, user](test::Peer& self) {
        test::OtherDesk desk(folder, user, invoice, lot);
        if (!desk.found) return 10;
        desk.questions.typeQuantity(3);
        sales::WriteOff w(desk.ctx, *desk.lots, desk.questions);
        const qint64 line = w.addLot(invoice);
        if (line == 0) return 12;
        self.send('S');
        if (self.receive() != 'R') return 13;
        if (!desk.dm.view(DmView::Rashod).locate("Kod", line)) return 14;
        desk.prompt.yesNo = {true};
        if (!sales::Returns(desk.ctx, *desk.lots).returnDeskLine(line)) return 15;
        self.send('D');
        return 0;
    });

    // Copy A's event loop runs until `shown` holds or a generous bound passes.
    auto waitFor = [](const std::function<bool()>& shown) {
        QElapsedTimer clock;
        clock.start();
        while (!shown() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        return shown();
    };
    View& naklad = view("Naklad");
    View& lines = view("Rashod");
    View& lotView = lots->view();

    ASSERT_EQ(b.receive(), 'S');
    EXPECT_TRUE(waitFor([&] { return lines.recordId() != 0 && naklad.asDouble("SumSkid") > 0; }))
        << "B's line never reached copy A";
    EXPECT_EQ(lines.asDouble("Kol"), 3);
    EXPECT_EQ(naklad.asDouble("SumSkid"), field("NAKLAD", invoice, "SumSkid").toDouble());
    EXPECT_DOUBLE_EQ(naklad.asDouble("SumSkid"), 150);
    EXPECT_TRUE(waitFor([&] { return lotView.asDouble("Ostatok_Kol_SkladN2") == 7; }));
    EXPECT_EQ(lotView.recordId(), lot);

    b.send('R');
    ASSERT_EQ(b.receive(), 'D');
    EXPECT_TRUE(waitFor([&] { return lines.recordId() == 0 && naklad.asDouble("SumSkid") == 0; }))
        << "B's return never reached copy A";
    EXPECT_TRUE(waitFor([&] { return lotView.asDouble("Ostatok_Kol_SkladN2") == 10; }));
    EXPECT_EQ(b.wait(), 0);
}
