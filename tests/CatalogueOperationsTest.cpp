// The catalogue-wide operations: prices, balances, marks, categories and
// articles between the catalogue and the stock lots, and the clean-ups.

#include "RulesFixture.h"

#include "platform/Money.h"
#include "stock/ArticleLetters.h"
#include "stock/CatalogueCleanUps.h"
#include "stock/CatalogueIntoLots.h"
#include "stock/OwnershipMarks.h"
#include "stock/PriceByRate.h"
#include "stock/PriceToStock.h"
#include "stock/StockIntoCatalogue.h"
#include "store/engine/Engine.h"

#include <cmath>
#include <functional>
#include <random>

namespace lv::test {
namespace {

using store::Db;
using store::View;

// Records every progress value in order, so a test can check the last one reported; value() gives
// 0 until something has been set.
class RecordingProgress : public platform::Progress {
public:
    void setValue(int v) override { values.push_back(v); }
    int value() const override { return values.empty() ? 0 : values.back(); }
    void setLabel(const QString& t) override { label = t; }
    std::vector<int> values;
    QString label;
};

// Writes rows straight through store Views and reads them back by key, so each test can check the
// tables without going through the operations under test.
class CatalogueOperationsTest : public RulesFixture {
protected:
    using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

    // Opens a View on the table, appends one record, sets each given field and posts it, then
    // returns the Kod that the posted record carries, which callers use as its key.
    qint64 add(Db db, const char* table, Fields values)
    {
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [f, x] : values) v.setValue(QString::fromLatin1(f), x);
        v.post();
        return v.asInt("Kod");
    }
    qint64 goods(Fields values) { return add(Db::Basa, "TOVAR", values); }
    // A lot of `item` with `remainder` in set 2 (and `n1` in set 1) at `price`.
    qint64 lot(qint64 item, double remainder, double price = 100, double n1 = 0, Fields more = {})
    {
        // Posts the lot first with the five base fields: remainder 4 and n1 0 give 4 in set 2 and
        // nothing in set 1.
        const qint64 k = add(Db::RedoRazuSpider, "KARTA",
                             {{"Kod_Tovar", item}, {"NAME", QStringLiteral("Лот")}, {"Ostatok_Kol_SkladN2", remainder},
                              {"Ostatok_Kol_SkladN1", n1}, {"Cena_Prodag", price}});
        // When no extra fields are given, the second edit is skipped.
        if (more.size() == 0) return k;
        // The extra fields go in through a second View that finds the posted lot by its Kod and
        // edits it.
        View v(store, Db::RedoRazuSpider, "KARTA");
        v.open();
        // If the locate fails, the test is marked failed.
        EXPECT_TRUE(v.locate("Kod", k));
        v.edit();
        for (const auto& [f, x] : more) v.setValue(QString::fromLatin1(f), x);
        v.post();
        return k;
    }
    // Limits the view to the range [kod, kod] and reads one field. It returns an invalid QVariant
    // when no record has that key, which is how the tests check that a record was deleted.
    QVariant item(qint64 kod, const char* name, const char* table = "TOVAR", Db db = Db::Basa)
    {
        View v(store, db, QString::fromLatin1(table));
        v.setIndexFieldNames("Kod");
        v.setRange({kod}, {kod});
        v.open();
        return v.isEmpty() ? QVariant() : v.value(QString::fromLatin1(name));
    }
    // Builds the field name from the level, so level 4 reads "Cena4".
    double price(qint64 kod, int level) { return item(kod, QStringLiteral("Cena%1").arg(level).toLatin1().constData()).toDouble(); }

    // The shared views show what was added, standing on their first record.
    View& catalogue()
    {
        // Refreshes the shared catalogue view so it sees records added through other Views, and
        // puts it on the first record, where operations on the current item start.
        view("Tovar").refresh();
        view("Tovar").first();
        return view("Tovar");
    }
    void refreshLots()
    {
        // Does the same for the shared lot view, which the lot operations read their current lot
        // from.
        view("KartaOborot").refresh();
        view("KartaOborot").first();
    }

    QList<QList<QVariantList>> everything()
    {
        // A snapshot of the rows of five tables, in two databases; equal snapshots before and
        // after a call show that nothing was written.
        return {rows(Db::Basa, "TOVAR"), rows(Db::RedoRazuSpider, "KARTA"), rows(Db::Basa, "SERTIF"),
                rows(Db::RedoRazuSpider, "KPLUS"), rows(Db::RedoRazuSpider, "KMINUS")};
    }
    // Refuses `op` ("UPDATE"/"DELETE") on `table` rows whose `where` holds.
    QString refused;   // the table refuse() made refuse
    void refuse(Db db, const char* table, const char* op, const QString& when)
    {
        // Keeps the qualified table name so that allowWrites can lift the refusal later under the
        // same name; "запись занята" is the text that tests look for in the error shown.
        refused = store.table(db, QString::fromLatin1(table)).qualified();
        test::refuseWrites(store, QStringLiteral("refuse_it"), QString::fromLatin1(op), refused, when,
                           QStringLiteral("запись занята"));
    }

    static stock::RateAndPercents ratesOf(double rate)
    {
        // The rate goes with ten percents, one per price level, given by index.
        stock::RateAndPercents by{rate, {}};
        // Level k gets percent 99 + k, so level 1 is 100 % and level 2 is 101 %.
        for (int k = 0; k < 10; ++k) by.percents[size_t(k)] = 100 + k;
        return by;
    }
};

// Each case traces rate × base × percent / 100, rounded to kopecks. For example, 30.5 × 1.11 × 109
// / 100 = 36.90045, which gives 36.90; the half kopeck 0.005 rounds up to 0.01, and 1.234 drops to
// 1.23.
TEST(CataloguePrices, RateTimesCurrencyPriceTimesPercentRoundedAsMoney)
{
    struct Case {
        double rate, base;
        int percent;
        double expected;
    } cases[] = {
        {30.5, 2, 100, 61},       {30.5, 2, 101, 61.61}, {30.5, 1.11, 109, 36.90},   // 36.90045
        {1, 0.005, 100, 0.01},    {1, 1.234, 100, 1.23},  {28.75, 0, 100, 0},
    };
    // The streamed values name the case that failed.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(stock::priceAt(c.rate, c.base, c.percent), c.expected) << c.rate << " " << c.base;
    // Accepts a comma as the decimal mark and blanks around the number.
    EXPECT_EQ(stock::rateFromText(QStringLiteral("30,50")), 30.5);
    EXPECT_EQ(stock::rateFromText(QStringLiteral(" 28.1 ")), 28.1);
    // Text that is not a number gives a false result instead of a rate.
    EXPECT_FALSE(stock::rateFromText(QStringLiteral("курс")));
}

// The prices skip the decimal text of the money rounding where it cannot
// change the result: they must agree with it everywhere, halves, values just
// beside a half, negative and large values included.
TEST(CataloguePrices, AgreeWithTheMoneyRoundingOnEveryValue)
{
    // Each pair is {rate, base}, and the percent is 100, so the expected price is roundMoney of
    // the base itself. Values just below and just above a half, negative halves and large halves
    // check that the short path rounds the same way.
    const double halves[][2] = {{1, 0.005}, {1, 1.005}, {1, 2.675}, {1, -2.675}, {1, 0.015},   // base with percent 100
                                {1, 1.0049999}, {1, 1.0050001}, {1, 99999.995}, {1, 9999999.995}, {1, -0.004}};
    // The expected value uses the same order of operations as the random loop below, rate × base /
    // 100 × percent.
    for (const auto& h : halves)
        EXPECT_EQ(stock::priceAt(h[0], h[1], 100), platform::roundMoney(h[0] * h[1] / 100 * 100)) << h[1];
    // The fixed seed 7 makes the same 200000 cases run each time.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> rates(0.01, 150), bases(-500, 500), wide(-2e7, 2e7);
    std::uniform_int_distribution<int> percents(0, 300), cents(-100000, 100000);
    for (int i = 0; i < 200000; ++i) {
        // Every third rate is cut to two decimals, as a rate typed in would be.
        const double rate = i % 3 == 0 ? std::round(rates(gen) * 100) / 100 : rates(gen);
        // Whole kopecks and half kopecks as well as arbitrary values.
        const double base = i % 4 == 0 ? cents(gen) / 100.0 : i % 4 == 1 ? (cents(gen) + 0.5) / 100.0 : i % 4 == 2 ? wide(gen) : bases(gen);
        const int percent = percents(gen);
        // ASSERT stops at the first mismatch, so one wrong rounding does not print thousands of
        // failures.
        ASSERT_EQ(stock::priceAt(rate, base, percent), platform::roundMoney(rate * base / 100 * percent))
            << rate << " " << base << " " << percent;
    }
}

TEST_F(CatalogueOperationsTest, RateRecalculationSkipsItemsWithoutCurrencyPriceAndSaysHowMany)
{
    // The test treats Cena11 as the currency price: "dollar" has one and "none" has none.
    const qint64 dollar = goods({{"Name", QStringLiteral("Чай")}, {"Cena11", 2}, {"Cena1", 5}});
    const qint64 none = goods({{"Name", QStringLiteral("Кофе")}, {"Cena1", 50}, {"Cena4", 40}, {"Cena10", 90}});
    catalogue();
    // The queued answer says yes to the one confirmation the operation asks.
    prompt.yesNo = {true};
    RecordingProgress progress;
    const stock::OperationResult r = stock::recalculateByRate(*ctx, ratesOf(30.5), &progress);
    EXPECT_TRUE(r.done);
    // Only "dollar" is recalculated; "none" is counted as skipped, not as changed.
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Пересчитать цены по курсу и по % по всему складу?")});
    // Level k uses percent 99 + k. For level 1 that is 30.5 × 2 × 100 / 100 = 61, and for level 2
    // it is 61 × 1.01 = 61.61.
    for (int k = 1; k <= 10; ++k) EXPECT_DOUBLE_EQ(price(dollar, k), stock::priceAt(30.5, 2, 99 + k)) << k;
    EXPECT_DOUBLE_EQ(price(dollar, 1), 61);
    // The item without a currency price keeps its prices.
    EXPECT_DOUBLE_EQ(price(none, 1), 50);
    EXPECT_DOUBLE_EQ(price(none, 4), 40);
    EXPECT_DOUBLE_EQ(price(none, 10), 90);
    ASSERT_EQ(prompt.of("inform").size(), 1);
    EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral("Пропущено товаров без цены в валюте: 1")));
    // The progress ends at 100.
    EXPECT_EQ(progress.values.back(), 100);

    // Answered no, nothing moves.
    const auto before = everything();
    // When the confirmation is answered no, the call reports not done and the snapshot stays
    // equal.
    prompt.yesNo = {false};
    EXPECT_FALSE(stock::recalculateByRate(*ctx, ratesOf(10)).done);
    EXPECT_EQ(everything(), before);
}

TEST_F(CatalogueOperationsTest, ItemRecalculationTakesCena4ForTheFirstThreeLevels)
{
    // Cena4 is 2 and Cena11 is 7. Levels 1 to 3 come out as 61, 61.61 and 62.22, which is 30.5 × 2
    // at 100, 101 and 102 %, so they are built from Cena4; Cena11 would give 213.5.
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"Cena11", 7}, {"Cena4", 2}, {"Cena5", 33}});
    catalogue();
    EXPECT_EQ(stock::recalculateItemFromCena4(*ctx, ratesOf(30.5)).changed, 1);
    EXPECT_DOUBLE_EQ(price(tea, 1), 61);
    EXPECT_DOUBLE_EQ(price(tea, 2), 61.61);
    EXPECT_DOUBLE_EQ(price(tea, 3), 62.22);
    // Cena4 and Cena5 keep their values.
    EXPECT_DOUBLE_EQ(price(tea, 4), 2);
    EXPECT_DOUBLE_EQ(price(tea, 5), 33);
}

TEST_F(CatalogueOperationsTest, PriceFromStockTakesTheHighestLotPriceSoldOutLotsIncluded)
{
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"Cena1", 1}});
    const qint64 coffee = goods({{"Name", QStringLiteral("Кофе")}, {"Cena1", 7}});
    const qint64 bare = goods({{"Name", QStringLiteral("Сахар")}, {"Cena1", 3}});
    // Tea has lots at 10, 12 and 15, and the highest, 15, belongs to a lot with nothing left.
    lot(tea, 5, 10);
    lot(tea, 2, 12);
    lot(tea, 0, 15);   // sold out
    lot(coffee, 1, 20);
    lot(999, 1, 44);   // a code the catalogue does not hold
    ASSERT_TRUE(catalogue().locate("Kod", tea));
    // Only the current item, tea, is changed; coffee keeps 7 until the catalogue-wide call.
    EXPECT_EQ(stock::priceFromStock(*ctx).changed, 1);
    EXPECT_DOUBLE_EQ(price(tea, 1), 15);
    EXPECT_DOUBLE_EQ(price(coffee, 1), 7);

    const stock::OperationResult all = stock::allPricesFromStock(*ctx);
    EXPECT_TRUE(all.done);
    // Tea is already at 15 and sugar has no lots, so coffee is the only change.
    EXPECT_EQ(all.changed, 1);
    EXPECT_DOUBLE_EQ(price(coffee, 1), 20);
    EXPECT_DOUBLE_EQ(price(bare, 1), 3);   // no lots: left as it is
    // The lot with code 999 does not make a catalogue item.
    EXPECT_EQ(count(Db::Basa, "TOVAR"), 3);

    // An item without lots is left as it is.
    ASSERT_TRUE(catalogue().locate("Kod", bare));
    EXPECT_EQ(stock::priceFromStock(*ctx).changed, 0);
    EXPECT_DOUBLE_EQ(price(bare, 1), 3);
}

TEST_F(CatalogueOperationsTest, PriceToStockRepricesEveryLotOfTheItemWithARecordOfTheDifference)
{
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"Cena1", 10}});
    const qint64 coffee = goods({{"Name", QStringLiteral("Кофе")}, {"Cena1", 30}});
    const qint64 free = goods({{"Name", QStringLiteral("Сахар")}, {"Cena1", 0}});
    // The lots on hand: low has 4 in set 2, and high has 3 in set 2 plus 1 in set 1, so both count
    // 4.
    const qint64 low = lot(tea, 4, 8);
    const qint64 same = lot(tea, 2, 10);
    const qint64 high = lot(tea, 3, 12.5, 1);
    const qint64 soldOut = lot(tea, 0, 5);
    const qint64 other = lot(coffee, 1, 20);
    const qint64 unpriced = lot(free, 1, 20);
    ASSERT_TRUE(catalogue().locate("Kod", tea));
    // Three lots change (low, high and soldOut); the lot already at 10 is not counted.
    EXPECT_EQ(stock::priceToStock(*ctx).changed, 3);
    for (qint64 k : {low, same, high, soldOut}) EXPECT_DOUBLE_EQ(item(k, "Cena_Prodag", "KARTA", Db::RedoRazuSpider).toDouble(), 10) << k;
    EXPECT_DOUBLE_EQ(item(other, "Cena_Prodag", "KARTA", Db::RedoRazuSpider).toDouble(), 20);
    // KPLUS: the lot at 8 (4 × 2) and the sold-out lot (nothing on hand);
    // KMINUS: the lot at 12.50 (4 × 2.50); none for the lot already at 10.
    const auto changes = [&](const char* table) {
        // Reads every difference record, ordered by Kod, as six values: lot, item, old price, new
        // price, quantity and sum.
        QList<QVariantList> out;
        View v(store, Db::RedoRazuSpider, QString::fromLatin1(table));
        v.setIndexFieldNames("Kod");
        v.open();
        for (v.first(); !v.eof(); v.next())
            out << QVariantList{v.asInt("KodKarta"), v.asInt("Kod_Tovar"), v.asDouble("CenaOld"), v.asDouble("CenaNew"),
                                v.asDouble("Kol"), v.asDouble("Sum")};
        return out;
    };
    EXPECT_EQ(changes("KPLUS"), (QList<QVariantList>{{low, tea, 8.0, 10.0, 4.0, 8.0}, {soldOut, tea, 5.0, 10.0, 0.0, 0.0}}));
    EXPECT_EQ(changes("KMINUS"), (QList<QVariantList>{{high, tea, 12.5, 10.0, 4.0, 10.0}}));

    // All items: the item without a price is skipped, the others go in.
    prompt.yesNo = {true};
    catalogue();
    // Tea's lots already stand at 10 and sugar's price is 0, so the only change is coffee's lot,
    // from 20 to 30.
    const stock::OperationResult all = stock::allPricesToStock(*ctx);
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Пересчитать цены в остатках согласно прайса по Цене №1 по всему складу?")});
    EXPECT_EQ(all.changed, 1);
    EXPECT_EQ(all.skipped, 1);
    EXPECT_DOUBLE_EQ(item(other, "Cena_Prodag", "KARTA", Db::RedoRazuSpider).toDouble(), 30);
    // The lot of the item priced 0 keeps its 20.
    EXPECT_DOUBLE_EQ(item(unpriced, "Cena_Prodag", "KARTA", Db::RedoRazuSpider).toDouble(), 20);
    // The two earlier rises plus coffee's rise from 20 to 30 make three.
    EXPECT_EQ(count(Db::RedoRazuSpider, "KPLUS"), 3);

    // The current item without a price is refused.
    ASSERT_TRUE(catalogue().locate("Kod", free));
    // With price 0, the current item is refused with a message instead of being written.
    EXPECT_FALSE(stock::priceToStock(*ctx).done);
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Проверь внимательно параметры переоценки: код, цену, включи фильтр!"));
}

TEST_F(CatalogueOperationsTest, BalanceCountsOnlyLotsWithAPositiveRemainder)
{
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"KolPut", 99}});
    const qint64 sold = goods({{"Name", QStringLiteral("Кофе")}, {"KolPut", 5}});
    const qint64 none = goods({{"Name", QStringLiteral("Сахар")}, {"KolPut", -2}});
    // Counted lots add both sets: 1 + 3 here and 4 from the next lot make 8, and the lot at −6 is
    // left out.
    lot(tea, 3, 10, 1);   // 1 in set 1, 3 in set 2
    lot(tea, 4);
    lot(tea, -6);         // an overdrawn lot does not lower the balance
    lot(sold, 0);
    lot(sold, -1);

    ASSERT_TRUE(catalogue().locate("Kod", tea));
    // Only the current item is counted; coffee's balance of 5 waits for the group call.
    EXPECT_EQ(stock::balanceOfItem(*ctx).changed, 1);
    EXPECT_DOUBLE_EQ(item(tea, "KolPut").toDouble(), 8);
    EXPECT_DOUBLE_EQ(item(sold, "KolPut").toDouble(), 5);

    prompt.yesNo = {true};
    const stock::OperationResult group = stock::balanceOfGroup(*ctx);
    EXPECT_TRUE(group.done);
    // Tea already holds 8, so the two changes are coffee, whose lots at 0 and −1 give 0, and
    // sugar, which has no lots and drops from −2 to 0.
    EXPECT_EQ(group.changed, 2);
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Проверить количество товара по всему складу?")});
    EXPECT_DOUBLE_EQ(item(tea, "KolPut").toDouble(), 8);
    EXPECT_DOUBLE_EQ(item(sold, "KolPut").toDouble(), 0);
    EXPECT_DOUBLE_EQ(item(none, "KolPut").toDouble(), 0);
}

// Marks live in a 15-digit number led by 1, which is 10^14. Point p is digit p counted from the
// right, so point 3 adds 100 and point 14 adds 10^13. A value without that leading 1 is reset to
// 10^14 first. A point outside 1 to 14 gives no value.
TEST(OwnershipMarks, EachPointOwnsOneDigitCountedFromTheRight)
{
    struct Case {
        qint64 marks;
        int point;
        bool owns;
        std::optional<qint64> expected;
    } cases[] = {
        {0, 3, true, 100000000000100},
        {100000000000100, 3, false, 100000000000000},
        {12345678901234, 1, true, 100000000000001},   // 14 digits: reset first
        {100000000000000, 14, true, 110000000000000},
        {111111111111111, 1, false, 111111111111110},
        {100000000000000, 15, true, std::nullopt},
        {100000000000000, 0, true, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(stock::withMark(c.marks, c.point, c.owns), c.expected) << c.marks << " " << c.point;
    EXPECT_TRUE(stock::carries(100000000000100, 3));
    EXPECT_FALSE(stock::carries(100000000000100, 2));
    // 100 lacks the leading 1, so it carries no mark even though its third digit is set.
    EXPECT_FALSE(stock::carries(100, 3));
}

TEST_F(CatalogueOperationsTest, MarksForOneItemAndForAllAtTheCurrentPoint)
{
    // Every mark in this test goes to point 3.
    ctx->pointCode = [] { return 3; };
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"MinMet", 0}});
    const qint64 coffee = goods({{"Name", QStringLiteral("Кофе")}, {"MinMet", 100000000000001.0}});
    ASSERT_TRUE(catalogue().locate("Kod", tea));
    // Only tea, the current item, gets the digit for point 3; coffee keeps its point 1 mark.
    EXPECT_EQ(stock::markItem(*ctx, true).changed, 1);
    EXPECT_EQ(item(tea, "MinMet").toLongLong(), 100000000000100);
    EXPECT_EQ(item(coffee, "MinMet").toLongLong(), 100000000000001);

    const stock::OperationResult all = stock::markAll(*ctx, true);
    // Tea is already marked, so only coffee changes, from ...001 to ...101.
    EXPECT_EQ(all.changed, 1);
    EXPECT_EQ(item(coffee, "MinMet").toLongLong(), 100000000000101);
    // Clearing the mark changes both items, and coffee keeps its point 1 digit.
    EXPECT_EQ(stock::markAll(*ctx, false).changed, 2);
    EXPECT_EQ(item(tea, "MinMet").toLongLong(), 100000000000000);
    EXPECT_EQ(item(coffee, "MinMet").toLongLong(), 100000000000001);

    // A point above 14 has no digit: said once, nothing changed.
    ctx->pointCode = [] { return 15; };
    const auto before = everything();
    EXPECT_FALSE(stock::markAll(*ctx, true).done);
    // A point of 15 has no digit: the warning is shown once and no table changes.
    EXPECT_EQ(prompt.of("warn"), QStringList{QStringLiteral("Код склада > 14!")});
    EXPECT_EQ(everything(), before);
}

TEST_F(CatalogueOperationsTest, AMarkThatCannotBeStoredNamesTheItemAndThePoint)
{
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}});
    ASSERT_TRUE(catalogue().locate("Kod", tea));
    // Every update of TOVAR is refused, so both the mark and the unmark fail to post.
    refuse(Db::Basa, "TOVAR", "UPDATE", QString());
    EXPECT_FALSE(stock::markItem(*ctx, true).done);
    EXPECT_FALSE(stock::markItem(*ctx, false).done);
    const QStringList errors = prompt.of("error");
    ASSERT_EQ(errors.size(), 2);
    // Each error names the item and the point, and uses a different wording for setting and for
    // clearing a mark; the point's name comes from the fixture.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Товар [Чай] не может принадлежать складу [Торговая точка 1]"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Товар [Чай] может не принадлежать складу [Торговая точка 1]"))) << errors[1].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("запись занята"))) << errors[0].toStdString();
}

TEST_F(CatalogueOperationsTest, CategoriesIntoLotsReachEveryLotOnceThoughTheyMoveInTheStockOrder)
{
    // The stock card view is ordered by category: every lot below moves.
    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"Kateg_Tovara", 9}});
    const qint64 coffee = goods({{"Name", QStringLiteral("Кофе")}, {"Kateg_Tovara", 1}});
    // Tea's category is 9, and lot a holds 1. The lot view is ordered by category, so writing 9
    // moves a lot to the end of that order.
    const qint64 a = lot(tea, 1, 10, 0, {{"Kod_Kategorii", 1}});
    const qint64 b = lot(tea, 2, 10, 0, {{"Kod_Kategorii", 2}});
    const qint64 c = lot(coffee, 3, 10, 0, {{"Kod_Kategorii", 3}});
    const qint64 stray = lot(777, 3, 10, 0, {{"Kod_Kategorii", 4}});
    refreshLots();
    // The lot view stands on lot a, which has the lowest category, 1.
    ASSERT_EQ(view("KartaOborot").asInt("Kod"), a);
    // Only the current lot, a, takes its item's category; b keeps 2.
    EXPECT_EQ(stock::categoryIntoLot(*ctx).changed, 1);
    EXPECT_EQ(item(a, "Kod_Kategorii", "KARTA", Db::RedoRazuSpider).toInt(), 9);
    EXPECT_EQ(item(b, "Kod_Kategorii", "KARTA", Db::RedoRazuSpider).toInt(), 2);

    refreshLots();
    const stock::OperationResult all = stock::categoriesIntoLots(*ctx);
    // Lot a already holds 9, so b becomes 9 and c becomes 1. The walk reaches every lot once even
    // though each write moves a lot in the view's order.
    EXPECT_EQ(all.changed, 2);
    EXPECT_EQ(item(b, "Kod_Kategorii", "KARTA", Db::RedoRazuSpider).toInt(), 9);
    EXPECT_EQ(item(c, "Kod_Kategorii", "KARTA", Db::RedoRazuSpider).toInt(), 1);
    // A lot whose item is missing from the catalogue keeps its category.
    EXPECT_EQ(item(stray, "Kod_Kategorii", "KARTA", Db::RedoRazuSpider).toInt(), 4);
}

TEST_F(CatalogueOperationsTest, ArticlesTakeLatinLookalikesAndGoIntoTheLots)
{
    // Capital Cyrillic letters that have a Latin twin are swapped; lower case letters and letters
    // without a twin, such as Ж, stay.
    EXPECT_EQ(stock::latinLookalikes(QStringLiteral("ТК-МОРЕ")), QStringLiteral("TK-MOPE"));
    EXPECT_EQ(stock::latinLookalikes(QStringLiteral("АВСТРКЕНХМО")), QStringLiteral("ABCTPKEHXMO"));
    EXPECT_EQ(stock::latinLookalikes(QStringLiteral("тк-море Ж7")), QStringLiteral("тк-море Ж7"));

    const qint64 tea = goods({{"Name", QStringLiteral("Чай")}, {"Artikul", QStringLiteral("ТК-МОРЕ")}});
    const qint64 coffee = goods({{"Name", QStringLiteral("Кофе")}, {"Artikul", QStringLiteral("ВХ-1")}});
    const qint64 k = lot(coffee, 1, 10, 0, {{"Artikul", QStringLiteral("ВХ-1")}});
    ASSERT_TRUE(catalogue().locate("Kod", tea));
    // Only the current item's article changes; coffee's waits for the catalogue-wide call.
    EXPECT_EQ(stock::latinArticle(*ctx).changed, 1);
    EXPECT_EQ(item(tea, "Artikul").toString(), QStringLiteral("TK-MOPE"));
    EXPECT_EQ(item(coffee, "Artikul").toString(), QStringLiteral("ВХ-1"));

    // Two answers are queued, one for each of the two confirmations below.
    prompt.yesNo = {true, true};
    EXPECT_EQ(stock::latinArticles(*ctx).changed, 1);
    EXPECT_EQ(item(coffee, "Artikul").toString(), QStringLiteral("BX-1"));
    refreshLots();
    // Coffee's lot takes the item's new article, BX-1.
    EXPECT_EQ(stock::articlesIntoLots(*ctx).changed, 1);
    EXPECT_EQ(item(k, "Artikul", "KARTA", Db::RedoRazuSpider).toString(), QStringLiteral("BX-1"));
    EXPECT_EQ(prompt.of("ask"),
              (QStringList{QStringLiteral("Все записи преобразовать в поле Artikul русские буквы в английские?"),
                           QStringLiteral("Синхронизировать преобразование русских букв в английские в поле Artikul с остатками?")}));
}

TEST_F(CatalogueOperationsTest, CleanUpsRunFromTheCurrentItemToTheEnd)
{
    // The catalogue view is ordered by category, then name.
    const qint64 first = goods({{"Kateg_Tovara", 1}, {"Name", QString()}});
    const qint64 tea = goods({{"Kateg_Tovara", 2}, {"Name", QStringLiteral("Чай")}});
    const qint64 nameless = goods({{"Kateg_Tovara", 3}, {"Name", QString()}});
    const qint64 last = goods({{"Kateg_Tovara", 4}, {"Name", QStringLiteral("Я")}});
    QMap<qint64, QList<qint64>> certs;
    for (qint64 g : {first, tea, nameless, last})
        for (int i = 0; i < 3; ++i) certs[g] << add(Db::Basa, "SERTIF", {{"Kod_Tovar", g}, {"Num", QString::number(i)}});

    ASSERT_TRUE(catalogue().locate("Kod", tea));
    prompt.yesNo = {true};
    // The walk starts at tea and covers tea, nameless and last, and each of these keeps its third
    // certificate: 3 × 2 = 6 deleted, leaving 6 of 12.
    EXPECT_EQ(stock::keepLastCertificates(*ctx).changed, 6);
    EXPECT_EQ(prompt.of("ask").last(), QStringLiteral("Вы точно хотите Удалить сертификаты в товаре, кроме последнего?"));
    EXPECT_EQ(count(Db::Basa, "SERTIF"), 6);
    EXPECT_EQ(item(certs[tea][2], "Kod", "SERTIF").toLongLong(), certs[tea][2]);
    EXPECT_FALSE(item(certs[tea][1], "Kod", "SERTIF").isValid());
    EXPECT_EQ(item(certs[last][2], "Kod", "SERTIF").toLongLong(), certs[last][2]);
    // "first" lies before the current item, so it keeps all three certificates.
    EXPECT_EQ(item(certs[first][0], "Kod", "SERTIF").toLongLong(), certs[first][0]);   // before the current item

    ASSERT_TRUE(catalogue().locate("Kod", tea));
    prompt.yesNo = {true};
    // Only "nameless" goes: "first" has no name either but lies before the start.
    EXPECT_EQ(stock::removeNamelessGoods(*ctx).changed, 1);
    EXPECT_EQ(prompt.of("ask").last(), QStringLiteral("Вы точно хотите Удалить товар без наименований?"));
    EXPECT_FALSE(item(nameless, "Kod").isValid());
    // The deleted item's last certificate goes with it, so 6 − 1 = 5 certificates remain.
    EXPECT_EQ(count(Db::Basa, "SERTIF", QStringLiteral("\"Kod_Tovar\" = %1").arg(nameless)), 0);
    EXPECT_TRUE(item(first, "Kod").isValid());   // before the current item
    EXPECT_TRUE(item(tea, "Kod").isValid());
    EXPECT_TRUE(item(last, "Kod").isValid());
    EXPECT_EQ(count(Db::Basa, "SERTIF"), 5);
}

// Deleting items does not skip the item after a deleted one, whether the
// walk starts on a deleted item or deletes several in a row; the items
// before the current one stay.
TEST_F(CatalogueOperationsTest, CleanUpsSkipNoItemAfterADeletedOne)
{
    // An unnamed item placed before the walk's start, which must stay.
    const qint64 before = goods({{"Kateg_Tovara", 1}, {"Name", QString()}});
    QList<qint64> nameless;
    // The three unnamed items in categories 2 to 4 follow one another. A named item comes next,
    // then one more unnamed item in category 6.
    for (int k = 2; k <= 4; ++k) nameless << goods({{"Kateg_Tovara", k}, {"Name", QString()}});
    const qint64 named = goods({{"Kateg_Tovara", 5}, {"Name", QStringLiteral("Чай")}});
    nameless << goods({{"Kateg_Tovara", 6}, {"Name", QString()}});
    for (qint64 g : nameless) add(Db::Basa, "SERTIF", {{"Kod_Tovar", g}});
    for (int i = 0; i < 3; ++i) add(Db::Basa, "SERTIF", {{"Kod_Tovar", named}});

    // The walk starts on an item that is itself deleted.
    ASSERT_TRUE(catalogue().locate("Kod", nameless.first()));
    prompt.yesNo = {true};
    const stock::OperationResult r = stock::removeNamelessGoods(*ctx);
    EXPECT_TRUE(r.done);
    // All four unnamed items after the start are deleted.
    EXPECT_EQ(r.changed, 4);
    for (qint64 g : nameless) EXPECT_FALSE(item(g, "Kod").isValid()) << g;
    EXPECT_TRUE(item(before, "Kod").isValid());
    EXPECT_TRUE(item(named, "Kod").isValid());
    // Each deleted item's single certificate goes with it; the three of "named" remain.
    EXPECT_EQ(count(Db::Basa, "SERTIF"), 3);

    // From the named item on: its last certificate is kept.
    ASSERT_TRUE(catalogue().locate("Kod", named));
    prompt.yesNo = {true};
    // Two of the named item's three certificates are deleted, keeping the last.
    EXPECT_EQ(stock::keepLastCertificates(*ctx).changed, 2);
    EXPECT_EQ(count(Db::Basa, "SERTIF"), 1);
}

// An operation whose right is refused asks nothing and writes nothing.
TEST_F(CatalogueOperationsTest, ARefusedRightLeavesEverythingAsItWas)
{
    const qint64 g = goods({{"Kateg_Tovara", 1}, {"Name", QString()}, {"Cena11", 2}, {"Cena1", 1}, {"KolPut", 9}});
    lot(g, 3, 10, 0, {{"Kod_Kategorii", 5}});
    add(Db::Basa, "SERTIF", {{"Kod_Tovar", g}});
    add(Db::Basa, "SERTIF", {{"Kod_Tovar", g}});
    // Each operation is paired with the right number it must ask for.
    const std::vector<std::pair<int, std::function<stock::OperationResult()>>> cases = {
        {121, [&] { return stock::balanceOfItem(*ctx); }},         {121, [&] { return stock::balanceOfGroup(*ctx); }},
        {122, [&] { return stock::recalculateByRate(*ctx, ratesOf(30.5)); }},
        {123, [&] { return stock::priceFromStock(*ctx); }},        {124, [&] { return stock::allPricesFromStock(*ctx); }},
        {125, [&] { return stock::priceToStock(*ctx); }},          {126, [&] { return stock::allPricesToStock(*ctx); }},
        {127, [&] { return stock::categoryIntoLot(*ctx); }},       {128, [&] { return stock::categoriesIntoLots(*ctx); }},
        {129, [&] { return stock::keepLastCertificates(*ctx); }},  {130, [&] { return stock::removeNamelessGoods(*ctx); }},
    };
    for (const auto& [right, run] : cases) {
        SCOPED_TRACE(right);
        QList<int> asked;
        // The check records each right asked for and refuses it.
        ctx->checkModule = [&asked](int m) { asked << m; return false; };
        // Both shared views are set back to their first record before each case.
        catalogue();
        refreshLots();
        const auto before = everything();
        EXPECT_FALSE(run().done);
        // Exactly one right is asked for, and it is the right of that operation.
        EXPECT_EQ(asked, QList<int>{right});
        EXPECT_EQ(everything(), before);
        // A refused right shows nothing, not even a confirmation.
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    }
}

// Every operation changes all its records or none: a record refused midway
// leaves every table as it was, and the refusal is shown.
TEST_F(CatalogueOperationsTest, AFailureMidwayLeavesEveryTableAsItWasAndIsShown)
{
    struct Case {
        const char* name;
        Db db;
        const char* table;
        const char* op;
        std::function<stock::OperationResult()> run;
    };
    // Each case names the database, table and operation to refuse, and the run to try.
    const std::vector<Case> cases = {
        {"rate", Db::Basa, "TOVAR", "UPDATE", [&] { return stock::recalculateByRate(*ctx, ratesOf(30.5)); }},
        {"balance", Db::Basa, "TOVAR", "UPDATE", [&] { return stock::balanceOfGroup(*ctx); }},
        {"prices from stock", Db::Basa, "TOVAR", "UPDATE", [&] { return stock::allPricesFromStock(*ctx); }},
        {"marks", Db::Basa, "TOVAR", "UPDATE", [&] { return stock::markAll(*ctx, true); }},
        {"articles", Db::Basa, "TOVAR", "UPDATE", [&] { return stock::latinArticles(*ctx); }},
        {"categories", Db::RedoRazuSpider, "KARTA", "UPDATE", [&] { return stock::categoriesIntoLots(*ctx); }},
        {"articles into lots", Db::RedoRazuSpider, "KARTA", "UPDATE", [&] { return stock::articlesIntoLots(*ctx); }},
        {"prices to stock", Db::RedoRazuSpider, "KARTA", "UPDATE", [&] { return stock::allPricesToStock(*ctx); }},
        {"certificates", Db::Basa, "SERTIF", "DELETE", [&] { return stock::keepLastCertificates(*ctx); }},
        {"nameless", Db::Basa, "TOVAR", "DELETE", [&] { return stock::removeNamelessGoods(*ctx); }},
    };
    // Three items, each with what every operation changes; the last one of
    // each table refuses.
    QList<qint64> items;
    for (int i = 1; i <= 3; ++i) {
        // The items have no name and differ in category and in Cena11, so every operation has work
        // to do on each of them.
        const qint64 g = goods({{"Kateg_Tovara", i}, {"Name", QString()}, {"Cena11", i}, {"Artikul", QStringLiteral("МК")},
                                {"MinMet", 0}, {"KolPut", 50}, {"Cena1", 1}});
        items << g;
        // Each lot holds category 9 and the article "старый", which differ from the item's values,
        // so the lot operations write them.
        lot(g, i, 10 * i, 0, {{"Kod_Kategorii", 9}, {"Artikul", QStringLiteral("старый")}});
        for (int c = 0; c < 2; ++c) add(Db::Basa, "SERTIF", {{"Kod_Tovar", g}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TOVAR rows are found by Kod; SERTIF and KARTA rows by their Kod_Tovar.
        const char* column = QByteArray(c.table) == "SERTIF" ? "Kod_Tovar" : QByteArray(c.table) == "KARTA" ? "Kod_Tovar" : "Kod";
        // Only the last item's rows are refused. The catalogue sorts by category and that item's
        // category is 3, so the refusal comes after earlier records in the walk were already
        // written.
        refuse(c.db, c.table, c.op, QStringLiteral("OLD.\"%1\" = %2").arg(QString::fromLatin1(column)).arg(items.last()));
        catalogue();
        refreshLots();
        const auto before = everything();
        // The earlier cases' prompts are cleared, so only this case's error is counted.
        prompt.shown.clear();
        prompt.yesNo = {true};
        const stock::OperationResult r = c.run();
        // On the refusal, the call reports not done, counts no changes and leaves the snapshot
        // equal.
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.changed, 0);
        EXPECT_EQ(everything(), before);
        ASSERT_EQ(prompt.of("error").size(), 1);
        EXPECT_TRUE(prompt.of("error").first().contains(QStringLiteral("запись занята")));
        // The refusal is lifted before the next case, so each case meets only its own refusal.
        test::allowWrites(store, QStringLiteral("refuse_it"), refused);
    }
}

} // namespace
} // namespace lv::test
