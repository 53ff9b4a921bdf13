// The stock list of the sales desk and the desk's helpers, on the data module
// with its record rules: the lot filter, sort orders, searches, modes, price
// levels, the receipt filter, the bounded row window, and the operator
// check, search box choice, period pickers, registry exchanges, clock texts,
// client balance and price words.

#include "RulesFixture.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "platform/SettingsStore.h"
#include "platform/WindowLayouts.h"
#include "sales/DeskHelpers.h"
#include "sales/LotList.h"
#include "store/RowWindow.h"
#include "store/View.h"
#include "datamodule/rules/RecordFilters.h"
#include "store/schema/Catalogue.h"

#include <QDate>
#include <initializer_list>
#include <map>
#include <set>

using namespace lv;
using store::View;

namespace {

// One stock card as the tests need it. The defaults keep a lot visible, because a remainder of 5
// makes the two stocks sum to non-zero. They also sell it above its accounting price (12 against
// 10), so the price check hides it unless a test changes the prices.
struct Lot {
    const char* name;
    int category = 1;
    int goods = 1;
    double rest1 = 0;
    double rest2 = 5;
    double pokup = 10;
    double prodag = 12;
    const char* artikul = "";
    int receipt = 0;
    // Left invalid by default; addLot writes Data only when a test gives a valid date.
    QDate date {};
};

// Each test gets a fresh LotList built on the fixture's context, so sort order, filters and mode
// start from the list's own defaults.
class LotListTest : public test::RulesFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs before the list is made, since the list is constructed on the
        // fixture's ctx.
        RulesFixture::SetUp();
        lots = std::make_unique<sales::LotList>(*ctx);
    }

    // Writes one KARTA card through its own View and posts it. It returns the new record id, which
    // the tests compare with the ids the list and the row window report.
    qint64 addLot(const Lot& l)
    {
        View k(store, store::Db::RedoRazuSpider, "KARTA");
        k.open();
        k.append();
        k.setValue("NAME", QString::fromUtf8(l.name));
        k.setValue("Kod_Kategorii", l.category);
        k.setValue("Kod_Tovar", l.goods);
        k.setValue("Ostatok_Kol_SkladN1", l.rest1);
        k.setValue("Ostatok_Kol_SkladN2", l.rest2);
        k.setValue("Cena_Pokup", l.pokup);
        k.setValue("Cena_Prodag", l.prodag);
        k.setValue("Artikul", QString::fromUtf8(l.artikul));
        k.setValue("Nakladnaj", l.receipt);
        if (l.date.isValid()) k.setValue("Data", l.date);
        k.post();
        return k.recordId();
    }

    // Inserts one record into any table of any database. Fields are set in the order given, and
    // the posted record's id is returned.
    qint64 add(store::Db db, const char* table, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [f, x] : values) v.setValue(QString::fromLatin1(f), x);
        v.post();
        return v.recordId();
    }

    // Names the lot list shows, in its order.
    QStringList shown()
    {
        View& v = lots->view();
        // Refreshed first, so records posted through other views since the last read are seen.
        v.refresh();
        QStringList out;
        for (v.first(); !v.eof(); v.next()) out << v.asString("NAME");
        return out;
    }

    std::unique_ptr<sales::LotList> lots;
};

} // namespace

TEST_F(LotListTest, FilterShowsLotsWithARemainderAndAppliesTheNameAndPriceChecks)
{
    // Creme at 0 is hidden. Cottage cheese is hidden too, because 3 + (−3) = 0. Kefir at −2 stays,
    // since only a zero sum hides a lot.
    addLot({.name = "Молоко 3,2%", .rest2 = 5});
    addLot({.name = "Кефир", .rest2 = -2});                     // a negative remainder stays
    addLot({.name = "Сметана", .rest2 = 0});                    // none left: hidden
    addLot({.name = "Творог", .rest1 = 3, .rest2 = -3});        // the two stocks add up to 0
    // The price check keeps a lot only when its sale price is not above its purchase price. Here
    // 12 ≤ 12 passes, while cheese (15 > 10) and the default lots (12 > 10) fail.
    addLot({.name = "Молоко топлёное", .rest2 = 1, .pokup = 12, .prodag = 12});   // sale price = accounting price
    addLot({.name = "Сыр", .rest2 = 1, .pokup = 10, .prodag = 15});               // sale price above it

    // All four lots share category 1, so the default category-then-name order reduces to name
    // order.
    const QStringList all{"Кефир", "Молоко 3,2%", "Молоко топлёное", "Сыр"};
    EXPECT_EQ(shown(), all);

    struct Case {
        bool nameFilter;
        const char* text;
        bool priceCheck;
        QStringList expected;
    } cases[] = {
        {true, "", false, all},                                        // the empty text is in every name
        {true, "МОЛ", false, {"Молоко 3,2%", "Молоко топлёное"}},
        {true, "ыр", false, {"Сыр"}},
        {false, "ыр", false, all},                                     // the text filters only while the filter is on
        {false, "", true, {"Молоко топлёное"}},                         // the others sell above their accounting price
        {true, "молоко", true, {"Молоко топлёное"}},
    };
    // Every case sets both switches before searching, because the list keeps them from the
    // previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lots->setNameFilter(c.nameFilter);
        lots->setPriceCheck(c.priceCheck);
        lots->searchName(QString::fromUtf8(c.text));
        EXPECT_EQ(shown(), c.expected);
    }
    lots->setNameFilter(true);
    EXPECT_EQ(lots->nameFilterCaption(), QStringLiteral("Вкл."));
    EXPECT_EQ(lots->nameColumnTitle(), QStringLiteral("фильтр [наименование товара]"));
    lots->setNameFilter(false);
    EXPECT_EQ(lots->nameFilterCaption(), QStringLiteral("Выкл."));
    EXPECT_EQ(lots->nameColumnTitle(), QStringLiteral("Наименование товара"));
}

TEST_F(LotListTest, NameFilterShowsTheLotsWhoseNameHoldsTheTextOfAnyLength)
{
    // All inserts go into one transaction, closed by the commit below.
    store.begin();
    int category = 0;
    // ++category % 3 gives categories 1, 2, 0, 1, …, so the category-first order interleaves these
    // names. The empty name is held by no text except the empty one.
    for (const char* name : {"Молоко 3,2%", "МОЛОКО топлёное", "молочный коктейль", "Ёжик в тумане", "Елка", "ёлка ЁЛОЧНАЯ",
                             "Мёд липовый", "Медведь", "Сыр", ""})
        addLot({.name = name, .category = ++category % 3});
    addLot({.name = "Молоко без остатка", .rest2 = 0});
    // Names most lots share, and names a few hundred share, written as
    // another program would: short texts are held by most of the list.
    const store::TableInfo& karta = store.table(store::Db::RedoRazuSpider, "KARTA");
    auto put = store.engine().prepare(QStringLiteral("INSERT INTO %1(\"NAME\", \"Kod_Kategorii\", \"Ostatok_Kol_SkladN2\") VALUES(?, ?, ?)")
                                          .arg(karta.qualified()));
    for (int i = 0; i < 5000; ++i) {
        // Rows 0–4799 are named with the first word and the numbers 0–4799. Rows 4800–4999 get the
        // second word with 4800 taken off their number, so they are numbered 0–199.
        put->bind(1, QStringLiteral("%1 %2").arg(i < 4800 ? QStringLiteral("Товар") : QStringLiteral("Кофе")).arg(i % 4800));
        put->bind(2, i % 5);
        // Rows with i divisible by 7 get no remainder, which is 715 of the 5000. The raw insert
        // leaves store 1 unset, so these rows are hidden.
        put->bind(3, i % 7 == 0 ? 0 : 1);
        put->step();
        put->reset();
    }
    store.commit();

    // Every lot with a remainder in the list's order, and those whose name holds the text.
    std::vector<std::pair<qint64, QString>> all;
    // An independent reference is built on the list's current index. It keeps records whose two
    // remainders sum to non-zero, in index order. It must be reread after each sort change.
    auto readAll = [&] {
        View k(store, store::Db::RedoRazuSpider, "KARTA");
        k.setIndexName(lots->view().indexName());
        k.open();
        all.clear();
        for (k.first(); !k.eof(); k.next())
            if (k.asDouble("Ostatok_Kol_SkladN1") + k.asDouble("Ostatok_Kol_SkladN2") != 0) all.emplace_back(k.recordId(), k.asString("NAME"));
    };
    // The expected result is a case-insensitive "contains" over the reference. So " " matches
    // every name with a space, and "%" matches only the 3,2% milk.
    auto expected = [&](const QString& text) {
        QList<qint64> out;
        for (const auto& [id, name] : all)
            if (name.contains(text, Qt::CaseInsensitive)) out << id;
        return out;
    };
    auto shownLots = [&] {
        View& v = lots->view();
        QList<qint64> out;
        for (v.first(); !v.eof(); v.next()) out << v.recordId();
        return out;
    };
    // Typed on, deleted back and typed anew, as in the search box.
    const char* texts[] = {"м", "мо", "МоЛ", "молоко", "молоко ", "мол", "ё", "Ё", "ёл", "ёлка ё", "е", "ЕЛ", "Т", "то", "товар",
                           "товар 1", "товар 12", "ар 39", "коф", "кофе 1", "3,2%", "%", " ", "зз", "щщщ", "о"};
    lots->setNameFilter(true);
    // Index 2 of the order table sorts by name, as the sort-order test shows. The default order
    // sorts by category and then name.
    for (int order : {sales::kDefaultStockOrder, 2}) {   // by category and name; by name
        lots->setSortOrder(order);
        readAll();
        for (const char* t : texts) {
            const QString text = QString::fromUtf8(t);
            SCOPED_TRACE(QStringLiteral("order %1, \"%2\"").arg(order).arg(text).toStdString());
            lots->searchName(text);
            const QList<qint64> want = expected(text);
            EXPECT_EQ(shownLots(), want);
            // These texts occur in no name, so an empty list is the correct result rather than an
            // accidental one.
            if (QStringList{"зз", "щщщ"}.contains(text)) {
                EXPECT_TRUE(want.isEmpty());
            }
        }
    }
}

TEST_F(LotListTest, NameFilterFollowsLotsAnotherCopyAddsRenamesAndDeletes)
{
    const qint64 milk = addLot({.name = "Молоко"});
    const qint64 kefir = addLot({.name = "Кефир"});
    lots->setNameFilter(true);
    lots->searchName(QStringLiteral("мо"));
    // Typing on from "мо" to "мол" narrows an earlier result, and the peer's changes below must
    // still be seen after that.
    lots->searchName(QStringLiteral("мол"));
    EXPECT_EQ(shown(), QStringList{"Молоко"});

    const QString dataDir = data.path();
    // The peer runs the lambda against its own Store bound to the same data directory. The two
    // sides step in lockstep with single characters. The peer waits for the matching letter before
    // each change and returns a distinct non-zero code for the step that failed.
    test::Peer other([dataDir, milk, kefir](test::Peer& self) {
        platform::PathMapper paths(dataDir);
        store::Store s{lv::test::storeEngine()};
        // Binds every database the peer's Store needs to the same mapped default directories the
        // desk uses.
        for (store::Db db : {store::Db::Fixed, store::Db::Basa, store::Db::RedoRazuSpider, store::Db::BuhOVR, store::Db::Account})
            s.bind(db, paths.map(store::defaultDirectory(db)));
        View k(s, store::Db::RedoRazuSpider, "KARTA");
        k.open();
        // Fails the step instead of editing when the lot can no longer be located.
        auto rename = [&k](qint64 lot, const char* name) {
            if (!k.locate("Kod", lot)) return false;
            k.edit();
            k.setValue("NAME", QString::fromUtf8(name));
            k.post();
            return true;
        };
        k.append();
        k.setValue("NAME", QStringLiteral("молоко топлёное"));
        k.setValue("Kod_Kategorii", 1);
        k.setValue("Ostatok_Kol_SkladN2", 3);
        k.post();
        const qint64 baked = k.recordId();
        self.send('A');
        if (self.receive() != 'R' || !rename(kefir, "Молочный коктейль")) return 1;
        self.send('R');
        if (self.receive() != 'D' || !k.locate("Kod", milk)) return 2;
        k.remove();
        self.send('D');
        if (self.receive() != 'N' || !rename(baked, "Сливки")) return 3;
        self.send('N');
        return 0;
    });

    struct Step {
        char peer;
        QStringList shown;
    } steps[] = {
        {'A', {"Молоко", "молоко топлёное"}},                         // added
        {'R', {"Молоко", "молоко топлёное", "Молочный коктейль"}},    // renamed into the filter
        {'D', {"молоко топлёное", "Молочный коктейль"}},              // deleted
        {'N', {"Молочный коктейль"}},                                 // renamed out of it
    };
    // i alternates the first search between "мол" and "моло". This covers both repeating the same
    // text and typing on from it.
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.peer);
        // The peer announces 'A' by itself after adding, so only the later steps are requested.
        if (s.peer != 'A') other.send(s.peer);
        // The echo confirms the peer has posted its change before the list searches again.
        ASSERT_EQ(other.receive(), s.peer);
        // The same text again, or typed on from it: nothing found before the
        // change may stay.
        lots->searchName(i++ % 2 ? QStringLiteral("моло") : QStringLiteral("мол"));
        EXPECT_EQ(shown(), s.shown);
        // Going back to "мол" after "моло" is a deletion in the search box. The result must match
        // the result of typing on.
        lots->searchName(QStringLiteral("мол"));
        EXPECT_EQ(shown(), s.shown);
    }
    // Exit code 0 means the peer got through all four steps.
    EXPECT_EQ(other.wait(), 0);
}

TEST_F(LotListTest, SortOrdersAreTheNamedIndexesOfTheMenu)
{
    // The four lots differ in category, goods code and receipt. Each of the five indexes therefore
    // yields its own order of the same names.
    addLot({.name = "Чай", .category = 2, .goods = 30, .receipt = 5});
    addLot({.name = "Кофе", .category = 1, .goods = 10, .receipt = 9});
    addLot({.name = "Какао", .category = 3, .goods = 20, .receipt = 1});
    addLot({.name = "Сахар", .category = 1, .goods = 40, .receipt = 3});

    // By receipt: 1, 3, 5, 9. By category then name: Coffee and Sugar in category 1, then 2, then
    // 3. By goods code: 10, 20, 30, 40. The card code follows insertion order.
    const std::map<QString, QStringList> expected{
        {"Food", {"Какао", "Сахар", "Чай", "Кофе"}},            // by receipt document
        {"karta", {"Кофе", "Сахар", "Чай", "Какао"}},           // by category, then name
        {"name_", {"Какао", "Кофе", "Сахар", "Чай"}},
        {"KodTovar", {"Кофе", "Какао", "Чай", "Сахар"}},
        {"", {"Чай", "Кофе", "Какао", "Сахар"}},                // the card code
    };
    ASSERT_EQ(sales::stockOrders().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const QString index = QString::fromLatin1(sales::stockOrders()[size_t(i)].index);
        SCOPED_TRACE(index.toStdString());
        // The position in stockOrders() is the number setSortOrder takes. The view's index name
        // must be that entry's index.
        lots->setSortOrder(i);
        EXPECT_EQ(lots->view().indexName(), index);
        EXPECT_EQ(shown(), expected.at(index));
    }
    EXPECT_STREQ(sales::stockOrders()[sales::kDefaultStockOrder].caption, "По категориям");
}

TEST_F(LotListTest, NameSearchStandsOnTheFirstShownLotOfThePrefixInTheCurrentOrder)
{
    // Hidden by its zero remainder. The search must pass over it even though it sorts first in
    // both orders.
    addLot({.name = "Молоко Ф", .category = 1, .rest2 = 0});    // first in both orders, but hidden
    addLot({.name = "Молоко Б", .category = 2});
    addLot({.name = "молоко А", .category = 3});
    addLot({.name = "Масло", .category = 1});
    addLot({.name = "Мука", .category = 2, .pokup = 5, .prodag = 9});
    // Its 9 is under its 20, so it survives the price check. Flour, selling at 9 against 5, does
    // not.
    addLot({.name = "Молоко В", .category = 4, .pokup = 20, .prodag = 9});

    View& v = lots->view();
    const qint64 origin = v.recordId();   // where the list stood before any typing
    // Leading and trailing blanks are trimmed and case is ignored. In category order, the hidden
    // category-1 milk is skipped, so the category-2 milk comes first.
    EXPECT_TRUE(lots->searchName(QStringLiteral("  МОЛ ")));   // trimmed, any case
    EXPECT_EQ(v.asString("NAME"), QStringLiteral("Молоко Б"));  // category 2 comes first in "karta"
    lots->setSortOrder(2);
    EXPECT_TRUE(lots->searchName(QStringLiteral("мол")));
    EXPECT_EQ(v.asString("NAME"), QStringLiteral("молоко А"));
    // A miss returns the list to the record it stood on before any typing, captured above as
    // origin.
    EXPECT_FALSE(lots->searchName(QStringLiteral("мёд")));
    EXPECT_EQ(v.recordId(), origin);

    // The same lot the view's own partial-key locate finds, in every order and filter state.
    const char* prefixes[] = {"м", "мо", "молоко б", "мука", "ма", "я"};
    // 5 orders times 4 filter states times 6 prefixes. Each result is compared with a separate
    // View that shares the list's filter callback and index and does a case-insensitive
    // partial-key locate.
    for (int order = 0; order < 5; ++order) {
        for (int state = 0; state < 4; ++state) {
            lots->setSortOrder(order);
            // Bit 0 of state switches the name filter and bit 1 the price check.
            lots->setNameFilter(state & 1);
            lots->setPriceCheck(state & 2);
            for (const char* p : prefixes) {
                const QString prefix = QString::fromUtf8(p);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(order).arg(state).arg(prefix).toStdString());
                const bool found = lots->searchName(prefix);
                const qint64 at = found ? v.recordId() : 0;
                View reference(store, store::Db::RedoRazuSpider, "KARTA");
                // Copying the record-filter hook makes the reference hide exactly what the list
                // hides in this state.
                reference.hooks.onFilterRecord = v.hooks.onFilterRecord;
                reference.setIndexName(v.indexName());
                reference.setFiltered(true);
                reference.open();
                const bool refFound = reference.locate("NAME", prefix, {.caseInsensitive = true, .partialKey = true});
                EXPECT_EQ(found, refFound);
                EXPECT_EQ(at, refFound ? reference.recordId() : 0);
            }
        }
    }
}

// The search box hands over its text at every keystroke. "г" stands on the
// first name beginning with it; "гр" … "гречн" begin no name, so the list
// goes back to the lot the operator chose before typing, and the miss is
// reported for the desk to show, rather than leaving an unrelated lot where
// "+" or Enter would sell it.
TEST_F(LotListTest, NameSearchWithoutAMatchGoesBackToTheLotChosenBeforeTypingAndSaysSo)
{
    addLot({.name = "Губки для посуды", .category = 1});
    const qint64 butter = addLot({.name = "Масло", .category = 1});
    const qint64 cheese = addLot({.name = "Сыр", .category = 2});
    addLot({.name = "Крупа гречневая", .category = 3});
    View& v = lots->view();
    // Cheese is the lot chosen before typing, so every miss below must return here.
    ASSERT_TRUE(v.locate("Kod", cheese));

    const struct {
        const char* text;
        bool found;
        const char* at;
        const char* message;
    } typed[] = {
        {"г", true, "Губки для посуды", ""},
        {"гр", false, "Сыр", "Товар не найден ! [ гр ]"},
        {"гре", false, "Сыр", "Товар не найден ! [ гре ]"},
        {"гречн", false, "Сыр", "Товар не найден ! [ гречн ]"},
        {"гу", true, "Губки для посуды", ""},
        {"гуп", false, "Сыр", "Товар не найден ! [ гуп ]"},
        {"", false, "Сыр", ""},   // an empty box searches nothing and misses nothing
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(lots->searchName(QString::fromUtf8(t.text)), t.found);
        EXPECT_EQ(v.asString("NAME"), QString::fromUtf8(t.at));
        // A miss is reported only when the search failed on non-empty text. The empty box counts
        // as neither a hit nor a miss.
        EXPECT_EQ(lots->nameSearchMissed(), !t.found && *t.text != 0);
        EXPECT_EQ(lots->nameSearchMessage(), QString::fromUtf8(t.message));
    }

    // Moved by hand between searches: that lot is the one gone back to.
    ASSERT_TRUE(v.locate("Kod", butter));
    // The text is trimmed before the message is built, so the message holds the text without its
    // blanks.
    EXPECT_FALSE(lots->searchName(QStringLiteral(" гречн ")));
    EXPECT_EQ(v.recordId(), butter);
    EXPECT_EQ(lots->nameSearchMessage(), QStringLiteral("Товар не найден ! [ гречн ]"));

    // With the name filter on, the list keeps only names holding the text:
    // none begins with it, so the search still reports the miss.
    lots->setNameFilter(true);
    // With the filter on, only buckwheat holds the text, so the list stands on it. Because the
    // name does not begin with the text, the search still returns false and records the miss.
    EXPECT_FALSE(lots->searchName(QStringLiteral("гречн")));
    EXPECT_TRUE(lots->nameSearchMissed());
    EXPECT_EQ(v.asString("NAME"), QStringLiteral("Крупа гречневая"));
    EXPECT_TRUE(lots->searchName(QStringLiteral("крупа")));
    EXPECT_FALSE(lots->nameSearchMissed());
}

TEST_F(LotListTest, ProductModeListsGoodsWithTheirRemainderAndSetsTheAddFlags)
{
    // Both rice lots share goods 7. Their remainders sum to 4 + (1 + 2) = 7 as one product row.
    addLot({.name = "Рис", .category = 1, .goods = 7, .rest2 = 4, .pokup = 12});
    addLot({.name = "Рис", .category = 1, .goods = 7, .rest1 = 1, .rest2 = 2, .pokup = 12});
    addLot({.name = "Гречка", .category = 1, .goods = 8, .rest2 = 6});
    addLot({.name = "Пшено", .category = 1, .goods = 9, .rest2 = 0});   // nothing left: not a product
    View& v = lots->view();
    // Stood on product 7 before the switch, so that the products list opens on the same goods.
    ASSERT_TRUE(lots->locateGoods(7));
    lots->setNameFilter(true);
    lots->setPriceCheck(true);

    // Switching to products turns off both the name filter and the price check, and sets both desk
    // add tags to 1.
    lots->setMode(sales::StockMode::Products);
    EXPECT_EQ(lots->modeCaption(), QStringLiteral("Прай&с"));
    EXPECT_FALSE(lots->nameFilter());
    EXPECT_FALSE(lots->priceCheck());
    EXPECT_EQ(ctx->windows.desk.autoAddTag, 1);
    EXPECT_EQ(ctx->windows.desk.plusPlusTag, 1);
    store::Query* p = lots->products();
    ASSERT_NE(p, nullptr);
    std::map<qint64, double> rest;
    for (p->first(); !p->eof(); p->next()) rest[p->asInt("Kod_Tovar")] = p->asDouble("Kol");
    // Millet has no remainder and yields no product row. Buckwheat's single lot gives 6.
    EXPECT_EQ(rest, (std::map<qint64, double>{{7, 7.0}, {8, 6.0}}));
    EXPECT_EQ(lots->currentGoods(), 7);   // on the product of the lot it stood on

    // The code search works on products now; a mismatch on Enter says so.
    EXPECT_TRUE(lots->locateGoods(8));
    EXPECT_EQ(lots->currentGoods(), 8);
    // Enter with a code other than the current product's fails and shows an inform prompt with
    // that code.
    EXPECT_FALSE(lots->confirmGoods(7));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Текущая позиция товара в остатках не равна <> 7"));
    EXPECT_TRUE(lots->confirmGoods(8));

    // A sale elsewhere changes a product's remainder: the list read again
    // shows it and stays on the product.
    store.engine().exec(QStringLiteral("UPDATE %1 SET \"Ostatok_Kol_SkladN2\" = 2 WHERE \"Kod_Tovar\" = 8")
                            .arg(store.table(store::Db::RedoRazuSpider, "KARTA").qualified()));
    lots->refresh();
    p = lots->products();
    rest.clear();
    for (p->first(); !p->eof(); p->next()) rest[p->asInt("Kod_Tovar")] = p->asDouble("Kol");
    EXPECT_EQ(rest, (std::map<qint64, double>{{7, 7.0}, {8, 2.0}}));
    EXPECT_EQ(lots->currentGoods(), 8);

    lots->setMode(sales::StockMode::Lots);
    EXPECT_EQ(lots->modeCaption(), QStringLiteral("&Карта"));
    EXPECT_EQ(lots->products(), nullptr);
    EXPECT_EQ(ctx->windows.desk.autoAddTag, 0);
    EXPECT_EQ(ctx->windows.desk.plusPlusTag, 0);
    // Returning to lots turns both tags back to 0. It puts the card view on a lot of the product
    // last chosen.
    EXPECT_EQ(v.asInt("Kod_Tovar"), 8);   // the first lot of the product chosen in the list
}

TEST_F(LotListTest, ShownPriceFollowsThePriceSettingAndLevel)
{
    const qint64 goods = add(store::Db::Basa, "TOVAR", {{"Name", "Чай"}, {"Cena1", 100.0}, {"Cena3", 130.0}, {"Cena10", 190.0}});
    // Setting 1 shows the lot's own price untouched. Setting 2 takes the price from the goods
    // record's field for the chosen level.
    settings->setNumber("SpinEditCenaProdag", 1);
    EXPECT_EQ(lots->shownPrice(goods, 77.5), 77.5);
    settings->setNumber("SpinEditCenaProdag", 2);
    struct {
        int level;
        double price;
    } cases[] = {{1, 100}, {3, 130}, {10, 190}, {2, 0}};
    for (const auto& c : cases) {
        lots->setPriceNumber(c.level);
        EXPECT_EQ(lots->shownPrice(goods, 77.5), c.price) << c.level;
    }
    // The last level set stays as the list's price number.
    EXPECT_EQ(lots->priceNumber(), 2);
}

TEST_F(LotListTest, ReceiptFilterShowsTheLotsOfOneDocumentInCardOrder)
{
    const QDate day(2024, 3, 5);
    // Lots point at the document through its record id in Nakladnaj, while the filter is asked for
    // the document number 77 and a date.
    const qint64 dok = add(store::Db::RedoRazuSpider, "DOK", {{"N_nakladnoi", 77}, {"Data", day}});
    addLot({.name = "Б", .receipt = int(dok), .date = day});
    addLot({.name = "А", .receipt = int(dok), .date = day});
    // B points at another document, and G at the right document but a later day. The filter must
    // drop both.
    addLot({.name = "В", .receipt = int(dok) + 1, .date = day});
    addLot({.name = "Г", .receipt = int(dok), .date = day.addDays(1)});

    // No document carries number 78. The filter warns, returns false and leaves all four lots
    // shown.
    EXPECT_FALSE(lots->applyReceiptFilter(78, day));
    EXPECT_EQ(prompt.of("warn"), QStringList{QStringLiteral("Документ не обнаружен! Будьте внимательны!")});
    EXPECT_EQ(shown().size(), 4);

    EXPECT_TRUE(lots->applyReceiptFilter(77, day));
    EXPECT_TRUE(lots->receiptFilter());
    // Shown in card order, which is insertion order, not by name.
    EXPECT_EQ(shown(), (QStringList{"Б", "А"}));
    // The name search keeps to the filtered lots.
    EXPECT_FALSE(lots->searchName(QStringLiteral("Г")));
    lots->clearReceiptFilter();
    // Clearing the filter returns to the category-then-name index. All four share category 1, so
    // the names come in alphabetical order.
    EXPECT_EQ(lots->view().indexName(), QStringLiteral("karta"));
    EXPECT_EQ(shown(), (QStringList{"А", "Б", "В", "Г"}));
}

TEST_F(LotListTest, ArticleSearchesLocateByPrefixAndFindTheExactArticle)
{
    addLot({.name = "Дрель", .artikul = "SN-100"});
    addLot({.name = "Пила", .artikul = "SN-1000"});
    addLot({.name = "Ключ", .artikul = "XK-7"});
    View& v = lots->view();
    // locateArticle moves to the first article beginning with the text.
    EXPECT_TRUE(lots->locateArticle(QStringLiteral("XK")));
    EXPECT_EQ(v.asString("NAME"), QStringLiteral("Ключ"));
    // findArticle trims the text and wants an exact article, so "SN-1" matches neither SN-100 nor
    // SN-1000.
    EXPECT_TRUE(lots->findArticle(QStringLiteral(" SN-1000 ")));
    EXPECT_EQ(v.asString("NAME"), QStringLiteral("Пила"));
    EXPECT_FALSE(lots->findArticle(QStringLiteral("SN-1")));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Товар не найден ! [ SN-1 ]"));
    // A failed exact search leaves the list where it was.
    EXPECT_EQ(v.asString("NAME"), QStringLiteral("Пила"));
}

TEST_F(LotListTest, RowWindowReadsABoundedRunOfTheListInOrder)
{
    std::vector<qint64> ids;
    for (int i = 0; i < 300; ++i) {
        // i % 7 == 0 hides 43 of the 300 lots (0, 7, …, 294). ids keeps the other 257 in insertion
        // order.
        const qint64 id = addLot({.name = "Лот", .rest2 = i % 7 == 0 ? 0.0 : 1.0});   // every 7th hidden
        if (i % 7 != 0) ids.push_back(id);
    }
    View& v = lots->view();
    lots->setSortOrder(4);   // card code
    auto reader = store::makeReader(v);
    // The window reads from the list's own reader and holds at most 100 rows.
    store::RowWindow w(*reader, 100);
    auto idsOf = [&w] {
        std::vector<qint64> out;
        for (int i = 0; i < w.size(); ++i) out.push_back(w.row(i).id);
        return out;
    };

    // From the first lot: rows in order, the hidden ones left out.
    EXPECT_EQ(w.anchor(0, 10, 30), 0);
    EXPECT_TRUE(w.atStart());
    EXPECT_EQ(idsOf(), std::vector<qint64>(ids.begin(), ids.begin() + 30));

    // Anchored deep in the list, with rows before it.
    const size_t deep = 100;
    // Ten rows exist before ids[100], so the anchor sits at row 10. The window holds 10 + 20 = 30
    // rows.
    EXPECT_EQ(w.anchor(ids[deep], 10, 20), 10);
    EXPECT_EQ(idsOf(), std::vector<qint64>(ids.begin() + deep - 10, ids.begin() + deep + 20));
    EXPECT_FALSE(w.atStart());

    // Growing to the end never holds more than the capacity, and stays in order.
    while (!w.atEnd()) {
        // Each pass appends up to 64 rows and then drops the excess over capacity from the front.
        // The window ends as the last 100 shown lots.
        w.append(w.readForward(64));
        w.dropFront(w.excess());
        EXPECT_LE(w.size(), 100);
    }
    EXPECT_EQ(idsOf(), std::vector<qint64>(ids.end() - 100, ids.end()));
    // And back to the start the same way.
    while (!w.atStart()) {
        // Mirrors the forward pass: rows go in at the front and the excess leaves from the back.
        w.prepend(w.readBackward(64));
        w.dropBack(w.excess());
    }
    EXPECT_EQ(idsOf(), std::vector<qint64>(ids.begin(), ids.begin() + 100));

    // Calculated fields of the list reach the window's rows.
    const int kol = reader->fieldIndex("Kol");
    ASSERT_GE(kol, 0);
    // Kol is the list's computed remainder. Store 1 at 0 plus store 2 at 1 gives 1 for every shown
    // lot.
    EXPECT_EQ(w.row(0).values[size_t(kol)].toDouble(), 1.0);
    // A record the list hides anchors on the first one.
    EXPECT_EQ(w.anchor(ids.front() - 1, 5, 5), 0);
    EXPECT_EQ(w.row(0).id, ids.front());
}

// ------------------------------------------------------------------ desk helpers

TEST_F(LotListTest, OperatorCheckAcceptsOnlyTheUserWhoEnteredTheInvoice)
{
    const qint64 user = ctx->userCode();
    const qint64 mine = add(store::Db::RedoRazuSpider, "NAKLAD", {{"Operator", user}});
    const qint64 theirs = add(store::Db::RedoRazuSpider, "NAKLAD", {{"Operator", user + 1}});
    // The desk stands on the other invoice each time: the invoice named is judged.
    View& n = view("Naklad");
    n.refresh();
    ASSERT_TRUE(n.locate("Kod", theirs));
    EXPECT_TRUE(sales::checkOperator(*ctx, mine));
    EXPECT_TRUE(prompt.shown.isEmpty());
    ASSERT_TRUE(n.locate("Kod", mine));
    EXPECT_FALSE(sales::checkOperator(*ctx, theirs));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Документ введен другим оператором!")});
    // No invoice is nobody's.
    prompt.shown.clear();
    // Code 0 finds no invoice and fails with the same message as another operator's invoice.
    EXPECT_FALSE(sales::checkOperator(*ctx, 0));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Документ введен другим оператором!")});
}

TEST(DeskHelpers, SearchBoxIsTheChosenTargetWhenItCanTakeTheFocus)
{
    using B = sales::SearchBox;
    const sales::SearchBoxes all{true, true, true, true, true};
    // The third flag is the lot list. Without it, seek 3 falls to the product list even in lot
    // mode.
    const sales::SearchBoxes noLots{true, true, false, true, true};
    const sales::SearchBoxes nothing{false, false, false, false, false};
    struct {
        int seek;
        bool lotMode;
        sales::SearchBoxes usable;
        B expected;
    } cases[] = {
        {1, true, all, B::Code},       {2, true, all, B::Name},         {3, true, all, B::LotList},
        {3, false, all, B::ProductList}, {3, true, noLots, B::ProductList}, {4, true, all, B::Categories},
        {1, true, nothing, B::None},   {4, true, nothing, B::None},     {0, true, all, B::None},
        {5, true, all, B::None},
    };
    for (const auto& c : cases) EXPECT_EQ(sales::searchBoxFor(c.seek, c.lotMode, c.usable), c.expected) << c.seek;
}

TEST(DeskHelpers, PeriodPickersMoveTogetherOnlyWhileSynchronised)
{
    sales::PeriodPickers p;
    std::map<QString, QDate> shown;
    QStringList errors;
    p.onError = [&](const QString& e) { errors << e; };
    // Tags 1 and 2 mark the start and end pickers. "Other" has tag 0 and is never driven.
    for (auto [name, tag] : {std::pair{"DateTimePicker1", 1}, {"DateTimePicker2", 2}, {"DateTimePicker3", 1}, {"Other", 0}})
        p.add({QString::fromLatin1(name), tag, [&shown, n = QString::fromLatin1(name)](const QDate& d) { shown[n] = d; }});
    // A picker whose setter throws. Its failure is reported by name through onError, while the
    // other pickers are still set.
    p.add({QStringLiteral("Broken"), 2, [](const QDate&) { throw std::runtime_error("no"); }});

    const QDate a(2024, 1, 10), b(2024, 2, 20);
    // A change without synchronisation only stores the start date. No picker is touched.
    p.changed(1, a, false);
    EXPECT_EQ(p.start(), a);
    EXPECT_TRUE(shown.empty());
    // A synchronised change pushes the stored start to every tag-1 picker and the new date to
    // every tag-2 picker.
    p.changed(2, b, true);
    EXPECT_EQ(shown["DateTimePicker1"], a);
    EXPECT_EQ(shown["DateTimePicker3"], a);
    EXPECT_EQ(shown["DateTimePicker2"], b);
    EXPECT_FALSE(shown.count("Other"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Ошибка изменения TDateTimePicker.DateTime Broken")});
}

TEST(WindowLayouts, GridLayoutRestoreTakesOrderWidthAndTitleButNeverEditabilityOrField)
{
    QTemporaryDir dir;
    platform::SettingsStore reg(dir.path());
    const QString key = platform::gridLayoutKey("/opt/laventa", 3, "MainForm", "DBGrid2");
    EXPECT_EQ(key, QStringLiteral("Software\\Quorvex\\/opt/laventa\\3\\MainForm\\DBGrid2"));
    using platform::Hive;
    reg.setValue(Hive::CurrentUser, key, "DBGrid2_Index_0", 1);
    reg.setValue(Hive::CurrentUser, key, "DBGrid2_Width_0", 250);
    reg.setValue(Hive::CurrentUser, key, "DBGrid2_Title_0", "Товар");
    reg.setValue(Hive::CurrentUser, key, "DBGrid2_ReadOnly_0", false);
    reg.setValue(Hive::CurrentUser, key, "DBGrid2_FieldName_0", "Cena");
    // A width that is not a number is reported through the error callback, and that column keeps
    // its own width of 60.
    reg.setValue(Hive::CurrentUser, key, "DBGrid2_Width_1", "широко");
    std::vector<platform::GridColumn> cols{{"Name", 0, 100, "Имя", true}, {"Kol", 1, 60, "Кол", true}};
    QStringList errors;
    // Index, width and title are taken from the store. The stored ReadOnly and FieldName are
    // ignored, so the column stays read-only and bound to Name.
    platform::restoreGridLayout(reg, key, "DBGrid2", cols, [&](const QString& e) { errors << e; });
    EXPECT_EQ(cols[0].position, 1);
    EXPECT_EQ(cols[0].width, 250);
    EXPECT_EQ(cols[0].title, QStringLiteral("Товар"));
    EXPECT_TRUE(cols[0].readOnly);
    EXPECT_EQ(cols[0].fieldName, QStringLiteral("Name"));
    EXPECT_EQ(cols[1].width, 60);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Ошибка работы в компоненте и параметре реестра DBGrid2_Width_1")});
    // Missing values were written from the grid; the stored ones were left alone.
    EXPECT_EQ(reg.value(Hive::CurrentUser, key, "DBGrid2_Title_1").toString(), QStringLiteral("Кол"));
    // Restoring writes only values that were missing. The stored false for ReadOnly survives until
    // the save below.
    EXPECT_FALSE(reg.value(Hive::CurrentUser, key, "DBGrid2_ReadOnly_0").toBool());

    cols[1].width = 80;
    // Saving writes every property of every column, so ReadOnly is overwritten with the grid's
    // true.
    platform::saveGridLayout(reg, key, "DBGrid2", cols, nullptr);
    EXPECT_EQ(reg.value(Hive::CurrentUser, key, "DBGrid2_Width_1").toInt(), 80);
    EXPECT_TRUE(reg.value(Hive::CurrentUser, key, "DBGrid2_ReadOnly_0").toBool());
}

TEST(WindowLayouts, ControlValuesAreReadWhereStoredAndWrittenOtherwise)
{
    QTemporaryDir dir;
    platform::SettingsStore reg(dir.path());
    const QString key = platform::controlValuesKey("MainForm");
    EXPECT_EQ(key, QStringLiteral("Software\\Quorvex\\Laventa-2000+\\MainForm"));
    reg.setValue(platform::Hive::LocalMachine, key, "SpinEditCena", 4);
    reg.setValue(platform::Hive::LocalMachine, key, "SpinEdit2", "abc");
    std::vector<platform::ControlValue> values{{"SpinEditCena", 1}, {"E_Locate", QStringLiteral("чай")}, {"SpinEdit2", 0}};
    QStringList errors;
    // With reading on, stored values replace the controls' ones and missing names are written from
    // the controls. An unreadable stored value is reported.
    platform::exchangeControlValues(reg, platform::Hive::LocalMachine, key, values, true, [&](const QString& e) { errors << e; });
    EXPECT_EQ(values[0].value.toInt(), 4);
    EXPECT_EQ(values[1].value.toString(), QStringLiteral("чай"));
    EXPECT_EQ(reg.value(platform::Hive::LocalMachine, key, "E_Locate").toString(), QStringLiteral("чай"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Ошибка работы в компоненте и параметре реестра SpinEdit2")});
    values[0].value = 6;
    // With reading off, every control's value is written to the store.
    platform::exchangeControlValues(reg, platform::Hive::LocalMachine, key, values, false, nullptr);
    EXPECT_EQ(reg.value(platform::Hive::LocalMachine, key, "SpinEditCena").toInt(), 6);
}

TEST(DeskHelpers, ClockTextsAndPriceWords)
{
    // Hours with no phrase give the empty text. Each phrase keeps its leading space, so it can be
    // appended to other text.
    const std::map<int, const char*> phrases{{0, ""}, {8, ""}, {1, " Кушать надо!"}, {13, " Кушать надо!"},
                                             {5, " Когда же вы дадите мне отдохнуть?"}, {23, " Когда же вы дадите мне отдохнуть?"},
                                             {9, " Вот и начался рабочий день!"}, {19, " Вали на хату!"}};
    for (const auto& [hour, text] : phrases) EXPECT_EQ(sales::hourPhrase(hour), QString::fromUtf8(text)) << hour;
    EXPECT_EQ(sales::clockText(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))), QStringLiteral("09:07:03  05.03.2024"));
    EXPECT_EQ(sales::clockCaption("Магазин 1", "Кафе", false, 17), QStringLiteral("Магазин 1 | Кафе |  Пора домой!"));
    // With the flag set, the first part is replaced by a fixed word. At hour 8 no phrase follows
    // the last separator.
    EXPECT_EQ(sales::clockCaption("Магазин 1", "Кафе", true, 8), QStringLiteral("ФЛЕШКА | Кафе | "));

    struct {
        const char* price;
        int currency;
        const char* words;
    } cases[] = {
        {" 12,50 ", 1, "12 руб 50 коп"}, {"12.50", 2, "12 гр. 50 коп"}, {"12 50", 3, "12 тен. 50 тиын"}, {"12", 1, "12 коп"},
    };
    for (const auto& c : cases) EXPECT_EQ(sales::formatPriceWords(QString::fromUtf8(c.price), c.currency), QString::fromUtf8(c.words));

    // The "#.000" picture of remainders.
    const std::pair<double, const char*> quantities[] = {{17, "17.000"}, {0.5, ".500"}, {0, ".000"}, {-0.25, "-.250"}, {1234.5678, "1234.568"}};
    for (const auto& [value, text] : quantities) EXPECT_EQ(sales::formatThreeDecimals(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(sales::balanceText(std::nullopt), QStringLiteral("[баланс клиента]"));
    // A known balance is shown with two decimals in brackets. No balance shows the placeholder.
    EXPECT_EQ(sales::balanceText(-12.5), QStringLiteral("[ -12.50 ]"));
}

TEST_F(LotListTest, ClientBalanceCountsTheClientsDocumentsAndPaymentsUpToTheDay)
{
    const QDate day(2024, 5, 10);
    using store::Db;
    add(Db::RedoRazuSpider, "DOK", {{"Kod_Klienta", 9}, {"SUM_Sertifikat", 100.0}, {"Data", day.addDays(-3)}});
    // Dated after the day asked for, so it is left out. The next line belongs to another client.
    add(Db::RedoRazuSpider, "DOK", {{"Kod_Klienta", 9}, {"SUM_Sertifikat", 1000.0}, {"Data", day.addDays(1)}});   // later
    add(Db::RedoRazuSpider, "DOK", {{"Kod_Klienta", 8}, {"SUM_Sertifikat", 500.0}, {"Data", day}});                // another client
    add(Db::RedoRazuSpider, "HISTORY", {{"KOD_PLAT", 9}, {"SUM", 30.0}, {"DATA", day}});
    add(Db::RedoRazuSpider, "NAKLAD", {{"Kod_Klienta", 9}, {"SumSkid", 50.005}, {"Data", day}});
    add(Db::RedoRazuSpider, "HISTORYP", {{"KOD_PLAT", 9}, {"SUM", 20.0}, {"DATA", day.addDays(-1)}});
    // 100 − 30 − 50.005 + 20 = 39.995, which rounds to 40. Only records of client 9 dated up to
    // the day count.
    EXPECT_DOUBLE_EQ(sales::clientBalance(store, 9, day), 40.0);   // 100 − 30 − 50.005 + 20, rounded
    // Two days earlier, only the first document is in range, and the other records are all later.
    // The terms 100 − 0 − 0 + 20 − 20 + 0 show the payment records contributing nothing net, for
    // 100.
    EXPECT_DOUBLE_EQ(sales::clientBalance(store, 9, day.addDays(-2)), 100.0 - 0 - 0 + 20.0 - 20.0 + 0);
}

TEST_F(LotListTest, CloseQuestionIsSkippedForAUserNoLongerAdmitted)
{
    View& u = view("User");
    u.edit();
    // The user record is set up as admitted: ten access flags, a date range and an all-day time
    // range around the noon used below.
    u.setValue("XFile", QString(10, QLatin1Char('1')));
    u.setValue("Date_Open", QDate(2000, 1, 1));
    u.setValue("Date_Close", QDate(2099, 1, 1));
    u.setValue("Time_Open", QTime(0, 0));
    u.setValue("Time_Close", QTime(23, 59, 59));
    u.post();
    const QDateTime noon(QDate(2024, 5, 10), QTime(12, 0));
    // An admitted user whose password reads "0" is asked. A set password skips the question.
    EXPECT_FALSE(sales::closesWithoutQuestion(u, QStringLiteral("0"), noon));   // no password set reads as "0"
    EXPECT_TRUE(sales::closesWithoutQuestion(u, QStringLiteral("5"), noon));
    // Past Date_Close the user is no longer admitted, so closing skips the question even with "0".
    EXPECT_TRUE(sales::closesWithoutQuestion(u, QStringLiteral("0"), QDateTime(QDate(2100, 1, 1), QTime(12, 0))));
    EXPECT_EQ(sales::exitJournalText(QStringLiteral("Кассир"), noon), QStringLiteral("Выход из системы:{10.05.2024 12:00:00}[Кассир]"));
}
