/*
 * Installs a fresh installation in a temporary folder before each test and fills it with the demo
 * shop, then checks that the filled data holds together. Sales lines lead to lots and invoices,
 * and each lot's stock balances. Receipt and invoice totals equal the sums of their lines, and
 * clients' sales follow their invoices. The single administrator's passwords are kept only as
 * hashes. A second test checks that the fill refuses any catalogue that already holds goods. The
 * fixture's clock is fixed on one test day, so invoice dates can be compared with today.
 */
#include "access/Access.h"
#include "TestEngines.h"
#include "TestSupport.h"
#include "platform/PasswordHash.h"
#include "platform/PathMapper.h"
#include "app/DemoShop.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/View.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv::store;

namespace {

// Tolerance for comparing sums of doubles; an exact compare could fail on rounding alone.
constexpr double kEps = 1e-6;

class DemoShopTest : public ::testing::Test {
protected:
    // Declared first, so the fixed clock exists before the store is built and filled.
    lv::test::ClockAt clock{lv::test::kTestDay};   // the day every date of the test falls on
    // A temporary folder that failed to appear stops the test here; fillDemoShop must return true,
    // because it fills only an empty catalogue.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        createInstallation(store, paths);
        ASSERT_TRUE(fillDemoShop(store));
    }

    // Opens a view of its own each time, so the count reflects what is stored now.
    int count(Db db, const QString& table)
    {
        View v(store, db, table);
        v.open();
        return v.recordCount();
    }

    QTemporaryDir data;
    // Reads data.path(), so data must be declared before it.
    lv::platform::PathMapper paths {data.path()};
    Store store{lv::test::storeEngine()};
};

TEST_F(DemoShopTest, StockLinesTotalsAndPasswordsAreConsistent)
{
    // Each locate below moves its view onto the matching record, so these views are repositioned
    // on every step of the loops.
    View karta(store, Db::RedoRazuSpider, "KARTA");
    View sklad(store, Db::RedoRazuSpider, "SKLAD");
    View detail(store, Db::RedoRazuSpider, "DETAIL");
    View dok(store, Db::RedoRazuSpider, "DOK");
    View rashod(store, Db::RedoRazuSpider, "RASHOD");
    View naklad(store, Db::RedoRazuSpider, "NAKLAD");
    View klient(store, Db::Basa, "KLIENT_");
    for (View* v : {&karta, &sklad, &detail, &dok, &rashod, &naklad, &klient}) v->open();

    // Every sales line points at a lot of the same goods and at an invoice.
    QHash<qint64, double> soldFromLot, invoiceLines;
    // RASHOD's Kod_Tovar holds the lot code (KARTA.Kod), while Kod_Tovar1 holds the goods code.
    // soldFromLot sums quantity per lot, and invoiceLines sums SumSkid per invoice.
    for (rashod.first(); !rashod.eof(); rashod.next()) {
        const qint64 line = rashod.asInt("Kod");
        ASSERT_TRUE(karta.locate("Kod", rashod.asInt("Kod_Tovar"))) << "line " << line;
        EXPECT_EQ(karta.asInt("Kod_Tovar"), rashod.asInt("Kod_Tovar1")) << "line " << line;
        EXPECT_EQ(karta.asInt("KodPrihoda"), rashod.asInt("KodPrihoda")) << "line " << line;
        ASSERT_TRUE(naklad.locate("Kod", rashod.asInt("Kod_Nakladnoi"))) << "line " << line;
        EXPECT_GT(rashod.asDouble("Kol"), 0);
        soldFromLot[karta.asInt("Kod")] += rashod.asDouble("Kol");
        invoiceLines[naklad.asInt("Kod")] += rashod.asDouble("SumSkid");
    }
    // At least eight distinct lots were sold from.
    EXPECT_GE(soldFromLot.size(), 8);

    // Every lot: on hand = received − issued ≥ 0, issued = what its lines took,
    // and it hangs on a distribution row of a receipt line of the same goods.
    int lots = 0;
    // The lot counter rises in the loop's step, so after the loop it equals the number of KARTA
    // records, which must match the SKLAD row count.
    for (karta.first(); !karta.eof(); karta.next(), ++lots) {
        const qint64 lot = karta.asInt("Kod");
        // Each quantity is split over two stock columns; for example, received 10 + 0 with issued
        // 3 + 0 must leave 7 on hand.
        const double received = karta.asDouble("Kol_SkladN1") + karta.asDouble("Kol_SkladN2");
        const double issued = karta.asDouble("Rashod_Kol_SkladN1") + karta.asDouble("Rashod_Kol_SkladN2");
        const double onHand = karta.asDouble("Ostatok_Kol_SkladN1") + karta.asDouble("Ostatok_Kol_SkladN2");
        EXPECT_NEAR(onHand, received - issued, kEps) << "lot " << lot;
        // -kEps lets a rounding residue just below zero pass.
        EXPECT_GE(onHand, -kEps) << "lot " << lot;
        // value() gives 0 for a lot no line sold from, so an unsold lot must show nothing issued.
        EXPECT_NEAR(issued, soldFromLot.value(lot), kEps) << "lot " << lot;
        EXPECT_EQ(karta.asInt("Sklad"), 1);

        // Chain checked: KARTA.KodPrihoda leads to SKLAD.Kod, SKLAD.KodPrihoda to DETAIL.Kod, and
        // KARTA.Nakladnaj to DOK.Kod, whose client must be the lot's supplier.
        ASSERT_TRUE(sklad.locate("Kod", karta.asInt("KodPrihoda"))) << "lot " << lot;
        EXPECT_NEAR(sklad.asDouble("Kol"), karta.asDouble("Kol_All"), kEps);
        EXPECT_NEAR(received, karta.asDouble("Kol_All"), kEps);
        EXPECT_TRUE(sklad.asBool("Move_"));
        ASSERT_TRUE(detail.locate("Kod", sklad.asInt("KodPrihoda"))) << "lot " << lot;
        EXPECT_EQ(detail.asInt("Kod_Tovar"), karta.asInt("Kod_Tovar"));
        EXPECT_EQ(detail.asInt("Nakladnaj"), karta.asInt("Nakladnaj"));
        ASSERT_TRUE(dok.locate("Kod", karta.asInt("Nakladnaj")));
        EXPECT_EQ(dok.asInt("Kod_Klienta"), karta.asInt("Kod_Postavshika"));
    }
    EXPECT_EQ(lots, count(Db::RedoRazuSpider, "SKLAD"));

    // Receipt totals are the sums of their lines.
    for (dok.first(); !dok.eof(); dok.next()) {
        // Each receipt rescans every DETAIL row and keeps those whose Nakladnaj is its code;
        // Sum_SkladN2 feeds the supplier total and Sum_SkladN1 the sale total.
        double supplier = 0, accounting = 0, sale = 0;
        for (detail.first(); !detail.eof(); detail.next()) {
            if (detail.asInt("Nakladnaj") != dok.asInt("Kod")) continue;
            supplier += detail.asDouble("Sum_SkladN2");
            accounting += detail.asDouble("Sum_All");
            sale += detail.asDouble("Sum_SkladN1");
        }
        // Each receipt must have lines with a positive supplier sum.
        EXPECT_GT(supplier, 0);
        EXPECT_NEAR(dok.asDouble("SUM_Sertifikat"), supplier, kEps);
        EXPECT_NEAR(dok.asDouble("SUM_Pokupki"), accounting, kEps);
        EXPECT_NEAR(dok.asDouble("Sum_Prodagi"), sale, kEps);
    }

    // Invoice totals are the sums of their lines; clients' sales follow them.
    const QDate today = lv::platform::Clock::today();
    // Per-client sum of invoice totals; a client with no invoice must show Rashod 0.
    QHash<qint64, double> soldToClient;
    for (naklad.first(); !naklad.eof(); naklad.next()) {
        const qint64 invoice = naklad.asInt("Kod");
        EXPECT_GT(invoiceLines.value(invoice), 0) << "invoice " << invoice;
        EXPECT_NEAR(naklad.asDouble("SumSkid"), invoiceLines.value(invoice), kEps) << "invoice " << invoice;
        // Every invoice falls within the seven days up to the fixed clock's today.
        EXPECT_TRUE(naklad.asDate("Data") >= today.addDays(-7) && naklad.asDate("Data") <= today);
        EXPECT_EQ(naklad.asInt("Met"), 1);
        ASSERT_TRUE(klient.locate("Kod", naklad.asInt("Kod_Klienta")));
        soldToClient[naklad.asInt("Kod_Klienta")] += naklad.asDouble("SumSkid");
    }
    // Equal counts mean every invoice has at least one sales line.
    EXPECT_EQ(invoiceLines.size(), count(Db::RedoRazuSpider, "NAKLAD"));
    for (klient.first(); !klient.eof(); klient.next())
        EXPECT_NEAR(klient.asDouble("Rashod"), soldToClient.value(klient.asInt("Kod")), kEps) << klient.asString("NAME").toStdString();

    View met(store, Db::Basa, "MET");
    met.open();
    // Code 1 is the payment type every invoice was checked to carry.
    ASSERT_TRUE(met.locate("Kod", 1));
    EXPECT_EQ(met.asString("Name"), QStringLiteral("Наличные"));

    // The administrator logs in with 1; nothing holds a password in clear.
    View user(store, Db::Account, "USER");
    user.open();
    ASSERT_EQ(user.recordCount(), 1);
    user.first();
    EXPECT_EQ(user.asString("Name"), QStringLiteral("Администратор"));
    // The stored hash accepts "1" and rejects "2", and the plain KodModule column stays null.
    EXPECT_TRUE(lv::platform::verifyPassword("1", user.asString("KodModuleHash")));
    EXPECT_FALSE(lv::platform::verifyPassword("2", user.asString("KodModuleHash")));
    EXPECT_TRUE(user.isNull("KodModule"));
    EXPECT_EQ(user.asString("XFile"), QString(255, QLatin1Char('1')));
    // The administrator appears as Operator on at least one invoice.
    EXPECT_TRUE(naklad.locate("Operator", user.asInt("Kod")));
    // Admitted all day: a run in the last minute of a day logs in too.
    for (const QTime at : {QTime(0, 0), QTime(12, 0), QTime(23, 59, 1), QTime(23, 59, 59)})
        EXPECT_TRUE(lv::access::Access::admits(user, "1", QDateTime(QDate(2026, 6, 30), at))) << at.toString().toStdString();

    View rekviz(store, Db::Basa, "REKVIZ");
    View sys(store, Db::Basa, "SYSTEM");
    rekviz.open();
    sys.open();
    ASSERT_EQ(sys.recordCount(), 1);
    sys.first();
    rekviz.first();
    // SYSTEM names the first REKVIZ record as the seller; its password "1111" is stored only as a
    // hash, with Parol left empty.
    EXPECT_EQ(sys.asInt("KOdProdavca"), rekviz.asInt("KOD"));
    EXPECT_TRUE(lv::platform::verifyPassword("1111", sys.asString("ParolHash")));
    EXPECT_TRUE(sys.asString("Parol").isEmpty());
}

// The fixture has already filled this store, so a second fill must return false and leave every
// count, including the single user, unchanged.
TEST_F(DemoShopTest, FillsOnlyAnEmptyCatalogue)
{
    const int goods = count(Db::Basa, "TOVAR");
    const int lines = count(Db::RedoRazuSpider, "RASHOD");
    const int clients = count(Db::Basa, "KLIENT_");
    EXPECT_GE(goods, 20);
    EXPECT_FALSE(fillDemoShop(store));
    EXPECT_EQ(count(Db::Basa, "TOVAR"), goods);
    EXPECT_EQ(count(Db::RedoRazuSpider, "RASHOD"), lines);
    EXPECT_EQ(count(Db::Basa, "KLIENT_"), clients);
    EXPECT_EQ(count(Db::Account, "USER"), 1);

    // The guard is the goods catalogue itself: one goods item of the user's
    // own keeps the demo out of an otherwise empty installation.
    QTemporaryDir other;
    // A separate installation in its own folder, with one user goods item posted before the fill
    // is tried.
    Store fresh{lv::test::storeEngine()};
    createInstallation(fresh, lv::platform::PathMapper(other.path()));
    {
        View tovar(fresh, Db::Basa, "TOVAR");
        tovar.open();
        tovar.append();
        tovar.setValue("Name", QStringLiteral("Свой товар"));
        tovar.post();
    }
    EXPECT_FALSE(fillDemoShop(fresh));
    View klient(fresh, Db::Basa, "KLIENT_");
    klient.open();
    // An empty client table shows the refused fill wrote nothing.
    EXPECT_TRUE(klient.isEmpty());
}

} // namespace
