// What the store tells after a commit reaches the subscribers that show
// those tables, on the event loop, and waits behind a dialog that is not
// the subscriber's own window.

#include "TestSupport.h"

#include "store/View.h"
#include "widgets/ChangeFeed.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using store::View;

namespace {

// Runs the event loop for `ms` at least, or until `done` holds.
void spin(int ms, const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

QStringList tablesOf(const std::vector<app::TableChange>& changes)
{
    QStringList out;
    for (const app::TableChange& c : changes) out << c.key.section(QLatin1Char('|'), 1);
    return out;
}

} // namespace

TEST(ChangeFeedTest, ASubscriberHearsOnlyItsTablesOnceAndWaitsBehindAnotherWindowsDialog)
{
    test::TempStore ts;
    ts.bindAll();
    store::Store& s = *ts.store;
    s.createTable(Db::Basa, test::goodsTable());
    s.createTable(Db::RedoRazuSpider, test::headerTable());
    View goods(s, Db::Basa, "GOODS"), heads(s, Db::RedoRazuSpider, "HEAD");
    goods.open();
    heads.open();
    auto addGoods = [&goods](const char* name) {
        goods.append();
        goods.setValue("Name", QString::fromUtf8(name));
        goods.post();
    };

    QWidget window;
    std::vector<QStringList> told;
    app::ChangeSubscription subscription(s, &window, {app::ShownTable(goods)},
                                         [&told](const std::vector<app::TableChange>& c) { told.push_back(tablesOf(c)); });

    // Three commits, two of them to the shown table: told once, of it alone.
    addGoods("a");
    addGoods("b");
    heads.append();
    heads.post();
    EXPECT_TRUE(told.empty()) << "told inside the commit";
    spin(300, [&] { return !told.empty(); });
    spin(50);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QStringList{"GOODS"});
    heads.append();
    heads.post();
    spin(100);
    EXPECT_EQ(told.size(), 1u) << "told of a table it does not show";

    // A question over the window: nothing arrives until it closes. A window
    // that is itself the dialog hears at once, and is no question.
    QDialog question;
    question.setModal(true);
    question.show();
    spin(50, [&] { return QApplication::activeModalWidget() == &question; });
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    EXPECT_TRUE(app::ChangeSubscription::questionOpen());
    int dialogTold = 0;
    {
        app::ChangeSubscription own(s, &question, {app::ShownTable(goods)}, [&dialogTold](const auto&) { ++dialogTold; });
        EXPECT_FALSE(app::ChangeSubscription::questionOpen());
        addGoods("c");
        spin(400);
        EXPECT_EQ(dialogTold, 1);
        EXPECT_EQ(told.size(), 1u) << "told behind the dialog";
    }
    question.hide();
    spin(1000, [&] { return told.size() > 1; });
    ASSERT_EQ(told.size(), 2u) << "what waited behind the dialog was lost";
    EXPECT_EQ(told[1], QStringList{"GOODS"});
}
