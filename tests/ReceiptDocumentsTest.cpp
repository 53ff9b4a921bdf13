// Receipt documents and their lines: the automatic sale price in each
// rounding mode, a line's prices and sums as the person types them, the
// document's totals and VAT analysis always equal to its lines, the
// supplier's balance moving with them, and the refusals that change nothing.

#include "RulesFixture.h"
#include "ScriptedQuestions.h"

#include "receipts/ReceiptDocuments.h"
#include "receipts/ReceiptLines.h"
#include "receipts/ReceiptSearch.h"
#include "receipts/SalePrice.h"
#include "store/View.h"

#include <QDate>

namespace lv::test {
namespace {

using store::Db;
using store::View;

// Each row's expected price pins one rounding. With 98 and a 10 % markup, mode 0 keeps 107.8 and
// mode 1 rounds up to 110. In mode 2, direction 1 gives 100 and direction 2 gives 110. Mode 1
// first rounds to a whole number, ties going to even, then rounds up to a price ending in 0 or 5.
// Mode 2 works in tens, where direction 0 ties to even and direction 3 goes toward zero.
TEST(SalePrice, EachRoundingModeGivesThePriceTheShopExpects)
{
    // markup is a percent added to the supplier price. The price is empty when the mode is not
    // recognised.
    const struct {
        double supplier;
        int markup, mode, direction;
        std::optional<double> price;
    } cases[] = {
        {98, 10, 0, 0, 107.8},   {98, 10, 1, 0, 110},  {98, 10, 2, 1, 100},   {98, 10, 2, 2, 110},
        {100, 0, 1, 0, 100},                              // a whole price ending in 0 stays
        {95, 0, 1, 0, 95},                                // … and one ending in 5
        {102, 0, 1, 0, 105},     {107.5, 0, 1, 0, 110}, // 107.5 ties to 108, up to 110
        {102.5, 0, 1, 0, 105},                            // 102.5 ties to 102 (even), up to 105
        {105, 0, 2, 0, 100},                              // 10.5 tens tie to 10 (even)
        {-107.8, 0, 2, 3, -100},                          // toward zero
        {98, 10, 7, 0, std::nullopt},                     // no such mode: the price stays
    };
    // Each case gets a fresh rounding object, because the object remembers the direction it used
    // last.
    for (const auto& c : cases) {
        receipts::SalePriceRounding r;
        // The streamed supplier price and mode name the failing case.
        EXPECT_EQ(r.price(c.supplier, c.markup, c.mode, c.direction), c.price) << c.supplier << " mode " << c.mode;
    }
    // Another direction keeps the one used last.
    receipts::SalePriceRounding r;
    // Direction 2 rounds 107.8 up to 110. The unrecognised direction 9 must give that same 110,
    // not direction 1's 100.
    r.price(98, 10, 2, 2);
    EXPECT_EQ(r.price(98, 10, 2, 9), 110);
}

// Each test starts with two suppliers, one item and one document of the first supplier. That
// supplier has no other document, so its Prihod can be checked against this document alone.
class ReceiptDocumentsTest : public RulesFixture {
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // Set before the document is created, so every operation in these tests runs with it on.
        settings->setChecked("CheckBoxDokSumKlient", true);
        supplier = add(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("ООО Альфа")}});
        other = add(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("ООО Бета")}});
        // ProcPlus 25 gives the 100 → 125 sale price below. Cena2 140 is the price a new line
        // takes at price-list level 2, and In_Pack 1 makes packages equal units.
        goods = add(Db::Basa, "TOVAR", {{"Name", QStringLiteral("Чай")}, {"Kateg_Tovara", 1}, {"Ed_Izm", QStringLiteral("шт")},
                                        {"In_Pack", 1}, {"ProcPlus", 25}, {"NDS", 20}, {"Cena2", 140}});
        docs = std::make_unique<receipts::ReceiptDocuments>(*ctx, *paths, questions);
        lines = std::make_unique<receipts::ReceiptLines>(*ctx);
        // create returns an optional; dereferencing it assumes the fixture's document was made.
        doc = *docs->create(supplier, QDate(2026, 12, 1), 15);
    }

    // Appends and posts one row, then returns the Kod the store gave it.
    qint64 add(Db db, const char* table, const std::vector<std::pair<const char*, QVariant>>& values)
    {
        View v(store, db, QLatin1String(table));
        v.open();
        v.append();
        for (const auto& [f, value] : values) v.setValue(QLatin1String(f), value);
        v.post();
        return v.asInt("Kod");
    }

    // Gives a null QVariant when no row has that Kod, so number() reads a missing row as 0.
    QVariant field(Db db, const char* table, qint64 kod, const char* f)
    {
        View v(store, db, QLatin1String(table));
        v.open();
        return v.locate("Kod", kod) ? v.value(QLatin1String(f)) : QVariant();
    }
    double number(Db db, const char* table, qint64 kod, const char* f) { return field(db, table, kod, f).toDouble(); }

    // Stores typed values into a line, as the line page posts them.
    void type(qint64 line, const std::vector<std::pair<const char*, QVariant>>& values)
    {
        // Writes straight to the line with no recalculation. Callers then call recalculate with
        // the name of the field they changed.
        View v(store, Db::RedoRazuSpider, "DETAIL");
        v.open();
        ASSERT_TRUE(v.locate("Kod", line));
        v.edit();
        for (const auto& [f, value] : values) v.setValue(QLatin1String(f), value);
        v.post();
    }

    // A line of `packages` × pack at supplier price `price` with VAT `nds`.
    qint64 lineOf(double packages, double price, int nds = 20)
    {
        // The line first takes the item's catalogue values. The typed quantity, supplier price and
        // VAT then replace them, and recalculate is told which field changed.
        const qint64 l = *lines->insert(doc, goods, true);
        type(l, {{"Begin_kol", packages}, {"Rashod_Sum_SkladN1", price}, {"Nds", nds}});
        // EXPECT rather than ASSERT, so the helper still returns the line when recalculation
        // fails.
        EXPECT_TRUE(lines->recalculate(l, "Rashod_Sum_SkladN1"));
        return l;
    }

    // The document's totals against what its lines add up to.
    void expectTotalsOfLines()
    {
        // Scans every line and skips other documents. The three sums are then compared with the
        // document's fields and with the supplier's Prihod.
        View l(store, Db::RedoRazuSpider, "DETAIL");
        l.open();
        double purchase = 0, sale = 0, supplierSum = 0;
        for (l.first(); !l.eof(); l.next()) {
            if (l.asInt("Nakladnaj") != doc) continue;
            purchase += l.asDouble("Sum_All");
            sale += l.asDouble("Sum_SkladN1");
            supplierSum += l.asDouble("Sum_SkladN2");
        }
        EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DOK", doc, "SUM_Pokupki"), purchase);
        EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DOK", doc, "Sum_Prodagi"), sale);
        EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DOK", doc, "SUM_Sertifikat"), supplierSum);
        // Prihod holds the supplier-price total, not the purchase or sale total.
        EXPECT_DOUBLE_EQ(number(Db::Basa, "KLIENT_", supplier, "Prihod"), supplierSum);
    }

    qint64 supplier = 0, other = 0, goods = 0, doc = 0;
    // Holds the scripted password, date and supplier answers that the document operations consume
    // in order.
    test::ScriptedReceiptQuestions questions;
    std::unique_ptr<receipts::ReceiptDocuments> docs;
    std::unique_ptr<receipts::ReceiptLines> lines;
};

TEST_F(ReceiptDocumentsTest, ALineTakesItsPricesAsTypedAndFillsItsSingleRow)
{
    // 4 packages × In_Pack 1 give Kol_All 4. The sale price is 100 × 1.25 = 125, and the sale sum
    // is 4 × 125 = 500.
    const qint64 l = lineOf(4, 100);
    // The accounting price follows the supplier price; the catalogue's 25 % gives the sale price.
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Kol_All"), 4);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Cena_Pokup"), 100);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Cena_Prodag"), 125);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Sum_SkladN1"), 500);
    // The line also gets a SKLAD row, found by KodPrihoda, in Sklad 1 with the line's quantity and
    // sale price.
    View row(store, Db::RedoRazuSpider, "SKLAD");
    row.open();
    ASSERT_TRUE(row.locate("KodPrihoda", l));
    EXPECT_EQ(row.asInt("Sklad"), 1);
    EXPECT_DOUBLE_EQ(row.asDouble("Kol"), 4);
    EXPECT_DOUBLE_EQ(row.asDouble("CenaProdag"), 125);
    expectTotalsOfLines();

    // A supplier sum typed by hand gives the price.
    type(l, {{"Sum_SkladN2", 600}});
    // With only the supplier sum flagged as typed, 600 ÷ 4 = 150 becomes both the supplier price
    // and the accounting price.
    lines->recalculate(l, "Sum_SkladN2", {.saleSum = false, .supplierSum = true});
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Rashod_Sum_SkladN1"), 150);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Cena_Pokup"), 150);
    // A sale price change leaves the accounting price alone.
    type(l, {{"Cena_Prodag", 200}});
    // Recalculating from the sale price must not feed back into Cena_Pokup, which stays at 150.
    lines->recalculate(l, "Cena_Prodag");
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Cena_Pokup"), 150);
    expectTotalsOfLines();

    // The price-list level overrides: a new line sells at the catalogue's Cena2.
    settings->setNumber("SpinEditNumCenaPrais", 2);
    const qint64 second = *lines->insert(doc, goods, true);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", second, "Cena_Prodag"), 140);
}

TEST_F(ReceiptDocumentsTest, AZeroPackageSizeCountsUnitsAndNeverLosesTheQuantity)
{
    // With a package size of 0, the quantity cannot be divided into packages.
    const qint64 l = *lines->insert(doc, goods, true);
    type(l, {{"Orig_pak", 0}, {"Kol_All", 10}, {"Rashod_Sum_SkladN1", 5}});
    // Leaving the total copies the 10 units into Begin_kol rather than dividing by the zero
    // package size.
    EXPECT_TRUE(lines->leaveTotal(l));
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Begin_kol"), 10);
    // Kol_All must stay 10 after recalculation, and the supplier sum becomes 10 × 5 = 50.
    lines->recalculate(l, "Rashod_Sum_SkladN1");
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Kol_All"), 10);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DETAIL", l, "Sum_SkladN2"), 50);
}

TEST_F(ReceiptDocumentsTest, TotalsAndVatAnalysisFollowEveryLineOperation)
{
    // Prices include VAT: 118 at 18 % holds 18, and 120 at 20 % holds 20.
    lineOf(1, 118, 18);
    const qint64 twenty = lineOf(1, 120, 20);
    lineOf(1, 112, 12);
    lineOf(1, 50, 0);
    // Both the 18 % and the 20 % amounts count into SUMN20NDS, so it reads 38. NEAR allows for the
    // floating sum.
    EXPECT_NEAR(number(Db::RedoRazuSpider, "DOK", doc, "SUMN20NDS"), 18 + 20, 1e-9);
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DOK", doc, "SUM0NDS"), 50);
    // The 12 % line adds nothing to SUMN10NDS. The 0 % line's 50 lands in SUM0NDS.
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DOK", doc, "SUMN10NDS"), 0);
    expectTotalsOfLines();
    // Deleting a line leaves no stale VAT behind.
    EXPECT_TRUE(lines->remove(twenty));
    EXPECT_NEAR(number(Db::RedoRazuSpider, "DOK", doc, "SUMN20NDS"), 18, 1e-9);
    expectTotalsOfLines();
    // The recalculation in a currency counts each supplier sum once.
    EXPECT_TRUE(docs->recalculate(doc, QStringLiteral("2")));
    View l(store, Db::RedoRazuSpider, "DETAIL");
    l.open();
    ASSERT_TRUE(l.locate("Nakladnaj", doc));
    // Only the first line found for the document is checked: its supplier price becomes twice its
    // accounting price.
    EXPECT_DOUBLE_EQ(l.asDouble("Rashod_Sum_SkladN1"), 2 * l.asDouble("Cena_Pokup"));
    double supplierSum = 0;
    // The document's supplier total must equal the lines' sum after recalculation, not that sum
    // added again.
    for (l.first(); !l.eof(); l.next()) supplierSum += l.asInt("Nakladnaj") == doc ? l.asDouble("Sum_SkladN2") : 0;
    EXPECT_DOUBLE_EQ(number(Db::RedoRazuSpider, "DOK", doc, "SUM_Sertifikat"), supplierSum);
}

TEST_F(ReceiptDocumentsTest, ChangingTheSupplierMovesLinesPaymentsAndBalancesTogether)
{
    // 2 × 100 gives a supplier sum of 200. The payment of 50 is tied to the document and to the
    // first supplier.
    const qint64 l = lineOf(2, 100);
    const qint64 paid = add(Db::RedoRazuSpider, "HISTORY", {{"KOD_SHETA", doc}, {"KOD_PLAT", supplier}, {"SUM", 50}});
    EXPECT_TRUE(docs->changeSupplier(doc, other));
    EXPECT_EQ(field(Db::RedoRazuSpider, "DOK", doc, "Kod_Klienta").toLongLong(), other);
    EXPECT_EQ(field(Db::RedoRazuSpider, "DETAIL", l, "Kod_Postavshika").toLongLong(), other);
    EXPECT_EQ(field(Db::RedoRazuSpider, "HISTORY", paid, "KOD_PLAT").toLongLong(), other);
    // Prihod moves whole, 200, to the new supplier. The payment of 50 does not reduce it.
    EXPECT_DOUBLE_EQ(number(Db::Basa, "KLIENT_", supplier, "Prihod"), 0);
    EXPECT_DOUBLE_EQ(number(Db::Basa, "KLIENT_", other, "Prihod"), 200);
    // The date moves with every line.
    EXPECT_TRUE(docs->changeDate(doc, QDate(2026, 12, 5), false));
    EXPECT_EQ(field(Db::RedoRazuSpider, "DETAIL", l, "Data").toDate(), QDate(2026, 12, 5));
}

TEST_F(ReceiptDocumentsTest, TheCreationDateIsTheSupervisorsAndTheQuestionsComeOnlyAfterThePassword)
{
    const qint64 l = lineOf(2, 100);
    // The creation date as the document was made; every refused attempt must leave it on both the
    // document and its line.
    const QDate created = field(Db::RedoRazuSpider, "DOK", doc, "CreateDate").toDate();
    // A wrong password asks no date and changes nothing, however the date is given.
    questions.passwords.answer(false);
    EXPECT_FALSE(docs->askDate(doc, true));
    EXPECT_TRUE(questions.dates.asked().empty());
    questions.passwords.answer(false);
    EXPECT_FALSE(docs->changeDate(doc, QDate(2020, 1, 1), true));
    EXPECT_EQ(field(Db::RedoRazuSpider, "DOK", doc, "CreateDate").toDate(), created);
    EXPECT_EQ(field(Db::RedoRazuSpider, "DETAIL", l, "CreateDate").toDate(), created);

    questions.passwords.answer(true);
    questions.dates.answer(QDate(2026, 11, 30));
    // After the right password the calendar is opened on the old creation date, and the chosen
    // date reaches both the document and the line.
    EXPECT_TRUE(docs->askDate(doc, true));
    EXPECT_EQ(questions.dates.asked().back(), created);   // the calendar opens on the date it changes
    EXPECT_EQ(field(Db::RedoRazuSpider, "DOK", doc, "CreateDate").toDate(), QDate(2026, 11, 30));
    EXPECT_EQ(field(Db::RedoRazuSpider, "DETAIL", l, "CreateDate").toDate(), QDate(2026, 11, 30));

    // The document date needs no password; a cancelled supplier choice changes nothing.
    questions.dates.answer(QDate(2026, 12, 7));
    // No password answer is queued here, so the document date is set with a date answer alone.
    EXPECT_TRUE(docs->askDate(doc, false));
    EXPECT_EQ(field(Db::RedoRazuSpider, "DOK", doc, "Data").toDate(), QDate(2026, 12, 7));
    questions.suppliers.cancel();
    EXPECT_FALSE(docs->askSupplier(doc));
    // The supplier list is opened on the document's current supplier; cancelling leaves
    // Kod_Klienta unchanged.
    EXPECT_EQ(questions.suppliers.asked().back(), supplier);
    EXPECT_EQ(field(Db::RedoRazuSpider, "DOK", doc, "Kod_Klienta").toLongLong(), supplier);
    // Every queued answer was consumed, so no operation asked fewer questions than scripted.
    EXPECT_EQ(questions.passwords.unused() + questions.dates.unused() + questions.suppliers.unused(), 0u);
}

TEST_F(ReceiptDocumentsTest, RefusedDeletionsAndAnotherOperatorChangeNothing)
{
    lineOf(2, 100);
    add(Db::RedoRazuSpider, "HISTORY", {{"KOD_SHETA", doc}, {"KOD_PLAT", supplier}, {"SUM", 50}});
    // A snapshot of every table a deletion or supplier change could touch, compared whole before
    // and after each refusal.
    auto everything = [&] {
        QList<QList<QVariantList>> all;
        for (const char* t : {"DOK", "DETAIL", "SKLAD", "HISTORY"}) all << rows(Db::RedoRazuSpider, t);
        all << rows(Db::Basa, "KLIENT_");
        return all;
    };
    const auto before = everything();
    // The confirmation is answered yes, so the refusal comes from the document's payment, not from
    // the person.
    prompt.yesNo = {true};
    EXPECT_EQ(docs->removeEmpty(doc), receipts::DeleteOutcome::HasPayments);
    EXPECT_EQ(everything(), before);

    // Another user deletes nothing of the document, not even with its lines.
    View u(store, Db::Account, "USER");
    u.open();
    u.append();
    u.setValue("Name", QStringLiteral("Другой"));
    u.post();
    view("User").refresh();
    ASSERT_TRUE(view("User").locate("Kod", u.asInt("Kod")));
    prompt.shown.clear();
    prompt.yesNo = {true};
    EXPECT_FALSE(docs->removeWithLines(doc));
    EXPECT_EQ(everything(), before);
    // endsWith, because each shown message carries a kind and title prefix before its text.
    EXPECT_TRUE(prompt.shown.last().endsWith(QStringLiteral("Документ введен другим оператором!")));
    EXPECT_FALSE(docs->changeSupplier(doc, other));
    EXPECT_EQ(everything(), before);
}

TEST_F(ReceiptDocumentsTest, SuppliersAndLinesAreFoundAndFilteredByTheModeTheLabelShows)
{
    receipts::ReceiptSearch search(*ctx);
    store::View& suppliers = view("Klient_");
    // The search mode cycles name → code → INN → name, and the label shows the current mode.
    EXPECT_EQ(search.supplierMode(), QStringLiteral(">>Имя==>"));
    // Name search matches the typed text regardless of case, so "ооо бе" finds "ООО Бета".
    EXPECT_TRUE(search.findSupplier(QStringLiteral("ооо бе")));
    EXPECT_EQ(suppliers.asInt("Kod"), other);
    EXPECT_EQ(search.nextSupplierMode(), QStringLiteral(">>Код==>"));
    EXPECT_TRUE(search.findSupplier(QString::number(supplier)));
    EXPECT_EQ(suppliers.asInt("Kod"), supplier);
    prompt.shown.clear();
    // In code mode, text that is not a number fails with a message and leaves the cursor where it
    // was.
    EXPECT_FALSE(search.findSupplier(QStringLiteral("abc")));
    EXPECT_EQ(suppliers.asInt("Kod"), supplier);   // the cursor stays
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("inform|Сообщение|Неправильное значение параметра поиска!")});
    EXPECT_EQ(search.nextSupplierMode(), QStringLiteral(">>ИНН==>"));
    EXPECT_EQ(search.nextSupplierMode(), QStringLiteral(">>Имя==>"));

    // The line filter keeps the lines whose name holds the text.
    ASSERT_TRUE(suppliers.locate("Kod", supplier));
    store::View& docs = view("Dok");
    ASSERT_TRUE(docs.locate("Kod", doc));
    lineOf(1, 10);
    // A second item with no markup or VAT; its line only has to exist for the filter.
    const qint64 other2 = add(Db::Basa, "TOVAR", {{"Name", QStringLiteral("Кофе")}, {"Kateg_Tovara", 1}, {"Ed_Izm", QStringLiteral("шт")}, {"In_Pack", 1}});
    lines->insert(doc, other2, true);
    store::View& detail = view("Detail");
    EXPECT_EQ(detail.recordCount(), 2);
    // Lowercase "коф" keeps only the "Кофе" line, and toggling with empty text turns the filter
    // off again.
    search.toggleLineFilter(QStringLiteral("коф"));
    EXPECT_TRUE(search.lineFilterOn());
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.asString("NAME"), QStringLiteral("Кофе"));
    search.toggleLineFilter(QString());
    EXPECT_EQ(detail.recordCount(), 2);
}

} // namespace
} // namespace lv::test
