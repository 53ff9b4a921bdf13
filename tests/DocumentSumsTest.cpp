// Document totals put back in agreement with their lines: sales invoices
// from their lines' sums and margins, receipt lines from their prices and
// document, receipt documents from their lines; a second run writes
// nothing, and a failure midway leaves everything as it was.

#include "RulesFixture.h"

#include "stock/DocumentSums.h"
#include "store/View.h"

#include <QDate>

namespace lv::test {
namespace {

using store::Db;
using store::View;

// Adds records through views on the RedoRazuSpider database and reads them back. It builds on
// RulesFixture's store, rule context and scripted prompt.
class DocumentSumsTest : public RulesFixture {
protected:
    // Appends one record with the given values, posts it and returns the Kod the record has after
    // posting. Fields not given keep whatever the view fills in.
    qint64 add(const char* table, const std::vector<std::pair<const char*, QVariant>>& values)
    {
        View v(store, Db::RedoRazuSpider, QLatin1String(table));
        v.open();
        v.append();
        for (const auto& [f, value] : values) v.setValue(QLatin1String(f), value);
        v.post();
        return v.asInt("Kod");
    }
    QVariant field(const char* table, qint64 kod, const char* f)
    {
        View v(store, Db::RedoRazuSpider, QLatin1String(table));
        v.open();
        return v.locate("Kod", kod) ? v.value(QLatin1String(f)) : QVariant();
    }
};

TEST_F(DocumentSumsTest, InvoicesTakeTheirLinesSumsMarginAndPaymentType)
{
    // The invoice's totals (SumSkid 999, Dohod 5) disagree with its lines, so the run has to
    // rewrite them.
    const qint64 invoice = add("NAKLAD", {{"SumSkid", 999}, {"Dohod", 5}, {"Met", 3}});
    // Expected invoice totals: SumSkid = 120 + 30 = 150, and margin Dohod = (120 − 2·50) + (30 −
    // 1·25) = 20 + 5 = 25. This line's Met 1 differs from the invoice's Met 3 and must become 3.
    const qint64 first = add("RASHOD", {{"Kod_Nakladnoi", invoice}, {"SumSkid", 120}, {"Kol", 2}, {"Cena", 50}, {"Met", 1}});
    add("RASHOD", {{"Kod_Nakladnoi", invoice}, {"SumSkid", 30}, {"Kol", 1}, {"Cena", 25}, {"Met", 3}});
    // An invoice with no lines must come out with zero totals.
    const qint64 empty = add("NAKLAD", {{"SumSkid", 10}, {"Dohod", 10}});

    const stock::OperationResult r = stock::recalculateSalesSums(*ctx);
    ASSERT_TRUE(r.done) << prompt.shown.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(field("NAKLAD", invoice, "SumSkid").toDouble(), 150);
    EXPECT_DOUBLE_EQ(field("NAKLAD", invoice, "Dohod").toDouble(), 25);
    EXPECT_DOUBLE_EQ(field("NAKLAD", empty, "SumSkid").toDouble(), 0);
    EXPECT_DOUBLE_EQ(field("NAKLAD", empty, "Dohod").toDouble(), 0);
    EXPECT_EQ(field("RASHOD", first, "Met").toInt(), 3);
    // The second line already has Met 3, so it is the one record not counted.
    EXPECT_EQ(r.changed, 3);   // two invoices and one line
    EXPECT_EQ(stock::recalculateSalesSums(*ctx).changed, 0);
}

TEST_F(DocumentSumsTest, ReceiptLinesTakeTheirSumsSupplierAndDateAndDocumentsTheirTotals)
{
    // Expected line sums: Sum_All = 3·10 = 30, Sum_SkladN1 = 3·15 = 45, Sum_SkladN2 = 3·9 = 27.
    // The line's date must become the document's. The document then takes the line totals, so
    // SUM_Sertifikat goes from 1 to 27.
    const qint64 doc = add("DOK", {{"Kod_Klienta", 7}, {"Data", QDate(2026, 12, 1)}, {"SUM_Sertifikat", 1}});
    const qint64 line = add("DETAIL", {{"Nakladnaj", doc}, {"Kol_All", 3}, {"Cena_Pokup", 10}, {"Cena_Prodag", 15},
                                       {"Rashod_Sum_SkladN1", 9}, {"Data", QDate(2026, 11, 30)}, {"Kod_Postavshika", 7}});
    const stock::OperationResult r = stock::recalculateReceiptSums(*ctx);
    ASSERT_TRUE(r.done) << prompt.shown.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(field("DETAIL", line, "Sum_All").toDouble(), 30);
    EXPECT_DOUBLE_EQ(field("DETAIL", line, "Sum_SkladN1").toDouble(), 45);
    EXPECT_DOUBLE_EQ(field("DETAIL", line, "Sum_SkladN2").toDouble(), 27);
    EXPECT_EQ(field("DETAIL", line, "Data").toDate(), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(field("DOK", doc, "SUM_Pokupki").toDouble(), 30);
    EXPECT_DOUBLE_EQ(field("DOK", doc, "Sum_Prodagi").toDouble(), 45);
    EXPECT_DOUBLE_EQ(field("DOK", doc, "SUM_Sertifikat").toDouble(), 27);
    EXPECT_EQ(stock::recalculateReceiptSums(*ctx).changed, 0);

    // A failure on the last record leaves the first one unwritten too.
    const qint64 second = add("DOK", {{"Kod_Klienta", 7}, {"Data", QDate(2026, 12, 2)}, {"SUM_Sertifikat", 5}});
    // With Kol_All 1 and Rashod_Sum_SkladN1 4, this line's sums need writing. Its document's
    // SUM_Sertifikat of 5 also disagrees with the line's 4, so the run has to update DOK as well.
    add("DETAIL", {{"Nakladnaj", second}, {"Kol_All", 1}, {"Rashod_Sum_SkladN1", 4}, {"Data", QDate(2026, 12, 2)}, {"Kod_Postavshika", 7}});
    // Makes UPDATE on DOK fail with the given message, which breaks the run at the second
    // document.
    test::refuseWrites(store, QStringLiteral("refuse_it"), QStringLiteral("UPDATE"),
                       store.table(Db::RedoRazuSpider, "DOK").qualified(), {}, QStringLiteral("запись занята"));
    const auto before = rows(Db::RedoRazuSpider, "DETAIL");
    EXPECT_FALSE(stock::recalculateReceiptSums(*ctx).done);
    // The DETAIL rows are unchanged, so the line writes made earlier in the run were undone along
    // with the failure. Exactly one error is shown.
    EXPECT_EQ(rows(Db::RedoRazuSpider, "DETAIL"), before);
    EXPECT_EQ(prompt.of("error").size(), 1);
}

} // namespace
} // namespace lv::test
