// The desk's remaining commands through the program's own wiring on the demo
// shop: the sticker and serial-number searches put the invoice and the line
// that sold an item on the desk, the serial number's history is printed,
// the window "Сервис" keeps its counters and switches the invoice list, and
// the event administrator shows and corrects this point's events.

#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "app/startup/Session.h"
#include "app/ui/ProgramWindow.h"
#include "app/ui/StartupWindows.h"
#include "report/Render.h"
#include "report/ui/PreviewWindow.h"
#include "sales/InvoiceFilterBuilder.h"
#include "sales/Invoices.h"
#include "sales/SerialEvents.h"
#include "sales/SoldItems.h"
#include "sales/ui/EventAdminWindow.h"
#include "sales/ui/SalesCommands.h"
#include "sales/ui/SalesDesk.h"
#include "sales/ui/ServiceWindow.h"
#include "sales/ui/SoldInvoicesWindow.h"
#include "store/RecordByCode.h"
#include "store/StoredRow.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <map>

using namespace lv;
using lv::store::DmView;
namespace keys = lv::store::keys;

namespace {

using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

// Acts on the modal windows of type W as they open, one action each, in order.
class WhenModal {
public:
    using Act = std::function<void(QWidget&)>;
    // Every 10 ms the timer looks at the active modal window. Queued actions are taken strictly
    // from the front, so a modal of another type that opens first is left alone and the queue
    // waits. Each action runs once, on a later turn of the event loop with the modal as context,
    // so it runs inside the modal's own loop after this poll returns, and it is dropped if the
    // window is destroyed first.
    WhenModal()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Waits while nothing modal is open, nothing is queued, this window was already
            // handled, or the window is not the type the front action expects.
            if (!modal || m_acts.empty() || m_done.contains(modal) || !m_acts.front().first(*modal)) return;
            // Marked before the action runs, because the timer keeps firing while the window stays
            // open; without the mark the next action would be applied to the same window.
            m_done << modal;
            Act act = std::move(m_acts.front().second);
            m_acts.pop_front();
            QTimer::singleShot(0, modal, [modal, act = std::move(act)] { act(*modal); });
        });
        m_timer.start();
    }
    // The object is scoped in braces around one command, so this check fails the test right there
    // if a queued window never appeared, and it reports how many are left.
    ~WhenModal() { EXPECT_TRUE(m_acts.empty()) << m_acts.size() << " window(s) never opened"; }
    // W must derive from QWidget, since both the match test and the action rely on dynamic_cast to
    // W.
    template <class W>
    void then(std::function<void(W&)> act)
    {
        m_acts.emplace_back([](QWidget& w) { return dynamic_cast<W*>(&w) != nullptr; },
                            [act = std::move(act)](QWidget& w) { act(*dynamic_cast<W*>(&w)); });
    }

private:
    QTimer m_timer;
    // Pairs of (does this modal fit, what to do with it), consumed from the front.
    std::deque<std::pair<std::function<bool(QWidget&)>, Act>> m_acts;
    // Windows already given their action.
    QSet<QWidget*> m_done;
};

// Each test opens the demo shop fresh in its own temporary folder, with a user logged in and the
// main window shown, and drives it through command names as the menus would.
class DeskSearchWindowsTest : public ::testing::Test {
protected:
    // Holds "today" at the test day for the whole test; the today switch, the invoices dated here
    // and the date given to a new event all follow it.
    test::ClockAt clock{test::kTestDay};

    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        startup = std::make_unique<app::StartupWindows>(prompt, session->registry(), session->paths());
        program = std::make_unique<app::ProgramWindow>(session->composition(), *startup);
        // Logs in with "1" before the window is shown, so the desk opens on a session with a user.
        main().acceptLogin(QStringLiteral("1"));
        main().resize(1280, 900);
        main().show();
        // Lets the window lay out and load the desk before the test starts.
        QApplication::processEvents();
        // Drops whatever the shop said while opening, so each test sees only its own messages.
        prompt.shown.clear();
    }
    void TearDown() override
    {
        // Queues two yes answers for questions that closing may ask, so closing does not halt on
        // an unanswered prompt whatever state a test leaves.
        prompt.yesNo = {true, true};
        main().close();
    }

    app::MainWindow& main() { return program->window(); }
    store::rules::RuleContext& rules() { return session->rules(); }
    store::Store& store() { return session->store(); }

    // Adds one row to the named table, posts it and returns its new record id; fields not listed
    // keep what the view gives a new row.
    qint64 put(store::Db db, const char* table, Fields fields)
    {
        store::View v(store(), db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }
    void change(store::TableKey table, qint64 code, Fields fields)
    {
        store::RecordByCode r(store(), table, code);
        // ASSERT here ends only this helper, and the caller carries on with the record unchanged.
        ASSERT_TRUE(r.found()) << code;
        r.view.edit();
        for (const auto& [name, value] : fields) r.view.setValue(QString::fromLatin1(name), value);
        r.view.post();
    }
    // Writes one event of the serial at point 1, with Time and TimeHistory both set to the time of
    // entry. The extra fields are set last, so they can override KodSklad, as the other point's
    // events do with {{"KodSklad", 2}}.
    qint64 event(const QString& serial, const QDate& day, const QTime& entered, const QString& note, Fields more = {})
    {
        store::View v(store(), store::Db::Basa, QStringLiteral("LOVE"));
        v.open();
        v.append();
        v.setValue("Sn1", serial);
        v.setValue("DateHistory", day);
        v.setValue("Time", entered);
        v.setValue("TimeHistory", entered);
        v.setValue("HistoryPS", note);
        v.setValue("KodSklad", 1);
        for (const auto& [name, value] : more) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }

    // The demo's sales lines: (code, invoice, lot number), by code.
    struct Line {
        qint64 kod, invoice, lot;
    };
    // Reads every RASHOD row in the view's order; the tests take front() as the first line sold.
    std::vector<Line> lines()
    {
        store::View v(store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        v.open();
        std::vector<Line> out;
        for (v.first(); !v.eof(); v.next()) out.push_back({v.asInt("Kod"), v.asInt("Kod_Nakladnoi"), v.asInt("KodPrihoda")});
        return out;
    }

    // The invoices the desk's list shows.
    QSet<qint64> listed()
    {
        // Fetches every page first, because rowCount alone covers only the rows fetched so far.
        app::PagedViewModel* m = main().desk()->invoiceGrid()->pagedModel();
        while (m->canFetchMore({})) m->fetchMore({});
        QSet<qint64> out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->idAt(r);
        return out;
    }
    // Invoices that have at least one sales line, each listed once.
    QSet<qint64> allInvoices()
    {
        QSet<qint64> out;
        for (const Line& l : lines()) out << l.invoice;
        return out;
    }

    // Declared before the session, so in reverse destruction the session closes its files before
    // the folder is removed.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    // startup is declared before program and so outlives it, since the program window is built on
    // it.
    std::unique_ptr<app::StartupWindows> startup;
    std::unique_ptr<app::ProgramWindow> program;
};

} // namespace

TEST_F(DeskSearchWindowsTest, TheStickerSearchPutsTheFirstInvoiceAndLineSoldFromTheLotOnTheDesk)
{
    // A lot sold in two invoices: its first line is the one found.
    std::map<qint64, std::vector<Line>> byLot;
    // Groups the lines by lot number, keeping in each group the order that lines() returns.
    for (const Line& l : lines()) byLot[l.lot].push_back(l);
    const Line* sold = nullptr;
    for (const auto& [lot, ls] : byLot)
        if (lot != 0 && ls.size() > 1 && ls.front().invoice != ls.back().invoice) sold = &ls.front();
    ASSERT_NE(sold, nullptr) << "the demo sells one lot in two invoices";
    // The list shows today's invoices only, and the first sale is older.
    sales::applyListSwitches(rules(), {.legal = false, .today = true, .byOperator = true});
    main().invoiceListChanged();
    // The invoice is hidden at first, so finding it proves the search clears the filter to put the
    // invoice on the desk, as checked below.
    ASSERT_FALSE(listed().contains(sold->invoice));

    // The text given as the answer when the command asks for the sticker number.
    prompt.texts = {QString::number(sold->lot)};
    main().runCommand(QStringLiteral("N162Click"));
    EXPECT_TRUE(prompt.of("inform").isEmpty()) << prompt.shown.join('\n').toStdString();
    app::SalesDesk* desk = main().desk();
    EXPECT_EQ(main().pages()->currentWidget(), desk);
    // The data module's views and the desk's grids must both stand on the found invoice and line.
    EXPECT_EQ(rules().dm.view(DmView::Naklad).asInt("Kod"), sold->invoice);
    EXPECT_EQ(desk->invoiceGrid()->currentId(), sold->invoice);
    EXPECT_EQ(rules().dm.view(DmView::Rashod).asInt("Kod"), sold->kod);
    EXPECT_EQ(desk->lineGrid()->currentId(), sold->kod);
    EXPECT_EQ(listed(), allInvoices()) << "the list's filter is off";

    // An unknown sticker is said; the desk stays where it is.
    prompt.shown.clear();
    prompt.texts = {QStringLiteral("987654")};
    main().runCommand(QStringLiteral("N162Click"));
    // The message quotes the number that was typed.
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Стикер № 987654 не найден ни в одной накладной.")});
    EXPECT_EQ(desk->invoiceGrid()->currentId(), sold->invoice);
    EXPECT_EQ(desk->lineGrid()->currentId(), sold->kod);
}

TEST_F(DeskSearchWindowsTest, TheSerialSearchListsItsInvoicesPutsTheChosenLineOnTheDeskAndPreviewsTheHistory)
{
    // The same serial sold in two invoices (a sale returned and sold again).
    std::vector<Line> sales = lines();
    // The first line and the last line of another invoice get the same serial, so the search finds
    // two invoices.
    const Line first = sales.front();
    const Line* last = nullptr;
    // Ends with the last such line in the order of lines().
    for (const Line& l : sales)
        if (l.invoice != first.invoice) last = &l;
    ASSERT_NE(last, nullptr);
    change(keys::Rashod::table, first.kod, {{"Artikul", QStringLiteral("SN-77")}});
    change(keys::Rashod::table, last->kod, {{"Artikul", QStringLiteral("SN-77")}});
    // An event of SN-77 gives the yes answer a history to preview; a serial without events gets no
    // form.
    event(QStringLiteral("SN-77"), QDate(2026, 6, 11), QTime(10, 0), QStringLiteral("Продан"));

    int listedRows = 0;
    bool previewed = false;
    {
        // Both windows must open, in order, while the command runs: first the list of invoices,
        // then the history preview.
        WhenModal modal;
        modal.then<app::SoldInvoicesWindow>([&](app::SoldInvoicesWindow& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Поиск по SN"));
            listedRows = w.grid()->rowCount();
            const QList<QTableWidgetItem*> found = w.grid()->findItems(QString::number(last->invoice), Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            // Choosing the later invoice rather than the first shows that the desk follows the
            // choice, not the first match.
            w.grid()->setCurrentCell(found.front()->row(), 0);
            w.findChild<QPushButton*>(QStringLiteral("ButtonChoice"))->click();
        });
        // Rejected at once, because only the fact that it opened matters.
        modal.then<report::PreviewWindow>([&](report::PreviewWindow& w) {
            previewed = true;
            w.reject();
        });
        // The serial that is typed, then yes to showing the history.
        prompt.texts = {QStringLiteral("SN-77")};
        prompt.yesNo = {true};
        main().runCommand(QStringLiteral("sn1Click"));
    }
    // initials records the text each question offered before it was answered.
    EXPECT_EQ(prompt.initials, QStringList{QStringLiteral("STLB-MMYY-777777")}) << "the setting's serial mask is offered";
    EXPECT_EQ(listedRows, 2);
    EXPECT_EQ(main().desk()->invoiceGrid()->currentId(), last->invoice);
    EXPECT_EQ(main().desk()->lineGrid()->currentId(), last->kod);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Показать историю движения изделия?")});
}

TEST_F(DeskSearchWindowsTest, TheHistoryPrintsTheItemsEventsAtEveryPointByDateThenTimeOfEntry)
{
    // Names the history looks up: a client, two event kinds, and a point in the Fixed database's
    // BOX table.
    const qint64 anna = put(store::Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("Анна Петрова")}});
    const qint64 sale = put(store::Db::Basa, "S_love", {{"Name", QStringLiteral("Продажа")}});
    const qint64 repair = put(store::Db::Basa, "S_love", {{"Name", QStringLiteral("Ремонт")}});
    const qint64 lenina = put(store::Db::Fixed, "BOX", {{"Name", QStringLiteral("Склад на Ленина")}});
    // Entered out of order; the other point's event belongs to the history too.
    event(QStringLiteral("SN-1"), QDate(2026, 6, 10), QTime(9, 30), QStringLiteral("Принят в ремонт"), {{"Tip_History", repair}});
    event(QStringLiteral("SN-1"), QDate(2026, 6, 1), QTime(15, 0), QStringLiteral("Продан покупателю"),
          {{"Tip_History", sale}, {"KodKlienta", anna}});
    event(QStringLiteral("SN-1"), QDate(2026, 6, 10), QTime(8, 5), QStringLiteral("Осмотрен мастером"), {{"KodSklad", lenina}});
    // SN-10 begins with SN-1, so its absence from the form shows the serial is matched whole and
    // not as a prefix.
    event(QStringLiteral("SN-10"), QDate(2026, 6, 5), QTime(10, 0), QStringLiteral("Чужое изделие"));

    const QString file = data.filePath(QStringLiteral("history.pdf"));
    report::renderToPdf(sales::serialHistory(rules(), QStringLiteral("SN-1")).reports, file);
    const QStringList pages = test::pdfPages(file);
    // Three events fit on one page.
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    EXPECT_TRUE(text.contains(QStringLiteral("История движения изделия")));
    EXPECT_TRUE(text.contains(QStringLiteral("SN: SN-1")));
    EXPECT_FALSE(text.contains(QStringLiteral("Чужое изделие")));
    EXPECT_TRUE(text.contains(QStringLiteral("Событий: 3")));
    // One printed line per event, in order, each with its date and time, kind, client and point by name.
    auto lineOf = [&](const QString& note) {
        const qsizetype at = text.indexOf(note);
        return at < 0 ? QString() : text.mid(text.lastIndexOf(QLatin1Char('\n'), at) + 1).section(QLatin1Char('\n'), 0, 0).simplified();
    };
    EXPECT_LT(text.indexOf(QStringLiteral("Продан покупателю")), text.indexOf(QStringLiteral("Осмотрен мастером")));
    EXPECT_LT(text.indexOf(QStringLiteral("Осмотрен мастером")), text.indexOf(QStringLiteral("Принят в ремонт")));
    // The line holds date, time, kind by name, note and client by name, in that order.
    EXPECT_TRUE(lineOf(QStringLiteral("Продан покупателю")).startsWith(QStringLiteral("01.06.2026 15:00 Продажа Продан покупателю Анна Петрова")))
        << lineOf(QStringLiteral("Продан покупателю")).toStdString();
    EXPECT_TRUE(lineOf(QStringLiteral("Осмотрен мастером")).startsWith(QStringLiteral("10.06.2026 08:05")));
    EXPECT_TRUE(lineOf(QStringLiteral("Осмотрен мастером")).endsWith(QStringLiteral("Склад на Ленина")))
        << lineOf(QStringLiteral("Осмотрен мастером")).toStdString();
    EXPECT_TRUE(lineOf(QStringLiteral("Принят в ремонт")).startsWith(QStringLiteral("10.06.2026 09:30 Ремонт Принят в ремонт")));

    // No: nothing; a serial without events: said, no form.
    sales::SoldItemSearch search(rules(), program->commands().sales().questions());
    // SN-1 is answered No, so there is no form even though it has events. SN-404 is answered Yes
    // and gets the "no events" message, still with no form.
    prompt.yesNo = {false, true};
    EXPECT_FALSE(search.history(QStringLiteral("SN-1")).has_value());
    EXPECT_FALSE(search.history(QStringLiteral("SN-404")).has_value());
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("У изделия с SN «SN-404» нет событий.")});
}

TEST_F(DeskSearchWindowsTest, TheServiceWindowStoresATypedCounterAndRefusesABadOneKeepingItsText)
{
    // Read from the stored System row of this firm rather than the data module, so it shows what
    // was actually written.
    auto storedCounter = [&] {
        store::RecordByCode counters(store(), keys::System::table, keys::System::KOdProdavca, rules().firmCode());
        return counters.view.asInt(keys::System::N_po);
    };
    // Selecting all makes the typed text replace the box's content; Return commits it.
    auto enter = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    bool stayedOpen = false;
    {
        WhenModal modal;
        modal.then<app::ServiceWindow>([&](app::ServiceWindow& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Сервис"));
            QLineEdit* box = w.valueBox(sales::ServiceValue::ReceiptOrderNumber);
            EXPECT_EQ(box->toolTip(), QStringLiteral("предыдущий № "));
            EXPECT_EQ(box->text(), QString::number(storedCounter()));
            // Return stores the value at once, without waiting for the window to close.
            enter(box, QStringLiteral("345"));
            EXPECT_EQ(storedCounter(), 345);
            // Refused: the message names the field and the text, the text stays in the box for
            // correcting, and the store keeps 345.
            enter(box, QStringLiteral("3x5"));
            EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("«№ Прих.ордера»: «3x5» — не номер. Введите целое число не меньше 0.")});
            EXPECT_EQ(box->text(), QStringLiteral("3x5"));
            EXPECT_EQ(storedCounter(), 345);
            // Closing with the refused text keeps the window open and says so again.
            w.findChild<QPushButton*>(QStringLiteral("ButtonExit"))->click();
            stayedOpen = w.isVisible();
            EXPECT_EQ(prompt.of("inform").size(), 2);
            // A value typed and left there (no Enter) is stored as the window closes.
            box->setText(QStringLiteral("346"));
            w.findChild<QPushButton*>(QStringLiteral("ButtonExit"))->click();
        });
        main().runCommand(QStringLiteral("Button4Click"));
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(storedCounter(), 346);
    // The data module's System view also shows 346, so the window re-reads the counters as it
    // closes.
    EXPECT_EQ(rules().dm.view(DmView::system).asInt("N_po"), 346) << "closing reads the counters again";

    // "Настройка › № и фильтр" opens the same window; its buttons draw the
    // current invoice's numbers from the counters shown.
    {
        WhenModal modal;
        modal.then<app::ServiceWindow>([&](app::ServiceWindow& w) {
            // Button 1 draws the next tax invoice number into its box: a box showing 12 shows 13
            // after the click.
            QPushButton* taxNumber = w.numberButton(1);
            EXPECT_EQ(taxNumber->text(), QStringLiteral("№с/факт."));
            const QString before = w.valueBox(sales::ServiceValue::TaxInvoiceNumber)->text();
            taxNumber->click();
            EXPECT_EQ(w.valueBox(sales::ServiceValue::TaxInvoiceNumber)->text(), QString::number(before.toLongLong() + 1));
            w.accept();
        });
        // Another command opens the same window.
        main().runCommand(QStringLiteral("N173Click"));
    }
}

TEST_F(DeskSearchWindowsTest, TheServiceWindowsSwitchesChangeWhatTheDesksInvoiceListShows)
{
    // The demo's invoices are the administrator's and external; one made
    // internal, and one of another operator today.
    const QSet<qint64> demo = allInvoices();
    // Invoice codes by date, oldest first, read through an index on Data.
    std::vector<qint64> byDate;
    {
        store::View n(store(), store::Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.setIndexFieldNames(QStringLiteral("Data"));
        n.open();
        for (n.first(); !n.eof(); n.next()) byDate.push_back(n.asInt("Kod"));
    }
    // The demo has three invoices, on three different dates.
    ASSERT_EQ(byDate.size(), 3u);
    const qint64 oldest = byDate[0], yesterdays = byDate[1], todays = byDate[2];
    // The oldest invoice is made internal.
    change(keys::Naklad::table, oldest, {{"Legal", false}});
    // Dated today, with operator code 999 and marked legal; it has no sales lines, so allInvoices
    // does not include it.
    const qint64 others = put(store::Db::RedoRazuSpider, "NAKLAD", {{"Data", test::kTestDay}, {"Operator", 999}, {"Legal", true}});
    const QSet<qint64> every = demo + QSet<qint64>{others};
    // With no switch on, the list shows all four invoices.
    main().invoiceListChanged();
    ASSERT_EQ(listed(), every);

    {
        WhenModal modal;
        modal.then<app::ServiceWindow>([&](app::ServiceWindow& w) {
            // Opens on the switches as the fixture left them, with only the filter box checked.
            EXPECT_FALSE(w.legalBox()->isChecked());
            EXPECT_FALSE(w.todayBox()->isChecked());
            EXPECT_TRUE(w.filterBox()->isChecked());
            // Each click reloads the desk's list while the window is open; today keeps the two
            // invoices of the test day.
            w.todayBox()->click();
            EXPECT_EQ(listed(), (QSet<qint64>{todays, others}));
            // Operator together with today drops the other operator's invoice.
            w.operatorBox()->click();
            EXPECT_EQ(listed(), QSet<qint64>{todays});
            w.todayBox()->click();   // the operator alone filters nothing
            EXPECT_EQ(listed(), every);
            // Legal drops the oldest invoice, made internal above; with the operator switch still
            // checked, the other operator's legal invoice drops too.
            w.legalBox()->click();
            EXPECT_EQ(listed(), (QSet<qint64>{yesterdays, todays}));
            // Filter off shows everything whatever the other boxes say; turning it on again
            // restores the narrowed list.
            w.filterBox()->click();
            EXPECT_EQ(listed(), every);
            w.filterBox()->click();
            EXPECT_EQ(listed(), (QSet<qint64>{yesterdays, todays}));
            w.accept();
        });
        main().runCommand(QStringLiteral("Button4Click"));
    }
    // The window opens again on the switches as they stand.
    {
        WhenModal modal;
        modal.then<app::ServiceWindow>([&](app::ServiceWindow& w) {
            EXPECT_TRUE(w.legalBox()->isChecked());
            EXPECT_FALSE(w.todayBox()->isChecked());
            EXPECT_TRUE(w.operatorBox()->isChecked());
            EXPECT_TRUE(w.filterBox()->isChecked());
            w.accept();
        });
        main().runCommand(QStringLiteral("N173Click"));
    }
    // The filter builder's expression narrows the desk's list too.
    sales::InvoiceFilterBuilder builder(rules());
    builder.setExpression(QStringLiteral("Kod=%1").arg(todays));
    ASSERT_TRUE(builder.apply());
    main().invoiceListChanged();
    EXPECT_EQ(listed(), QSet<qint64>{todays});
}

TEST_F(DeskSearchWindowsTest, TheEventAdministratorShowsThisPointsEventsCorrectsThemAndAddsOnesOfAnItem)
{
    // Entered out of order across serials and dates; the fourth event belongs to point 2.
    event(QStringLiteral("SN-B"), QDate(2026, 6, 3), QTime(9, 0), QStringLiteral("Продан"));
    const qint64 aLater = event(QStringLiteral("SN-A"), QDate(2026, 6, 5), QTime(9, 0), QStringLiteral("Ремонт"));
    const qint64 aFirst = event(QStringLiteral("SN-A"), QDate(2026, 6, 1), QTime(9, 0), QStringLiteral("Продан"));
    const qint64 elsewhere = event(QStringLiteral("SN-A"), QDate(2026, 6, 2), QTime(9, 0), QStringLiteral("Не наш"), {{"KodSklad", 2}});

    std::vector<QString> shown;
    qint64 added = 0;
    {
        WhenModal modal;
        modal.then<app::EventAdminWindow>([&](app::EventAdminWindow& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Администратор событий"));
            app::PagedViewModel* m = w.grid()->pagedModel();
            // Reads "serial note" for each row the window shows, in its order.
            for (int r = 0; r < m->rowCount(); ++r)
                shown.push_back(store::toText(m->fieldValue(r, QStringLiteral("Sn1"))) + QLatin1Char(' ') +
                                store::toText(m->fieldValue(r, QStringLiteral("HistoryPS"))));
            // Found by the beginning of its serial, in any case.
            QTest::keyClicks(w.searchBox(), QStringLiteral("sn-a"));
            EXPECT_EQ(w.events().recordId(), aFirst);
            EXPECT_EQ(w.grid()->currentId(), aFirst);
            // The note corrected in the grid; a date that is none refused.
            const int row = m->rowOf(aLater);
            int note = -1, day = -1;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (m->columns()[size_t(c)].field == QLatin1String("HistoryPS")) note = c;
                if (m->columns()[size_t(c)].field == QLatin1String("DateHistory")) day = c;
            }
            EXPECT_TRUE(m->setData(m->index(row, note), QStringLiteral("Ремонт: замена щёток"), Qt::EditRole));
            prompt.shown.clear();
            // 31.02.2026 is not a date, so it is refused with one error and the stored date stays
            // 05.06.
            EXPECT_FALSE(m->setData(m->index(row, day), QStringLiteral("31.02.2026"), Qt::EditRole));
            EXPECT_EQ(prompt.of("error").size(), 1) << prompt.shown.join('\n').toStdString();
            // "+": a new event of the item the grid stands on; no button deletes.
            w.grid()->showRecord(aLater);
            w.events().locate("Kod", aLater);
            w.addButton()->click();
            added = w.events().asInt("Kod");
            // Each button is checked for the "-" label.
            for (QPushButton* b : w.findChildren<QPushButton*>())
                EXPECT_NE(b->text(), QStringLiteral("-")) << "a delete button";
            w.accept();
        });
        main().runCommand(QStringLiteral("N160Click"));
    }
    // SN-A's events come before SN-B's, each serial's events by date, and the point 2 event is
    // absent.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("SN-A Продан"), QStringLiteral("SN-A Ремонт"), QStringLiteral("SN-B Продан")}));
    const store::StoredRow later(store(), keys::Love::table.db, keys::Love::table, aLater);
    EXPECT_EQ(later.asString(keys::Love::HistoryPS), QStringLiteral("Ремонт: замена щёток"));
    EXPECT_EQ(later.asDate(keys::Love::DateHistory), QDate(2026, 6, 5));
    // The new event has SN-A's serial, point 1, today's date and the logged-in user as operator.
    const store::StoredRow fresh(store(), keys::Love::table.db, keys::Love::table, added);
    ASSERT_TRUE(fresh.found());
    EXPECT_NE(added, aLater);
    EXPECT_EQ(fresh.asString(keys::Love::Sn1), QStringLiteral("SN-A"));
    EXPECT_EQ(fresh.asInt(keys::Love::KodSklad), 1);
    EXPECT_EQ(fresh.asDate(keys::Love::DateHistory), test::kTestDay);
    EXPECT_EQ(fresh.asInt(keys::Love::Operator), rules().userCode());

    // Another point's event is not this window's to change.
    prompt.shown.clear();
    // Refused with one message and the note left unchanged, just as the window's list left this
    // event out.
    EXPECT_FALSE(sales::changeEvent(rules(), elsewhere, QStringLiteral("HistoryPS"), QStringLiteral("x")));
    EXPECT_EQ(prompt.of("inform").size(), 1);
    EXPECT_EQ(store::StoredRow(store(), keys::Love::table.db, keys::Love::table, elsewhere).asString(keys::Love::HistoryPS),
              QStringLiteral("Не наш"));
}

// Pictures of the windows and the history form, for a person to look at.
TEST_F(DeskSearchWindowsTest, Shots)
{
    // Runs only when LAVENTA_SHOTS names a folder, and the files are written there.
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    const qint64 repair = put(store::Db::Basa, "S_love", {{"Name", QStringLiteral("Ремонт в сервисном центре")}});
    // Serials 100 to 107 get three events each (i / 3). Each event with i % 3 == 1 gets the long
    // note and the repair kind, the others kind 0. STLB-0626-101 gets i = 3, 4, 5: 04.06 12:15,
    // then 05.06 13:15 with the long note, then 06.06 14:15.
    for (int i = 0; i < 24; ++i)
        event(QStringLiteral("STLB-0626-%1").arg(100 + i / 3), QDate(2026, 6, 1 + i), QTime(9 + i % 8, 15),
              i % 3 == 1 ? QStringLiteral("Принят в ремонт: не включается, следы вскрытия корпуса, гарантийная пломба повреждена")
                         : QStringLiteral("Событие %1").arg(i),
              {{"Tip_History", i % 3 == 1 ? repair : 0}});
    report::renderToPdf(sales::serialHistory(rules(), QStringLiteral("STLB-0626-101")).reports, folder + QStringLiteral("/serial-history.pdf"));
    app::ServiceWindow service(rules(), program->commands().invoices(), [] { return qint64(0); });
    app::EventAdminWindow events(rules());
    // The invoices found for the serial plus one more row built here.
    app::SoldInvoicesWindow sold(QStringLiteral("STLB-0626-101"),
                                 sales::invoicesWithSerial(rules(), QStringLiteral("STLB-0626-101")) +
                                     QList<sales::SoldInvoice>{{1, 2, test::kTestDay, QStringLiteral("17"),
                                                                QStringLiteral("ООО «Кафе Уют»"), QStringLiteral("Дрель ударная")}});
    // Each window is shown, grabbed to PNG once its layout has settled, and hidden before the
    // next.
    for (auto [w, file] : {std::pair<QWidget*, const char*>{&service, "service.png"}, {&events, "event-admin.png"}, {&sold, "sold-invoices.png"}}) {
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QLatin1String(file)));
        w->hide();
    }
}
