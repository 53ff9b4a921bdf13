// The client directory, its search and name filter, the client card and the
// phone choice, on the demo shop: a client is made in the card, found by a
// part of its name, its code and its INN, and chosen.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "clients/ClientSearch.h"
#include "clients/Phones.h"
#include "clients/ui/ClientCard.h"
#include "clients/ui/ClientDirectory.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;
using Klient = store::keys::Klient;

namespace {

class ClientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        clients().open();
        // Three clients whose codes, names and INNs the cases tell apart.
        for (const auto& [name, inn] : {std::pair{"Альфа Торг", "7701000011"}, std::pair{"альфа мелкий", "7702000022"},
                                        std::pair{"Бета Снаб", "6601000033"}}) {
            clients().append();
            clients().setValue(Klient::NAME, QString::fromUtf8(name));
            clients().setValue(Klient::INN, QString::fromLatin1(inn));
            clients().post();
            codes << clients().asInt(Klient::Kod);
        }
    }

    store::View& clients() { return session->dataModule().viewNamed(QStringLiteral("Klient_")); }
    store::rules::RuleContext& ctx() { return session->rules(); }

    // The names the main list shows, in its order.
    QStringList shownNames()
    {
        QStringList names;
        for (clients().first(); !clients().eof(); clients().next()) names << clients().asString(Klient::NAME);
        return names;
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    QList<qint64> codes;
};

TEST_F(ClientsTest, TheSearchMovesToTheClientByNameCodeOrInnAndRefusesALetterForACode)
{
    clients::ClientSearch search(ctx());
    EXPECT_EQ(search.caption(), QStringLiteral(">>Имя==>"));

    EXPECT_TRUE(search.find(QStringLiteral("  Бета ")));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[2]);
    // Letter case counts in the name search: "альфа" is the small one.
    EXPECT_TRUE(search.find(QStringLiteral("альфа")));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[1]);

    EXPECT_EQ(search.cycleMode(), clients::SearchMode::Code);
    EXPECT_TRUE(search.find(QString::number(codes[0])));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[0]);
    const qint64 before = clients().recordId();
    for (const char* typed : {"", "   "}) {
        EXPECT_FALSE(search.find(QString::fromLatin1(typed)));
        EXPECT_EQ(clients().recordId(), before);
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(search.find(QStringLiteral("12а")));
    EXPECT_EQ(clients().recordId(), before);
    EXPECT_EQ(prompt.of(QStringLiteral("inform")), QStringList{QStringLiteral("Неправильное значение параметра поиска!")});

    EXPECT_EQ(search.cycleMode(), clients::SearchMode::Inn);
    EXPECT_TRUE(search.find(QStringLiteral("6601")));
    EXPECT_EQ(clients().asInt(Klient::Kod), codes[2]);
    EXPECT_EQ(search.cycleMode(), clients::SearchMode::Name);
}

TEST_F(ClientsTest, TheNameFilterKeepsTheClientsHoldingTheTextInTheModesField)
{
    clients::ClientSearch search(ctx());
    const int all = clients().recordCount();

    search.setFilter(true, QStringLiteral("АЛЬФА"));   // letter case ignored
    EXPECT_TRUE(search.filterOn());
    QStringList names = shownNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Альфа Торг"), QStringLiteral("альфа мелкий")}));

    search.setFilter(true, QString());   // an empty text occurs in no name
    EXPECT_EQ(clients().recordCount(), 0);

    search.cycleMode();
    search.setFilter(true, QStringLiteral("1"));
    for (clients().first(); !clients().eof(); clients().next())
        EXPECT_TRUE(QString::number(clients().asInt(Klient::Kod)).contains(QLatin1Char('1')));
    EXPECT_GT(clients().recordCount(), 0);

    search.cycleMode();
    search.setFilter(true, QStringLiteral("000022"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("альфа мелкий")});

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
    session->settings().setText(QStringLiteral("EditPathSoftDialer"), QString());
    prompt.texts = {QStringLiteral("111-11-11"), std::nullopt};
    const platform::Dialler dialler(QStringLiteral("/nonexistent/modem"));
    clients::callNumber(prompt, session->settings(), dialler, QStringLiteral("111-11-11"));
    clients::callNumber(prompt, session->settings(), dialler, QStringLiteral("222"));
    EXPECT_EQ(prompt.of(QStringLiteral("text")).size(), 2);
    EXPECT_TRUE(prompt.of(QStringLiteral("inform")).isEmpty());
}

TEST_F(ClientsTest, ANewClientIsMadeInTheCardFoundInTheDirectoryAndChosen)
{
    {
        app::ClientCard card(ctx());
        ASSERT_TRUE(card.navigate(app::ClientCard::Insert));
        card.field(QStringLiteral("NAME"))->setText(QStringLiteral("Гамма Опт"));
        emit card.field(QStringLiteral("NAME"))->textEdited(QStringLiteral("Гамма Опт"));
        card.field(QStringLiteral("INN"))->setText(QStringLiteral("5405123456"));
        emit card.field(QStringLiteral("INN"))->textEdited(QStringLiteral("5405123456"));
        ASSERT_TRUE(card.navigate(app::ClientCard::Post)) << prompt.shown.join(QLatin1Char('\n')).toStdString();
        card.reject();
    }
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
    clients().first();
    typeSearch(QStringLiteral("Гам"));
    EXPECT_EQ(clients().asInt(Klient::Kod), made);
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
    directory.searchBox()->setText(QStringLiteral("гамма"));
    directory.toggleFilter();
    EXPECT_EQ(directory.filterButton()->text(), QStringLiteral("Вкл."));
    EXPECT_EQ(clients().recordCount(), 1);

    EXPECT_EQ(directory.tag(), 0);
    directory.choose();
    EXPECT_EQ(directory.tag(), 1);
    EXPECT_EQ(clients().asInt(Klient::Kod), made);

    // Off again: every client, the shared text emptied.
    app::ClientDirectory again(ctx());
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.filterButton()->text(), QStringLiteral("Вкл."));
    again.toggleFilter();
    EXPECT_EQ(again.filterButton()->text(), QStringLiteral("Выкл."));
    EXPECT_GT(clients().recordCount(), 1);
    again.reject();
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
    const int before = clients().recordCount();
    EXPECT_FALSE(card.navigate(app::ClientCard::Next));
    EXPECT_FALSE(prompt.shown.isEmpty());
    EXPECT_EQ(card.field(QStringLiteral("NAME"))->text(), QStringLiteral("Дельта"));
    EXPECT_EQ(card.field(QStringLiteral("NCena"))->text(), QStringLiteral("три"));
    card.field(QStringLiteral("NCena"))->setText(QStringLiteral("3"));
    emit card.field(QStringLiteral("NCena"))->textEdited(QStringLiteral("3"));
    EXPECT_TRUE(card.navigate(app::ClientCard::Post));
    EXPECT_EQ(clients().recordCount(), before + 1);
    EXPECT_EQ(clients().asInt(Klient::NCena), 3);
    card.reject();
}

} // namespace
