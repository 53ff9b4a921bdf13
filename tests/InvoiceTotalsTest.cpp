/*
 * Checks the invoice arithmetic at three levels: kopeck rounding, the pure line and total
 * functions, and the store-backed operations that rewrite lines, invoice headers, client totals,
 * distribution rows and the journal. The pure tests feed hand-worked cases through lineSums,
 * addContribution and recalculate. The store tests build invoices through the fixture so that each
 * line's contribution is already in its header. They then check that every operation (adding,
 * returning, recalculating, switching the sales tax mode, removing VAT, re-pricing, discounts,
 * catalogue prices) agrees with a full recalculation. They also check that each client's Rashod
 * equals the sum of its invoices' SumSkid, and that a write refused part-way leaves the snapshot
 * from everything() unchanged.
 */
#include "RulesFixture.h"

#include "config/Settings.h"
#include "platform/Money.h"
#include "sales/InvoiceMath.h"
#include "sales/InvoiceDiscounts.h"
#include "sales/InvoiceTotals.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "datamodule/rules/RecordFilters.h"

#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

using namespace lv;
using namespace lv::sales;
using store::Db;
using store::View;
using store::ViewState;

namespace {

// ====================================================================== money

TEST(RoundMoney, AwkwardValuesRoundAsOnPaper)
{
    // One rounding case: the input, the exact double expected and a label for the failure message.
    struct Case {
        double in;
        double out;
        const char* what;
    };
    // Several inputs are decimals a double cannot hold exactly, such as 2.675 or 1.15 × 0.9 (about
    // 1.035). They must still round half away from zero as written, while 2.6749 goes down to
    // 2.67.
    const Case cases[] = {
        {2.675, 2.68, "2.675"},       {1.15 * 0.9, 1.04, "1.15*0.9"}, {1.005, 1.01, "1.005"},
        {-2.675, -2.68, "-2.675"},    {0.285, 0.29, "0.285"},         {99.995, 100.00, "99.995"},
        {1e-9, 0.0, "1e-9"},          {109.989, 109.99, "109.989"},   {-1.005, -1.01, "-1.005"},
        {0.004, 0.0, "0.004"},        {1.0, 1.0, "1"},                {0.0, 0.0, "0"},
        {2.6749, 2.67, "2.6749"},
    };
    // Compared with EXPECT_EQ, so the result must be the very double of the expected kopeck value,
    // not merely close to it.
    for (const Case& c : cases) EXPECT_EQ(platform::roundMoney(c.in), c.out) << c.what;
}

// Amounts written as decimal text: the double each stands for, rounded, is
// the double of the expected text. Half-kopeck boundaries are held by a
// double up to 2^43 (8.8e12), kopecks up to 2^46 (7e13); beyond that every
// amount is already as exact as a double can be and stays as it is.
TEST(RoundMoney, EveryMagnitudeADoubleHoldsToTheKopeckRoundsHalfAwayFromZero)
{
    const std::pair<const char*, const char*> cases[] = {
        {"123456789.125", "123456789.13"},         {"99999999999.995", "100000000000"},
        {"999999999999.995", "1000000000000"},     {"999999999999.994", "999999999999.99"},
        {"1000000000000.005", "1000000000000.01"}, {"1000000000000.004", "1000000000000"},
        {"1234567890123.455", "1234567890123.46"}, {"1234567890123.454", "1234567890123.45"},
        {"1234567890123.445", "1234567890123.45"}, {"1234567890123.001", "1234567890123"},
        {"4444444444444.445", "4444444444444.45"}, {"4444444444444.444", "4444444444444.44"},
        {"8000000000000.125", "8000000000000.13"}, {"8796093022207.995", "8796093022208"},
        {"12345678901234.567", "12345678901234.57"}, {"12345678901234.561", "12345678901234.56"},
        {"12345678901234.56", "12345678901234.56"},  {"70368744177663.99", "70368744177663.99"},
        {"123456789012345.67", "123456789012345.67"}, {"4503599627370495.5", "4503599627370495.5"},
        {"1e17", "1e17"},                           {"1e300", "1e300"},
    };
    // Each pair runs with both signs, since rounding is symmetric about zero.
    for (const auto& [in, out] : cases) {
        for (int sign : {1, -1}) {
            const double value = sign * QString::fromLatin1(in).toDouble();
            const double expected = sign * QString::fromLatin1(out).toDouble();
            EXPECT_EQ(platform::roundMoney(value), expected) << (sign < 0 ? "-" : "") << in;
            // Rounding an already rounded amount must give it back unchanged, so repeated rounding
            // never drifts.
            EXPECT_EQ(platform::roundMoney(expected), expected) << (sign < 0 ? "-" : "") << out << " is already rounded";
        }
    }
    // Every whole-kopeck amount up to 2^46 stays the double it is.
    for (double magnitude = 1; magnitude < 7e13; magnitude *= 7.3)
        for (const char* kopecks : {".01", ".05", ".10", ".49", ".50", ".51", ".99"}) {
            // The amount is built as text (whole part, then the kopecks) so the double under test
            // is the one a typed amount would give.
            const double v = (QString::number(std::floor(magnitude), 'f', 0) + QLatin1String(kopecks)).toDouble();
            EXPECT_EQ(platform::roundMoney(v), v) << QString::number(v, 'f', 2).toStdString();
        }
    // Infinities, the largest double and zero must come back untouched rather than overflowing
    // during scaling.
    for (double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::max(), 0.0})
        EXPECT_EQ(platform::roundMoney(odd), odd);
    // NaN cannot be checked with EXPECT_EQ because NaN never equals itself, so it is tested with
    // isnan.
    EXPECT_TRUE(std::isnan(platform::roundMoney(std::nan(""))));
}

// ====================================================================== the line table

// Two pieces bought at 50 (Cena), SUM_Pokup 70, SUM_Prodag 250. The price is
// chosen so that the price net of VAT is 100 a piece: V + 100, and with the
// sales tax taken out first, (V + 100) × (1 + T/100). Every VAT line then has
// A = 2V and N = 200; the rest is worked out by hand in each row.
struct LineCase {
    // The VAT rate and the sales tax rate, both in percent.
    double nds, no;
    // True when the sales tax is added on top of the price; false when it is already included.
    bool oplata;
    bool typeT;   // the invoice's payment type has M = "T"
    int met;      // the line's payment type
    // Price per piece; every case sells two pieces.
    double price;
    // Expected SumSkid and SumNo of the line.
    double sumSkid, sumNo;
    // Expected VAT total and base for 10 %, VAT and base for the 18/20 % column, and the zero-rate
    // sum. Both 18 and 20 land in the NDS20 fields.
    double nds10, n10, nds20, n20, sum0;
    // Expected base and tax for the 3 % and the 5 % sales tax.
    double np3b, np3, np5b, np5;
};

const LineCase kLineCases[] = {
    // Sales tax added on top: the payment type "T" does not matter.
    {0, 0, true, true, 1, 100, 200, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0},
    {10, 0, true, true, 1, 110, 220, 0, 20, 200, 0, 0, 0, 0, 0, 0, 0},
    {18, 0, true, true, 1, 118, 236, 0, 0, 0, 36, 200, 0, 0, 0, 0, 0},
    {20, 0, true, true, 1, 120, 240, 0, 0, 0, 40, 200, 0, 0, 0, 0, 0},
    {0, 3, true, true, 1, 100, 206, 6, 0, 0, 0, 0, 206, 206, 6, 0, 0},
    {10, 3, true, true, 1, 110, 226.6, 6.6, 20, 200, 0, 0, 0, 226.6, 6.6, 0, 0},
    {18, 3, true, true, 1, 118, 243.08, 7.08, 0, 0, 36, 200, 0, 243.08, 7.08, 0, 0},
    {20, 3, true, true, 1, 120, 247.2, 7.2, 0, 0, 40, 200, 0, 247.2, 7.2, 0, 0},
    {0, 5, true, true, 1, 100, 210, 10, 0, 0, 0, 0, 210, 0, 0, 210, 10},
    {10, 5, true, true, 1, 110, 231, 11, 20, 200, 0, 0, 0, 0, 0, 231, 11},
    {18, 5, true, true, 1, 118, 247.8, 11.8, 0, 0, 36, 200, 0, 0, 0, 247.8, 11.8},
    {20, 5, true, true, 1, 120, 252, 12, 0, 0, 40, 200, 0, 0, 0, 252, 12},
    // Sales tax included, payment type "T", line Met 1: VAT net of sales tax.
    {0, 0, false, true, 1, 100, 200, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0},
    {10, 0, false, true, 1, 110, 220, 0, 20, 200, 0, 0, 0, 0, 0, 0, 0},
    {18, 0, false, true, 1, 118, 236, 0, 0, 0, 36, 200, 0, 0, 0, 0, 0},
    {20, 0, false, true, 1, 120, 240, 0, 0, 0, 40, 200, 0, 0, 0, 0, 0},
    {0, 3, false, true, 1, 103, 206, 6, 0, 0, 0, 0, 206, 206, 6, 0, 0},
    {10, 3, false, true, 1, 113.3, 226.6, 6.6, 20, 200, 0, 0, 0, 226.6, 6.6, 0, 0},
    {18, 3, false, true, 1, 121.54, 243.08, 7.08, 0, 0, 36, 200, 0, 243.08, 7.08, 0, 0},
    {20, 3, false, true, 1, 123.6, 247.2, 7.2, 0, 0, 40, 200, 0, 247.2, 7.2, 0, 0},
    {0, 5, false, true, 1, 105, 210, 10, 0, 0, 0, 0, 210, 0, 0, 210, 10},
    {10, 5, false, true, 1, 115.5, 231, 11, 20, 200, 0, 0, 0, 0, 0, 231, 11},
    {18, 5, false, true, 1, 123.9, 247.8, 11.8, 0, 0, 36, 200, 0, 0, 0, 247.8, 11.8},
    {20, 5, false, true, 1, 126, 252, 12, 0, 0, 40, 200, 0, 0, 0, 252, 12},
    // 2 × 118.00 at 18 % with 5 % included: plain VAT unless type "T" and Met 1.
    {18, 5, false, false, 1, 118, 236, 236.0 / 21, 0, 0, 36, 200, 0, 0, 0, 236, 236.0 / 21},
    {18, 5, false, true, 2, 118, 236, 236.0 / 21, 0, 0, 36, 200, 0, 0, 0, 236, 236.0 / 21},
    {18, 5, false, true, 1, 118, 236, 236.0 / 21, 0, 0, 240.0 / 7, 4000.0 / 21, 0, 0, 0, 236, 236.0 / 21},
    // Unrecognised rates: no VAT total for 12 %, and 4 % is no sales tax at
    // all, so the line is price × quantity in either mode.
    {12, 4, true, true, 1, 100, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {12, 4, false, true, 1, 104, 208, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// A readable label of a case for failure messages, showing the rates, the tax mode, type "T" and
// the line's Met.
std::string describe(const LineCase& c)
{
    return "V=" + std::to_string(int(c.nds)) + " T=" + std::to_string(int(c.no)) + (c.oplata ? " +НСП" : " в.т.ч.НСП") +
           (c.typeT ? " type T" : "") + " Met=" + std::to_string(c.met);
}

// The expected header fields of one line case, by field name.
QMap<QString, double> expectedHeader(const LineCase& c)
{
    // Dohod is expected as the sum less 100, which is two pieces at Cena 50. Sum_Prodagi 250 and
    // SUM_Pokupki 70 match the SUM_Prodag and SUM_Pokup every case carries.
    return {{"SumSkid", c.sumSkid},     {"Sum_Prodagi", 250},  {"SUM_Pokupki", 70},   {"Dohod", c.sumSkid - 100},
            {"NDS10", c.nds10},         {"SUMN10NDS", c.n10},  {"NDS20", c.nds20},    {"SUMN20NDS", c.n20},
            {"SUM0NDS", c.sum0},        {"NP3BazaSUM", c.np3b}, {"NP3SUM", c.np3},    {"NP5BazaSUM", c.np5b},
            {"NP5SUM", c.np5}};
}

// Gives the Totals fields the header's field names so computed and stored totals can be compared
// with the same expectations.
QMap<QString, double> asFields(const Totals& t)
{
    return {{"SumSkid", t.sumSkid},     {"Sum_Prodagi", t.sumProdagi}, {"SUM_Pokupki", t.sumPokupki},
            {"Dohod", t.dohod},         {"NDS10", t.nds10},            {"SUMN10NDS", t.sumN10Nds},
            {"NDS20", t.nds20},         {"SUMN20NDS", t.sumN20Nds},    {"SUM0NDS", t.sum0Nds},
            {"NP3BazaSUM", t.np3Baza},  {"NP3SUM", t.np3},             {"NP5BazaSUM", t.np5Baza},
            {"NP5SUM", t.np5}};
}

// Only the keys of the expected map are checked. A key missing from the actual map reads as 0, so
// it fails unless 0 is expected.
void expectFields(const QMap<QString, double>& actual, const QMap<QString, double>& expected, const std::string& what)
{
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_NEAR(actual.value(it.key()), it.value(), 1e-9) << what << ": " << it.key().toStdString();
}

TEST(InvoiceMath, EveryLineCaseGivesItsHandWorkedTotals)
{
    for (const LineCase& c : kLineCases) {
        // Quantity 2, as every case assumes. lineSums gives the line's sum and sales tax from
        // price, rate and mode alone.
        const LineSums s = lineSums(2, c.price, c.no, c.oplata);
        EXPECT_NEAR(s.sumSkid, c.sumSkid, 1e-9) << describe(c);
        EXPECT_NEAR(s.sumNo, c.sumNo, 1e-9) << describe(c);
        const LineFigures line{.kol = 2, .cenaSkid = c.price, .cena = 50, .nds = c.nds, .no = c.no, .met = c.met,
                               .sumSkid = s.sumSkid, .sumNo = s.sumNo, .sumPokup = 70, .sumProdag = 250};
        // TaxMode is built from the invoice's Oplata and whether its payment type is "T"; the
        // line's own Met is in the figures.
        const TaxMode mode{c.oplata, c.typeT};
        Totals t;
        addContribution(t, line, mode, +1);
        expectFields(asFields(t), expectedHeader(c), describe(c));
        // Subtracting the same line must restore an all-zero Totals exactly (EXPECT_EQ), so a
        // returned line leaves no rounding residue.
        addContribution(t, line, mode, -1);
        EXPECT_EQ(t, Totals{}) << describe(c) << ": removing the line leaves nothing";
    }
}

TEST(InvoiceMath, RecalculationTaxesOnlyThreeAndFivePercentAndPricesComeFromThePriceList)
{
    // A line stored with a 4 % tax on top (as older data may hold) loses it.
    std::vector<LineFigures> lines{{.kol = 2, .cenaSkid = 100, .no = 4, .sumSkid = 208, .sumNo = 8},
                                   {.kol = 1, .cenaSkid = 100, .no = 5, .sumSkid = 100}};
    // Recalculation with tax on top. The 4 % line loses its tax because only 3 and 5 % count: 2 ×
    // 100 = 200 with SumNo 0. The 5 % line gets 100 × 1.05 = 105 and SumNo 5, so the invoice total
    // is 305.
    const Totals t = recalculate(lines, TaxMode{true, false});
    EXPECT_EQ(lines[0].sumSkid, 200);
    EXPECT_EQ(lines[0].sumNo, 0);
    EXPECT_NEAR(lines[1].sumSkid, 105, 1e-9);
    EXPECT_NEAR(lines[1].sumNo, 5, 1e-9);
    EXPECT_NEAR(t.sumSkid, 305, 1e-9);
    EXPECT_NEAR(t.np5Baza, 105, 1e-9);
    // Both lines have VAT 0 by default, so the zero-rate sum is the whole 305.
    EXPECT_NEAR(t.sum0Nds, 305, 1e-9);

    struct P {
        double list, percent;
        bool up;
        double price;
    };
    // Examples: 99.99 + 10 % = 109.989 → 109.99, and 99.99 − 10 % = 89.991 → 89.99. 1.15 − 10 % =
    // 1.035 → 1.04, and 3.33 + 50 % = 4.995 → 5.00; each is rounded to the kopeck.
    for (const P& p : {P{99.99, 10, true, 109.99}, P{99.99, 10, false, 89.99}, P{1.15, 10, false, 1.04},
                       P{250, 0, true, 250}, P{3.33, 50, true, 5.0}})
        EXPECT_EQ(priceByPercent(p.list, p.percent, p.up), p.price) << p.list << (p.up ? " +" : " -") << p.percent;
}

// ====================================================================== on the store

class InvoiceTotalsTest : public test::RulesFixture {
protected:
    // Two payment types are stored in this order, one with M = "T" and one plain. The tests use
    // Met 1 for the "T" type and 2 for the plain one.
    void SetUp() override
    {
        RulesFixture::SetUp();
        View& met = view("Met");
        for (const char* m : {"T", ""}) {
            met.append();
            met.setValue("Name", QStringLiteral("тип"));
            met.setValue("M", QString::fromLatin1(m));
            met.post();
        }
        client = addClient(QStringLiteral("Покупатель"));
        // With this setting on, every change to an invoice's sum is also carried into its client's
        // Rashod, which the tests compare against invoicesOf.
        settings->setChecked("CheckBoxNakladSumKlient", true);
    }

    struct Line {
        // Defaults describe one piece at 100 with no VAT or sales tax, paid with the "T" type,
        // bought at 50.
        double kol = 1;
        double price = 100;
        double nds = 0;
        double no = 0;
        int met = 1;
        double cena = 50;
        double priceList = 0;   // Cena_Prodagi; the price when 0
        qint64 goods = 0;       // Kod_Tovar1
        double accounting = 0;  // Cena_Pokup
    };

    // A goods item that allows discounts or not, with its price 3.
    qint64 addGoods(bool discounts, double cena3 = 0)
    {
        View t(store, Db::Basa, "TOVAR");
        t.open();
        t.append();
        t.setValue("Name", QStringLiteral("товар"));
        t.setValue("Check", discounts);
        t.setValue("Cena3", cena3);
        t.post();
        return t.asInt("Kod");
    }

    qint64 addClient(const QString& name)
    {
        // Goes through the fixture's shared client view, which stays positioned on the new client.
        View& k = view("Klient_");
        k.append();
        k.setValue("NAME", name);
        k.post();
        return k.asInt("Kod");
    }

    // A new invoice of the current user, as the desk's "+" leaves it.
    qint64 addInvoice(bool oplata, int met = 1, qint64 forClient = -1)
    {
        View& n = view("Naklad");
        n.append();
        n.setValue("Data", QDate(2007, 3, 5));
        n.setValue("Operator", ctx->userCode());
        // A negative forClient means the fixture's own client.
        n.setValue("Kod_Klienta", forClient < 0 ? client : forClient);
        n.setValue("Met", met);
        n.setValue("Oplata", oplata);
        n.setValue("Legal", true);
        n.setValue("Payment", 0);
        n.post();
        return n.asInt("Kod");
    }

    // A line stored with its sums as a sale computes them, then its contribution.
    qint64 addLine(qint64 invoice, const Line& l)
    {
        View n(store, Db::RedoRazuSpider, "NAKLAD");
        n.open();
        EXPECT_TRUE(n.locate("Kod", invoice));
        const LineSums s = lineSums(l.kol, l.price, l.no, n.asBool("Oplata"));
        View r(store, Db::RedoRazuSpider, "RASHOD");
        r.open();
        r.append();
        r.setValue("Kod_Nakladnoi", invoice);
        r.setValue("Data", QDate(2007, 3, 5));
        r.setValue("Kol", l.kol);
        r.setValue("CenaSkid", l.price);
        // A zero priceList means the price-list price equals the selling price.
        r.setValue("Cena_Prodagi", l.priceList == 0 ? l.price : l.priceList);
        r.setValue("Cena", l.cena);
        r.setValue("Kod_Tovar1", l.goods);
        r.setValue("Cena_Pokup", l.accounting);
        r.setValue("Nds", l.nds);
        r.setValue("No", l.no);
        r.setValue("Met", l.met);
        r.setValue("Oplata", n.asBool("Oplata"));
        r.setValue("SumSkid", s.sumSkid);
        r.setValue("SumNo", s.sumNo);
        r.setValue("SUM_Pokup", l.kol * 35);
        r.setValue("SUM_Prodag", l.kol * 125);
        r.post();
        const qint64 kod = r.asInt("Kod");
        r.close();
        applyLineContribution(*ctx, kod, +1);
        return kod;
    }

    // A line returned: its contribution out, then the line deleted.
    void returnLine(qint64 line)
    {
        applyLineContribution(*ctx, line, -1);
        View r(store, Db::RedoRazuSpider, "RASHOD");
        r.open();
        ASSERT_TRUE(r.locate("Kod", line));
        r.remove();
    }

    // Payment is read too: it is not a line total, so a recalculation must leave it as it was.
    QMap<QString, double> header(qint64 invoice)
    {
        View n(store, Db::RedoRazuSpider, "NAKLAD");
        n.open();
        EXPECT_TRUE(n.locate("Kod", invoice));
        QMap<QString, double> out;
        for (const char* f : {"SumSkid", "Sum_Prodagi", "SUM_Pokupki", "Dohod", "NDS10", "SUMN10NDS", "NDS20", "SUMN20NDS",
                              "SUM0NDS", "NP3BazaSUM", "NP3SUM", "NP5BazaSUM", "NP5SUM", "Payment"})
            out.insert(QString::fromLatin1(f), n.asDouble(QString::fromLatin1(f)));
        return out;
    }

    QVariant field(const char* table, qint64 kod, const char* name, Db db = Db::RedoRazuSpider)
    {
        View v(store, db, QString::fromLatin1(table));
        v.open();
        EXPECT_TRUE(v.locate("Kod", kod)) << table << " " << kod;
        return v.value(QString::fromLatin1(name));
    }


    // A snapshot of the five tables an operation may touch. Equality before and after proves that
    // a refusal or a failure wrote nothing.
    QList<QList<QVariantList>> everything()
    {
        return {rows(Db::RedoRazuSpider, "NAKLAD"), rows(Db::RedoRazuSpider, "RASHOD"), rows(Db::Basa, "KLIENT_"),
                rows(Db::Basa, "GURNAL"), rows(Db::RedoRazuSpider, "SKLAD_R")};
    }

    double clientTotal(qint64 k) { return field("KLIENT_", k, "Rashod", Db::Basa).toDouble(); }

    // The sum every invoice of the client shows. Its stored Rashod must always equal this.
    double invoicesOf(qint64 k)
    {
        double sum = 0;
        View n(store, Db::RedoRazuSpider, "NAKLAD");
        n.open();
        for (n.first(); !n.eof(); n.next())
            if (n.asInt("Kod_Klienta") == k) sum += n.asDouble("SumSkid");
        return sum;
    }

    QList<qint64> linesOf(qint64 invoice) { return lv::test::salesLinesOf(store, invoice); }

    // The operation text of every stored journal entry, in order.
    QStringList journal()
    {
        QStringList out;
        View g(store, Db::Basa, "GURNAL");
        g.open();
        // Only the operation's name, the part of InfoOld before " * ", is kept, so comparisons do
        // not depend on the record images.
        for (g.first(); !g.eof(); g.next()) out << g.asString("InfoOld").section(QStringLiteral(" * "), 0, 0);
        return out;
    }

    void addDistribution(qint64 line, bool sent)
    {
        View d(store, Db::RedoRazuSpider, "SKLAD_R");
        d.open();
        d.append();
        d.setValue("KodPrihoda", line);
        d.setValue("Kol", 1);
        // Move_ marks the distribution row as already sent to another store.
        d.setValue("Move_", sent);
        d.post();
    }

    qint64 client = 0;
};

TEST_F(InvoiceTotalsTest, EveryLineCaseLandsInItsOwnHeaderFieldsAndLeavesThemWhenReturned)
{
    for (const LineCase& c : kLineCases) {
        // Met 1 is the "T" payment type and Met 2 the plain one, as SetUp stored them.
        const qint64 invoice = addInvoice(c.oplata, c.typeT ? 1 : 2);
        const qint64 line = addLine(invoice, {.kol = 2, .price = c.price, .nds = c.nds, .no = c.no, .met = c.met});
        EXPECT_NEAR(field("RASHOD", line, "SumSkid").toDouble(), c.sumSkid, 1e-9) << describe(c);
        EXPECT_NEAR(field("RASHOD", line, "SumNo").toDouble(), c.sumNo, 1e-9) << describe(c);
        expectFields(header(invoice), expectedHeader(c), describe(c));
        EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9) << describe(c);

        returnLine(line);
        // After the return every header field, Payment included, is back to zero: the invoice
        // holds no other line.
        for (double v : header(invoice)) EXPECT_EQ(v, 0) << describe(c) << ": returned";
        EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9) << describe(c);
    }
}

TEST_F(InvoiceTotalsTest, FullRecalculationEqualsTheLinesAddedOneByOne)
{
    const std::vector<Line> lines{
        {.kol = 3, .price = 17.33, .nds = 18, .no = 5},  {.kol = 1.5, .price = 99.99, .nds = 10, .no = 3},
        {.kol = 7, .price = 0.37, .nds = 0, .no = 5},    {.kol = 2, .price = 123.45, .nds = 20, .no = 0, .met = 2},
        {.kol = 11, .price = 4.1, .nds = 18, .no = 3},   {.kol = 1, .price = 1000.01, .nds = 0, .no = 0},
        {.kol = 0.25, .price = 12.8, .nds = 10, .no = 5, .met = 2},
    };
    for (bool oplata : {false, true}) {
        const qint64 invoice = addInvoice(oplata, 1);
        {
            View n(store, Db::RedoRazuSpider, "NAKLAD");
            n.open();
            ASSERT_TRUE(n.locate("Kod", invoice));
            n.edit();
            // Payment and SUM_Sertifikat are not built from lines, so the recalculation must keep
            // them as set here.
            n.setValue("Payment", 12.5);
            n.setValue("SUM_Sertifikat", 3);
            n.post();
        }
        std::vector<qint64> codes;
        for (const Line& l : lines) codes.push_back(addLine(invoice, l));
        const auto incremental = header(invoice);
        // Every line was written with current sums, so Keep must recompute the header without
        // rewriting a single line row.
        const auto lineRows = rows(Db::RedoRazuSpider, "RASHOD");

        ASSERT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::Keep));
        const auto recalculated = header(invoice);
        for (auto it = incremental.begin(); it != incremental.end(); ++it)
            EXPECT_DOUBLE_EQ(recalculated.value(it.key()), it.value()) << (oplata ? "+НСП " : "в.т.ч. ") << it.key().toStdString();
        EXPECT_EQ(recalculated.value("Payment"), 12.5);
        EXPECT_EQ(field("NAKLAD", invoice, "SUM_Sertifikat").toDouble(), 3);
        EXPECT_EQ(rows(Db::RedoRazuSpider, "RASHOD"), lineRows) << "no line was stale, none is written";

        // Returning lines one by one keeps the totals those of the lines left.
        returnLine(codes[1]);
        returnLine(codes[4]);
        const auto afterReturns = header(invoice);
        ASSERT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::Keep));
        for (auto it = afterReturns.begin(); it != afterReturns.end(); ++it)
            EXPECT_NEAR(header(invoice).value(it.key()), it.value(), 1e-9) << it.key().toStdString();
        EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9);
    }
}

TEST_F(InvoiceTotalsTest, SwitchingTheSalesTaxModeFlipsTheInvoiceAndEveryLineAndTwiceReturnsEverything)
{
    // The journal is switched on so the test can show that the switch writes no entry while the
    // BeforePrint recalculation does.
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 invoice = addInvoice(false, 1);
    addLine(invoice, {.kol = 2, .price = 118, .nds = 18, .no = 5});
    addLine(invoice, {.kol = 1, .price = 50, .nds = 10, .no = 3});
    addLine(invoice, {.kol = 4, .price = 2.5, .nds = 0, .no = 0});
    // The loops over linesOf below would pass vacuously if no line were listed.
    ASSERT_EQ(linesOf(invoice).size(), 3);   // what the line loops below go over
    const auto before = header(invoice);
    const auto journalBefore = journal();

    ASSERT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::Switch));
    EXPECT_TRUE(field("NAKLAD", invoice, "Oplata").toBool());
    for (qint64 line : linesOf(invoice)) EXPECT_TRUE(field("RASHOD", line, "Oplata").toBool()) << line;
    // Tax on top now: 236 × 1.05 + 50 × 1.03 + 10.
    EXPECT_NEAR(header(invoice).value("SumSkid"), 247.8 + 51.5 + 10, 1e-9);
    EXPECT_NEAR(header(invoice).value("NP5SUM"), 11.8, 1e-9);
    // 18 % on 236 is 36 on a base of 200. Now that the tax is on top, the "T" type no longer takes
    // the sales tax out before the VAT.
    EXPECT_NEAR(header(invoice).value("NDS20"), 36, 1e-9);   // on 118.00: type "T" counts only with tax included
    EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9);
    EXPECT_EQ(journal(), journalBefore) << "the switch itself is not journalled";

    ASSERT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::Switch));
    EXPECT_FALSE(field("NAKLAD", invoice, "Oplata").toBool());
    for (qint64 line : linesOf(invoice)) EXPECT_FALSE(field("RASHOD", line, "Oplata").toBool()) << line;
    // Switching twice returns every header field to the exact doubles it started with.
    EXPECT_EQ(header(invoice), before);

    // A recalculation that keeps the mode is journalled when it changes the header.
    View r(store, Db::RedoRazuSpider, "RASHOD");
    r.open();
    ASSERT_TRUE(r.locate("Kod", linesOf(invoice).last()));
    r.edit();
    // The last line is 4 pieces at 2.5. Now 4 × 3 = 12, so the header must grow by 2 once
    // recalculated.
    r.setValue("CenaSkid", 3);   // typed without "$": the totals are stale
    r.post();
    ASSERT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::BeforePrint));
    EXPECT_NEAR(header(invoice).value("SumSkid"), before.value("SumSkid") + 2, 1e-9);
    EXPECT_EQ(journal(), journalBefore + QStringList{QStringLiteral("Пересчет НСП")});
    // The journal flag is left at zero after the journalled operation.
    EXPECT_EQ(ctx->journalFlag(DmView::Naklad), 0);
}

TEST_F(InvoiceTotalsTest, RemovingVatMovesEveryLineToTheZeroRateButNotOnALockedOrForeignInvoice)
{
    const qint64 invoice = addInvoice(false, 1);
    addLine(invoice, {.kol = 2, .price = 118, .nds = 18, .no = 5});
    addLine(invoice, {.kol = 1, .price = 110, .nds = 10});
    addLine(invoice, {.kol = 1, .price = 120, .nds = 20, .no = 3});
    addLine(invoice, {.kol = 3, .price = 7, .nds = 0});
    ASSERT_EQ(linesOf(invoice).size(), 4);   // what the line loop below goes over
    const double sum = header(invoice).value("SumSkid");

    auto setHeader = [&](const char* f, const QVariant& v) {
        View n(store, Db::RedoRazuSpider, "NAKLAD");
        n.open();
        ASSERT_TRUE(n.locate("Kod", invoice));
        n.edit();
        n.setValue(QString::fromLatin1(f), v);
        n.post();
    };
    // A non-zero KodPoruch locks the invoice. removeVat refuses without a message and without
    // writing.
    setHeader("KodPoruch", 1);
    auto all = everything();
    EXPECT_FALSE(removeVat(*ctx, invoice));
    EXPECT_EQ(everything(), all);
    EXPECT_TRUE(prompt.shown.isEmpty()) << "a locked invoice refuses silently";
    setHeader("KodPoruch", 0);

    // An invoice entered by another operator is refused, with a message.
    setHeader("Operator", ctx->userCode() + 1);
    all = everything();
    EXPECT_FALSE(removeVat(*ctx, invoice));
    EXPECT_EQ(everything(), all);
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Документ введен другим оператором!")});
    setHeader("Operator", ctx->userCode());

    ASSERT_TRUE(removeVat(*ctx, invoice));
    for (qint64 line : linesOf(invoice)) EXPECT_EQ(field("RASHOD", line, "Nds").toDouble(), 0);
    const auto h = header(invoice);
    for (const char* f : {"NDS10", "NDS20", "SUMN10NDS", "SUMN20NDS"}) EXPECT_EQ(h.value(f), 0) << f;
    // The lines' prices include the sales tax and the VAT, so removing the VAT keeps each sum. The
    // whole former sum moves to the zero rate.
    EXPECT_NEAR(h.value("SUM0NDS"), sum, 1e-9);
    EXPECT_NEAR(h.value("SumSkid"), sum, 1e-9);
}

TEST_F(InvoiceTotalsTest, RepricingMovesTheLinesDifferenceAndNothingWhenNothingIsStale)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 invoice = addInvoice(false, 1);
    // The price-list price 99.99 is what the percentage change below is taken from.
    const qint64 a = addLine(invoice, {.kol = 2, .price = 118, .nds = 18, .no = 5, .priceList = 99.99});
    addLine(invoice, {.kol = 1, .price = 40, .nds = 10, .no = 3});
    const auto added = header(invoice);

    // Same price, sums not stale: not one record is written.
    auto all = everything();
    // With no new price and nothing stale, re-pricing writes nothing, not even a journal entry.
    ASSERT_TRUE(repriceLine(*ctx, a));
    EXPECT_EQ(everything(), all);

    // "+10 %" from the price-list price 99.99: 109.989 → 109.99.
    ASSERT_TRUE(changePriceByPercent(*ctx, a, 10, true));
    EXPECT_EQ(field("RASHOD", a, "CenaSkid").toDouble(), 109.99);
    EXPECT_NEAR(field("RASHOD", a, "SumSkid").toDouble(), 219.98, 1e-9);
    // Tax included: 219.98 holds 5 % of sales tax, so SumNo is 219.98 × 5 / 105.
    EXPECT_NEAR(field("RASHOD", a, "SumNo").toDouble(), 219.98 / 105 * 5, 1e-9);
    auto h = header(invoice);
    EXPECT_NEAR(h.value("SumSkid"), added.value("SumSkid") - 236 + 219.98, 1e-9);
    // Re-pricing changes only the selling side; the purchase and price-list totals stay as they
    // were.
    EXPECT_EQ(h.value("SUM_Pokupki"), added.value("SUM_Pokupki"));
    EXPECT_EQ(h.value("Sum_Prodagi"), added.value("Sum_Prodagi"));
    EXPECT_EQ(journal().last(), QStringLiteral("Смена цены продажи"));
    EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9);
    // Repeating the change does not compound.
    ASSERT_TRUE(changePriceByPercent(*ctx, a, 10, true));
    EXPECT_EQ(field("RASHOD", a, "CenaSkid").toDouble(), 109.99);

    // What the re-pricing left is what the full recalculation gives.
    h = header(invoice);
    ASSERT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::Keep));
    for (auto it = h.begin(); it != h.end(); ++it) EXPECT_NEAR(header(invoice).value(it.key()), it.value(), 1e-9) << it.key().toStdString();

    // The desk: a price typed into the current line, then "$"; the desk's views stay where they were.
    View& desk = view("Naklad");
    ASSERT_TRUE(desk.locate("Kod", invoice));
    View& deskLines = view("Rashod");
    ASSERT_TRUE(deskLines.locate("Kod", a));
    deskLines.edit();
    deskLines.setValue("CenaSkid", 100);
    deskLines.setValue("Name", QStringLiteral("Чай"));
    // With CheckBoxSos on, a price at or below the purchase price Cena gives a message. 100 is
    // above 50, so none is expected here, while 50 below does give one.
    settings->setChecked("CheckBoxSos", true);
    // The edit is posted and re-priced. The view stays on line a in browse state and keeps the
    // typed name, and its SumSkid is 2 × 100.
    ASSERT_TRUE(repriceEditedLine(*ctx, deskLines));
    EXPECT_EQ(deskLines.state(), ViewState::Browse);
    EXPECT_EQ(deskLines.asInt("Kod"), a);
    EXPECT_EQ(deskLines.asString("Name"), QStringLiteral("Чай"));
    EXPECT_NEAR(deskLines.asDouble("SumSkid"), 200, 1e-9);
    EXPECT_EQ(desk.asInt("Kod"), invoice);
    EXPECT_EQ(desk.asDouble("SumSkid"), header(invoice).value("SumSkid"));
    EXPECT_TRUE(prompt.of("inform").isEmpty()) << "100 is above the purchase price 50";

    // Re-pricing a line of another invoice than the desk's current one.
    const qint64 other = addInvoice(false, 1);
    ASSERT_EQ(desk.asInt("Kod"), other);
    ASSERT_TRUE(repriceLine(*ctx, a, 50));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Цена продажи ниже или равна цене закупки!")});
    EXPECT_EQ(desk.asInt("Kod"), other);
    // The desk's lines view follows the new invoice, which has no lines.
    EXPECT_TRUE(deskLines.isEmpty());
    // Line a is now 2 × 50 and the other line is 40; with tax included no sales tax is added.
    EXPECT_NEAR(header(invoice).value("SumSkid"), 2 * 50 + 40, 1e-9);   // tax included: the lines are price × quantity
}

TEST_F(InvoiceTotalsTest, RepricingIsRefusedForProductionAndForGoodsAlreadySentElsewhere)
{
    const qint64 invoice = addInvoice(false, 1);
    const qint64 line = addLine(invoice, {.kol = 2, .price = 118, .nds = 18});

    // The order is unsent, sent, unsent. The refusal must come before the first unsent row is
    // touched.
    addDistribution(line, false);
    addDistribution(line, true);
    addDistribution(line, false);
    // Refused before anything is deleted: the unsent row ahead of the sent one stays too.
    const auto before = everything();
    EXPECT_FALSE(repriceLine(*ctx, line, 150));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Товар разнесен на другие склады -\rДля возврата верните товар с "
                                                              "других складов\rи произведите корректировку цены!")});
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(field("RASHOD", line, "CenaSkid").toDouble(), 118);
    // The same inside "Пересчет расхода", which re-prices every line of the listed invoices.
    prompt.shown.clear();
    const qint64 listed[] = {invoice};
    // The run still counts the invoice as processed, shows the message once and leaves the
    // distribution rows; before[4] is SKLAD_R in everything()'s order.
    EXPECT_EQ(recalculateAllInvoices(*ctx, listed), 1);
    EXPECT_EQ(prompt.of("inform").size(), 1);
    EXPECT_EQ(rows(Db::RedoRazuSpider, "SKLAD_R"), before[4]);

    // With CheckBoxBlokRecalk on, the sent row no longer blocks re-pricing, and all three
    // distribution rows remain.
    settings->setChecked("CheckBoxBlokRecalk", true);
    ASSERT_TRUE(repriceLine(*ctx, line, 150));
    EXPECT_EQ(count(Db::RedoRazuSpider, "SKLAD_R"), 3);
    EXPECT_NEAR(header(invoice).value("SumSkid"), 300, 1e-9);

    View p(store, Db::RedoRazuSpider, "PRODCUST");
    p.open();
    p.append();
    p.setValue("Nakladnaj", invoice);
    // A PRODCUST row naming the invoice with Met_Raznoski set puts the invoice in production.
    p.setValue("Met_Raznoski", true);
    p.post();
    prompt.shown.clear();
    const auto all = everything();
    EXPECT_FALSE(repriceLine(*ctx, line, 160));
    EXPECT_FALSE(recalculateInvoice(*ctx, invoice, Recalc::Switch));
    EXPECT_EQ(everything(), all);
    // The same message comes twice, once from repriceLine and once from the Switch recalculation.
    EXPECT_EQ(prompt.of("inform"), QStringList(2, QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!")));
    // "Убрать НДС" recalculates on behalf of itself: no production lock there.
    EXPECT_TRUE(recalculateInvoice(*ctx, invoice, Recalc::Keep));
}

TEST_F(InvoiceTotalsTest, ClientTotalFollowsItsInvoicesAndAFailureMidwayLeavesEverythingAsItWas)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 second = addClient(QStringLiteral("Второй"));
    const qint64 a = addInvoice(false, 1);
    const qint64 b = addInvoice(true, 2);
    const qint64 c = addInvoice(false, 1, second);
    const qint64 a1 = addLine(a, {.kol = 2, .price = 118, .nds = 18, .no = 5});
    addLine(a, {.kol = 3, .price = 9.99, .nds = 10, .no = 3});
    const qint64 b1 = addLine(b, {.kol = 1, .price = 77.7, .nds = 20, .no = 5, .priceList = 80});
    addLine(c, {.kol = 5, .price = 12.34, .nds = 0, .no = 3});

    // A mix of operations across invoices of two clients. After each one, each client's Rashod
    // must still equal its invoices' sum.
    ASSERT_TRUE(repriceLine(*ctx, a1, 120.5));
    ASSERT_TRUE(changePriceByPercent(*ctx, b1, 7, false));
    ASSERT_TRUE(recalculateInvoice(*ctx, a, Recalc::Switch));
    ASSERT_TRUE(removeVat(*ctx, b));
    returnLine(a1);
    for (qint64 k : {client, second}) EXPECT_NEAR(clientTotal(k), invoicesOf(k), 1e-9) << k;
    EXPECT_GT(clientTotal(client), 0);

    // The invoice's sum taken off its client's total and put back.
    const double sumOfC = header(c).value("SumSkid");
    // Taking the invoice's sum off its client's total brings the second client, who has only this
    // invoice, to zero.
    klientRashodEdit(*ctx, second, sumOfC, QStringLiteral("-"));
    EXPECT_NEAR(clientTotal(second), 0, 1e-9);
    // The fixture's client view must show the new value too; -1 marks a failed locate.
    EXPECT_NEAR(view("Klient_").locate("Kod", second) ? view("Klient_").asDouble("Rashod") : -1, 0, 1e-9);
    klientRashodEdit(*ctx, second, sumOfC, QStringLiteral("+"));
    EXPECT_NEAR(clientTotal(second), invoicesOf(second), 1e-9);

    // A refusal of the client's record while the invoice and its lines are
    // already changed: nothing of the operation stays.
    const QString clients = store.table(Db::Basa, "KLIENT_").qualified();
    // A database rule refuses any update that raises a client's Rashod. Switching invoice a back
    // to tax on top raises it, after the invoice and its lines were already changed.
    test::refuseWrites(store, QStringLiteral("refuse_client"), QStringLiteral("UPDATE"), clients,
                       QStringLiteral("NEW.\"Rashod\" > OLD.\"Rashod\""), QStringLiteral("отказ"));
    auto all = everything();
    // The operation throws, and everything() shows that the header and line changes made before
    // the refusal did not stay.
    EXPECT_THROW(recalculateInvoice(*ctx, a, Recalc::Switch), store::StoreError);
    EXPECT_EQ(everything(), all);
    EXPECT_THROW(changePriceByPercent(*ctx, b1, 20, true), store::StoreError);
    EXPECT_EQ(everything(), all);
    // Neither the journal view nor the journal flag is left mid-operation.
    EXPECT_EQ(view("Gurnal").state(), ViewState::Browse);
    EXPECT_EQ(ctx->journalFlag(DmView::Naklad), 0);
    test::allowWrites(store, QStringLiteral("refuse_client"), clients);

    // A line that cannot be written after others were: the same.
    const QList<qint64> bLines = linesOf(b);
    // Two more lines so that the refused line is the last of several written by removeVat.
    addLine(b, {.kol = 1, .price = 10, .nds = 18});
    addLine(b, {.kol = 1, .price = 20, .nds = 10});
    const QString lines = store.table(Db::RedoRazuSpider, "RASHOD").qualified();
    test::refuseWrites(store, QStringLiteral("refuse_line"), QStringLiteral("UPDATE"), lines,
                       QStringLiteral("OLD.\"Kod\" = %1").arg(linesOf(b).last()), QStringLiteral("отказ"));
    all = everything();
    EXPECT_THROW(removeVat(*ctx, b), store::StoreError);
    EXPECT_EQ(everything(), all);
    EXPECT_EQ(view("Naklad").state(), ViewState::Browse);
    test::allowWrites(store, QStringLiteral("refuse_line"), lines);
    // The two lines added above are still there once writes are allowed again.
    EXPECT_EQ(bLines.size() + 2, linesOf(b).size());

    // Switched off, the client's total never moves.
    settings->setChecked("CheckBoxNakladSumKlient", false);
    const double kept = clientTotal(client);
    ASSERT_TRUE(recalculateInvoice(*ctx, a, Recalc::Switch));
    addLine(a, {.kol = 1, .price = 5});
    ASSERT_TRUE(removeVat(*ctx, b));
    EXPECT_EQ(clientTotal(client), kept);
}

TEST_F(InvoiceTotalsTest, RecalculatingAllInvoicesRepricesAndDatesTheLinesOfTheListedInvoices)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 a = addInvoice(false, 1);
    const qint64 b = addInvoice(true, 1);
    const qint64 hidden = addInvoice(false, 1);
    const qint64 a1 = addLine(a, {.kol = 2, .price = 10});
    const qint64 b1 = addLine(b, {.kol = 1, .price = 20, .nds = 18, .no = 5});
    const qint64 h1 = addLine(hidden, {.kol = 1, .price = 30});
    // Prices typed without "$", and lines dated apart from their invoice.
    for (auto [line, price] : {std::pair{a1, 11.0}, std::pair{b1, 25.0}, std::pair{h1, 33.0}}) {
        View r(store, Db::RedoRazuSpider, "RASHOD");
        r.open();
        ASSERT_TRUE(r.locate("Kod", line));
        r.edit();
        r.setValue("CenaSkid", price);
        r.setValue("Data", QDate(2001, 1, 1));
        r.post();
    }
    // The desk lists a and b and stands on the invoice it does not list.
    ASSERT_TRUE(view("Naklad").locate("Kod", hidden));
    const auto hiddenBefore = header(hidden);

    QList<QPair<int, int>> progress;
    const qint64 listed[] = {a, b};
    // The callback receives the running number and the count of listed invoices; the run returns
    // how many it processed.
    EXPECT_EQ(recalculateAllInvoices(*ctx, listed, [&](int n, int count) { progress << qMakePair(n, count); }), 2);
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
    // Line a1 is now 2 × 11 = 22, which becomes the header's sum. Its Dohod is 22 − 100 (two
    // pieces at Cena 50).
    EXPECT_NEAR(field("RASHOD", a1, "SumSkid").toDouble(), 22, 1e-9);
    EXPECT_NEAR(header(a).value("SumSkid"), 22, 1e-9);
    EXPECT_NEAR(header(a).value("Dohod"), 22 - 100, 1e-9);
    // Invoice b has the tax on top: 25 × 1.05 = 26.25 with 1.25 of sales tax. Its 18 % VAT leaves
    // nothing at the zero rate.
    EXPECT_NEAR(field("RASHOD", b1, "SumSkid").toDouble(), 26.25, 1e-9);
    EXPECT_NEAR(header(b).value("NP5SUM"), 1.25, 1e-9);
    EXPECT_NEAR(header(b).value("SUM0NDS"), 0, 1e-9);
    // The listed invoices' lines take the invoice's date; the hidden line keeps its own.
    for (qint64 line : {a1, b1}) EXPECT_EQ(field("RASHOD", line, "Data").toDate(), QDate(2007, 3, 5)) << line;
    EXPECT_EQ(field("RASHOD", h1, "Data").toDate(), QDate(2001, 1, 1));
    EXPECT_EQ(header(hidden), hiddenBefore);
    EXPECT_EQ(journal().count(QStringLiteral("Пересчет дохода")), 2);
    EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9);
    // No low-price warning: each new price is above Cena 50 except where the run checks none.
    EXPECT_TRUE(prompt.shown.isEmpty()) << "no low-price warning in the run";
}

// ====================================================================== whole-invoice prices

TEST_F(InvoiceTotalsTest, ADiscountRepricesTheDiscountableLinesOnceAndAStopPartWayLeavesTheInvoiceAsItWas)
{
    const qint64 allowed = addGoods(true);
    const qint64 fixed = addGoods(false);
    const qint64 invoice = addInvoice(false, 1);
    // Line c's price-list price 20 differs from its price 12.5; discounts are taken from the price
    // list.
    const qint64 a = addLine(invoice, {.kol = 2, .price = 99.99, .goods = allowed});
    const qint64 b = addLine(invoice, {.kol = 1, .price = 50, .goods = fixed});
    const qint64 c = addLine(invoice, {.kol = 3, .price = 12.5, .priceList = 20, .goods = allowed});

    // 10 % off the price-list price: 99.99 → 89.991 → 89.99; twice, the same.
    for (int run = 0; run < 2; ++run) {
        // Because the percentage applies to the price-list price, the second run gives the same
        // prices as the first. Line c: 20 − 10 % = 18.
        ASSERT_TRUE(applyDiscount(*ctx, invoice, QStringLiteral("10"), DiscountBy::Percent, false)) << run;
        EXPECT_EQ(field("RASHOD", a, "CenaSkid").toDouble(), 89.99) << run;
        EXPECT_EQ(field("RASHOD", b, "CenaSkid").toDouble(), 50) << run;   // its goods allow no discount
        EXPECT_EQ(field("RASHOD", c, "CenaSkid").toDouble(), 18) << run;
    }
    double lines = 0;
    for (qint64 l : linesOf(invoice)) lines += field("RASHOD", l, "SumSkid").toDouble();
    EXPECT_NEAR(header(invoice).value("SumSkid"), lines, 1e-9);
    EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9);

    // A markup by sum: 10 % of the price-list sum.
    const double listSum = header(invoice).value("Sum_Prodagi");
    ASSERT_GT(listSum, 0);
    // Ten per cent of the price-list sum, added as a markup by sum, brings line a to 99.99 + 10 %
    // = 109.99.
    ASSERT_TRUE(applyDiscount(*ctx, invoice, QString::number(listSum / 10), DiscountBy::Sum, true));
    EXPECT_EQ(field("RASHOD", a, "CenaSkid").toDouble(), 109.99);

    // The last line cannot be written after the others were: nothing stays.
    const QString rashod = store.table(Db::RedoRazuSpider, "RASHOD").qualified();
    // Only the update of line c, the last line, is refused, after the lines before it were already
    // re-priced.
    test::refuseWrites(store, QStringLiteral("refuse_last"), QStringLiteral("UPDATE"), rashod,
                       QStringLiteral("OLD.\"Kod\" = %1").arg(c), QStringLiteral("отказ"));
    const auto all = everything();
    EXPECT_THROW(applyDiscount(*ctx, invoice, QStringLiteral("25"), DiscountBy::Percent, false), store::StoreError);
    EXPECT_EQ(everything(), all);
    test::allowWrites(store, QStringLiteral("refuse_last"), rashod);
}

// The whole-invoice run keeps the header's and the client's totals while it
// re-prices the lines and stores them once at the end; what it leaves must
// be what "$" on each line leaves: the same doubles, the same journal.
TEST_F(InvoiceTotalsTest, ADiscountLeavesWhatRepricingEachLineByItselfLeavesJournalIncluded)
{
    // Invoice whole is discounted in one run and invoice byLine line by line. Each has its own
    // client, so both clients' totals can be compared.
    const qint64 allowed = addGoods(true);
    const qint64 fixed = addGoods(false);
    const qint64 second = addClient(QStringLiteral("Второй"));
    const std::vector<Line> lines{
        {.kol = 2, .price = 118, .nds = 18, .no = 5, .priceList = 121.37, .goods = allowed},
        {.kol = 1.5, .price = 99.99, .nds = 10, .no = 3, .goods = allowed},
        {.kol = 7, .price = 0.37, .nds = 0, .no = 5, .met = 2, .goods = allowed},
        {.kol = 1, .price = 50, .nds = 20, .goods = fixed},                          // its goods allow no discount
        {.kol = 3, .price = 12.5, .nds = 20, .priceList = 20, .goods = allowed},    // an unsent distribution row: it goes
        {.kol = 4, .price = 33.33, .nds = 10, .no = 5, .goods = allowed},           // a sent one: the line stays
        {.kol = 0.25, .price = 1000.01, .nds = 18, .no = 3, .goods = allowed},
    };
    // The journal's images name the invoice and its client: the rest must agree.
    const auto entries = [this](int from) {
        QStringList out;
        View g(store, Db::Basa, "GURNAL");
        g.open();
        int n = 0;
        for (g.first(); !g.eof(); g.next(), ++n) {
            if (n < from) continue;
            QString e = g.asString("InfoOld") + QStringLiteral(" | ") + g.asString("InfoNew");
            e.replace(QRegularExpression(QStringLiteral("(Код док\\.расх\\.|Клиент)=[^ ]*")), QStringLiteral("\\1=?"));
            out << e;
        }
        return out;
    };
    struct Mode {
        bool oplata;
        int met;
    };
    // Two modes: tax included with the "T" type, and tax on top with the plain type.
    for (const Mode mode : {Mode{false, 1}, Mode{true, 2}}) {
        SCOPED_TRACE(mode.oplata ? "tax on top, plain payment" : "tax included, payment type T");
        // The journal is off while the invoices are built, so only the re-pricing entries are
        // compared.
        settings->setChecked("CheckBoxGurnal", false);
        const qint64 whole = addInvoice(mode.oplata, mode.met, client);
        const qint64 byLine = addInvoice(mode.oplata, mode.met, second);
        for (qint64 invoice : {whole, byLine}) {
            for (const Line& l : lines) addLine(invoice, l);
            const QList<qint64> added = linesOf(invoice);
            addDistribution(added[4], false);
            addDistribution(added[5], true);
        }
        ASSERT_EQ(clientTotal(client), clientTotal(second));
        settings->setChecked("CheckBoxGurnal", true);
        prompt.shown.clear();

        const int journalled = count(Db::Basa, "GURNAL");
        ASSERT_TRUE(applyDiscount(*ctx, whole, QStringLiteral("10"), DiscountBy::Percent, false));
        const QStringList wholeEntries = entries(journalled);
        const QStringList wholeMessages = prompt.of("inform");

        prompt.shown.clear();
        const int before = count(Db::Basa, "GURNAL");
        const QList<qint64> repriced = linesOf(byLine);
        for (int i = 0; i < repriced.size(); ++i)
            if (lines[size_t(i)].goods == allowed) changePriceByPercent(*ctx, repriced[i], 10, false);
        const QStringList byLineEntries = entries(before);

        // Seven lines less the fixed-price line and the line with sent goods leave five entries.
        EXPECT_EQ(wholeEntries.size(), 5) << "one entry a line re-priced";
        EXPECT_EQ(wholeEntries.join('\n').toStdString(), byLineEntries.join('\n').toStdString());
        EXPECT_EQ(wholeMessages.join('\n').toStdString(), prompt.of("inform").join('\n').toStdString()) << "the sent line's message, once";
        EXPECT_EQ(header(whole), header(byLine));
        EXPECT_EQ(clientTotal(client), clientTotal(second));
        const QList<qint64> wholeLines = linesOf(whole);
        for (int i = 0; i < wholeLines.size(); ++i)
            for (const char* f : {"CenaSkid", "SumSkid", "SumNo"})
                EXPECT_EQ(field("RASHOD", wholeLines[i], f), field("RASHOD", repriced[i], f)) << "line " << i << " " << f;
        // The unsent distribution row must be gone from both invoices and the sent one must stay
        // in both.
        for (int i : {4, 5})
            EXPECT_EQ(count(Db::RedoRazuSpider, "SKLAD_R", QStringLiteral("KodPrihoda = %1").arg(wholeLines[i])),
                      count(Db::RedoRazuSpider, "SKLAD_R", QStringLiteral("KodPrihoda = %1").arg(repriced[i])))
                << "line " << i;
        EXPECT_EQ(field("RASHOD", wholeLines[3], "CenaSkid").toDouble(), 50);
        EXPECT_EQ(field("RASHOD", wholeLines[5], "CenaSkid").toDouble(), 33.33);
        EXPECT_NEAR(clientTotal(client), invoicesOf(client), 1e-9);
    }

    // The client's total is stored last: refused there, nothing of the run stays.
    const qint64 last = addInvoice(false, 1);
    addLine(last, lines[0]);
    addLine(last, lines[1]);
    const QString clients = store.table(Db::Basa, "KLIENT_").qualified();
    // With no condition, every update of a client is refused. The client's total is the last thing
    // the run stores, so everything before it must be undone.
    test::refuseWrites(store, QStringLiteral("refuse_client"), QStringLiteral("UPDATE"), clients, {}, QStringLiteral("отказ"));
    const auto all = everything();
    EXPECT_THROW(applyDiscount(*ctx, last, QStringLiteral("20"), DiscountBy::Percent, false), store::StoreError);
    EXPECT_EQ(everything(), all);
    EXPECT_EQ(view("Gurnal").state(), ViewState::Browse);
    EXPECT_EQ(ctx->journalFlag(DmView::Naklad), 0);
    test::allowWrites(store, QStringLiteral("refuse_client"), clients);
}

TEST_F(InvoiceTotalsTest, ADiscountThatCannotBeWorkedOutSaysWhyAndChangesNothing)
{
    const qint64 allowed = addGoods(true);
    // An invoice with no lines, for the sum discount that has nothing to spread over.
    const qint64 empty = addInvoice(false, 1);
    const qint64 invoice = addInvoice(false, 1);
    addLine(invoice, {.kol = 1, .price = 100, .goods = allowed});
    const double listSum = header(invoice).value("Sum_Prodagi");
    ASSERT_GT(listSum, 0);
    const auto all = everything();

    struct Case {
        qint64 invoice;
        QString typed;
        DiscountBy by;
        QString kind;   // the message's kind, empty: none
        QString text;
    };
    // A sum equal to the list total is refused. Text that is not a number is refused silently when
    // given as a sum or left blank as a percent, and with an error message when given as a
    // percent.
    const Case cases[] = {
        {empty, QStringLiteral("10"), DiscountBy::Sum, QStringLiteral("inform"), QString::fromUtf8(kEmptyInvoiceForSum)},
        {invoice, QString::number(listSum), DiscountBy::Sum, QStringLiteral("inform"), QString::fromUtf8(kSumNotBelowTotal)},
        {invoice, QStringLiteral("сто"), DiscountBy::Sum, {}, {}},
        {invoice, QStringLiteral("  "), DiscountBy::Percent, {}, {}},
        {invoice, QStringLiteral("десять"), DiscountBy::Percent, QStringLiteral("error"), QStringLiteral("«десять» — не число.")},
    };
    for (const Case& c : cases) {
        prompt.shown.clear();
        EXPECT_FALSE(applyDiscount(*ctx, c.invoice, c.typed, c.by, false)) << c.typed.toStdString();
        // Every refused case writes nothing.
        EXPECT_EQ(everything(), all) << c.typed.toStdString();
        if (c.kind.isEmpty()) EXPECT_TRUE(prompt.shown.isEmpty()) << c.typed.toStdString();
        else EXPECT_EQ(prompt.of(c.kind), QStringList{c.text}) << c.typed.toStdString();
    }
}

TEST_F(InvoiceTotalsTest, AccountingPricesReplaceTheNoteAndCataloguePricesSkipAGoodsItemWithoutThePrice)
{
    const qint64 withPrice = addGoods(true, 77);
    const qint64 without = addGoods(true, 0);
    const qint64 invoice = addInvoice(false, 1);
    const qint64 a = addLine(invoice, {.kol = 2, .price = 100, .priceList = 110, .goods = withPrice, .accounting = 60});
    const qint64 b = addLine(invoice, {.kol = 3, .price = 40, .priceList = 45, .goods = without, .accounting = 30});
    // An operator's note that pricing at accounting prices must replace.
    saveNote(*ctx, invoice, QStringLiteral("записка оператора"));

    ASSERT_TRUE(priceAtAccounting(*ctx, invoice));
    // Each line takes its Cena_Pokup as its price.
    EXPECT_EQ(field("RASHOD", a, "CenaSkid").toDouble(), 60);
    EXPECT_EQ(field("RASHOD", b, "CenaSkid").toDouble(), 30);
    View notes(store, Db::RedoRazuSpider, "PS");
    notes.open();
    ASSERT_EQ(notes.recordCount(), 1);
    // The one note left holds 320 = 2 × 100 + 3 × 40, the invoice's sum before the prices changed.
    EXPECT_EQ(notes.asString("ps"), QStringLiteral("Сумма по накладной: 320"));

    // SpinEditCenaProdag 2 allows catalogue re-pricing; at 1 it is refused with a message.
    settings->setNumber("SpinEditCenaProdag", 2);
    // The answer to the yes/no question priceFromCatalogue asks.
    prompt.yesNo = {true};
    ASSERT_TRUE(priceFromCatalogue(*ctx, invoice, 3));
    EXPECT_EQ(field("RASHOD", a, "CenaSkid").toDouble(), 77);
    EXPECT_EQ(field("RASHOD", a, "Cena_Prodagi").toDouble(), 77);
    // Goods without a price 3 (Cena3 0) keep their line's price and price-list price.
    EXPECT_EQ(field("RASHOD", b, "CenaSkid").toDouble(), 30);   // no price 3: kept
    EXPECT_EQ(field("RASHOD", b, "Cena_Prodagi").toDouble(), 45);
    // The price-list total becomes 2 × 77 + 3 × 45 = 289.
    EXPECT_NEAR(header(invoice).value("Sum_Prodagi"), 2 * 77 + 3 * 45, 1e-9);

    settings->setNumber("SpinEditCenaProdag", 1);
    prompt.shown.clear();
    EXPECT_FALSE(priceFromCatalogue(*ctx, invoice, 3));
    EXPECT_EQ(prompt.of(QStringLiteral("inform")), QStringList{QString::fromUtf8(kCatalogueRepricingOff)});
}

} // namespace

