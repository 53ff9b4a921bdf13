// The goods catalogue's logic without its window: the choice for another
// window, searches and filters, new / copy / edit of an item, ownership
// marks, characteristics, article letters and the register-price mark.

#include "RulesFixture.h"

#include "stock/ArticleLetters.h"
#include "stock/GoodsChoice.h"
#include "stock/GoodsRecord.h"
#include "stock/GoodsSearch.h"
#include "stock/GoodsTraits.h"
#include "stock/RegisterPrice.h"
#include "stock/StockKeys.h"
#include "store/schema/Catalogue.h"

#include <QDate>
#include <gtest/gtest.h>
#include <algorithm>

using namespace lv;
using store::Db;
using store::View;
using Goods = stock::keys::Goods;

namespace {

// Tests the goods catalogue rules without a window, against a store prepared by RulesFixture. Each
// test stores goods in TOVAR through add(), stands the shared "Tovar" view on one of them, then
// calls the stock function under test. It checks the result through the view's current code,
// through stored(), which reads a field back through a separate TOVAR view, and through the
// prompts the fixture records by kind ("inform", "ask"). Item's defaults (name, category 1, unit
// "шт.", one in a pack) pass every choice check, so each case changes only the fields it tests.
// SetUp seeds the two unit records those checks look up.
struct Item {
    QString name = QStringLiteral("Чай");
    qint64 category = 1;
    QString unit = QStringLiteral("шт.");
    double inPack = 1;
    QString article = {};
    QString linkCode = {};
};

class GoodsCatalogueTest : public test::RulesFixture {
protected:
    // The fixture's own setup runs first so that the store exists; then one CI record is added per
    // unit name, and units outside this pair ("ящ", "ШТ.") later count as unknown.
    void SetUp() override
    {
        RulesFixture::SetUp();
        for (const char* unit : {"шт.", "кг"}) {
            View ci(store, Db::Basa, "CI");
            ci.open();
            ci.append();
            ci.setValue("Name", QString::fromUtf8(unit));
            ci.post();
        }
    }

    // Writes through a view of its own and returns the Kod read back after post, the code the
    // store gave the new row.
    qint64 add(const Item& item)
    {
        View t(store, Db::Basa, "TOVAR");
        t.open();
        t.append();
        t.setValue(Goods::Name, item.name);
        t.setValue(Goods::Kateg_Tovara, item.category);
        t.setValue(Goods::Ed_Izm, item.unit);
        t.setValue(Goods::In_Pack, item.inPack);
        t.setValue(Goods::Artikul, item.article);
        t.setValue(Goods::Artikul1C, item.linkCode);
        t.post();
        return t.asInt(Goods::Kod);
    }

    View& goods() { return view("Tovar"); }
    // ASSERT_TRUE inside a helper returns only from the helper, so a failed locate marks the test
    // failed but the calling test keeps running.
    void standOn(qint64 code) { ASSERT_TRUE(goods().locate(Goods::Kod, code)); }
    qint64 current() { return goods().asInt(Goods::Kod); }
    QStringList informed() const { return prompt.of(QStringLiteral("inform")); }

    // Reads through a fresh TOVAR view, so the value is what was stored rather than what the
    // catalogue view currently holds.
    QVariant stored(qint64 code, const QString& field)
    {
        View t(store, Db::Basa, "TOVAR");
        t.open();
        EXPECT_TRUE(t.locate(Goods::Kod, code));
        return t.value(field);
    }
    // Lets the tests pass a schema key where a field name is needed.
    QVariant stored(qint64 code, store::FieldKey field) { return stored(code, field.name()); }
};

// ---------------------------------------------------------------- choice

TEST_F(GoodsCatalogueTest, CallerGetsTheCurrentItemsCodeOnlyWhenEveryConditionHolds)
{
    // Coffee exists only so that the choice must follow the current position rather than take the
    // only item.
    const qint64 tea = add({});
    add({.name = QStringLiteral("Кофе")});
    standOn(tea);
    const std::optional<qint64> chosen = stock::chooseCurrentGoods(*ctx);
    // On failure the streamed prompts show which refusal was given.
    ASSERT_EQ(chosen, tea) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(prompt.shown.isEmpty());
    // The caller reads the item it was given.
    EXPECT_EQ(stored(*chosen, Goods::Name).toString(), QStringLiteral("Чай"));
}

TEST_F(GoodsCatalogueTest, RefusalListsEveryFailedConditionInItsOrder)
{
    // Every fault follows this head as one "\r"-separated line, in a fixed order of name,
    // category, unit, pack; for example an empty name with 0 in a pack gives the head, the name
    // line, "\r", then the pack line.
    const QString head = QStringLiteral("О Ш И Б К И :\r");
    const struct {
        Item item;
        QString message;
    } cases[] = {
        // Stored, but its unit has no unit record.
        {{.unit = QStringLiteral("ящ")}, head + "Введите правильно единицу измерения! Пример: шт."},
        // Unit text differing only in case is another unit.
        {{.unit = QStringLiteral("ШТ.")}, head + "Введите правильно единицу измерения! Пример: шт."},
        {{.name = QString(), .inPack = 0}, head + "Пустое наименование товара!\rПоставьте количество в упаковке! Пример: 1"},
        {{.category = 0, .unit = QString(), .inPack = -1},
         head + "Неопределена категория товара! Пример: 1\rВведите правильно единицу измерения! Пример: шт.\r"
                "Поставьте количество в упаковке! Пример: 1"},
    };
    for (const auto& c : cases) {
        // Cleared per case so that each expected message is compared alone.
        prompt.shown.clear();
        // Each case adds and stands on a new item, so the earlier failing items stay in the table
        // but are not current.
        standOn(add(c.item));
        EXPECT_EQ(stock::chooseCurrentGoods(*ctx), std::nullopt);
        EXPECT_EQ(informed(), QStringList{c.message});
    }
    // A code that is not positive: only an item never stored has one.
    const stock::ChoiceFacts unsaved{.name = QStringLiteral("Чай"), .code = 0, .category = 1, .unitKnown = true, .inPack = 1};
    EXPECT_EQ(stock::choiceFaults(unsaved), QStringList{QStringLiteral("Отсутствует код товара!")});
}

TEST_F(GoodsCatalogueTest, EmptyCatalogueAsksToChooseAnItem)
{
    // With no items at all the single "choose an item" message replaces the fault list.
    EXPECT_EQ(stock::chooseCurrentGoods(*ctx), std::nullopt);
    EXPECT_EQ(informed(), QStringList{QStringLiteral("Выберите товар!")});
}

// ---------------------------------------------------------------- searches

TEST_F(GoodsCatalogueTest, PrefixSearchesPositionOnTheFirstMatchingItem)
{
    // The two items differ in name, category, article and link code, so each search kind has one
    // right answer.
    const qint64 tea = add({.name = QStringLiteral("Чай зелёный"), .category = 2, .article = QStringLiteral("AB-1"), .linkCode = QStringLiteral("L77")});
    const qint64 coffee = add({.name = QStringLiteral("Кофе"), .category = 3, .article = QStringLiteral("XY-9"), .linkCode = QStringLiteral("L12")});
    stock::GoodsSearch search(*ctx);

    // The typed text is trimmed before the prefix match, so "  Чай " finds "Чай зелёный".
    EXPECT_TRUE(search.byName(QStringLiteral("  Чай ")));
    EXPECT_EQ(current(), tea);
    EXPECT_FALSE(search.byName(QStringLiteral("чай")));   // searches keep the case
    EXPECT_TRUE(search.byCode(coffee));
    EXPECT_EQ(current(), coffee);
    EXPECT_TRUE(search.byCategory(2));
    EXPECT_EQ(current(), tea);
    EXPECT_TRUE(search.byArticle(QStringLiteral(" XY")));
    EXPECT_EQ(current(), coffee);
    // With link code on, byArticle searches Artikul1C instead of Artikul: "L7" finds tea's "L77",
    // and tea's own article prefix "AB" no longer matches anything.
    search.setUseLinkCode(true);
    EXPECT_TRUE(search.byArticle(QStringLiteral("L7")));
    EXPECT_EQ(current(), tea);
    EXPECT_FALSE(search.byArticle(QStringLiteral("AB")));
}

TEST_F(GoodsCatalogueTest, ExactArticleMatchesTheTrimmedTextAndNeverAnEmptyArticle)
{
    // An item with an empty article is stored first and "AB-12" last, so a plain prefix "AB" would
    // match two items while only a whole trimmed match counts.
    add({.name = QStringLiteral("Без артикула")});
    const qint64 tea = add({.name = QStringLiteral("Чай"), .article = QStringLiteral("AB-1")});
    const qint64 last = add({.name = QStringLiteral("Яблоко"), .article = QStringLiteral("AB-12")});
    stock::GoodsSearch search(*ctx);

    EXPECT_TRUE(search.exactArticle(QStringLiteral("  AB-1  ")));
    EXPECT_EQ(current(), tea);
    EXPECT_TRUE(prompt.shown.isEmpty());

    // Blank, null and prefix-only texts all fail; the message carries the text as typed, and the
    // view ends on the last item instead of staying on tea.
    for (const QString& typed : {QStringLiteral("   "), QString(), QStringLiteral("AB")}) {
        prompt.shown.clear();
        standOn(tea);
        EXPECT_FALSE(search.exactArticle(typed)) << typed.toStdString();
        EXPECT_EQ(informed(), QStringList{QStringLiteral("Товар не найден ! ") + typed});
        EXPECT_EQ(current(), last);
    }
}

TEST_F(GoodsCatalogueTest, FiltersKeepItemsContainingTheTextWhateverTheCaseAndExcludeEachOther)
{
    // "Ab" occurs at the start of "ab-1" and inside "QAB", showing that the filters match anywhere
    // in the text and ignore case.
    add({.name = QStringLiteral("Чай зелёный"), .article = QStringLiteral("ab-1")});
    add({.name = QStringLiteral("Кофе"), .article = QStringLiteral("XY-9")});
    add({.name = QStringLiteral("Чайник"), .article = QStringLiteral("QAB")});
    stock::GoodsSearch search(*ctx);

    search.toggleNameFilter(QStringLiteral("ЧАЙ"));
    EXPECT_EQ(search.nameFilterCaption(), QStringLiteral("Вкл."));
    EXPECT_EQ(goods().recordCount(), 2);

    // Turning the article filter on switches the name filter off, so at most one filter is on at a
    // time.
    search.toggleArticleFilter(QStringLiteral("Ab"));
    EXPECT_FALSE(search.nameFilterOn());
    EXPECT_EQ(search.nameFilterCaption(), QStringLiteral("Выкл."));
    EXPECT_EQ(search.articleFilterCaption(), QStringLiteral("Вкл."));
    EXPECT_EQ(goods().recordCount(), 2);   // "ab-1" and "QAB"

    search.toggleNameFilter(QStringLiteral("кофе"));
    EXPECT_FALSE(search.articleFilterOn());
    EXPECT_EQ(search.articleFilterCaption(), QStringLiteral("Выкл"));
    EXPECT_EQ(goods().recordCount(), 1);

    // Toggling with the filter on turns it off whatever text is passed, and all three items show
    // again.
    search.toggleNameFilter(QStringLiteral("кофе"));
    EXPECT_FALSE(search.nameFilterOn());
    EXPECT_EQ(goods().recordCount(), 3);
}

// The filter is also given to the engine as SQL, which must never drop an
// item the callback keeps, whatever the case or "ё", and takes "%" and "_"
// as plain text; a new text typed while the filter is on is taken at once.
TEST_F(GoodsCatalogueTest, NameFilterTakesTypedTextAndTheEngineKeepsWhatTheCallbackKeeps)
{
    // More items before the matches than one page of the view holds.
    for (int i = 0; i < 70; ++i) add({.name = QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0')), .category = 1});
    // The matches differ in case ("чай", "ЧАЙ"), start with "ё", or hold a literal "%"; "Скидка 5"
    // and an unnamed item are near-misses that must stay out.
    const qint64 green = add({.name = QStringLiteral("чай зелёный"), .category = 2});
    const qint64 strong = add({.name = QStringLiteral("Крепкий ЧАЙ"), .category = 2});
    const qint64 tree = add({.name = QStringLiteral("ёлка"), .category = 2});
    const qint64 sale = add({.name = QStringLiteral("Скидка 50%"), .category = 2});
    add({.name = QStringLiteral("Скидка 5"), .category = 2});
    add({.name = QString(), .category = 2});
    // Walks the whole filtered view, guarding the empty case, and sorts the codes because the
    // view's order is not under test.
    auto shown = [&] {
        QList<qint64> codes;
        for (goods().first(); !goods().isEmpty() && !goods().eof(); goods().next()) codes << current();
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    stock::GoodsSearch search(*ctx);
    search.toggleNameFilter(QStringLiteral("Чай"));
    EXPECT_EQ(shown(), (QList<qint64>{green, strong}));
    // "ЁЛ" finds "ёлка" only if "ё" folds case like other letters; "5_%" finds nothing, although
    // "_" and "%" as SQL wildcards would match "Скидка 50%"; "50%" keeps the sale but not "Скидка
    // 5".
    const struct {
        const char* typed;
        QList<qint64> kept;
    } cases[] = {
        {"ЁЛ", {tree}}, {"5_%", {}}, {"50%", {sale}}, {"ЗЕЛЁ", {green}}, {"нет такого", {}},
    };
    for (const auto& c : cases) {
        // While the filter is on, a new text is applied at once; recordCount checks that the
        // engine's count agrees with the walked rows.
        search.setNameFilterText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), c.kept) << c.typed;
        EXPECT_EQ(goods().recordCount(), c.kept.size()) << c.typed;
    }
    // Off, a new text changes nothing shown.
    search.toggleNameFilter(QStringLiteral("ЁЛ"));
    search.setNameFilterText(QStringLiteral("Чай"));
    // 76 is the 70 fillers plus the six items added after them, the unnamed one included.
    EXPECT_EQ(goods().recordCount(), 76);
    // Turning the filter on takes the text given here, not the one set while it was off.
    search.toggleNameFilter(QStringLiteral("ЗЕЛ"));
    EXPECT_EQ(shown(), QList<qint64>{green});
}

// ---------------------------------------------------------------- new, copy, edit

TEST_F(GoodsCatalogueTest, CopiesKeepWhatTheirKindKeepsAndTheCopyTakesItsOwnCode)
{
    // The original has an article and a link code so that both can be checked on the copies.
    const qint64 original = add({.name = QStringLiteral("Чай"), .article = QStringLiteral("AB-1"), .linkCode = QStringLiteral("L1")});
    {
        View t(store, Db::Basa, "TOVAR");
        t.open();
        ASSERT_TRUE(t.locate(Goods::Kod, original));
        t.edit();
        // Every field is set to a non-default value, so each one can show whether a copy kept it,
        // cleared it or changed it.
        const struct {
            store::FieldKey field;
            QVariant value;
        } values[] = {{Goods::Cena1, 10.5}, {Goods::Cena10, 20}, {Goods::Cena11, 2}, {Goods::CenaGosReestr, 11},
                      {Goods::Min, 3},      {Goods::ProcPlus, 25}, {Goods::MinMet, 100000000000001.0}, {Goods::Check, true},
                      {Goods::KolPut, 7},   {Goods::KolOut, 2},  {Goods::DateReg, QDate(2020, 5, 1)},
                      {Goods::Cross, QStringLiteral("X-1")}, {Goods::Fab, QStringLiteral("Завод")}, {Goods::In_Pack2, 12}};
        for (const auto& v : values) t.setValue(v.field, v.value);
        t.post();
    }
    // No copy keeps these: on the copy each is null or empty text.
    const QStringList never = store::names({Goods::KolPut, Goods::KolOut, Goods::DateReg, Goods::Cross});
    // A catalogue copy keeps these, while an editor copy must hold a different value for each,
    // link code included.
    const QStringList priced = store::names({Goods::Cena1, Goods::Cena10, Goods::Cena11, Goods::CenaGosReestr, Goods::MinMet,
                                             Goods::Check, Goods::Fab, Goods::In_Pack2, Goods::Artikul1C});

    for (stock::CopyKind kind : {stock::CopyKind::Catalogue, stock::CopyKind::Editor}) {
        SCOPED_TRACE(int(kind));
        standOn(original);
        stock::GoodsRecord record(*ctx);
        // The single answer goes to the one confirmation question that copy() asks.
        prompt.yesNo = {true};
        ASSERT_TRUE(record.copy(kind));
        EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Сделать копию строки?")});
        prompt.shown.clear();
        // The copy is stored by save(), after which the view stands on it with a new positive
        // code.
        ASSERT_TRUE(record.save());
        const qint64 copy = current();
        ASSERT_NE(copy, original);
        ASSERT_GT(copy, 0);
        // Name, article, minimum and markup are kept by both kinds of copy.
        for (const QString& f : {QString(Goods::Name), QString(Goods::Artikul), QString(Goods::Min), QString(Goods::ProcPlus)})
            EXPECT_EQ(stored(copy, f), stored(original, f)) << f.toStdString();
        for (const QString& f : never) EXPECT_TRUE(stored(copy, f).isNull() || stored(copy, f).toString().isEmpty()) << f.toStdString();
        for (const QString& f : priced) {
            if (kind == stock::CopyKind::Catalogue)
                EXPECT_EQ(stored(copy, f), stored(original, f)) << f.toStdString();
            else
                EXPECT_NE(stored(copy, f), stored(original, f)) << f.toStdString();
        }
    }
}

TEST_F(GoodsCatalogueTest, CopyAnsweredNoOrRefusedAddsNothing)
{
    standOn(add({}));
    stock::GoodsRecord record(*ctx);
    prompt.yesNo = {false};
    EXPECT_FALSE(record.copy(stock::CopyKind::Catalogue));
    // Only the copy right is denied; the refusal comes before any question, and no answer is
    // queued.
    ctx->checkModule = [](int right) { return right != stock::kCopyGoodsRight; };
    EXPECT_FALSE(record.copy(stock::CopyKind::Catalogue));   // asks nothing: the script would throw
    // After both refusals the view is back in Browse and the table still holds the one item.
    EXPECT_EQ(goods().state(), store::ViewState::Browse);
    EXPECT_EQ(count(Db::Basa, "TOVAR"), 1);
}

TEST_F(GoodsCatalogueTest, NewItemIsStoredWithoutChecksAndEditFollowsRights)
{
    stock::GoodsRecord record(*ctx);
    // With every right denied, neither a new item nor an edit can start.
    ctx->checkModule = [](int) { return false; };
    EXPECT_FALSE(record.startNew());
    EXPECT_FALSE(record.startEdit());
    ctx->checkModule = [](int) { return true; };
    // Rights alone are not enough: an empty catalogue has no current item to edit.
    EXPECT_FALSE(record.startEdit());   // nothing to edit yet

    // Saved with only a name, although an empty unit would fail the choice checks, so save() does
    // not run them.
    ASSERT_TRUE(record.startNew());
    goods().setValue(Goods::Name, QStringLiteral("Новый"));
    ASSERT_TRUE(record.save());
    EXPECT_GT(current(), 0);
    EXPECT_EQ(count(Db::Basa, "TOVAR"), 1);

    ASSERT_TRUE(record.startEdit());
    // flipDiscounts toggles Check; after the save the stored Check is true and the view's Skid
    // field reads "Да".
    record.flipDiscounts();
    ASSERT_TRUE(record.save());
    EXPECT_EQ(stored(current(), Goods::Check).toBool(), true);
    EXPECT_EQ(goods().value(QStringLiteral("Skid")).toString(), QStringLiteral("Да"));
}

TEST_F(GoodsCatalogueTest, EditorEnterWalksTheFieldsAndRemindsAfterPackageAndLastPrice)
{
    stock::GoodsRecord record(*ctx);
    // Starting at Name, leaveField is followed until it returns an empty name; a field reached
    // twice fails the test, so a cycle in the order cannot loop forever.
    QStringList walked{QString(Goods::Name)};
    while (true) {
        const QString next = record.leaveField(walked.last());
        if (next.isEmpty()) break;
        ASSERT_FALSE(walked.contains(next)) << next.toStdString();
        walked << next;
    }
    // The walk covers 29 fields, ending on ProcPlus, with Cena10 then Artikul1C at zero-based
    // positions 21 and 22.
    EXPECT_EQ(walked.size(), 29);
    EXPECT_EQ(walked.mid(0, 5), (QStringList{"Name", "Kateg_Tovara", "Ed_Izm", "In_Pack", "Artikul"}));
    EXPECT_EQ(walked.mid(21, 2), (QStringList{"Cena10", "Artikul1C"}));
    EXPECT_EQ(walked.last(), QStringLiteral("ProcPlus"));
    // Exactly two reminders appear during the walk, the article one first.
    EXPECT_EQ(informed(), (QStringList{QStringLiteral("Не забудьте поставить\rартикул/каталажный номер!\rЕсли это требуется!"),
                                       QStringLiteral("Не забудьте поставить\rкод поставщика/код связи\rЕсли это требует учёт!")}));
}

// Ownership marks are tested with the catalogue-wide operations that share them.

// ---------------------------------------------------------------- characteristics

TEST_F(GoodsCatalogueTest, CharacteristicIsAddedOnceAndRemovedAfterTheQuestion)
{
    const qint64 tea = add({});
    const qint64 coffee = add({});
    qint64 sweet = 0;
    {
        // A characteristic needs a type: the TIPSOST record's Kod goes into the characteristic's
        // Tip, and sweet keeps the characteristic's code.
        View types(store, Db::Basa, "TIPSOST");
        types.open();
        types.append();
        types.setValue("Name", QStringLiteral("Вкус"));
        types.post();
        View traits(store, Db::Basa, "S_SOSTAV");
        traits.open();
        traits.append();
        traits.setValue("Name", QStringLiteral("Сладкий"));
        traits.setValue("Tip", types.asInt("Kod"));
        traits.post();
        sweet = traits.asInt("Kod");
    }
    // The catalogue stands on coffee; the characteristic goes to the item named.
    standOn(coffee);
    // An unknown characteristic or item is refused before anything is written to SOSTAV.
    EXPECT_FALSE(stock::addTrait(*ctx, tea, 999)) << "no such characteristic";
    EXPECT_FALSE(stock::addTrait(*ctx, 999, sweet)) << "no such item";
    EXPECT_EQ(count(Db::RedoRazuSpider, "SOSTAV"), 0);
    EXPECT_TRUE(stock::addTrait(*ctx, tea, sweet));
    // The same item and characteristic pair is refused a second time, so each pair has at most one
    // row.
    EXPECT_FALSE(stock::addTrait(*ctx, tea, sweet));
    ASSERT_EQ(count(Db::RedoRazuSpider, "SOSTAV"), 1);
    View row(store, Db::RedoRazuSpider, "SOSTAV");
    row.open();
    ASSERT_FALSE(row.isEmpty());
    const qint64 teaSweet = row.asInt("Kod");
    EXPECT_EQ(row.asInt("Kod_Tovara"), tea);
    EXPECT_EQ(row.asInt("Kod_Sostav"), sweet);
    EXPECT_EQ(row.asDouble("Kol"), 1);
    EXPECT_TRUE(row.asBool("YN"));
    row.close();
    // The catalogue's SOSTAV view follows the current item, so tea's row stays hidden and adding
    // did not move the catalogue off coffee.
    EXPECT_TRUE(view("SOSTAV").isEmpty()) << "coffee's list shows no characteristic";
    EXPECT_EQ(goods().asInt("Kod"), coffee);
    // Coffee may hold the same characteristic; shown, its list shows it.
    EXPECT_TRUE(stock::addTrait(*ctx, coffee, sweet));
    ASSERT_FALSE(view("SOSTAV").isEmpty());
    const qint64 coffeeSweet = view("SOSTAV").asInt("Kod");
    EXPECT_EQ(view("SOSTAV").asInt("Kod_Tovara"), coffee);

    // The first question is answered no, the second yes.
    prompt.yesNo = {false, true};
    EXPECT_FALSE(stock::removeTrait(*ctx, teaSweet));
    EXPECT_EQ(count(Db::RedoRazuSpider, "SOSTAV"), 2);
    EXPECT_TRUE(stock::removeTrait(*ctx, teaSweet));
    EXPECT_EQ(count(Db::RedoRazuSpider, "SOSTAV"), 1);
    EXPECT_EQ(prompt.of("ask"), (QStringList{QStringLiteral("Удалить характеристику?"), QStringLiteral("Удалить характеристику?")}));
    // A row that is no more asks nothing; coffee's stays.
    EXPECT_FALSE(stock::removeTrait(*ctx, teaSweet));
    EXPECT_EQ(prompt.of("ask").size(), 2);
    EXPECT_EQ(view("SOSTAV").asInt("Kod"), coffeeSweet);
}

// ---------------------------------------------------------------- pure rules

TEST(ArticleLetters, UpperCaseCyrillicLookalikesBecomeLatinAndNothingElseChanges)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"ТК-МОРЕ", "TK-MOPE"},
        {"АВСТРКЕНХМО", "ABCTPKEHXMO"},
        {"тк-море", "тк-море"},
        {"ЖУК-01 Ам", "ЖУK-01 Aм"},
        {"", ""},
    };
    // Only upper-case Cyrillic letters with a Latin lookalike change: lower case stays, and "Ж"
    // and "У" stay, so "ЖУК-01 Ам" changes only its "К" and "А".
    for (const auto& c : cases) EXPECT_EQ(stock::latinLookalikes(c.in), c.out) << c.in.toStdString();
    // For a text made only of lookalikes the result holds ASCII characters only.
    for (QChar ch : stock::latinLookalikes("ТК-МОРЕ")) EXPECT_LT(ch.unicode(), 128);
}

TEST(RegisterPrice, OnlyPricesOneToThreeAboveAPositiveRegisterPriceAreMarked)
{
    const struct {
        int level;
        double price, registerPrice;
        bool marked;
    } cases[] = {
        {1, 11, 10, true}, {3, 10.01, 10, true}, {2, 10, 10, false}, {1, 9, 10, false},
        {4, 11, 10, false}, {1, 11, 0, false}, {0, 11, 10, false},
    };
    // A price is marked only for levels 1 to 3, when the price is strictly above a register price
    // greater than 0: 10.01 over 10 is marked, while 10 over 10, level 4, level 0 and register
    // price 0 are not.
    for (const auto& c : cases) EXPECT_EQ(stock::aboveRegisterPrice(c.level, c.price, c.registerPrice), c.marked) << c.level << ' ' << c.price;
}


} // namespace
