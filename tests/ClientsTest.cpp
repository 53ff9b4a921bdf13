// The client directory, its search and name filter, the client card and the
// phone choice, on the demo shop: a client is made in the card, found by a
// part of its name, its code and its INN, and chosen.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"
#include "PdfText.h"

#include "clients/ClientSearch.h"
#include "clients/Phones.h"
#include "print/ClientCards.h"
#include "report/Render.h"
#include "clients/ui/ClientCard.h"
#include "clients/ui/ClientDirectory.h"
#include "clients/ui/ClientTab.h"
#include "clients/ui/CompactClientChooser.h"
#include "clients/ClientLink.h"
#include "money/Payments.h"
#include "money/ui/CashDeskQuestions.h"
#include "platform/Clock.h"
#include "store/StoredRow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using Klient = store::keys::Klient;

namespace {

// Types `text` key by key into `w`, Cyrillic letters included.
void typeInto(QWidget* w, const QString& text)
{
    // Each character is sent as one click with Key_unknown as the key code and the character as
    // its text, so letters that have no Qt key code, such as Cyrillic ones, still reach the widget
    // as typed text.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Each test gets its own demo shop in a fresh temporary folder, with three clients added in SetUp;
// `codes` keeps their codes in the order they were added, so codes[0] is "Альфа Торг", codes[1]
// "альфа мелкий" and codes[2] "Бета Снаб".
class ClientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripted prompt is handed to the session, so the tests can give it answers and later
        // read back every message and question it showed.
        session = test::openDemoShop(data.path(), prompt);
        // The shared view must be open before rows can be appended to it.
        clients().open();
        // Three clients whose codes, names and INNs the cases tell apart.
        for (const auto& [name, inn] : {std::pair{"Альфа Торг", "7701000011"}, std::pair{"альфа мелкий", "7702000022"},
                                        std::pair{"Бета Снаб", "6601000033"}}) {
            clients().append();
            clients().setValue(Klient::NAME, QString::fromUtf8(name));
            clients().setValue(Klient::INN, QString::fromLatin1(inn));
            clients().post();
            // The code is read only after post, so each entry holds the code that the stored row
            // ended up with.
            codes << clients().asInt(Klient::Kod);
        }
    }

    // The shared client view used by the search, the directory and the tab; the tests check its
    // current row to see where those moved it.
    store::View& clients() { return session->dataModule().viewNamed(QStringLiteral("Klient_")); }
    store::rules::RuleContext& ctx() { return session->rules(); }

    // The names the main list shows, in its order.
    QStringList shownNames()
    {
        QStringList names;
        // Walking the view moves its cursor. Callers that need a particular row afterwards must
        // locate it again.
        for (clients().first(); !clients().eof(); clients().next()) names << clients().asString(Klient::NAME);
        return names;
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    QList<qint64> codes;
};

// The mode cycles Name → Code → Inn → Name, as the three cycleMode results below show. The caption
// reflects the mode the search starts in.
TEST_F(ClientsTest, TheSearchMovesToTheClientByNameCodeOrInnAndRefusesALetterForACode)
{
    clients::ClientSearch search(ctx());
    EXPECT_EQ(search.caption(), QStringLiteral(">>Имя==>"));

    // The spaces around the text do not stop the name search from landing on "Бета Снаб".
    EXPECT_TRUE(search.find(QStringLiteral("  Бета ")));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[2]);
    // Letter case counts in the name search: "альфа" is the small one.
    EXPECT_TRUE(search.find(QStringLiteral("альфа")));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[1]);

    EXPECT_EQ(search.cycleMode(), clients::SearchMode::Code);
    EXPECT_TRUE(search.find(QString::number(codes[0])));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[0]);
    // The current record id is kept so the failing searches below can be shown to leave the cursor
    // where it was.
    const qint64 before = clients().recordId();
    for (const char* typed : {"", "   "}) {
        EXPECT_FALSE(search.find(QString::fromLatin1(typed)));
        EXPECT_EQ(clients().recordId(), before);
    }
    // An empty or blank text fails without any message. Only the malformed code below produces
    // one.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    // In code mode, text holding a letter (here a Cyrillic "а") is refused with an inform message
    // instead of being searched.
    EXPECT_FALSE(search.find(QStringLiteral("12а")));
    EXPECT_EQ(clients().recordId(), before);
    EXPECT_EQ(prompt.of(QStringLiteral("inform")), QStringList{QStringLiteral("Неправильное значение параметра поиска!")});

    EXPECT_EQ(search.cycleMode(), clients::SearchMode::Inn);
    // "6601" is only the start of Бета's INN "6601000033", yet it still finds that client.
    EXPECT_TRUE(search.find(QStringLiteral("6601")));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[2]);
    EXPECT_EQ(search.cycleMode(), clients::SearchMode::Name);
}

TEST_F(ClientsTest, TheNameFilterKeepsTheClientsHoldingTheTextInTheModesField)
{
    clients::ClientSearch search(ctx());
    // The full count is taken before any filter, so the last check can prove that switching the
    // filter off brings every row back.
    const int all = clients().recordCount();

    search.setFilter(true, QStringLiteral("АЛЬФА"));   // letter case ignored
    EXPECT_TRUE(search.filterOn());
    QStringList names = shownNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Альфа Торг"), QStringLiteral("альфа мелкий")}));

    // An empty filter text leaves no rows at all, unlike the empty search above, which simply
    // fails and stays put.
    search.setFilter(true, QString());   // an empty text occurs in no name
    EXPECT_EQ(clients().recordCount(), 0);

    // Code mode: every row that remains must have the digit '1' somewhere in its code, and at
    // least one such row must exist.
    search.cycleMode();
    search.setFilter(true, QStringLiteral("1"));
    for (clients().first(); !clients().eof(); clients().next())
        EXPECT_TRUE(QString::number(clients().asInt(Klient::Kod)).contains(QLatin1Char('1')));
    EXPECT_GT(clients().recordCount(), 0);

    search.cycleMode();
    // "000022" lies in the middle of "7702000022", so the INN filter matches text anywhere in the
    // INN.
    search.setFilter(true, QStringLiteral("000022"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("альфа мелкий")});

    // Switching the filter off ignores the text passed in and empties the stored text.
    search.setFilter(false, QStringLiteral("ignored"));
    EXPECT_FALSE(search.filterOn());
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_EQ(clients().recordCount(), all);
}

TEST_F(ClientsTest, PhonesAreCutAtTheSeparatorIntoAtMostTenBoxes)
{
    struct Case {
        const char* text;
        QStringList boxes;
    };
    // Parts past the tenth are dropped, a trailing separator adds no empty box, and an empty text
    // gives no boxes.
    const Case cases[] = {
        {"111-11-11;222-22-22;333", {"111-11-11", "222-22-22", "333"}},
        {"111-11-11", {"111-11-11"}},
        {";111;222", {";111;222"}},   // a separator first: the whole text in one box
        {"111;", {"111"}},
        {"", {}},
        {"1;2;3;4;5;6;7;8;9;10;11;12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clients::splitPhones(QString::fromLatin1(c.text), QStringLiteral(";")), c.boxes) << c.text;
}

TEST_F(ClientsTest, ACallAsksTheNumberAndCancelDialsNothing)
{
    // The external program chosen without a folder: asked, then nothing.
    session->settings().setChecked(QStringLiteral("CheckBoxSoftDialer"), true);
    // The soft dialer is switched on with an empty folder setting.
    session->settings().setText(QStringLiteral("EditPathSoftDialer"), QString());
    // The first call's question is answered with the number; the second is cancelled with nullopt.
    prompt.texts = {QStringLiteral("111-11-11"), std::nullopt};
    const platform::Dialler dialler(QStringLiteral("/nonexistent/modem"));
    clients::callNumber(prompt, session->settings(), dialler, QStringLiteral("111-11-11"));
    clients::callNumber(prompt, session->settings(), dialler, QStringLiteral("222"));
    // Both calls asked for the number, and neither showed an inform message, so the empty folder
    // and the missing modem path produced no message.
    EXPECT_EQ(prompt.of(QStringLiteral("text")).size(), 2);
    EXPECT_TRUE(prompt.of(QStringLiteral("inform")).isEmpty());
}

TEST_F(ClientsTest, ANewClientIsMadeInTheCardFoundInTheDirectoryAndChosen)
{
    {
        app::ClientCard card(ctx());
        ASSERT_TRUE(card.navigate(app::ClientCard::Insert));
        card.field(QStringLiteral("NAME"))->setText(QStringLiteral("Гамма Опт"));
        // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to make
        // the card take in the text as if the user had typed it.
        emit card.field(QStringLiteral("NAME"))->textEdited(QStringLiteral("Гамма Опт"));
        card.field(QStringLiteral("INN"))->setText(QStringLiteral("5405123456"));
        emit card.field(QStringLiteral("INN"))->textEdited(QStringLiteral("5405123456"));
        ASSERT_TRUE(card.navigate(app::ClientCard::Post)) << prompt.shown.join(QLatin1Char('\n')).toStdString();
        // The card lives in its own block, so it is destroyed before the table is read back.
        card.reject();
    }
    // A separate view on the client table reads what was actually stored, independent of the
    // shared view's position.
    store::View stored(session->store(), Klient::table.db, Klient::table);
    stored.open();
    ASSERT_TRUE(stored.locate(Klient::NAME, QStringLiteral("Гамма Опт")));
    EXPECT_EQ(stored.asString(Klient::INN), QStringLiteral("5405123456"));
    const qint64 made = stored.asInt(Klient::Kod);

    app::ClientDirectory directory(ctx());
    directory.show();
    QApplication::processEvents();
    auto typeSearch = [&](const QString& text) {
        directory.searchBox()->setText(text);
        emit directory.searchBox()->textEdited(text);
    };
    // Moving to the first row before each search makes a match proof that the search itself moved
    // the view.
    clients().first();
    typeSearch(QStringLiteral("Гам"));
    EXPECT_EQ(clients().asInt(Klient::Kod), made);
    // The directory's grid follows the shared view onto the found client.
    EXPECT_EQ(directory.grid()->currentId(), made);

    clients().first();
    directory.cycleMode();   // by code
    EXPECT_EQ(directory.modeLabel()->text(), QStringLiteral(">>Код==>"));
    typeSearch(QString::number(made));
    EXPECT_EQ(clients().asInt(Klient::Kod), made);

    clients().first();
    directory.cycleMode();   // by INN
    typeSearch(QStringLiteral("5405"));
    EXPECT_EQ(clients().asInt(Klient::Kod), made);

    // The name filter from the directory narrows the list to the text.
    directory.cycleMode();
    // Only setText is called here, with no textEdited, so no search runs; toggleFilter takes the
    // box's current text as the filter.
    directory.searchBox()->setText(QStringLiteral("гамма"));
    directory.toggleFilter();
    EXPECT_EQ(directory.filterButton()->text(), QStringLiteral("Вкл."));
    EXPECT_EQ(clients().recordCount(), 1);

    // The tag stays 0 until a client is chosen, then becomes 1.
    EXPECT_EQ(directory.tag(), 0);
    directory.choose();
    EXPECT_EQ(directory.tag(), 1);
    EXPECT_EQ(clients().asInt(Klient::Kod), made);

    // Off again: every client, the shared text emptied.
    app::ClientDirectory again(ctx());
    again.show();
    QApplication::processEvents();
    // A new directory opens with the filter still on, so the filter state is kept outside each
    // directory instance.
    EXPECT_EQ(again.filterButton()->text(), QStringLiteral("Вкл."));
    again.toggleFilter();
    EXPECT_EQ(again.filterButton()->text(), QStringLiteral("Выкл."));
    EXPECT_GT(clients().recordCount(), 1);
    again.reject();
    // Closing with reject leaves the tag at 0.
    EXPECT_EQ(again.tag(), 0);
}

TEST_F(ClientsTest, ARefusedStoreKeepsTheCardOnTheClientWithWhatWasTyped)
{
    app::ClientCard card(ctx());
    ASSERT_TRUE(card.navigate(app::ClientCard::Insert));
    card.field(QStringLiteral("NAME"))->setText(QStringLiteral("Дельта"));
    emit card.field(QStringLiteral("NAME"))->textEdited(QStringLiteral("Дельта"));
    // Not a number for the price number.
    card.field(QStringLiteral("NCena"))->setText(QStringLiteral("три"));
    emit card.field(QStringLiteral("NCena"))->textEdited(QStringLiteral("три"));
    // The count is read while the new row is still unsaved; only the later post adds one.
    const int before = clients().recordCount();
    // A non-numeric value in a number field makes the move fail with a message, and the card keeps
    // both typed texts.
    EXPECT_FALSE(card.navigate(app::ClientCard::Next));
    EXPECT_FALSE(prompt.shown.isEmpty());
    EXPECT_EQ(card.field(QStringLiteral("NAME"))->text(), QStringLiteral("Дельта"));
    EXPECT_EQ(card.field(QStringLiteral("NCena"))->text(), QStringLiteral("три"));
    card.field(QStringLiteral("NCena"))->setText(QStringLiteral("3"));
    emit card.field(QStringLiteral("NCena"))->textEdited(QStringLiteral("3"));
    // Once the field holds a number, post succeeds and the shared view lands on the new row with
    // NCena 3.
    EXPECT_TRUE(card.navigate(app::ClientCard::Post));
    EXPECT_EQ(clients().recordCount(), before + 1);
    EXPECT_EQ(clients().asInt(Klient::NCena), 3);
    card.reject();
}

// ---------------------------------------------------------------- the client tab

class ClientTabTest : public ClientsTest {
protected:
    // An invoice of the first new client, of payment type `met`, for `sum`, dated `day`.
    qint64 addInvoice(int met, double sum, const QDate& day, qint64 client = 0)
    {
        // A fresh view on the invoice table, separate from the shared views, so adding rows here
        // does not move them.
        store::View n(session->store(), store::keys::Naklad::table.db, store::keys::Naklad::table);
        n.open();
        n.append();
        // A client of 0 means "use the first test client", so the code 0 itself can never be
        // passed through.
        n.setValue(store::keys::Naklad::Kod_Klienta, client ? client : codes[0]);
        n.setValue(store::keys::Naklad::Met, met);
        n.setValue(store::keys::Naklad::SumSkid, sum);
        n.setValue(store::keys::Naklad::Data, day);
        n.setValue(store::keys::Naklad::Operator, ctx().userCode());
        n.post();
        // The invoice code is read after post and returned for the payment and paid-sum checks.
        return n.asInt(store::keys::Naklad::Kod);
    }

    // The payments of an invoice: their sums.
    QList<double> paymentsOf(qint64 invoice)
    {
        QList<double> sums;
        store::View p(session->store(), store::keys::HistoryP::table.db, store::keys::HistoryP::table);
        p.open();
        // Every payment row is scanned and kept when its KOD_SHETA equals the invoice code; the
        // sums come out in the view's order.
        for (p.first(); !p.eof(); p.next())
            if (p.asInt(store::keys::HistoryP::KOD_SHETA) == invoice) sums << p.asDouble(store::keys::HistoryP::SUM);
        return sums;
    }

    double paid(qint64 invoice)
    {
        const store::StoredRow n(session->store(), store::keys::Naklad::table.db, store::keys::Naklad::table, invoice);
        // The invoice's Payment field holds its paid total, read from the stored row by key.
        return n.asDouble(store::keys::Naklad::Payment);
    }

    // gtest builds the fixture before SetUp, so this clock is already in place when the base SetUp
    // opens the session; its day is no earlier than every invoice date used below.
    test::ClockAt clock{QDate(2026, 6, 15)};
};

TEST_F(ClientTabTest, PaidInCashMarksOnlyCashInvoicesWithoutPaymentsWithOnePaymentOfTheirWholeSum)
{
    // Payment type 1 is the kind that markPaidInCash marks and type 2 the kind it skips, as the
    // checks below show.
    const qint64 cash = addInvoice(1, 120.5, QDate(2026, 6, 10));
    const qint64 card = addInvoice(2, 80, QDate(2026, 6, 11));
    const qint64 part = addInvoice(1, 300, QDate(2026, 6, 12));
    // The questions callback always answers yes, so no question can stop the payments.
    app::CashDeskQuestions questions(ctx(), [] { return true; }, nullptr);
    money::Payments payments(ctx(), money::PaymentSide::Sales, questions);
    ASSERT_NE(payments.add(part), 0);
    // The part-paid invoice gets one payment of 100, which is why the cash marking below leaves it
    // alone.
    payments.setSum(payments.paymentsOf(part).first(), 100);

    const std::vector<qint64> all{cash, card, part};
    // Only `cash` qualifies: `card` has type 2 and `part` already has a payment, so the count is
    // 1.
    EXPECT_EQ(payments.markPaidInCash(all), 1);
    EXPECT_EQ(paymentsOf(cash), QList<double>{120.5});
    EXPECT_EQ(paid(cash), 120.5);   // its debt is now 0
    EXPECT_TRUE(paymentsOf(card).isEmpty());
    EXPECT_EQ(paymentsOf(part), QList<double>{100});
    EXPECT_EQ(paid(part), 100);
    // Marked once: a second run adds nothing.
    EXPECT_EQ(payments.markPaidInCash(all), 0);
    EXPECT_EQ(paymentsOf(cash).size(), 1);
}

TEST_F(ClientTabTest, TheLinkFromTheInvoiceShowsItsClientAndThePeriodKeepsTheInvoicesOfItsDays)
{
    const qint64 early = addInvoice(1, 10, QDate(2026, 5, 31));
    const qint64 inside = addInvoice(1, 20, QDate(2026, 6, 1));
    const qint64 last = addInvoice(1, 30, QDate(2026, 6, 15));
    const qint64 other = addInvoice(1, 40, QDate(2026, 6, 2), codes[2]);

    app::ClientTab tab(ctx());
    tab.show();
    QApplication::processEvents();
    // The invoice view lists the current client's invoices, so codes[0] is located first; `other`
    // belongs to codes[2] and is not listed.
    ASSERT_TRUE(clients().locate(Klient::Kod, codes[0]));
    store::View& invoices = session->dataModule().viewNamed(QStringLiteral("Naklad_K"));
    auto listed = [&] {
        QList<qint64> out;
        for (qint64 id : invoices.shownIds()) out << id;
        return out;
    };
    EXPECT_EQ(listed(), (QList<qint64>{early, inside, last}));

    // The period includes both ends: 1 June and 15 June stay, while 31 May is filtered out.
    tab.setPeriod(QDate(2026, 6, 1), QDate(2026, 6, 15));
    tab.setPeriodFilter(true);
    EXPECT_EQ(listed(), (QList<qint64>{inside, last}));
    tab.setPeriodFilter(false);

    // From the invoice: every invoice, and the client list shows its client.
    EXPECT_EQ(tab.linkButton()->text(), QStringLiteral("от клиента>>"));
    // Linked from the invoice, the invoice view shows all four invoices, and locating one moves
    // the client view to its client.
    tab.switchLink();
    EXPECT_EQ(tab.linkButton()->text(), QStringLiteral("<<от накладной"));
    EXPECT_GE(invoices.recordCount(), 4);
    ASSERT_TRUE(invoices.locate(store::keys::Naklad::Kod, other));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[2]);
    tab.switchLink();
    // Switching back restores FromClient and leaves the client view with no master.
    EXPECT_EQ(clients::currentLink(ctx()), clients::ClientLink::FromClient);
    EXPECT_TRUE(clients().master() == nullptr);
}

TEST_F(ClientTabTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    // Screenshots are taken only when a target folder is given in LAVENTA_SHOTS; otherwise the
    // test is skipped.
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    addInvoice(1, 120.5, QDate(2026, 6, 10));
    addInvoice(2, 80, QDate(2026, 6, 11));
    ASSERT_TRUE(clients().locate(Klient::Kod, codes[0]));
    app::ClientTab tab(ctx());
    for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        tab.resize(size);
        tab.show();
        QApplication::processEvents();
        // Files are named by size, e.g. client-tab-1280x1024.png and client-tab-1024x768.png.
        EXPECT_TRUE(tab.grab().save(QStringLiteral("%1/client-tab-%2x%3.png").arg(folder).arg(size.width()).arg(size.height())));
    }
    app::ClientDirectory directory(ctx());
    directory.show();
    QApplication::processEvents();
    EXPECT_TRUE(directory.grab().save(folder + QStringLiteral("/client-directory.png")));
    directory.reject();
    app::ClientCard card(ctx());
    card.show();
    QApplication::processEvents();
    EXPECT_TRUE(card.grab().save(folder + QStringLiteral("/client-card.png")));
    card.reject();
}

TEST_F(ClientsTest, TheClientCardPrintsEveryDetailOfOneClientAndTheListEveryClient)
{
    clients().locate(Klient::Kod, codes[0]);
    // The client row is put into edit mode before the extra details are set and posted.
    clients().edit();
    clients().setValue(Klient::ADRES, QStringLiteral("г. Тверь, ул. Советская, 1"));
    clients().setValue(Klient::BANK, QStringLiteral("ПАО «Верхневолжский банк»"));
    clients().setValue(Klient::KPP, QStringLiteral("695001001"));
    clients().setValue(Klient::PRICE, QStringLiteral("Оптовый покупатель с 2020 года"));
    clients().post();
    QTemporaryDir out;
    auto text = [&](qint64 client, const char* name) {
        // A client code prints that client's card; 0 prints the list of every client.
        print::PreparedForm form = print::clientCards(session->store(), client);
        const QString file = out.filePath(QLatin1String(name));
        report::renderToPdf(form.reports, file);
        // With LAVENTA_SHOTS set, each PDF is also copied into that folder under the same name.
        if (qEnvironmentVariableIsSet("LAVENTA_SHOTS"))
            QFile::copy(file, qEnvironmentVariable("LAVENTA_SHOTS") + QLatin1Char('/') + QLatin1String(name));
        return test::pdfPages(file).join(QLatin1Char('\n'));
    };
    const QString one = text(codes[0], "client-card.pdf");
    for (const char* shown : {"Карта клиента", "Альфа Торг", "ИНН 7701000011", "КПП 695001001", "Верхневолжский", "Оптовый покупатель"})
        EXPECT_TRUE(one.contains(QString::fromUtf8(shown))) << shown;
    // The single card must not contain any other client's name.
    EXPECT_FALSE(one.contains(QStringLiteral("Бета Снаб")));
    const QString all = text(0, "client-cards.pdf");
    for (const char* shown : {"Список карт клиентов", "Альфа Торг", "Бета Снаб", "альфа мелкий"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(shown))) << shown;
}

TEST_F(ClientsTest, TheCompactChooserSearchesItsOwnListAndNeverMovesTheMainOne)
{
    ASSERT_TRUE(clients().locate(Klient::Kod, codes[2]));
    // The chooser keeps its search mode in this separate ModeSearch, not in the shared search
    // state.
    store::rules::ModeSearch own;
    app::CompactClientChooser chooser(ctx(), own, nullptr);
    chooser.show();
    QApplication::processEvents();
    chooser.cycleMode();   // by code
    chooser.searchBox()->setText(QString::number(codes[1]));
    // The signal carries the box's own text, as a user edit would.
    emit chooser.searchBox()->textEdited(chooser.searchBox()->text());
    chooser.choose();
    EXPECT_EQ(chooser.tag(), 1);
    // The chooser moved its own "Klient_S" view to codes[1], while the main view stays on
    // codes[2].
    EXPECT_EQ(session->dataModule().viewNamed(QStringLiteral("Klient_S")).asInt(Klient::Kod), codes[1]);
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[2]);
    // Its mode is its own: the shared search still searches by name.
    EXPECT_EQ(clients::ClientSearch(ctx()).mode(), clients::SearchMode::Name);
    EXPECT_EQ(clients::modeOf(own.mode), clients::SearchMode::Code);
}

TEST_F(ClientsTest, ByKeyboardAloneAClientIsMadeInTheCardAndChosenInTheDirectoryByItsInn)
{
    {
        app::ClientCard card(ctx());
        card.show();
        // The card must be the active window for the key clicks and focus moves below to reach it.
        QApplication::setActiveWindow(&card);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
        QTest::keyClick(&card, Qt::Key_Insert);   // a new client; its name takes the focus
        QApplication::processEvents();
        // typeInto is used because the name is Cyrillic; the digits of the INN go through
        // keyClicks.
        typeInto(QApplication::focusWidget(), QStringLiteral("Омега Сервис"));
        card.field(QStringLiteral("INN"))->setFocus();
        QTest::keyClicks(card.field(QStringLiteral("INN")), QStringLiteral("3301555777"));
        QTest::keyClick(card.field(QStringLiteral("INN")), Qt::Key_F2);   // stored
        card.reject();
    }
    store::View stored(session->store(), Klient::table.db, Klient::table);
    stored.open();
    // If the row is missing, every message the prompt showed is printed to explain why it was not
    // stored.
    ASSERT_TRUE(stored.locate(Klient::INN, QStringLiteral("3301555777"))) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored.asString(Klient::NAME), QStringLiteral("Омега Сервис"));

    app::ClientDirectory directory(ctx());
    directory.show();
    QApplication::setActiveWindow(&directory);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&directory));
    QTest::keyClick(directory.searchBox(), Qt::Key_F3);   // by code
    QTest::keyClick(directory.searchBox(), Qt::Key_F3);   // by INN
    EXPECT_EQ(directory.modeLabel()->text(), QStringLiteral(">>ИНН==>"));
    QTest::keyClicks(directory.searchBox(), QStringLiteral("33015"));
    QTest::keyClick(directory.searchBox(), Qt::Key_Return);   // onto the list
    EXPECT_TRUE(directory.grid()->hasFocus());
    QTest::keyClick(directory.grid(), Qt::Key_Return);        // chosen
    EXPECT_EQ(directory.tag(), 1);
    // Choosing in the directory leaves the main client view on the new client.
    EXPECT_EQ(clients().asString(Klient::NAME), QStringLiteral("Омега Сервис"));
}

} // namespace

