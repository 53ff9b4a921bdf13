/*
 * Tests the record rules bound by the fixture: the header texts written to the journal, when a
 * journal entry is stored, how payments keep their invoice's Payment total, how deleting a bill
 * takes its lines with it, bill numbering and the firm counters, the cash limit warning, and
 * drawing numbers, including two peer processes drawing at once. The helpers write through the
 * data module's own views, so the bound rules run and those views stay on the new record. Several
 * tests then rely on where those views stand.
 */
#include "RulesFixture.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "store/StoreError.h"
#include "store/View.h"
#include "datamodule/rules/Counters.h"
#include "datamodule/rules/Journal.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <unistd.h>

using namespace lv;
using namespace lv::store;
using lv::test::RulesFixture;

namespace {

// SetUp adds one client through the Klient_ view. Each later invoice, receipt and bill in these
// tests takes this client, as the expected header texts show.
class RulesTest : public RulesFixture {
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // Receipts, bills and a client's invoices are details of the current client.
        View& k = view("Klient_");
        k.append();
        k.setValue("NAME", QStringLiteral("Покупатель"));
        k.post();
        client = k.asInt("Kod");
    }

    qint64 client = 0;

    // Sets SumSkid and Sum_Prodagi to the same sum and leaves the desk's Naklad view on the new
    // invoice. Returns its Kod.
    qint64 addInvoice(double sum)
    {
        View& n = view("Naklad");
        n.append();
        n.setValue("Data", QDate(2007, 3, 5));
        n.setValue("SumSkid", sum);
        n.setValue("Sum_Prodagi", sum);
        n.setValue("Kod_Klienta", client);
        n.setValue("Legal", true);
        n.setValue("Met", 1);
        n.post();
        return n.asInt("Kod");
    }

    // A payment through the payments of the desk's current invoice.
    void addPayment(qint64 invoice, double sum)
    {
        // Locating the invoice on Naklad makes it the master of HistoryP_Naklad. The new payment
        // is then expected to get that invoice's code in KOD_SHETA without setting it.
        ASSERT_TRUE(view("Naklad").locate("Kod", invoice));
        View& p = view("HistoryP_Naklad");
        p.append();
        p.setValue("SUM", sum);
        p.post();
        EXPECT_EQ(p.asInt("KOD_SHETA"), invoice);
    }

    double paymentOf(qint64 invoice)
    {
        // Reads through a separate view on NAKLAD, so the stored Payment is seen wherever the
        // desk's views stand.
        View n(store, Db::RedoRazuSpider, "NAKLAD");
        n.open();
        EXPECT_TRUE(n.locate("Kod", invoice));
        return n.asDouble("Payment");
    }

    qint64 addFirm()
    {
        View& f = view("REKVIZ");
        f.append();
        f.setValue("NAME", QStringLiteral("ООО Ромашка"));
        f.post();
        // The new firm's counters record is made by the firm rule; refreshing "system" lets later
        // steps read and edit it through that view.
        view("system").refresh();
        return f.asInt("KOD");
    }
};

} // namespace

// The expected texts fix the image format: dd.MM.yyyy dates, a decimal comma (1234,5), and an
// empty value after '=' for unset fields. The receipt shows the client although Dok was given
// none.
TEST_F(RulesTest, HeaderImagesOfAnInvoiceAndAReceipt)
{
    View& n = view("Naklad");
    n.append();
    n.setValue("N_SHET", 12);
    n.setValue("N_nakladnoi", 345);
    n.setValue("Data", QDate(2007, 3, 5));
    n.setValue("SumSkid", 1234.5);
    n.setValue("Kod_Klienta", client);
    n.setValue("Kod_Prodavca", 1);
    n.setValue("Legal", true);
    n.setValue("Met", 1);
    n.post();
    EXPECT_EQ(rules::salesHeaderImage(n),
              QStringLiteral("Код док.расх.=%1 * №с/ф=12 * №накл=345 * ДАТА=05.03.2007 * СУММА=1234,5 * СУММАЗАКУП= * "
                             "Клиент=%2 * Фирма=1 * ДатаРеал= * №счета= * Статус=ВНЕШ * НСП+/в=в.т.ч.НСП * ТипОпл=1")
                  .arg(n.asInt("Kod"))
                  .arg(client));
    View& d = view("Dok");
    d.append();
    d.setValue("N_nakladnoi", 9);
    d.setValue("Data", QDate(2007, 1, 31));
    d.setValue("SUM_Sertifikat", 100);
    d.setValue("Sum_Prodagi", 150.25);
    d.setValue("Firm", 1);
    d.setValue("Met", 2);
    d.post();
    EXPECT_EQ(rules::receiptHeaderImage(d),
              QStringLiteral("Код док.приход.=%1 * №с/ф=9 * ДАТА=31.01.2007 * СУММАЗАКУП=100 * СУММАПРАЙС=150,25 * "
                             "Клиент=%2 * Фирма=1 * ТипОпл=2").arg(d.asInt("Kod")).arg(client));
}

TEST_F(RulesTest, JournalledHeaderChangeStoresOneEntryOnlyWhenSwitchedOnAndFlagged)
{
    addInvoice(100);
    View& n = view("Naklad");
    // Raises the Naklad journal flag only around this one post and lowers it after, so the later
    // plain edits run unflagged.
    auto change = [&](double sum) {
        ctx->operationText = QStringLiteral("Смена клиента");
        ctx->journalFlags[DmView::Naklad] = 1;
        n.edit();
        n.setValue("SumSkid", sum);
        n.post();
        ctx->journalFlags[DmView::Naklad] = 0;
    };
    change(200);   // CheckBoxGurnal off: nothing
    EXPECT_EQ(count(Db::Basa, "GURNAL"), 0);

    settings->setChecked("CheckBoxGurnal", true);
    n.edit();      // flag down: nothing
    n.setValue("SumSkid", 250);
    n.post();
    EXPECT_EQ(count(Db::Basa, "GURNAL"), 0);

    // Taken before the change, because InfoOld must hold the header as it was. InfoNew holds the
    // header after the change plus the fixture user's name in brackets.
    const QString before = rules::salesHeaderImage(n);
    change(300);
    ASSERT_EQ(count(Db::Basa, "GURNAL"), 1);
    View g(store, Db::Basa, "GURNAL");
    g.open();
    EXPECT_EQ(g.asString("InfoOld"), QStringLiteral("Смена клиента * ") + before);
    EXPECT_EQ(g.asString("InfoNew"), QStringLiteral("Смена клиента * ") + rules::salesHeaderImage(n) + QStringLiteral(" [Кассир]"));
    EXPECT_EQ(g.asInt("TipOper"), 1);
    EXPECT_EQ(g.asInt("NumSklad"), 1);

    // Texts that agree up to the field's 255 characters are the same entry: none is stored.
    ctx->operationText = QString(300, QLatin1Char('x'));
    ctx->journalFlags[DmView::Naklad] = 1;
    n.edit();
    n.setValue("SumSkid", 400);
    n.post();
    ctx->journalFlags[DmView::Naklad] = 0;
    EXPECT_EQ(count(Db::Basa, "GURNAL"), 1);
    // The skipped duplicate must leave the journal view in Browse, with no insert left open on it.
    EXPECT_EQ(view("Gurnal").state(), ViewState::Browse);
}

// Invoice a (500) gets payments of 100 and 50, so its Payment is 150. Invoice b (80) gets one
// payment of 80.
TEST_F(RulesTest, PaymentsKeepTheirInvoiceInStepAndADeletionRecomputesTheNamedInvoice)
{
    const qint64 a = addInvoice(500);
    const qint64 b = addInvoice(80);
    addPayment(a, 100);
    addPayment(a, 50);
    addPayment(b, 80);
    EXPECT_DOUBLE_EQ(paymentOf(a), 150);
    EXPECT_DOUBLE_EQ(paymentOf(b), 80);

    // The view of the current client's invoices stands on invoice b; the payment names a.
    ASSERT_TRUE(view("Naklad_K").locate("Kod", b));
    // The client's invoice list stands on b while Naklad stands on a. Removing the 100 payment
    // must take a to 50 and leave b at 80, so the recount follows the payment's own invoice.
    ASSERT_TRUE(view("Naklad").locate("Kod", a));
    View& p = view("HistoryP_Naklad");
    ASSERT_TRUE(p.locate("SUM", 100));
    p.remove();
    EXPECT_DOUBLE_EQ(paymentOf(a), 50);
    EXPECT_DOUBLE_EQ(paymentOf(b), 80);
    ASSERT_TRUE(p.locate("SUM", 50));
    p.remove();
    EXPECT_DOUBLE_EQ(paymentOf(a), 0);
    // The desk's own payment list announces a deletion, naming the invoice of the payment.
    ASSERT_TRUE(view("Naklad_K").locate("Kod", b));
    // With Naklad_K on b, the desk's own payment list holds b's one payment of 80. Removing it
    // resets b to 0, and the inform names b's number, the client and the sum.
    View& own = view("HistoryP");
    ASSERT_FALSE(own.isEmpty());
    own.remove();
    EXPECT_DOUBLE_EQ(paymentOf(b), 0);
    EXPECT_TRUE(prompt.of("inform").last().startsWith(QStringLiteral("Удалена оплата в накладной №%1!\rКлиент: Покупатель\rСумма=[ 80 ]").arg(b)));
}

TEST_F(RulesTest, DeletingABillDeletesEveryLineByKeyEvenWhenAFilterHidesSome)
{
    addFirm();
    View& z = view("Zakaz");
    // After this call the bill is already posted: the test asserts Browse and reads its code at
    // once.
    z.append();   // stored at once with its number
    ASSERT_EQ(z.state(), ViewState::Browse);
    const qint64 bill = z.asInt("Kod");
    View& lines = view("DetZakaz");
    for (double kol : {1.0, 5.0, 9.0}) {
        lines.append();
        lines.setValue("Kol", kol);
        lines.post();
    }
    EXPECT_EQ(count(Db::RedoRazuSpider, "DETZAKAZ", QStringLiteral("Kod_Nakladnoi = %1").arg(bill)), 3);
    // The filter hides the line of 1 and leaves 2 visible. Removing the bill must still delete all
    // 3 lines, since the count is taken on the table by Kod_Nakladnoi.
    lines.setFilter("Kol > 4");
    lines.setFiltered(true);
    EXPECT_EQ(lines.recordCount(), 2);
    z.remove();
    EXPECT_EQ(count(Db::RedoRazuSpider, "DETZAKAZ"), 0);
    EXPECT_EQ(count(Db::RedoRazuSpider, "ZAKAZ"), 0);
}

// The lines go with their bill through the record locks: a line another
// program copy is editing is not deleted from under it, and the bill stays
// with every line; once the other copy lets go, the bill goes with them all.
TEST_F(RulesTest, DeletingABillLeavesItWholeWhileAnotherCopyEditsALine)
{
    addFirm();
    View& z = view("Zakaz");
    z.append();
    const qint64 bill = z.asInt("Kod");
    View& lines = view("DetZakaz");
    for (double kol : {1.0, 5.0}) {
        lines.append();
        lines.setValue("Kol", kol);
        lines.post();
    }
    const qint64 edited = lines.asInt("Kod");
    const QString dataDir = data.path();
    QTemporaryDir machine;
    const QString folder = test::otherMachineFolder(store, dataDir, machine);
    // The peer opens its own Store on the other machine's folder and edits the line to hold its
    // record lock. It sends 'E', then waits for any message before cancelling. It exits with 1 if
    // it cannot find the line.
    test::Peer other([folder, edited](test::Peer& self) {
        platform::PathMapper paths(folder);
        Store s{lv::test::storeEngine()};
        for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
            s.bind(db, paths.map(defaultDirectory(db)));
        View v(s, Db::RedoRazuSpider, QStringLiteral("DETZAKAZ"));
        v.open();
        if (!v.locate("Kod", edited)) return 1;
        v.edit();   // holds the line's record lock
        self.send('E');
        self.receive();
        v.cancel();
        return 0;
    });
    ASSERT_EQ(other.receive(), 'E');
    // The rows snapshot lets the test check after the failed removal that no line changed and the
    // bill is still there.
    const auto before = rows(Db::RedoRazuSpider, "DETZAKAZ");
    ASSERT_TRUE(z.locate("Kod", bill));
    EXPECT_THROW(z.remove(), StoreError);
    EXPECT_EQ(rows(Db::RedoRazuSpider, "DETZAKAZ"), before);
    EXPECT_EQ(count(Db::RedoRazuSpider, "ZAKAZ", QStringLiteral("Kod = %1").arg(bill)), 1);

    // 'D' makes the peer cancel and exit. Only after its exit code 0 does the second removal run,
    // and it then deletes the bill and both lines.
    other.send('D');
    ASSERT_EQ(other.wait(), 0);
    ASSERT_TRUE(z.locate("Kod", bill));
    z.remove();
    EXPECT_EQ(count(Db::RedoRazuSpider, "DETZAKAZ"), 0);
    EXPECT_EQ(count(Db::RedoRazuSpider, "ZAKAZ"), 0);
}

TEST_F(RulesTest, BillsTakeTheNextNumberAndDeletingOneDoesNotGiveItBack)
{
    addFirm();
    View& z = view("Zakaz");
    z.append();
    // The first bill gets 1. Removing it does not take the counter back, so the next bill gets 2,
    // and the firm's N_po_sertif also reads 2.
    EXPECT_EQ(z.asInt("N_SHET"), 1);
    z.remove();
    z.append();
    EXPECT_EQ(z.asInt("N_SHET"), 2);
    View& sys = view("system");
    sys.refresh();
    EXPECT_EQ(sys.asInt("N_po_sertif"), 2);
}

TEST_F(RulesTest, ANewFirmGetsItsCountersInTheSameTransaction)
{
    View& f = view("REKVIZ");
    f.append();
    f.setValue("NAME", QStringLiteral("Фирма 2"));
    // A cancelled append must create no counters record. Only the posted firm gets one SYSTEM row
    // with its code in KOdProdavca.
    f.cancel();
    EXPECT_EQ(count(Db::Basa, "SYSTEM"), 0);
    f.append();
    f.setValue("NAME", QStringLiteral("Фирма 2"));
    f.post();
    EXPECT_EQ(count(Db::Basa, "SYSTEM", QStringLiteral("KOdProdavca = %1").arg(f.asInt("KOD"))), 1);
    f.edit();
    f.setValue("NAME", QStringLiteral("Фирма 3"));
    f.post();   // an edit adds no second record
    EXPECT_EQ(count(Db::Basa, "SYSTEM"), 1);
}

TEST_F(RulesTest, CashLimitIsPointedOutOncePerPost)
{
    addFirm();
    View& sys = view("system");
    sys.edit();
    // The limit is 1000. An invoice of 999 gives no inform, and one of 1500 gives exactly one. The
    // prompt text is recorded as kind, title and message joined by '|'.
    sys.setValue("Sum_Kontrol", 1000);
    sys.post();
    addInvoice(999);
    EXPECT_TRUE(prompt.of("inform").isEmpty());
    addInvoice(1500);
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Вы превысили лимит кассы по сумме!")});
    EXPECT_TRUE(prompt.shown.last().startsWith(QStringLiteral("inform|Будьте внимательны!|")));
}

// A number is drawn from the counters of the firm named, wherever the firm
// list stands; a firm without counters draws nothing.
TEST_F(RulesTest, ANumberIsDrawnFromTheNamedFirmsCountersWhereverTheFirmListStands)
{
    const qint64 first = addFirm();
    // Added last, so REKVIZ and its counters stand on the second firm while the first firm's
    // counters are drawn from.
    const qint64 second = addFirm();   // the firm list and its counters stand here
    auto counter = [&](qint64 firm) {
        View c(store, Db::Basa, "SYSTEM");
        c.open();
        EXPECT_TRUE(c.locate("KOdProdavca", firm)) << firm;
        return c.asInt("N_po");
    };
    ASSERT_EQ(view("REKVIZ").asInt("KOD"), second);
    EXPECT_EQ(rules::drawNumber(*ctx, first, "N_po"), 1);
    EXPECT_EQ(rules::drawNumber(*ctx, first, "N_po"), 2);
    EXPECT_EQ(counter(first), 2);
    EXPECT_EQ(counter(second), 0);
    EXPECT_EQ(view("REKVIZ").asInt("KOD"), second);
    // The firm the program works for is the one its firm list stands on.
    EXPECT_EQ(ctx->firmCode(), second);
    // The second firm's counter starts at 0, so its first draw is 1. The shared "system" view
    // shows 1 with no refresh.
    EXPECT_EQ(rules::drawNumber(*ctx, ctx->firmCode(), "N_po"), 1);
    EXPECT_EQ(view("system").asInt("N_po"), 1) << "the counters shown read the number drawn";

    // A firm code of 999 or of 0 throws StoreError, and the first firm's counter stays at 2.
    EXPECT_THROW(rules::drawNumber(*ctx, 999, "N_po"), store::StoreError);
    EXPECT_THROW(rules::drawNumber(*ctx, 0, "N_po"), store::StoreError);
    EXPECT_EQ(counter(first), 2);
}

TEST_F(RulesTest, TwoProgramCopiesNeverDrawTheSameNumber)
{
    const qint64 firm = addFirm();
    const QString dataDir = data.path();
    constexpr int kEach = 25;
    // On a server the two copies are two machines: nothing shared but the server.
    QTemporaryDir machineA, machineB;
    // Makes one peer body per machine folder. Each peer builds its own store, settings, data
    // module and rule context, so the peers share only the bound data.
    auto draw = [dataDir, firm](const QString& folder) {
        return [dataDir, folder, firm](lv::test::Peer& self) {
        platform::PathMapper paths(folder);
        Store s{lv::test::storeEngine()};
        for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
            s.bind(db, paths.map(defaultDirectory(db)));
        platform::SettingsStore reg(folder + "/peer");
        config::Settings set(reg, "peer");
        DataModule dm(s);
        test::ScriptedPrompt pr;
        rules::RuleContext c(dm, pr, set);
        dm.openAll(nullptr, nullptr);
        // 'R' reports that the data module is open. The parent sends 'G' to both peers only after
        // both are ready, so their draws overlap.
        self.send('R');
        self.receive();
        QByteArray out;
        for (int i = 0; i < kEach; ++i) out += QByteArray::number(rules::drawNumber(c, firm, "N_po")) + ' ';
        // Each peer writes its numbers, separated by spaces, to a file named with its process id,
        // so the two outputs stay apart.
        QFile f(dataDir + QStringLiteral("/peer-%1.txt").arg(::getpid()));
        f.open(QIODevice::WriteOnly);
        f.write(out);
        return 0;
        };
    };
    test::Peer a(draw(test::otherMachineFolder(store, dataDir, machineA))), b(draw(test::otherMachineFolder(store, dataDir, machineB)));
    ASSERT_EQ(a.receive(), 'R');
    ASSERT_EQ(b.receive(), 'R');
    a.send('G');
    b.send('G');
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    // 25 draws each give 50 numbers. All must be distinct, and the counter must end at 50, so no
    // draw was lost or repeated.
    const QList<qint64> drawn = test::numbersWritten(dataDir, QStringLiteral("peer-*.txt"));
    const int total = int(drawn.size());
    const QSet<qint64> seen(drawn.begin(), drawn.end());
    EXPECT_EQ(total, 2 * kEach);
    EXPECT_EQ(seen.size(), 2 * kEach);   // no number drawn twice
    view("system").refresh();
    EXPECT_EQ(view("system").asInt("N_po"), 2 * kEach);
}
