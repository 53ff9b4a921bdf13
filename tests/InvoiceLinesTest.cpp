// The sales invoice's lines as the printed forms take them: grouped by goods
// and price, and the price split into its part without VAT, the VAT and the
// sales tax as each layout asks.

#include "RulesFixture.h"

#include "forms/FormText.h"
#include "print/InvoiceLines.h"
#include "forms/Parties.h"
#include "store/View.h"

namespace lv::test {
namespace {

using store::Db;
using store::View;

// Fixture that writes sales lines straight into the RASHOD table of an invoice, so each test can
// build the rows the print code reads.
class InvoiceLinesTest : public RulesFixture {
protected:
    // Each call opens its own view and posts one row, so the rows are stored in the order of the
    // calls. Fields are set by name and any field not listed keeps its default.
    void line(qint64 invoice, const std::vector<std::pair<const char*, QVariant>>& values)
    {
        View v(store, Db::RedoRazuSpider, "RASHOD");
        v.open();
        v.append();
        v.setValue("Kod_Nakladnoi", invoice);
        for (const auto& [f, value] : values) v.setValue(QLatin1String(f), value);
        v.post();
    }
};

TEST_F(InvoiceLinesTest, LinesOfOneGoodsAndPriceAreOneRowWithTheirAmountsSplitAsTheLayoutAsks)
{
    const qint64 invoice = 7;
    // Two tea rows with the same goods and price 120 must merge. Quantity 2 + 6 = 8, sum 240 +
    // 719.5 = 959.5, and 8 pieces at 4 a package make 2 packages.
    line(invoice, {{"Kod_Tovar1", 1}, {"Name", QStringLiteral("Чай")}, {"CenaSkid", 120}, {"Nds", 20}, {"Kol", 2}, {"SumSkid", 240},
                   {"Orig_Pak", 4}, {"Artikul", QStringLiteral("B")}});
    line(invoice, {{"Kod_Tovar1", 1}, {"Name", QStringLiteral("Чай")}, {"CenaSkid", 120}, {"Nds", 20}, {"Kol", 6}, {"SumSkid", 719.5},
                   {"Orig_Pak", 4}, {"Artikul", QStringLiteral("B")}});
    // A cash line with sales tax in its price (the invoice's Oplata is off).
    line(invoice, {{"Kod_Tovar1", 2}, {"Name", QStringLiteral("Кофе")}, {"CenaSkid", 118}, {"Nds", 18}, {"No", 5}, {"Met", 1},
                   {"Kol", 2}, {"SumSkid", 236}, {"Artikul", QStringLiteral("A")}});
    // A line of another invoice, which must not appear among this invoice's rows.
    line(invoice + 1, {{"Kod_Tovar1", 3}, {"Name", QStringLiteral("Чужая")}, {"CenaSkid", 1}, {"Kol", 1}});

    // Split by the price with the sales tax taken out of it. Coffee: 236 / 1.05 = 224.7619,
    // priceNoVat = 118 / 1.05 / 1.18 = 95.2381, and VAT = 224.7619 − 2 × 95.2381 = 34.2857.
    const std::vector<print::InvoiceLine> byPrice = print::invoiceLines(store, invoice, {.bySum = false, .salesTaxInPrice = true});
    ASSERT_EQ(byPrice.size(), 2u);
    // In the order the invoice lists them, whatever their articles say.
    const print::InvoiceLine& tea = byPrice[0];
    const print::InvoiceLine& coffee = byPrice[1];
    EXPECT_EQ(coffee.name, QStringLiteral("Кофе"));
    EXPECT_NEAR(coffee.lineSum, 224.7619, 1e-4);
    EXPECT_NEAR(coffee.priceNoVat, 95.2381, 1e-4);
    EXPECT_NEAR(coffee.vat, 34.2857, 1e-4);
    // The article, two spaces, then the name.
    EXPECT_EQ(coffee.nameWithArticle, QStringLiteral("A  Кофе"));

    EXPECT_DOUBLE_EQ(tea.quantity, 8);
    EXPECT_DOUBLE_EQ(tea.sum, 959.5);
    EXPECT_DOUBLE_EQ(tea.packages, 2);
    // Tea has no sales tax: 120 / 1.2 = 100 without VAT, 8 × 100 = 800, and VAT 8 × 20 = 160.
    EXPECT_DOUBLE_EQ(tea.priceNoVat, 100);
    EXPECT_DOUBLE_EQ(tea.sumNoVat, 800);
    EXPECT_DOUBLE_EQ(tea.vat, 160);
    EXPECT_DOUBLE_EQ(tea.lineSum, 960);   // by the price: 8 × 120

    // The one-column layout splits the sum the buyer pays instead.
    const std::vector<print::InvoiceLine> bySum = print::invoiceLines(store, invoice, {.bySum = true, .salesTaxInPrice = true});
    EXPECT_DOUBLE_EQ(bySum[0].lineSum, 959.5);
    // The VAT is the rate's share of the paid sum, 959.5 × 20 / 120, not of 8 × 120.
    EXPECT_NEAR(bySum[0].vat, 959.5 * 20 / 120, 1e-9);
    // With the invoice's sales tax on top of the price, the cash line splits like the others.
    const std::vector<print::InvoiceLine> taxOnTop = print::invoiceLines(store, invoice, {.bySum = false, .salesTaxInPrice = false});
    // Coffee is back to 2 × 118 because the sales tax is no longer taken out of its price.
    EXPECT_DOUBLE_EQ(taxOnTop[1].lineSum, 236);
}

TEST(InvoiceLineAmounts, ALineWithoutQuantityComputesNothing)
{
    print::InvoiceLine l;
    l.price = 50;
    l.vatRate = 20;
    // With quantity left at its default and default options, every amount stays 0 even though
    // price and rate are set.
    print::computeAmounts(l, {});
    EXPECT_EQ(l.lineSum, 0);
    EXPECT_EQ(l.priceNoVat, 0);
}

TEST_F(InvoiceLinesTest, PartiesAreReadWithTheirTypeAndBankDetails)
{
    View types(store, Db::Basa, "S_TIP");
    types.open();
    types.append();
    types.setValue("Name_Smoll", QStringLiteral("ООО"));
    types.post();
    View clients(store, Db::Basa, "KLIENT_");
    clients.open();
    clients.append();
    // The stored name has spaces around it; the party's name comes back trimmed.
    clients.setValue("NAME", QStringLiteral(" Ромашка "));
    clients.setValue("Tip", types.asInt("Kod"));
    clients.setValue("RS", QStringLiteral("40702810"));
    clients.setValue("BIK", QStringLiteral("044525225"));
    clients.post();
    const print::Party buyer = print::client(store, clients.asInt("Kod"));
    ASSERT_TRUE(buyer.found);
    EXPECT_EQ(buyer.name, QStringLiteral("Ромашка"));
    // The short name of the client's type, a space, then the trimmed name.
    EXPECT_EQ(buyer.typedName, QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(print::bankDetails(buyer), QStringLiteral("Р/С: 40702810  БИК: 044525225"));
    // Code 0 and a code with no record both give a party marked as not found.
    EXPECT_FALSE(print::client(store, 0).found);
    EXPECT_FALSE(print::firm(store, 999).found);
}

TEST(FormText, ZeroAmountsPrintBlankAndDatesReadInWords)
{
    const struct {
        double value;
        bool taxInvoice;
        const char* printed;
    } cells[] = {{0, false, ""}, {-0.001, false, ""}, {0.004, false, ""}, {12.5, false, "12.50"}, {-3, false, "-3.00"}, {0, true, ""}};
    for (const auto& c : cells) EXPECT_EQ(print::amountCell(c.value, c.taxInvoice), QString::fromUtf8(c.printed)) << c.value;
    EXPECT_TRUE(print::printsBlank(QStringLiteral(",00")));
    // "0,0" counts as blank only when the second argument is true, which also makes whitespace
    // blank.
    EXPECT_FALSE(print::printsBlank(QStringLiteral("0,0")));
    EXPECT_TRUE(print::printsBlank(QStringLiteral("0,0"), true));
    EXPECT_TRUE(print::printsBlank(QStringLiteral("  "), true));
    // The month goes in the genitive, followed by the year and "г.".
    EXPECT_EQ(print::dateInWords(QDate(2026, 3, 5)), QStringLiteral("5 марта 2026 г."));
    EXPECT_EQ(print::quotedDateInWords(QDate(2026, 12, 13)), QStringLiteral("\"13\" декабря 2026 г."));
    // A month outside 1 to 12 gives an empty string.
    EXPECT_EQ(print::monthGenitive(13), QString());
}

} // namespace
} // namespace lv::test
