// Receipt lines into stock: a line distributed over this trading point and a
// second one, sent (a lot here, a document, line, row and lot there), sent
// again without doubling anything, returned while untouched and refused once
// something was issued; an interrupted send finished without a second lot,
// and a failure midway leaving every table of both points as it was.

#include "KillAtWrite.h"
#include "RulesFixture.h"
#include "TestEngines.h"

#include "receipts/Posting.h"
#include "receipts/SalesCosting.h"
#include "store/Intents.h"
#include "store/schema/Catalogue.h"
#include "store/View.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QDate>

using lv::store::DmView;

namespace lv::test {
namespace {

using store::Db;
using store::View;

const QString kPoint2Dir = QStringLiteral("C:\\Ziviz.Db\\Point2");

class PostingTest : public RulesFixture {
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        {
            store::Store second{lv::test::storeEngine()};
            second.bind(Db::RedoRazuSpider, paths->map(kPoint2Dir), store::Store::IfMissing::Create);
            second.createCatalogueTables(Db::RedoRazuSpider);
        }
        View box(store, Db::Fixed, "BOX");
        box.open();
        box.append();
        box.setValue("Name", QStringLiteral("Склад 2"));
        box.setValue("Dir", kPoint2Dir);
        box.post();
        point2 = box.asInt("Kod");

        supplier = add(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("ООО Альфа")}});
        doc = add(Db::RedoRazuSpider, "DOK", {{"Kod_Klienta", supplier}, {"Data", QDate(2026, 12, 1)},
                                              {"N_nakladnoi", 77}, {"Operator", ctx->userCode()}});
        goods = add(Db::Basa, "TOVAR", {{"Name", QStringLiteral("Чай")}, {"Cena1", 100}});
        posting = std::make_unique<receipts::Posting>(*ctx, *paths);
    }

    qint64 add(Db db, const char* table, const std::vector<std::pair<const char*, QVariant>>& values)
    {
        View v(store, db, QLatin1String(table));
        v.open();
        v.append();
        for (const auto& [f, value] : values) v.setValue(QLatin1String(f), value);
        v.post();
        return v.asInt("Kod");
    }

    // A line of `kol` units at supplier price 80, accounting price 90.
    qint64 addLine(double kol)
    {
        return add(Db::RedoRazuSpider, "DETAIL",
                   {{"Kod_Tovar", goods}, {"NAME", QStringLiteral("Чай")}, {"Kod_Kategorii", 1}, {"Nakladnaj", doc},
                    {"Kod_Postavshika", supplier}, {"Data", QDate(2026, 12, 1)}, {"Cena_Pokup", 90},
                    {"Rashod_Sum_SkladN1", 80}, {"Kol_All", kol}, {"Sum_All", kol * 90}, {"Ci", QStringLiteral("шт")},
                    {"Sklad", 1}, {"Artikul", QStringLiteral("A-1")}});
    }
    qint64 addRow(qint64 line, qint64 point, double kol, double price)
    {
        return add(Db::RedoRazuSpider, "SKLAD", {{"KodPrihoda", line}, {"Sklad", point}, {"Kol", kol}, {"CenaProdag", price}});
    }

    // The second point's tables, attached on first use (never before an
    // operation needs them: the operation must attach them itself).
    QString there()
    {
        if (point2Schema.isEmpty()) point2Schema = store.schemaForDirectory(paths->map(kPoint2Dir));
        return point2Schema;
    }

    int countThere(const char* table, const QString& where = {})
    {
        auto st = store.engine().prepare(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                                             .arg(store.tableInSchema(there(), QLatin1String(table)).qualified(),
                                                  where.isEmpty() ? QString() : " WHERE " + where));
        st->step();
        return st->column(0).toInt();
    }

    // Every table a send or return writes, at both points.
    QList<QList<QVariantList>> everything()
    {
        QList<QList<QVariantList>> all;
        for (const char* t : {"DOK", "DETAIL", "SKLAD", "KARTA", "KPLUS", "KMINUS", "INTENT"}) all << rows(Db::RedoRazuSpider, t);
        for (const char* t : {"KLIENT_", "TOVAR", "LOVE"}) all << rows(Db::Basa, t);
        for (const char* t : {"DOK", "DETAIL", "SKLAD", "KARTA"}) {
            all << rowsOf(store.tableInSchema(there(), QLatin1String(t)).qualified());
        }
        return all;
    }

    QVariant field(Db db, const char* table, qint64 kod, const char* f)
    {
        View v(store, db, QLatin1String(table));
        v.open();
        return v.locate("Kod", kod) ? v.value(QLatin1String(f)) : QVariant();
    }

    QString point2Schema;
    qint64 point2 = 0, supplier = 0, doc = 0, goods = 0;
    std::unique_ptr<receipts::Posting> posting;
};

TEST_F(PostingTest, LineDistributedOverTwoPointsBecomesALotHereAndACopyThereOnce)
{
    const qint64 line = addLine(10);
    const qint64 here = addRow(line, 1, 6, 120);
    const qint64 there = addRow(line, point2, 4, 125);

    EXPECT_EQ(posting->finishDistribution(line), QString::fromUtf8(receipts::kDistributed)) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    // Here: one lot holding the row's whole quantity in the second column set.
    View lot(store, Db::RedoRazuSpider, "KARTA");
    lot.open();
    ASSERT_TRUE(lot.locate("KodPrihoda", here));
    const std::pair<const char*, double> figures[] = {
        {"Kol_All", 6},   {"Kol_SkladN2", 6},        {"Ostatok_Kol_SkladN2", 6}, {"Sum_All", 720},
        {"Sum_SkladN2", 720}, {"Ostatok_Sum_SkladN2", 720}, {"Kol_SkladN1", 0},     {"Ostatok_Kol_SkladN1", 0},
        {"Cena", 80},     {"Cena_Pokup", 90},        {"Cena_Prodag", 120},       {"Sklad", 1},
        {"Nakladnaj", double(doc)}, {"Kod_Postavshika", double(supplier)}, {"Kod_Tovar", double(goods)}};
    for (const auto& [f, v] : figures) EXPECT_DOUBLE_EQ(lot.asDouble(QLatin1String(f)), v) << f;
    EXPECT_EQ(lot.asString("Artikul"), QStringLiteral("A-1"));
    EXPECT_TRUE(lot.asBool("Met_Raznoski"));
    EXPECT_EQ(count(Db::RedoRazuSpider, "KARTA"), 1);

    // There: the document, line, row and lot, carrying the source keys.
    EXPECT_EQ(countThere("DOK", QStringLiteral("NDS10 = %1 AND Kod_Prodavca = %2").arg(doc).arg(point2)), 1);
    EXPECT_EQ(countThere("DETAIL", QStringLiteral("BeginOstatok_Sum_SkladN2 = %1 AND Kol_All = 4").arg(there)), 1);
    EXPECT_EQ(countThere("SKLAD", QStringLiteral("Move_ = 1 AND Kol = 4")), 1);
    EXPECT_EQ(countThere("KARTA", QStringLiteral("Kol_All = 4 AND Ostatok_Kol_SkladN2 = 4 AND Cena_Prodag = 125")), 1);
    EXPECT_EQ(countThere("DOK", QStringLiteral("SUM_Pokupki = 360 AND Sum_Prodagi = 500 AND SUM_Sertifikat = 320")), 1);
    for (qint64 row : {here, there}) EXPECT_TRUE(field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool()) << row;
    // The shared supplier's balance holds the source receipt alone.
    EXPECT_DOUBLE_EQ(field(Db::Basa, "KLIENT_", supplier, "Prihod").toDouble(), 0);

    // Sending again writes nothing anywhere.
    const auto before = everything();
    EXPECT_EQ(posting->sendDocument(doc), 0);
    EXPECT_EQ(everything(), before);
}

TEST_F(PostingTest, RowsThatDoNotAddUpSendNothing)
{
    const struct {
        double rows;
        QString monitor;
        QString message;
    } cases[] = {
        {8, QString::fromUtf8(receipts::kUndistributed) + QStringLiteral("2"), {}},
        {12, {}, QString::fromUtf8(receipts::kOverDistributed)},
    };
    for (const auto& c : cases) {
        const qint64 line = addLine(10);
        addRow(line, 1, c.rows / 2, 120);
        addRow(line, 1, c.rows / 2, 120);
        prompt.shown.clear();
        const auto before = everything();
        EXPECT_EQ(posting->finishDistribution(line), c.monitor) << c.rows;
        EXPECT_EQ(everything(), before) << c.rows;
        EXPECT_EQ(prompt.shown.size(), c.message.isEmpty() ? 0 : 1) << c.rows;
        if (!c.message.isEmpty() && !prompt.shown.isEmpty()) {
            EXPECT_TRUE(prompt.shown.first().endsWith(c.message));
        }
    }
}

TEST_F(PostingTest, AnEmptyRowListsItsFaultsAndStaysWhileTheFilledOneIsSent)
{
    const qint64 line = addLine(10);
    const qint64 filled = addRow(line, 1, 10, 120);
    const qint64 empty = addRow(line, point2, 0, 0);
    posting->finishDistribution(line);
    EXPECT_TRUE(field(Db::RedoRazuSpider, "SKLAD", filled, "Move_").toBool());
    EXPECT_FALSE(field(Db::RedoRazuSpider, "SKLAD", empty, "Move_").toBool());
    EXPECT_EQ(countThere("DETAIL"), 0);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().endsWith(QStringLiteral("Ошибка параметров товара:\rНет Цены в строке склада!\rНет Количества в строке склада!")))
        << prompt.shown.first().toStdString();
}

TEST_F(PostingTest, ReturnIsRefusedOnceSomethingWasIssuedAndTakesTheLotWithItsRevaluationsOtherwise)
{
    const qint64 line = addLine(10);
    const qint64 row = addRow(line, 1, 10, 120);
    posting->finishDistribution(line);
    View lot(store, Db::RedoRazuSpider, "KARTA");
    lot.open();
    ASSERT_TRUE(lot.locate("KodPrihoda", row));
    const qint64 lotCode = lot.asInt("Kod");
    add(Db::RedoRazuSpider, "KPLUS", {{"KodKarta", lotCode}, {"Sum", 50}});

    // One unit sold: refused, nothing changes.
    lot.edit();
    lot.setValue("Ostatok_Kol_SkladN2", 9);
    lot.post();
    prompt.shown.clear();
    const auto before = everything();
    EXPECT_FALSE(posting->returnRow(row));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("inform|Сообщение|") + QString::fromUtf8(receipts::kLotIssued)});

    // The sale returned: the lot and its markup go, the row is open again.
    lot.edit();
    lot.setValue("Ostatok_Kol_SkladN2", 10);
    lot.post();
    prompt.shown.clear();
    EXPECT_TRUE(posting->returnRow(row)) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(count(Db::RedoRazuSpider, "KARTA"), 0);
    EXPECT_EQ(count(Db::RedoRazuSpider, "KPLUS"), 0);
    EXPECT_FALSE(field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool());
    EXPECT_EQ(prompt.shown.filter(QStringLiteral("Удаляется дооценка по товару")).size(), 1);
}

TEST_F(PostingTest, RemoteReturnLeavesTheOtherPointWithoutTheCopyAndItsDocument)
{
    const qint64 line = addLine(4);
    const qint64 row = addRow(line, point2, 4, 125);
    posting->finishDistribution(line);
    ASSERT_EQ(countThere("KARTA"), 1);
    EXPECT_TRUE(posting->returnRow(row)) << prompt.shown.join('\n').toStdString();
    for (const char* t : {"DOK", "DETAIL", "SKLAD", "KARTA"}) EXPECT_EQ(countThere(t), 0) << t;
    EXPECT_FALSE(field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool());
}

TEST_F(PostingTest, AnInterruptedRemoteSendIsFinishedWithoutASecondCopy)
{
    const qint64 line = addLine(4);
    const qint64 row = addRow(line, point2, 4, 125);
    posting->finishDistribution(line);
    // The state a crash between the other point's commit and ours leaves:
    // the copy is there, the source row is not marked.
    store.engine().exec(QStringLiteral("UPDATE %1 SET Move_ = 0 WHERE Kod = %2")
                            .arg(store.table(Db::RedoRazuSpider, "SKLAD").qualified()).arg(row));
    EXPECT_TRUE(posting->sendRow(row));
    EXPECT_TRUE(field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool());
    for (const char* t : {"DOK", "DETAIL", "SKLAD", "KARTA"}) EXPECT_EQ(countThere(t), 1) << t;
}

TEST_F(PostingTest, AFailureMidwayOrAnUnreachablePointLeavesEveryTableAsItWas)
{
    const qint64 line = addLine(4);
    const qint64 row = addRow(line, point2, 4, 125);
    const QString lots = store.tableInSchema(there(), "KARTA").qualified();
    test::refuseWrites(store, QStringLiteral("refuse_it"), QStringLiteral("INSERT"), lots, {}, QStringLiteral("запись занята"));
    View detail(store, Db::RedoRazuSpider, "DETAIL");
    detail.open();
    ASSERT_TRUE(detail.locate("Kod", line));
    detail.edit();
    detail.setValue("Old", true);
    detail.post();
    auto before = everything();
    EXPECT_FALSE(posting->sendRow(row));
    EXPECT_EQ(everything(), before);
    ASSERT_EQ(prompt.of("error").size(), 1);
    EXPECT_TRUE(prompt.of("error").first().contains(QStringLiteral("запись занята")));
    test::allowWrites(store, QStringLiteral("refuse_it"), lots);

    // A point whose directory is gone: named, nothing written.
    View box(store, Db::Fixed, "BOX");
    box.open();
    ASSERT_TRUE(box.locate("Kod", point2));
    box.edit();
    box.setValue("Dir", QStringLiteral("C:\\Ziviz.Db\\Nowhere"));
    box.post();
    prompt.shown.clear();
    before = everything();
    EXPECT_FALSE(posting->sendRow(row));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(prompt.of("error"), QStringList{QStringLiteral("Ошибка открытия таблицы C:\\Ziviz.Db\\Nowhere DokSklad")});
}

TEST_F(PostingTest, SalesLinesTakeTheCostOfTheReceiptTheirGoodsCameFrom)
{
    const qint64 line = addLine(10);
    const qint64 row = addRow(line, 1, 10, 120);
    posting->finishDistribution(line);
    const qint64 sold = add(Db::RedoRazuSpider, "RASHOD", {{"KodPrihoda", row}, {"Kod_Tovar1", goods}, {"Kol", 3}, {"Cena", 0}});
    const qint64 otherGoods = add(Db::RedoRazuSpider, "RASHOD", {{"KodPrihoda", row}, {"Kod_Tovar1", goods + 1}, {"Kol", 1}, {"Cena", 7}});
    // An older line sold straight off a receipt line that has no rows.
    const qint64 oldLine = addLine(5);
    const qint64 soldOld = add(Db::RedoRazuSpider, "RASHOD", {{"KodPrihoda", oldLine}, {"Kod_Tovar1", goods}, {"Kol", 2}});

    EXPECT_EQ(receipts::recostFromRows(*ctx), 1);
    EXPECT_DOUBLE_EQ(field(Db::RedoRazuSpider, "RASHOD", sold, "Cena").toDouble(), 80);
    EXPECT_DOUBLE_EQ(field(Db::RedoRazuSpider, "RASHOD", sold, "Sum").toDouble(), 240);
    EXPECT_DOUBLE_EQ(field(Db::RedoRazuSpider, "RASHOD", otherGoods, "Cena").toDouble(), 7);
    EXPECT_EQ(receipts::recostFromRows(*ctx), 0);   // a second run finds nothing to change

    EXPECT_EQ(receipts::recostFromLines(*ctx), 1);
    EXPECT_DOUBLE_EQ(field(Db::RedoRazuSpider, "RASHOD", soldOld, "Sum").toDouble(), 160);
}

// What a crash between the two files' commits leaves is settled by what the
// other point holds: its copy of the row decides, whatever the intent was.
// An intent whose row another running copy holds is left to that copy.
TEST_F(PostingTest, AnIntentLeftByACrashIsSettledByWhatTheOtherPointHolds)
{
    const struct {
        const char* kind;
        bool copied;   // the other point holds the copy
        bool marked;   // the row is marked sent
    } cases[] = {
        {"send", true, false},     // crashed after the copy was written
        {"send", false, false},    // crashed before
        {"return", false, true},   // crashed after the copy was taken back
        {"return", true, true},    // crashed before
    };
    store::Intents intents(store);
    for (const auto& c : cases) {
        const std::string what = std::string(c.kind) + (c.copied ? ", copied" : ", not copied");
        const qint64 line = addLine(4);
        const qint64 row = addRow(line, point2, 4, 125);
        if (c.copied) posting->finishDistribution(line);
        store.engine().exec(QStringLiteral("UPDATE %1 SET Move_ = %2 WHERE Kod = %3")
                                .arg(store.table(Db::RedoRazuSpider, "SKLAD").qualified())
                                .arg(c.marked ? 1 : 0)
                                .arg(row));
        intents.record({0, QStringLiteral("SKLAD"), row, QLatin1String(c.kind), int(point2), kPoint2Dir});
        EXPECT_EQ(posting->settleInterrupted(), 1) << what;
        EXPECT_EQ(field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool(), c.copied) << what;
        EXPECT_TRUE(intents.recorded(QStringLiteral("SKLAD")).empty()) << what;
        EXPECT_EQ(countThere("DETAIL", QStringLiteral("BeginOstatok_Sum_SkladN2 = %1").arg(row)), c.copied ? 1 : 0) << what;
    }

    // Reopening a line settles its rows first: the row whose copy is there
    // counts as sent, so it is returned and the line stays distributed.
    {
        const qint64 line = addLine(4);
        const qint64 row = addRow(line, point2, 4, 125);
        posting->finishDistribution(line);
        store.engine().exec(QStringLiteral("UPDATE %1 SET Move_ = 0 WHERE Kod = %2")
                                .arg(store.table(Db::RedoRazuSpider, "SKLAD").qualified())
                                .arg(row));
        intents.record({0, QStringLiteral("SKLAD"), row, QStringLiteral("send"), int(point2), kPoint2Dir});
        prompt.yesNo = {true};
        EXPECT_FALSE(posting->reopenLine(line));
        EXPECT_TRUE(intents.recorded(QStringLiteral("SKLAD")).empty());
        EXPECT_FALSE(field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool());
        EXPECT_EQ(countThere("DETAIL", QStringLiteral("BeginOstatok_Sum_SkladN2 = %1").arg(row)), 0);
        EXPECT_TRUE(field(Db::RedoRazuSpider, "DETAIL", line, "Old").toBool());
    }

    // A row another copy holds (its operation runs there) stays as it is.
    const qint64 line = addLine(4);
    const qint64 row = addRow(line, point2, 4, 125);
    View detail(store, Db::RedoRazuSpider, "DETAIL");
    detail.open();
    ASSERT_TRUE(detail.locate("Kod", line));
    detail.edit();
    detail.setValue("Old", true);
    detail.post();
    intents.record({0, QStringLiteral("SKLAD"), row, QStringLiteral("send"), int(point2), kPoint2Dir});
    const QString folder = data.path();
    Peer holder([folder, row](Peer& self) {
        store::Store s{lv::test::storeEngine()};
        s.bind(Db::RedoRazuSpider, platform::PathMapper(folder).map(store::defaultDirectory(Db::RedoRazuSpider)));
        View v(s, Db::RedoRazuSpider, "SKLAD");
        v.open();
        if (!v.locate("Kod", row)) return 1;
        v.edit();
        self.send('e');
        self.receive();
        return 0;
    });
    ASSERT_EQ(holder.receive(), 'e');
    EXPECT_EQ(posting->settleInterrupted(), 0);
    EXPECT_EQ(intents.recorded(QStringLiteral("SKLAD")).size(), 1u);
    EXPECT_FALSE(posting->sendRow(row));
    EXPECT_EQ(intents.recorded(QStringLiteral("SKLAD")).size(), 1u);
    holder.kill();
    // The lock goes with the dead copy's connection; a server may take a
    // moment to notice the connection is gone.
    const QDeadlineTimer deadline(10000);
    int settled = posting->settleInterrupted();
    while (settled == 0 && !deadline.hasExpired()) {
        QThread::msleep(50);
        settled = posting->settleInterrupted();
    }
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(intents.recorded(QStringLiteral("SKLAD")).empty());
}

// Another copy of the program at this trading point, in a peer process: its
// own store, data module and rules, as the user `user` with every right.
struct OtherCopy {
    platform::PathMapper paths;
    store::Store store{lv::test::storeEngine()};
    platform::SettingsStore registry;
    config::Settings settings;
    store::DataModule dm;
    ScriptedPrompt prompt;
    ScriptedQuestions questions;
    store::rules::RuleContext ctx;

    OtherCopy(const QString& folder, qint64 user)
        : paths(folder), registry(folder), settings(registry, "test"), dm(store), ctx(dm, prompt, settings)
    {
        store::createInstallation(store, paths);
        settings.setPointCode(1);
        ctx.checkModule = [](int) { return true; };
        ctx.pointCode = [] { return 1; };
        ctx.setQuestions(questions);
        app::Composition::bindRecordRules(ctx);
        dm.openAll(nullptr, [](const store::ViewDef&, const QString&) { return true; });
        dm.view(DmView::User).locate("Kod", user);
    }
};

// A copy killed at any write or sync of a send or a return into another
// point leaves, once the next start has settled what it left, the row
// unsent with no copy there or sent with exactly one, and no intent behind.
TEST_F(PostingTest, ASendOrReturnKilledAtAnyWriteOrSyncEndsWholeOnceSettled)
{
    const qint64 line = addLine(4);
    const qint64 row = addRow(line, point2, 4, 125);
    View detail(store, Db::RedoRazuSpider, "DETAIL");
    detail.open();
    ASSERT_TRUE(detail.locate("Kod", line));
    detail.edit();
    detail.setValue("Old", true);
    detail.post();
    const QString folder = data.path();
    const qint64 user = ctx->userCode();
    auto sent = [&] { return field(Db::RedoRazuSpider, "SKLAD", row, "Move_").toBool(); };
    const QString copy = QStringLiteral("BeginOstatok_Sum_SkladN2 = %1").arg(row);

    for (const bool sending : {true, false}) {
        int kills = 0;
        for (long n = 1;; ++n) {
            const std::string what = (sending ? "send" : "return") + std::string(" killed at write or sync ") + std::to_string(n);
            // The row as the operation finds it.
            if (sent() == sending) {
                ASSERT_TRUE(sending ? posting->returnRow(row) : posting->sendRow(row)) << what << prompt.shown.join('\n').toStdString();
            }
            Peer other([folder, user, row, sending, n](Peer& self) {
                dieAtWriteOrSync(0);
                OtherCopy copy(folder, user);
                receipts::Posting posting(copy.ctx, copy.paths);
                dieAtWriteOrSync(n);
                const bool done = sending ? posting.sendRow(row) : posting.returnRow(row);
                dieAtWriteOrSync(0);
                self.send(done ? 'y' : 'n');
                return 0;
            });
            const char said = other.receive();   // nothing: killed
            other.wait();
            if (said == 0) ++kills;

            // Half-done, an intent stands for it; the next start settles it.
            const int intents = count(Db::RedoRazuSpider, "INTENT");
            const bool whole = sent() == (countThere("DETAIL", copy) == 1);
            EXPECT_TRUE(whole || intents == 1) << what;
            EXPECT_LE(intents, 1) << what;
            posting->settleInterrupted();
            EXPECT_EQ(count(Db::RedoRazuSpider, "INTENT"), 0) << what;
            const int copies = sent() ? 1 : 0;
            EXPECT_EQ(countThere("DETAIL", copy), copies) << what;
            EXPECT_EQ(countThere("SKLAD"), copies) << what;
            EXPECT_EQ(countThere("KARTA"), copies) << what;
            EXPECT_EQ(countThere("DOK"), copies) << what;
            if (said != 0) {
                // Not killed: every write ran and the operation was done.
                EXPECT_EQ(said, 'y') << what;
                EXPECT_EQ(sent(), sending) << what;
                break;
            }
            ASSERT_LT(n, 1000) << "the operation never ended";
        }
        EXPECT_GT(kills, 0) << "the peer was never killed";
    }
}

} // namespace
} // namespace lv::test
