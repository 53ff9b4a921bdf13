/*
 * Checks the calculation formulas against tables of worked cases: packages, date windows, warranty
 * and price-tag texts, the VAT split, invoice figures, price levels and names. It then checks the
 * same results as calculated fields on the views of a real data module. The fixture builds an
 * installation and settings in a temporary folder, makes a data module and a rule context, and
 * binds the calculated fields before any view opens. The clock is pinned to one test day, so dates
 * computed from today are stable.
 */
#include "ScriptedPrompt.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "config/Settings.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/CalcFields.h"
#include "datamodule/rules/CalcFormulas.h"
#include "datamodule/rules/RuleContext.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace lv;
using namespace lv::store;
using namespace lv::store::rules;

namespace {

// Tolerance for values that come from division, such as 12600 / 110, which no decimal literal
// matches exactly.
constexpr double kEps = 1e-9;

// Turns a QString into a std::string, so gtest prints the text itself when an expectation fails.
std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

// ---------------------------------------------------------------- formulas

TEST(CalcFormulas, PackagesAndLoosePieces)
{
    struct Case {
        double kol, pak;
        const char* expected;
    };
    // Quantity by package size gives whole packages and loose pieces: 13 by 5 is 2/3 and 7.5 by
    // 2.5 is 3/0. A negative quantity makes both parts negative, and a package size of zero gives
    // an empty text.
    const Case cases[] = {
        {13, 5, "2/3"}, {10, 5, "2/0"}, {3, 5, "0/3"}, {7.5, 2.5, "3/0"}, {-13, 5, "-2/-3"},
        {13, 0, ""},   // no package size: left empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(packagesText(c.kol, c.pak)), c.expected) << c.kol << " by " << c.pak;
}

TEST(CalcFormulas, DateWindowMarkOnlyWhenTheWindowHasBegunAndIsNotOneDay)
{
    const QDate today(2024, 3, 1);
    // Counted from today to Data_Max: 1 March to 11 March leaves 10 days, and an end already past
    // gives a negative count.
    EXPECT_EQ(dateWindowDaysLeft(QDate(2024, 2, 1), QDate(2024, 3, 11), today), 10);
    EXPECT_EQ(dateWindowDaysLeft(QDate(2024, 2, 1), QDate(2024, 2, 25), today), -5);
    EXPECT_EQ(dateWindowDaysLeft(today, today, today), std::nullopt);                          // Data_Max = Data_Min
    EXPECT_EQ(dateWindowDaysLeft(QDate(2024, 4, 1), QDate(2024, 4, 1), today), std::nullopt);
    EXPECT_EQ(dateWindowDaysLeft(QDate(2024, 3, 2), QDate(2024, 4, 1), today), std::nullopt);  // not begun
    EXPECT_EQ(dateWindowDaysLeft(kDateZero, kDateZero, today), std::nullopt);                   // both empty
}

TEST(CalcFormulas, WarrantyText)
{
    struct Case {
        qint64 days;
        const char* expected;
    };
    // Zero or negative days print as 14 days. Up to 30 days print as days, 31 to 365 as months,
    // and beyond that as years with any months: 400 days is 1 year 1 month.
    const Case cases[] = {
        {0, "14 дн."},   {-30, "14 дн."},  {10, "10 дн."},        {30, "30 дн."},
        {31, "1 мес."},  {45, "1 мес."},   {365, "11 мес."},      {366, "1 г."},
        {400, "1 г. 1 мес."}, {730, "1 г. 11 мес."}, {731, "2 г."}, {1100, "3 г."},
    };
    for (const Case& c : cases) EXPECT_EQ(str(warrantyText(c.days)), c.expected) << c.days << " days";
}

TEST(CalcFormulas, PriceTagText)
{
    struct Case {
        double price;
        int currency;
        const char* expected;
    };
    // Each currency code gives its own unit names, and codes 4 and 0 leave them empty, which
    // leaves double spaces. Kopecks are rounded: 150.555 gives 56 and 0.005 gives 1. Under one
    // rouble the roubles print as "00", and a zero or negative price gives an empty text.
    const Case cases[] = {
        {150, 1, "150 руб 00 коп"},   {150.5, 1, "150 руб 50 коп"}, {150.05, 1, "150 руб 05 коп"},
        {150.555, 1, "150 руб 56 коп"}, {1.1, 2, "1 гр. 10 коп"},    {1234.5, 3, "1234 тен. 50 тиын"},
        {0.5, 1, "00 руб 50 коп"},    {0.05, 1, "00 руб 5 коп"},    {0.005, 1, "00 руб 1 коп"},  {2.3, 1, "2 руб 30 коп"},     {2.675, 1, "2 руб 68 коп"},
        {150, 4, "150  00 "},         {0.5, 4, "00  50 "},          {150.5, 0, "150  50 "},
        {0, 1, ""},                   {-3, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(priceTagText(c.price, c.currency)), c.expected) << c.price << " code " << c.currency;
}

TEST(CalcFormulas, ReceiptFromAnotherPoint)
{
    // Only both arguments zero gives an empty text. The point named is always the second argument,
    // so (18, 0) names N0.
    EXPECT_EQ(str(foreignReceiptText(0, 0)), "");
    EXPECT_EQ(str(foreignReceiptText(0, 3)), "Накладная введена с другого склада - N3");
    EXPECT_EQ(str(foreignReceiptText(18, 0)), "Накладная введена с другого склада - N0");
}

TEST(CalcFormulas, VatSplitOfASalesLine)
{
    // Price 126, quantity 3, line tax method 1.
    struct Case {
        double vat, salesTax;
        bool taxOnTop;
        double dNds, cenaNoNds, sumNoNds, sumNds;
    };
    // With 20 % VAT, 126 / 1.2 = 105, and the tax on 3 pieces is 378 - 315 = 63. With 5 % sales
    // tax taken out first, 105 / 1.05 = 100, the sum is 300 and the VAT is 60.
    const double p10 = 12600.0 / 110;   // 126 without 10 % VAT
    const Case cases[] = {
        {0, 0, false, 126, 126, 378, 0},
        {0, 0, true, 126, 126, 378, 0},
        {0, 5, false, 126, 120, 360, 0},   // 5 % sales tax taken out first
        {0, 5, true, 126, 126, 378, 0},    // tax on top: the plain split
        {10, 0, false, p10, p10, 3 * p10, 378 - 3 * p10},
        {10, 0, true, p10, p10, 3 * p10, 378 - 3 * p10},
        {10, 5, false, p10, p10 / 1.05, 3 * p10 / 1.05, (378 - 3 * p10) / 1.05},
        {10, 5, true, p10, p10, 3 * p10, 378 - 3 * p10},
        {20, 0, false, 105, 105, 315, 63},
        {20, 0, true, 105, 105, 315, 63},
        {20, 5, false, 105, 100, 300, 60},
        {20, 5, true, 105, 105, 315, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "VAT " << c.vat << " sales tax " << c.salesTax << " on top " << c.taxOnTop);
        // The arguments are price, quantity, VAT, sales tax, tax method and tax on top. A result
        // must exist for every case, while a VAT of -100 gives none.
        const auto s = vatSplit(126, 3, c.vat, c.salesTax, 1, c.taxOnTop);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->dNds, c.dNds, kEps);
        EXPECT_NEAR(s->cenaNoNds, c.cenaNoNds, kEps);
        EXPECT_NEAR(s->sumNoNds, c.sumNoNds, kEps);
        EXPECT_NEAR(s->sumNds, c.sumNds, kEps);
    }
    // Another tax method ignores the sales tax.
    const auto other = vatSplit(126, 3, 20, 5, 2, false);
    ASSERT_TRUE(other);
    EXPECT_NEAR(other->cenaNoNds, 105, kEps);
    EXPECT_NEAR(other->sumNds, 63, kEps);
    EXPECT_FALSE(vatSplit(126, 3, -100, 0, 1, false));
}

TEST(CalcFormulas, InvoiceFigures)
{
    // Worked from the arguments: discount 1000 - 900 = 100, balance 900 - 400 = 500, 100 off 1000
    // is -10 %, 900 - 300 = 600, and 5 % of 900 is 45.
    const SaleFigures f = saleFigures(1000, 900, 400, 300, 5, 10);
    EXPECT_DOUBLE_EQ(f.skid, 100);
    EXPECT_DOUBLE_EQ(f.balans, 500);
    ASSERT_TRUE(f.procent);
    EXPECT_NEAR(*f.procent, -10, kEps);
    EXPECT_DOUBLE_EQ(f.sumFab, 600);
    ASSERT_TRUE(f.proc);
    EXPECT_NEAR(*f.proc, 50, kEps);
    ASSERT_TRUE(f.summaBonus && f.dolgBonus);
    EXPECT_DOUBLE_EQ(*f.summaBonus, 45);
    EXPECT_DOUBLE_EQ(*f.dolgBonus, 35);

    // No discount, income equal to the sum, no bonus rate: those stay unset.
    const SaleFigures g = saleFigures(900, 900, 0, 900, 0, 0);
    EXPECT_FALSE(g.procent);
    EXPECT_FALSE(g.proc);
    EXPECT_FALSE(g.summaBonus);
    EXPECT_FALSE(g.dolgBonus);
    // Nothing sold at the discount.
    const SaleFigures h = saleFigures(1000, 0, 0, 0, 5, 0);
    EXPECT_DOUBLE_EQ(h.skid, 1000);
    EXPECT_FALSE(h.procent);
    EXPECT_FALSE(h.summaBonus);
}

TEST(CalcFormulas, PriceLevelsRoundToFourDecimalsHalvesAwayFromZero)
{
    // The expected values are price × (200 - percent) / 100 rounded to four places. For example,
    // 123.45 at 101 is 123.45 × 0.99 = 122.2155, and 200 at 110 is 200 × 0.9 = 180.
    EXPECT_DOUBLE_EQ(priceLevel(200, 100), 200);
    EXPECT_DOUBLE_EQ(priceLevel(200, 110), 180);
    EXPECT_DOUBLE_EQ(priceLevel(123.45, 101), 122.2155);
    EXPECT_DOUBLE_EQ(priceLevel(123.45, 102), 120.981);
    EXPECT_DOUBLE_EQ(priceLevel(0.33333, 90), 0.3667);
    EXPECT_DOUBLE_EQ(priceLevel(10.0005, 150), 5.0003);   // 5.00025: a half goes up
    EXPECT_DOUBLE_EQ(priceLevel(0.175, 101), 0.1733);     // 0.17325, computed a hair below the half
    EXPECT_DOUBLE_EQ(priceLevel(-0.175, 101), -0.1733);
}

TEST(CalcFormulas, TextsOfNumbersDatesAndMarks)
{
    // Decimals print with a comma. 1.1 * 100, a hair below 110 in binary, still prints as 110, and
    // negative zero prints as 0.
    EXPECT_EQ(str(numberText(150)), "150");
    EXPECT_EQ(str(numberText(150.5)), "150,5");
    EXPECT_EQ(str(numberText(1.1 * 100)), "110");
    EXPECT_EQ(str(numberText(-0.0)), "0");
    EXPECT_EQ(str(dateText(kDateZero)), "");
    EXPECT_EQ(str(dateText(QDate(2024, 3, 5))), "05.03.2024");

    EXPECT_EQ(str(priceWarning(10, 5, 10)), "цз>=цп");
    EXPECT_EQ(str(priceWarning(5, 10, 10)), "цп<=цб");
    EXPECT_EQ(str(priceWarning(12, 11, 10)), "цп<=цб");   // both hold: the accounting price wins
    EXPECT_EQ(str(priceWarning(5, 5, 10)), "");
}

TEST(CalcFormulas, ClientAndPersonNames)
{
    // Both parts are trimmed and joined with one space. With the third argument false, an empty
    // type still leaves the leading space.
    EXPECT_EQ(str(clientTypeName(" ООО ", " Ромашка ")), "ООО Ромашка");
    EXPECT_EQ(str(clientTypeName("", "Ромашка")), "Ромашка");
    EXPECT_EQ(str(clientTypeName("", "Ромашка", false)), " Ромашка");
    EXPECT_EQ(str(clientTypeNameAddress("ООО", "Ромашка", "Липовая 3")), "ООО Ромашка, Липовая 3");

    EXPECT_EQ(str(fioShort("Петров", "Иван", "Сидорович")), "Петров И. С.");
    EXPECT_EQ(str(fioInitials("Петров", "Иван", "Сидорович")), "Петров И.С.");
    EXPECT_EQ(str(fioFull("Петров", "Иван", "Сидорович")), "Петров Иван Сидорович");
}

// ---------------------------------------------------------------- on the data module

namespace {

class CalcFieldsModule : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    // Each step asserts, so a failure stops the set-up before a later step uses an object that was
    // never made.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        createInstallation(store, paths);
        settings = std::make_unique<config::Settings>(settingsStore, QStringLiteral("laventa"));
        dm = std::make_unique<DataModule>(store);
        ctx = std::make_unique<RuleContext>(*dm, prompt, *settings);
        // The three level prices of the stock list come from these percents: 200 at 110 is 180, at
        // 101 is 198 and at 102 is 196.
        ctx->windows.catalogue.levelPercents[0] = 110;   // the other two keep 101 and 102
        // The calculated fields are bound before openAll, so each view opens with them in place.
        bindCalcFields(*ctx);
        QStringList failures;
        // Failures are gathered rather than asserted inside the callback, so one message lists
        // every view that did not open.
        dm->openAll({}, [&](const ViewDef& d, const QString& e) {
            failures << QString::fromUtf8(d.name.data()) + ": " + e;
            return true;
        });
        ASSERT_TRUE(failures.isEmpty()) << str(failures.join('\n'));
    }

    View& view(const char* name) { return dm->viewNamed(QString::fromUtf8(name)); }

    // The calculated field itself, also where a table field has the same name.
    static QVariant calc(View& v, const QString& name)
    {
        // Calculated fields come after the table fields, so the search starts past them. A table
        // field of the same name is skipped, and a missing field records a failure and returns an
        // invalid value.
        for (int i = int(v.info().fields.size()); i < v.fieldCount(); ++i)
            if (v.fieldName(i) == name) return v.value(i);
        ADD_FAILURE() << "no calculated field " << str(name);
        return {};
    }

    QTemporaryDir data;
    platform::PathMapper paths {data.path()};
    platform::SettingsStore settingsStore {data.path()};
    Store store{lv::test::storeEngine()};
    test::ScriptedPrompt prompt;
    std::unique_ptr<config::Settings> settings;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<RuleContext> ctx;
};

} // namespace

TEST_F(CalcFieldsModule, StockLotAndStockList)
{
    const QDate today = platform::Clock::today();
    View& karta = view("Karta");
    karta.append();
    karta.setValue("NAME", QStringLiteral("Гвозди"));
    karta.setValue("Artikul", "A-1");
    karta.setValue("KodTD", "TD7");
    // The two stock fields add up to Kol = 8 + 5 = 13, which by a package of 5 shows as 2/3.
    karta.setValue("Ostatok_Kol_SkladN1", 8);
    karta.setValue("Ostatok_Kol_SkladN2", 5);
    karta.setValue("Orig_pak", 5);
    karta.setValue("Cena_Prodag", 200);
    karta.setValue("Cena_Pokup", 150);
    karta.setValue("Cena", 210);
    karta.setValue("N_Zakaz", 7);
    // The window began 10 days ago and ends 20 days ahead, so MetColor shows 20 days left.
    karta.setValue("Data_Min", today.addDays(-10));
    karta.setValue("Data_Max", today.addDays(20));
    karta.post();
    const qint64 lot = karta.asInt("Kod");
    EXPECT_DOUBLE_EQ(karta.asDouble("Kol"), 13);

    View& list = view("KartaOborot");
    list.refresh();
    ASSERT_TRUE(list.locate("Kod", lot));
    EXPECT_DOUBLE_EQ(list.asDouble("Kol"), 13);
    EXPECT_EQ(str(list.asString("KolPak")), "2/3");
    // NAME, Artikul and KodTD are joined with single spaces.
    EXPECT_EQ(str(list.asString("NameAll")), "Гвозди A-1 TD7");
    EXPECT_DOUBLE_EQ(list.asDouble("MetColor"), 20);
    EXPECT_EQ(str(list.asString("Sos")), "7");
    EXPECT_EQ(str(list.asString("SosCena")), "цз>=цп");
    EXPECT_EQ(list.asString("DDMMYYYY"), today.addDays(20).toString("dd.MM.yyyy"));
    EXPECT_DOUBLE_EQ(list.asDouble("Cena1"), 180);
    EXPECT_DOUBLE_EQ(list.asDouble("Cena2"), 198);
    EXPECT_DOUBLE_EQ(list.asDouble("Cena3"), 196);
    // The package price sits beside the stored KARTA.Sum, which it leaves alone.
    EXPECT_DOUBLE_EQ(toDouble(calc(list, "sum")), 1000);
    EXPECT_TRUE(list.isNull("Sum"));
}

TEST_F(CalcFieldsModule, ClientInvoiceLinesReceiptAndCashOrder)
{
    View& types = view("_S_Tip");
    types.append();
    types.setValue("Name_Smoll", QStringLiteral("ООО"));
    types.post();

    View& client = view("Klient_");
    client.append();
    client.setValue("NAME", QStringLiteral("Ромашка"));
    client.setValue("Tip", types.asInt("Kod"));
    client.setValue("Prihod", 100);
    client.setValue("OstOpen", 50);
    client.setValue("Rashod", 30);
    client.post();
    // Balans 120 = Prihod 100 + OstOpen 50 - Rashod 30, and StrTip takes the short name of the
    // chosen type.
    EXPECT_DOUBLE_EQ(client.asDouble("Balans"), 120);
    EXPECT_EQ(str(client.asString("StrTip")), "ООО Ромашка");

    // A sales invoice whose lines take the sales tax out of the price.
    const QDate invoiceDate(2024, 1, 10);
    View& naklad = view("Naklad");
    naklad.append();
    naklad.setValue("Kod_Klienta", client.asInt("Kod"));
    naklad.setValue("Data", invoiceDate);
    naklad.setValue("Sum_Prodagi", 1000);
    naklad.setValue("SumSkid", 900);
    naklad.setValue("Payment", 400);
    naklad.setValue("Oplata", false);
    naklad.post();
    // These are the figures of the saleFigures case above: 900 - 400, 1000 - 900 and -10 %.
    EXPECT_DOUBLE_EQ(naklad.asDouble("Balans"), 500);
    EXPECT_DOUBLE_EQ(naklad.asDouble("Skid"), 100);
    EXPECT_NEAR(naklad.asDouble("Procent"), -10, kEps);
    EXPECT_EQ(str(view("Klient_Nakl").asString("StrTip")), "ООО Ромашка");

    View& rashod = view("Rashod");
    rashod.append();
    rashod.setValue("Name", QStringLiteral("Гвозди "));
    rashod.setValue("Artikul", "A-1");
    // The line has no invoice code set yet is posted under the current invoice. 126 × 3 at 20 %
    // VAT, with 5 % sales tax taken out since Oplata is false, gives 100 and 60.
    rashod.setValue("Kol", 3);
    rashod.setValue("CenaSkid", 126);
    rashod.setValue("Nds", 20);
    rashod.setValue("No", 5);
    rashod.setValue("Met", 1);
    // Data_Max falls 400 days after the invoice date, hence 1 year 1 month.
    rashod.setValue("Data_Max", invoiceDate.addDays(400));
    rashod.post();
    EXPECT_EQ(rashod.asInt("Kod_Nakladnoi"), naklad.asInt("Kod"));
    EXPECT_NEAR(rashod.asDouble("CenaNoNds"), 100, kEps);
    EXPECT_NEAR(rashod.asDouble("SumNds"), 60, kEps);
    EXPECT_EQ(str(rashod.asString("garant")), "1 г. 1 мес.");
    // The trailing space of the name is dropped before the article is joined.
    EXPECT_EQ(str(rashod.asString("NameArtikul")), "Гвозди A-1");

    // With the sales tax on top the line is split without it.
    naklad.edit();
    naklad.setValue("Oplata", true);
    naklad.post();
    rashod.refresh();
    EXPECT_NEAR(rashod.asDouble("CenaNoNds"), 105, kEps);
    EXPECT_NEAR(rashod.asDouble("SumNds"), 63, kEps);

    // A receipt of the client entered at point 3, with two lines.
    View& dok = view("Dok");
    dok.append();
    // A seller code of 3 names point N3 in Aliens. Balans 500 = 800 - 300 paid, and the markup
    // (1000 - 800) / 800 is 25 %.
    dok.setValue("Kod_Prodavca", 3);
    dok.setValue("SUM_Sertifikat", 800);
    dok.setValue("Sum_Prodagi", 1000);
    dok.setValue("Payment", 300);
    dok.post();
    EXPECT_EQ(dok.asInt("Kod_Klienta"), client.asInt("Kod"));
    EXPECT_DOUBLE_EQ(dok.asDouble("Balans"), 500);
    EXPECT_NEAR(dok.asDouble("ProcentNacenki"), 25, kEps);
    EXPECT_EQ(str(dok.asString("Aliens")), "Накладная введена с другого склада - N3");

    View& detail = view("Detail");
    // Each line gets the next number N. Its price tag follows priceTagText, and its sum is price ×
    // package: 150.5 × 2 = 301 and 0.5 × 2 = 1.
    for (double price : {150.5, 0.5}) {
        detail.append();
        detail.setValue("Cena_Prodag", price);
        detail.setValue("Orig_pak", 2);
        detail.post();
    }
    QStringList lines;
    for (detail.first(); !detail.eof(); detail.next())
        lines << detail.asString("N") + "|" + detail.asString("Str_") + "|" + detail.asString("sum");
    EXPECT_EQ(str(lines.join(';')), "1|150 руб 50 коп|301;2|00 руб 50 коп|1");

    // A cash order to the client, and one from an accountable person.
    View& job = view("SJob");
    job.append();
    job.setValue("Name", QStringLiteral("Кассир"));
    job.post();
    View& people = view("SprCivil");
    people.append();
    people.setValue("Surname_Fam", QStringLiteral("Петров"));
    people.setValue("Name", QStringLiteral("Иван"));
    people.setValue("Patronymic_Otch", QStringLiteral("Сидорович"));
    people.setValue("PositionDolgnost", job.asInt("Kod"));
    people.post();
    // FIO is the short form. FIOLarg puts the position's name from SJob before the full name.
    EXPECT_EQ(str(people.asString("FIO")), "Петров И. С.");
    EXPECT_EQ(str(people.asString("FIOLarg")), "Кассир Петров Иван Сидорович");

    View& kassa = view("DokKassa");
    kassa.append();
    // An incoming order to the client fills Prihod and leaves Rashod empty. It shows "+", copies
    // KT to KorShet and names the client.
    kassa.setValue("TipFirmPiepl", true);
    kassa.setValue("Kod_Klient", client.asInt("Kod"));
    kassa.setValue("PlusMinus", true);
    kassa.setValue("Summa", 250);
    kassa.setValue("KT", "50");
    kassa.post();
    EXPECT_DOUBLE_EQ(kassa.asDouble("Prihod"), 250);
    EXPECT_TRUE(kassa.isNull("Rashod"));
    EXPECT_EQ(str(kassa.asString("pm")), "+");
    EXPECT_EQ(str(kassa.asString("KorShet")), "50");
    EXPECT_EQ(str(kassa.asString("all_")), "Ромашка");

    // An order of a person with PlusMinus unset goes to Rashod, shows "-" and names the person in
    // full.
    kassa.append();
    kassa.setValue("TipFirmPiepl", false);
    kassa.setValue("FromFIO", people.asInt("Kod"));
    kassa.setValue("Summa", 40);
    kassa.post();
    EXPECT_DOUBLE_EQ(kassa.asDouble("Rashod"), 40);
    EXPECT_EQ(str(kassa.asString("pm")), "-");
    EXPECT_EQ(str(kassa.asString("all_")), "Петров Иван Сидорович");
}
