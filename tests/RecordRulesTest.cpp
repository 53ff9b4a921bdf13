/*
 * Builds a fresh installation in a temporary directory, opens a DataModule over it and binds the
 * record filters and reactions of a RuleContext, then checks that the window state in ctx->windows
 * decides what each data-module view shows and how linked views move one another. Test records are
 * written with put, through plain Views that run no rules, and read back with shown, which
 * refreshes the named data-module view first. The point code and rights check are lambdas over
 * fixture state, so changing point affects the next refresh. The bill-line cases call
 * addBillLineFromCatalog and addSelectedBillLines and read DETZAKAZ through separate Views.
 */
#include "ScriptedPrompt.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "config/Settings.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "datamodule/DataModule.h"
#include "store/query/Query.h"
#include "datamodule/rules/BillLines.h"
#include "datamodule/rules/Reactions.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

using namespace lv;
using namespace lv::store;
using namespace lv::store::rules;

namespace {

using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

class RecordRulesTest : public ::testing::Test {
protected:
    // Tests move it with moveTo; platform::Clock::today() and the day lists read their "today"
    // from it.
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        // Stops before anything is created under a directory that could not be made.
        ASSERT_TRUE(data.isValid());
        createInstallation(store, paths);
        // Matches the starting value of point, which the lambda below returns in place of the
        // setting.
        settings.setPointCode(1);
        dm = std::make_unique<DataModule>(store);
        ctx = std::make_unique<RuleContext>(*dm, prompt, settings);
        // The lambda reads point on each call, so assigning point inside a test changes the point
        // the event views keep from their next refresh on.
        ctx->pointCode = [this] { return point; };
        ctx->checkModule = [](int) { return true; };   // a user with every right
        // Filters and reactions are bound before openAll, so the views' first open already runs
        // through them.
        bindRecordFilters(*ctx);
        bindReactions(*ctx);
        // Each view that fails to open becomes a non-fatal failure naming the view and the error,
        // so the other views still open.
        dm->openAll(nullptr, [](const ViewDef& d, const QString& e) {
            ADD_FAILURE() << d.name << ": " << e.toStdString();
            return true;
        });
        // Anna is stored first and becomes the current user; byOperator in the invoice test keeps
        // only her invoices.
        anna = put(Db::Account, "USER", {{"Name", "Анна"}});
        boris = put(Db::Account, "USER", {{"Name", "Борис"}});
        // Refreshed because the two users were stored after the views opened.
        View& users = dm->view(DmView::User);
        users.refresh();
        ASSERT_TRUE(users.locate("Kod", anna));
        // userCode follows the current record of the User view, so this holds only after the
        // locate above.
        ASSERT_EQ(ctx->userCode(), anna);
    }

    // Stores a record through a view of its own (no rules) and returns its code.
    qint64 put(Db db, const char* table, Fields fields)
    {
        // A separate View, so no rule of the data module sees or changes the record.
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        // Tables name their code column either "Kod" or "KOD" (categories use "KOD"); a negative
        // index means "Kod" is absent.
        const int key = v.fieldIndex(QStringLiteral("Kod"));
        return key >= 0 ? v.asInt(QStringLiteral("Kod")) : v.asInt(QStringLiteral("KOD"));
    }

    // Codes of the records a data-module view shows, in its order.
    QList<qint64> shown(const char* view, const char* key = "Kod")
    {
        // Refreshed so records stored after openAll are seen. Walking the view moves its current
        // record, which is left past the last one.
        View& v = dm->viewNamed(QString::fromLatin1(view));
        v.refresh();
        QList<qint64> out;
        for (v.first(); !v.eof(); v.next()) out << v.asInt(QString::fromLatin1(key));
        return out;
    }

    // Takes its argument by value and sorts the copy, for cases where only the set of records
    // matters, not the view's order.
    static QList<qint64> sorted(QList<qint64> codes)
    {
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    // Written by the bound reactions as the invoice view's current record changes; read right
    // after each locate.
    const WindowReactions& reactions() const { return ctx->reactions; }

    // Declared before paths, store and settingsStore, since members are built in declaration order
    // and those use data.path().
    QTemporaryDir data;
    platform::PathMapper paths {data.path()};
    Store store{lv::test::storeEngine()};
    platform::SettingsStore settingsStore {data.path()};
    config::Settings settings {settingsStore, QStringLiteral("/opt/laventa/laventa")};
    test::ScriptedPrompt prompt;
    // Declared after everything they are built from, so they are destroyed first; ctx follows dm,
    // so it goes before the module it refers to.
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<RuleContext> ctx;
    // Read through ctx->pointCode.
    int point = 1;
    // Filled in SetUp; zero until then.
    qint64 anna = 0, boris = 0;
};

// Joins codes for failure messages, e.g. {3, 1} gives "3,1".
std::string str(const QList<qint64>& codes)
{
    QStringList s;
    for (qint64 c : codes) s << QString::number(c);
    return s.join(QLatin1Char(',')).toStdString();
}

} // namespace

TEST_F(RecordRulesTest, InvoiceListByLegalTodayAndOperator)
{
    const QDate today = platform::Clock::today();
    const QDate before = today.addDays(-1);
    // The five invoices cover legal and not, today and yesterday, Anna and Boris; d is never
    // legal, today or Anna's-with-date, so it shows only when all three flags are off.
    const qint64 a = put(Db::RedoRazuSpider, "NAKLAD", {{"Legal", true}, {"Data", today}, {"Operator", anna}});
    const qint64 b = put(Db::RedoRazuSpider, "NAKLAD", {{"Legal", true}, {"Data", before}, {"Operator", boris}});
    const qint64 c = put(Db::RedoRazuSpider, "NAKLAD", {{"Legal", false}, {"Data", today}, {"Operator", boris}});
    const qint64 d = put(Db::RedoRazuSpider, "NAKLAD", {{"Legal", false}, {"Data", before}, {"Operator", anna}});
    const qint64 e = put(Db::RedoRazuSpider, "NAKLAD", {{"Legal", true}, {"Data", today}, {"Operator", boris}});

    struct Case { bool legal, today, byOperator; QList<qint64> expected; };
    // Each flag narrows independently; e.g. {true, true, false} keeps a and e, the legal invoices
    // dated today, and drops b (yesterday) and c (not legal).
    const Case cases[] = {
        {false, false, false, {a, b, c, d, e}},
        {false, false, true, {a, b, c, d, e}},   // the operator test needs one of the other two
        {true, false, false, {a, b, e}},
        {true, false, true, {a}},
        {false, true, false, {a, c, e}},
        {false, true, true, {a}},
        {true, true, false, {a, e}},
        {true, true, true, {a}},
    };
    // The test relies on the invoice view being filtered from the start, without setFiltered here.
    ASSERT_TRUE(dm->view(DmView::Naklad).filtered());
    for (const Case& k : cases) {
        // The new state takes effect on the refresh inside shown.
        ctx->windows.invoiceList = {k.legal, k.today, k.byOperator};
        // The second shown after << is evaluated only when the expectation fails, to print what
        // the view held.
        EXPECT_EQ(sorted(shown("Naklad")), k.expected) << k.legal << k.today << k.byOperator << " got " << str(shown("Naklad"));
    }
}

// "Today" of the day's lists is the program's clock's day: at the last second
// of a year the year's last records are today's; a second later only the new year's.
TEST_F(RecordRulesTest, TheDaysListsFollowTheClockOverNewYear)
{
    const QDate lastDay(2026, 12, 31), newYear(2027, 1, 1);
    struct List { const char* view; const char* table; const char* date; };
    // The two lists keep their date in differently named columns.
    const List lists[] = {{"Naklad", "NAKLAD", "Data"}, {"OstatDay", "OSTATDAY", "Date"}};
    // Stays on for both lists of the loop.
    ctx->windows.invoiceList.today = true;
    for (const List& l : lists) {
        const qint64 old = put(Db::RedoRazuSpider, l.table, {{l.date, lastDay}});
        const qint64 fresh = put(Db::RedoRazuSpider, l.table, {{l.date, newYear}});
        dm->viewNamed(QString::fromLatin1(l.view)).setFiltered(true);   // as its window switches it on
        // One second before midnight only the last day's record is today's.
        clock.moveTo(QDateTime(lastDay, QTime(23, 59, 59)));
        EXPECT_EQ(shown(l.view), QList<qint64>{old}) << l.view;
        // At midnight the same lists show only the new year's record.
        clock.moveTo(QDateTime(newYear, QTime(0, 0)));
        EXPECT_EQ(shown(l.view), QList<qint64>{fresh}) << l.view;
    }
}

TEST_F(RecordRulesTest, StockListKeepsLotsWithRemainderAndMatchesNameAndPrice)
{
    // A lot's remainder is the sum of its two stock columns; NAME is what the text search looks
    // in.
    auto lot = [&](const char* name, double n1, double n2, double pokup, double prodag) {
        return put(Db::RedoRazuSpider, "KARTA", {{"NAME", QString::fromUtf8(name)}, {"Ostatok_Kol_SkladN1", n1},
                                                 {"Ostatok_Kol_SkladN2", n2}, {"Cena_Pokup", pokup}, {"Cena_Prodag", prodag}});
    };
    const qint64 milk = lot("Молоко пастеризованное", 5, 0, 10, 12);
    lot("Кефир", 0, 0, 10, 12);                                    // nothing left
    const qint64 baked = lot("МОЛОКО топлёное", 0, -2, 15, 12);    // a shortfall is a remainder too
    lot("Сметана", 3, -3, 10, 12);                                 // the two columns cancel out
    // Remainder 0.3, and purchase equals sale, so the price case keeps it.
    const qint64 cheese = lot("Сыр", 0.1, 0.2, 7, 7);

    struct Case { bool searchOn; const char* text; bool z; QList<qint64> expected; };
    const Case cases[] = {
        {false, "", false, {milk, baked, cheese}},
        {false, "молоко", false, {milk, baked, cheese}},   // text typed, search switched off
        {true, "молоко", false, {milk, baked}},            // lower-case text, mixed-case names
        {true, "ТОПЛ", false, {baked}},
        {true, "", false, {milk, baked, cheese}},
        {false, "", true, {baked, cheese}},                // purchase price at or above the sale price
        {true, "молоко", true, {baked}},
    };
    for (const Case& k : cases) {
        ctx->windows.lotList = {k.searchOn, QString::fromUtf8(k.text), k.z};
        EXPECT_EQ(sorted(shown("KartaOborot")), k.expected) << k.searchOn << " " << k.text << " " << k.z;
    }
}

TEST_F(RecordRulesTest, ClientSearchByCodeNameAndInn)
{
    {
        // All 120 clients are stored in one transaction and committed together.
        Transaction tx(store);
        View v(store, Db::Basa, QStringLiteral("KLIENT_"));
        v.open();
        // The expected codes assume the fresh table numbers clients 1 to 120 in append order.
        for (int i = 1; i <= 120; ++i) {
            v.append();
            // Clients 1 and 2 hold the same word in different case; the rest are numbered names.
            v.setValue("NAME", i == 1 ? QStringLiteral("ООО Ромашка") : i == 2 ? QStringLiteral("ромашка-плюс")
                                                                          : QStringLiteral("Клиент %1").arg(i));
            // Only client 3 has an INN, with lower-case letters for the upper-case search below.
            if (i == 3) v.setValue("INN", QStringLiteral("7701ab"));
            v.post();
        }
        tx.commit();
    }
    View& clients = dm->view(DmView::Klient_);
    clients.setFiltered(true);   // the client tab's "Вкл."

    ctx->windows.clients.mode = QString::fromUtf8(kModeCode);
    ctx->windows.clients.text = QStringLiteral("12");
    // The code is matched as text containing the typed digits.
    EXPECT_EQ(sorted(shown("Klient_")), (QList<qint64>{12, 112, 120}));   // 13 has no "12" in it

    ctx->windows.clients.mode = QString::fromUtf8(kModeName);
    ctx->windows.clients.text = QStringLiteral("РОМАШ");
    // Name search ignores case, so "РОМАШ" finds both spellings.
    EXPECT_EQ(sorted(shown("Klient_")), (QList<qint64>{1, 2}));

    ctx->windows.clients.mode = QString::fromUtf8(kModeInn);
    ctx->windows.clients.text = QStringLiteral("AB");
    // Unsorted: a single record has no order to settle.
    EXPECT_EQ(shown("Klient_"), (QList<qint64>{3}));

    // A mode the search does not know: every client stays, the message shows once.
    EXPECT_TRUE(prompt.shown.isEmpty());
    ctx->windows.clients.mode = QStringLiteral(">>Адрес==>");
    // The refresh is done twice so the check below proves the message is not repeated on each
    // refresh.
    EXPECT_EQ(shown("Klient_").size(), 120);
    EXPECT_EQ(shown("Klient_").size(), 120);
    EXPECT_EQ(prompt.of("inform"), QStringList{QString::fromUtf8(kBadSearchParameter)});

    // With the filter off, the mode and text still set no longer narrow the list.
    clients.setFiltered(false);
    ctx->windows.clients.mode = QString::fromUtf8(kModeCode);
    EXPECT_EQ(shown("Klient_").size(), 120);
}

TEST_F(RecordRulesTest, EventViewsKeepOnlyTheCurrentPoint)
{
    // Dated today, with the line and batch below tied to it through their own link columns.
    const qint64 invoice = put(Db::RedoRazuSpider, "NAKLAD", {{"Data", platform::Clock::today()}});
    const qint64 line = put(Db::RedoRazuSpider, "RASHOD", {{"Kod_Nakladnoi", invoice}, {"Name", "Сок"}});
    const qint64 batch = put(Db::RedoRazuSpider, "PRODCUST", {{"Nakladnaj", invoice}, {"NAME", "Сок"}});
    // An event points at a row by code, names the document table it belongs to and carries its
    // point.
    auto event = [&](qint64 row, const char* doc, int point) {
        return put(Db::Basa, "LOVE", {{"KodStroki", row}, {"NameDok", QString::fromLatin1(doc)}, {"KodSklad", point}});
    };
    const qint64 b1 = event(batch, "ProdCust.db", 1);
    const qint64 b2 = event(batch, "ProdCust.db", 2);
    const qint64 r1 = event(line, "Rashod.db", 1);
    const qint64 r2 = event(line, "Rashod.db", 2);
    // A second point-1 event on the same line, so one row can show several events.
    const qint64 r1b = event(line, "Rashod.db", 1);

    // Locating the invoice moves its detail views onto the line and batch, which the event views
    // then follow.
    ASSERT_TRUE(dm->view(DmView::Naklad).locate("Kod", invoice));
    ASSERT_EQ(dm->view(DmView::Rashod).asInt("Kod"), line);
    ASSERT_EQ(dm->view(DmView::ProdCust).asInt("Kod"), batch);

    // Only the batch's events of point 1; line events carry another document name.
    EXPECT_EQ(shown("Love"), (QList<qint64>{b1}));
    EXPECT_EQ(sorted(shown("RashodLove")), (QList<qint64>{r1, r1b}));
    // Takes effect on the refresh inside shown, through the pointCode lambda.
    point = 2;
    EXPECT_EQ(shown("Love"), (QList<qint64>{b2}));
    EXPECT_EQ(shown("RashodLove"), (QList<qint64>{r2}));
    point = 3;
    // No event has point 3, so the list is empty.
    EXPECT_TRUE(shown("Love").isEmpty());
}

TEST_F(RecordRulesTest, InvoiceLockFollowsTheCommissionCode)
{
    // A non-zero commission code locks the invoice; both invoices are not legal, so they show
    // while the legal flag is off.
    const qint64 locked = put(Db::RedoRazuSpider, "NAKLAD", {{"KodPoruch", 7}, {"Legal", false}});
    const qint64 open = put(Db::RedoRazuSpider, "NAKLAD", {{"KodPoruch", 0}, {"Legal", false}});
    put(Db::RedoRazuSpider, "RASHOD", {{"Kod_Nakladnoi", locked}, {"Name", "Сок"}});
    put(Db::RedoRazuSpider, "RASHOD", {{"Kod_Nakladnoi", open}, {"Name", "Хлеб"}, {"Artikul", "2"}});
    put(Db::RedoRazuSpider, "RASHOD", {{"Kod_Nakladnoi", open}, {"Name", "Батон"}});
    View& naklad = dm->view(DmView::Naklad);
    naklad.refresh();

    ASSERT_TRUE(naklad.locate("Kod", locked));
    // The lock text carries the commission code in brackets; printing stays allowed while editing
    // is not.
    EXPECT_EQ(reactions().invoiceLockText, QStringLiteral("Код поручения [7]"));
    EXPECT_FALSE(reactions().invoiceEditEnabled);
    EXPECT_TRUE(reactions().invoicePrintEnabled);
    EXPECT_FALSE(reactions().lineEditEnabled);
    // Names the current invoice, whether locked or not.
    EXPECT_EQ(reactions().invoiceLinesShown, locked);

    ASSERT_TRUE(naklad.locate("Kod", open));
    EXPECT_EQ(reactions().invoiceLockText, QString());
    EXPECT_TRUE(reactions().invoiceEditEnabled);
    EXPECT_TRUE(reactions().invoicePrintEnabled);
    EXPECT_TRUE(reactions().lineEditEnabled);
    EXPECT_EQ(reactions().invoiceLinesShown, open);

    // The page "Просмотр" runs its query for the invoice the reaction names.
    Query lines(store, Db::RedoRazuSpider, QString::fromUtf8(kNakladLinesQuery));
    lines.setParam("Kod_", reactions().invoiceLinesShown);
    lines.open();
    QStringList names;
    for (lines.first(); !lines.eof(); lines.next()) names << lines.asString("Name");
    // Батон comes before Хлеб though stored after it, and the locked invoice's line is not among
    // them.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Батон"), QStringLiteral("Хлеб")}));

    // An empty list: nothing to edit or print, no lock.
    ctx->windows.invoiceList.legal = true;
    naklad.refresh();
    ASSERT_TRUE(naklad.isEmpty());
    EXPECT_EQ(reactions().invoiceLockText, QString());
    EXPECT_FALSE(reactions().invoiceEditEnabled);
    EXPECT_FALSE(reactions().invoicePrintEnabled);
    EXPECT_FALSE(reactions().lineEditEnabled);
    // With no current invoice every flag is off and the invoice code is 0.
    EXPECT_EQ(reactions().invoiceLinesShown, 0);
}

TEST_F(RecordRulesTest, GoodsAndCategoriesFollowEachOtherWithoutUndoingTheChoice)
{
    const qint64 drinks = put(Db::Basa, "KARTEG", {{"NAME", "Напитки"}});
    const qint64 bread = put(Db::Basa, "KARTEG", {{"NAME", "Хлеб"}});
    const qint64 juice = put(Db::Basa, "TOVAR", {{"Kateg_Tovara", drinks}, {"Name", "Сок"}});
    put(Db::Basa, "TOVAR", {{"Kateg_Tovara", drinks}, {"Name", "Вода"}});
    const qint64 loaf = put(Db::Basa, "TOVAR", {{"Kateg_Tovara", bread}, {"Name", "Батон"}});
    const qint64 bagel = put(Db::Basa, "TOVAR", {{"Kateg_Tovara", bread}, {"Name", "Бублик"}});
    View& goods = dm->view(DmView::Tovar);
    View& categories = dm->view(DmView::KategTovar);
    categories.refresh();
    goods.refresh();

    // Choosing an item moves the categories; the echo does not move the item
    // to the first one of its category.
    ASSERT_TRUE(goods.locate("Kod", bagel));
    // The category follows the chosen item, and the item stays on bagel rather than going to loaf,
    // the first by name in Хлеб.
    EXPECT_EQ(categories.asInt("KOD"), bread);
    EXPECT_EQ(goods.asInt("Kod"), bagel);
    ASSERT_TRUE(goods.locate("Kod", juice));
    EXPECT_EQ(categories.asInt("KOD"), drinks);
    EXPECT_EQ(goods.asInt("Kod"), juice);

    // Choosing a category moves the goods to its first item by name.
    ASSERT_TRUE(categories.locate("KOD", bread));
    // Батон sorts before Бублик, so bread's first item by name is loaf.
    EXPECT_EQ(goods.asInt("Kod"), loaf);
    EXPECT_EQ(categories.asInt("KOD"), bread);

    // An item being edited is left where it is.
    goods.edit();
    ASSERT_TRUE(categories.locate("KOD", drinks));
    EXPECT_EQ(goods.state(), ViewState::Edit);
    EXPECT_EQ(goods.asInt("Kod"), loaf);
    // Cancels the edit so the view leaves the test unchanged.
    goods.cancel();
}

TEST_F(RecordRulesTest, StockListMovesTheCategoryListUnlessPlusPlusIsActive)
{
    const qint64 drinks = put(Db::Basa, "KARTEG", {{"NAME", "Напитки"}});
    const qint64 bread = put(Db::Basa, "KARTEG", {{"NAME", "Хлеб"}});
    const qint64 juice = put(Db::RedoRazuSpider, "KARTA", {{"Kod_Kategorii", drinks}, {"NAME", "Сок"}, {"Ostatok_Kol_SkladN1", 1}});
    const qint64 water = put(Db::RedoRazuSpider, "KARTA", {{"Kod_Kategorii", drinks}, {"NAME", "Вода"}, {"Ostatok_Kol_SkladN1", 1}});
    const qint64 loaf = put(Db::RedoRazuSpider, "KARTA", {{"Kod_Kategorii", bread}, {"NAME", "Батон"}, {"Ostatok_Kol_SkladN1", 1}});
    View& lots = dm->view(DmView::KartaOborot);
    View& categories = dm->view(DmView::Kateg);
    categories.refresh();
    lots.refresh();

    ASSERT_TRUE(lots.locate("Kod", loaf));
    EXPECT_EQ(categories.asInt("KOD"), bread);
    // While this tag is 1, choosing a lot leaves the category list where it was.
    ctx->windows.desk.plusPlusTag = 1;
    ASSERT_TRUE(lots.locate("Kod", juice));
    // Juice is a drink, yet the category stays on bread.
    EXPECT_EQ(categories.asInt("KOD"), bread);
    ctx->windows.desk.plusPlusTag = 0;

    // With the category list's tag at 1 the pairing runs both ways, and a
    // chosen lot stays chosen rather than going to the first of its category.
    ctx->windows.desk.categoryTag = 1;
    ASSERT_TRUE(lots.locate("Kod", water));
    EXPECT_EQ(categories.asInt("KOD"), drinks);
    ASSERT_TRUE(lots.locate("Kod", loaf));
    EXPECT_EQ(categories.asInt("KOD"), bread);
    ASSERT_TRUE(lots.locate("Kod", juice));
    EXPECT_EQ(categories.asInt("KOD"), drinks);
    EXPECT_EQ(lots.asInt("Kod"), juice);
    ASSERT_TRUE(categories.locate("KOD", bread));
    EXPECT_EQ(lots.asInt("Kod"), loaf);
    ASSERT_TRUE(categories.locate("KOD", drinks));
    // Вода sorts before Сок, so drinks' first lot by name is water.
    EXPECT_EQ(lots.asInt("Kod"), water);   // first lot of the category by name
}

TEST_F(RecordRulesTest, CatalogueAndJournalSearches)
{
    const qint64 a = put(Db::Basa, "TOVAR", {{"Name", "Сок яблочный"}, {"Artikul", "ab-1"}, {"Artikul1C", "X9"}});
    const qint64 b = put(Db::Basa, "TOVAR", {{"Name", "Сок томатный"}, {"Artikul", "CD-2"}, {"Artikul1C", "ab"}});
    const qint64 c = put(Db::Basa, "TOVAR", {{"Name", "Вода"}, {"Artikul", "AB-3"}});
    dm->view(DmView::Tovar).setFiltered(true);
    struct Case { bool nameOn; const char* name; bool artOn; const char* art; bool use1C; QList<qint64> expected; };
    const Case cases[] = {
        {false, "", false, "", false, {a, b, c}},
        {true, "СОК", false, "", false, {a, b}},
        {false, "", true, "AB", false, {a, c}},
        {false, "", true, "AB", true, {b}},
        {true, "сок", true, "ab", false, {a, c}},   // both on: the article decides
    };
    for (const Case& k : cases) {
        CatalogueState& state = ctx->windows.catalogue;
        state.nameOn = k.nameOn;
        state.nameText = QString::fromUtf8(k.name);
        state.articleOn = k.artOn;
        state.articleText = QString::fromUtf8(k.art);
        state.useArtikul1C = k.use1C;
        EXPECT_EQ(sorted(shown("Tovar")), k.expected) << k.name << "/" << k.art << "/" << k.use1C;
    }

    const qint64 login = put(Db::Basa, "GURNAL", {{"InfoOld", "Вход в систему: Анна"}});
    const qint64 change = put(Db::Basa, "GURNAL", {{"InfoOld", "Смена клиента * Код док.расх.=5"}});
    View& journal = dm->view(DmView::Gurnal);
    journal.setFiltered(true);
    // Whitespace-only text filters nothing.
    ctx->windows.journal.text = QStringLiteral("  ");
    EXPECT_EQ(sorted(shown("Gurnal")), (QList<qint64>{login, change}));
    ctx->windows.journal.text = QStringLiteral("смена ");   // trimmed, any case
    EXPECT_EQ(shown("Gurnal"), (QList<qint64>{change}));
    // With the filter off the text still set no longer narrows the journal.
    journal.setFiltered(false);
    EXPECT_EQ(shown("Gurnal").size(), 2);
}

TEST_F(RecordRulesTest, BillLineFromTheCatalogueWithAndWithoutThePurchasePrice)
{
    const qint64 drinks = put(Db::Basa, "KARTEG", {{"NAME", "Напитки"}});
    const qint64 juice = put(Db::Basa, "TOVAR", {{"Kateg_Tovara", drinks}, {"Name", "Сок"}, {"NDS", 20}, {"Ed_Izm", "шт"},
                                                 {"In_Pack", 6}, {"Artikul", "A-1"}});
    const qint64 water = put(Db::Basa, "TOVAR", {{"Kateg_Tovara", drinks}, {"Name", "Вода"}, {"NDS", 10}, {"Ed_Izm", "л"},
                                                 {"In_Pack", 12}});
    auto receipt = [&](const char* date, double pack, const char* unit, double price) {
        // Receipts are matched to the item through Kod_Tovar, and by package and unit.
        put(Db::RedoRazuSpider, "DETAIL", {{"Kod_Kategorii", drinks}, {"Kod_Tovar", juice}, {"Orig_pak", pack},
                                           {"Ci", QString::fromUtf8(unit)}, {"Data", QDate::fromString(date, Qt::ISODate)},
                                           {"Rashod_Sum_SkladN1", price}});
    };
    receipt("2025-01-10", 6, "шт", 40);
    receipt("2025-03-01", 6, "шт", 45);   // the latest receipt of this package and unit
    receipt("2025-05-01", 12, "шт", 99);  // another package
    receipt("2025-06-01", 6, "уп", 77);   // another unit

    auto lineCount = [&] {
        View all(store, Db::RedoRazuSpider, QStringLiteral("DETZAKAZ"));
        all.open();
        return all.recordCount();
    };
    auto line = [&](qint64 code, const char* name) {
        View l(store, Db::RedoRazuSpider, QStringLiteral("DETZAKAZ"));
        l.open();
        EXPECT_TRUE(l.locate("Kod", code)) << code;
        return l.value(QString::fromLatin1(name));
    };
    // No bill yet: nothing is added.
    EXPECT_EQ(addBillLineFromCatalog(*ctx, 0, juice), 0);
    EXPECT_EQ(addBillLineFromCatalog(*ctx, 999, juice), 0);
    EXPECT_EQ(lineCount(), 0);

    const qint64 client = put(Db::Basa, "KLIENT_", {{"NAME", "Покупатель"}});
    const qint64 bill = put(Db::RedoRazuSpider, "ZAKAZ", {{"Kod_Klienta", client}});
    // The bill's window stands on another bill of the client: the line goes to the bill named.
    const qint64 shownBill = put(Db::RedoRazuSpider, "ZAKAZ", {{"Kod_Klienta", client}});
    dm->view(DmView::Klient_).refresh();
    ASSERT_TRUE(dm->view(DmView::Klient_).locate("Kod", client));
    ASSERT_TRUE(dm->view(DmView::Zakaz).locate("Kod", shownBill));
    // No such goods item: nothing.
    EXPECT_EQ(addBillLineFromCatalog(*ctx, bill, 999), 0);
    EXPECT_EQ(lineCount(), 0);

    // The goods item without the price lookup.
    const qint64 first = addBillLineFromCatalog(*ctx, bill, juice);
    ASSERT_NE(first, 0);
    EXPECT_EQ(line(first, "Kod_Nakladnoi").toLongLong(), bill);
    EXPECT_EQ(line(first, "Name").toString(), QStringLiteral("Сок"));
    EXPECT_EQ(line(first, "Kod_Tovar1").toLongLong(), juice);
    EXPECT_EQ(line(first, "Kod_Kateg").toLongLong(), drinks);
    // Nds, Ci and Orig_pak come from the item's NDS, Ed_Izm and In_Pack.
    EXPECT_EQ(line(first, "Nds").toDouble(), 20);
    EXPECT_EQ(line(first, "Ci").toString(), QStringLiteral("шт"));
    EXPECT_EQ(line(first, "Orig_pak").toDouble(), 6);
    EXPECT_EQ(line(first, "Artikul").toString(), QStringLiteral("A-1"));
    // Without the purchase lookup the price column stays null.
    EXPECT_TRUE(line(first, "CenaSkid").isNull());
    EXPECT_EQ(dm->view(DmView::Zakaz).asInt("Kod"), shownBill);
    // The line went to bill, not to the bill on screen, whose line list stays empty.
    EXPECT_TRUE(dm->view(DmView::DetZakaz).isEmpty()) << "the shown bill got no line";

    // With "Закупка": the latest purchase price of the same package and unit.
    ctx->windows.purchasePriceFromReceipt = true;
    // Package 6 and unit шт match the 40 and 45 receipts; 99 (package 12) and 77 (unit уп) do not;
    // the later of the two gives 45.
    EXPECT_DOUBLE_EQ(line(addBillLineFromCatalog(*ctx, bill, juice), "CenaSkid").toDouble(), 45);
    // Goods never received: the price stays empty.
    const qint64 third = addBillLineFromCatalog(*ctx, bill, water);
    EXPECT_EQ(line(third, "Kod_Tovar1").toLongLong(), water);
    EXPECT_TRUE(line(third, "CenaSkid").isNull());
    EXPECT_EQ(lineCount(), 3);

    // Several catalogue rows, in selection order.
    EXPECT_EQ(addSelectedBillLines(*ctx, bill, {}), 0);
    // Returns the number of lines added, one per selected goods item, in the order given.
    EXPECT_EQ(addSelectedBillLines(*ctx, bill, {water, juice}), 2);
    View all(store, Db::RedoRazuSpider, QStringLiteral("DETZAKAZ"));
    all.open();
    QList<qint64> goods;
    QList<double> prices;
    for (all.first(); !all.eof(); all.next()) {
        EXPECT_EQ(all.asInt("Kod_Nakladnoi"), bill);
        goods << all.asInt("Kod_Tovar1");
        // A null CenaSkid reads as 0 here.
        prices << all.asDouble("CenaSkid");
    }
    EXPECT_EQ(goods, (QList<qint64>{juice, juice, water, water, juice}));
    // Lines in order: juice without lookup, juice at 45, water, then the selected water and juice,
    // the flag still on.
    EXPECT_EQ(prices, (QList<double>{0, 45, 0, 0, 45}));
    // A grid row that is no goods item adds nothing.
    EXPECT_EQ(addSelectedBillLines(*ctx, bill, {999}), 0);
    EXPECT_EQ(lineCount(), 5);

    // On the bill it shows, the bill's line list stands on the line added.
    ASSERT_TRUE(dm->view(DmView::Zakaz).locate("Kod", bill));
    const qint64 added = addBillLineFromCatalog(*ctx, bill, water);
    ASSERT_NE(added, 0);
    // Its line list moves onto the new line.
    EXPECT_EQ(dm->view(DmView::DetZakaz).asInt("Kod"), added);
}
