#include "SaleFixture.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/StockMovement.h"

#include <gtest/gtest.h>

using namespace lv;
using sales::LotStock;
using store::Db;
using store::View;

namespace {

const QString kQuantityError = QStringLiteral("Ошибка в кол-ве товара!");

class WriteOffTest : public test::SaleFixture {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
};

} // namespace

TEST(StockMovement, SaleFoldsBothSetsAndRecomputesTheRemainderWhileReturnAddsToTheStoredOne)
{
    LotStock lot;
    lot.price = 1.5;
    lot.n1 = {.kol = 5, .sum = 1, .rashodKol = 1, .rashodSum = 1, .ostatokKol = 4, .ostatokSum = 1, .beginKol = 2, .beginSum = 1};
    lot.n2 = {.kol = 10, .sum = 1, .rashodKol = 3, .rashodSum = 1, .ostatokKol = 6, .ostatokSum = 1, .beginKol = 1, .beginSum = 1};
    EXPECT_EQ(lot.storedRemainder(), 10);   // what the list shows …
    EXPECT_EQ(lot.issuable(), 14);          // … and received − issued disagree

    LotStock sold = lot;
    sales::issue(sold, 2);
    EXPECT_EQ(sold.n1.kol + sold.n1.rashodKol + sold.n1.ostatokKol + sold.n1.beginKol + sold.n1.sum + sold.n1.beginSum, 0);
    EXPECT_EQ(sold.n2.beginKol, 0);
    EXPECT_EQ(sold.n2.beginSum, 0);
    EXPECT_EQ(sold.n2.kol, 18);
    EXPECT_EQ(sold.n2.rashodKol, 6);
    EXPECT_EQ(sold.n2.ostatokKol, 12);   // 18 − 6, not 10 − 2
    EXPECT_DOUBLE_EQ(sold.n2.sum, 27);
    EXPECT_DOUBLE_EQ(sold.n2.rashodSum, 9);
    EXPECT_DOUBLE_EQ(sold.n2.ostatokSum, 18);

    LotStock back = lot;
    sales::giveBack(back, 2);
    EXPECT_EQ(back.n2.kol, 18);
    EXPECT_EQ(back.n2.rashodKol, 2);
    EXPECT_EQ(back.n2.ostatokKol, 12);   // stored 10 + 2: the difference to 18 − 2 stays
    EXPECT_DOUBLE_EQ(back.n2.ostatokSum, 18);
    sales::issue(back, 1);
    EXPECT_EQ(back.n2.ostatokKol, 15);   // … until the next sale recomputes it
}

TEST(StockMovement, DialogAcceptsOnlyAPositiveQuantityWithinTheRemainder)
{
    const struct {
        double kol, remainder;
        bool accepted;
    } cases[] = {{0, 5, false}, {-1, 5, false}, {5, 5, true}, {0.5, 5, true}, {5.01, 5, false}, {1, 0, false},
                 // below the thousandth the quantity is typed in
                 {1e-300, 5, false}, {0.0004, 5, false}, {0.001, 5, true}};
    for (const auto& c : cases) EXPECT_EQ(sales::quantityAccepted(c.kol, c.remainder), c.accepted) << c.kol << " of " << c.remainder;
}

TEST_F(WriteOffTest, TypedSaleFillsTheLineMovesTheLotAndEveryTotalTogether)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 10, .salePrice = 100, .purchase = 60, .accounting = 70, .nds = 20, .no = 5});
    const qint64 invoice = addInvoice(false);
    standOn(lot);
    questions.typeQuantity(3);

    const qint64 line = writeOff->addLot(deskInvoice());
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].remainder, 10);
    EXPECT_EQ(asked()[0].name, QStringLiteral("Чай"));

    const QMap<QString, QVariant> expected{
        {"Kol", 3.0},         {"Kod_Tovar", lot},       {"Kod_Tovar1", tea},    {"Name", QStringLiteral("Чай")},
        {"Kod_Nakladnoi", invoice}, {"N_Nakladnoi", 17.0}, {"Kod_klienta", client}, {"Cena", 60.0},
        {"Sum", 180.0},       {"Cena_Pokup", 70.0},     {"SUM_Pokup", 210.0},   {"Cena_Prodagi", 100.0},
        {"SUM_Prodag", 300.0}, {"CenaSkid", 100.0},     {"SumSkid", 300.0},     {"No", 5.0},
        {"SumNo", 300.0 / 105 * 5}, {"Nds", 20.0},      {"Orig_pak", 6.0},      {"Ci", QStringLiteral("шт")},
        {"Operator", ctx->userCode()},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant got = field("RASHOD", line, it.key().toLatin1().constData());
        if (it.value().typeId() == QMetaType::Double) EXPECT_NEAR(got.toDouble(), it.value().toDouble(), 1e-9) << it.key().toStdString();
        else EXPECT_EQ(got.toString(), it.value().toString()) << it.key().toStdString();
    }
    EXPECT_EQ(field("RASHOD", line, "Data").toDate(), QDate(2007, 3, 5));

    EXPECT_EQ(field("KARTA", lot, "Rashod_Kol_SkladN2").toDouble(), 3);
    EXPECT_EQ(lotRemainder(lot), 7);
    EXPECT_DOUBLE_EQ(field("KARTA", lot, "Ostatok_Sum_SkladN2").toDouble(), 490);
    EXPECT_DOUBLE_EQ(field("NAKLAD", invoice, "SumSkid").toDouble(), 300);
    EXPECT_DOUBLE_EQ(field("NAKLAD", invoice, "SUM_Pokupki").toDouble(), 210);
    EXPECT_DOUBLE_EQ(field("KLIENT_", client, "Rashod", Db::Basa).toDouble(), 300);
    EXPECT_EQ(count(Db::Basa, "GURNAL", "InfoOld LIKE 'Добавление товара%'"), 1);

    // Cancelled: no line is left behind; too much: refused, nothing changes.
    const auto before = everything();
    questions.lotQuantities.cancel();
    EXPECT_EQ(writeOff->addLot(deskInvoice()), 0);
    questions.typeQuantity(8);
    EXPECT_EQ(writeOff->addLot(deskInvoice()), 0);
    EXPECT_EQ(prompt.of("inform").value(0), kQuantityError);
    EXPECT_EQ(everything(), before);
}

// The dialog offered 10; while it stood open another copy sold 8 of them.
TEST_F(WriteOffTest, AQuantityTheDialogOfferedButAnotherCopySoldMeanwhileIsRefusedSayingSo)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 10});
    const qint64 invoice = addInvoice();
    standOn(lot);
    QList<QList<QVariantList>> afterOther;
    questions.lotQuantities.reply([&](const sales::LotQuantityAsk& a) {
        store::Store other{lv::test::storeEngine()};
        for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) other.bind(db, store.directory(db));
        View k(other, Db::RedoRazuSpider, "KARTA");
        k.open();
        EXPECT_TRUE(k.locate("Kod", lot));
        k.edit();
        k.setValue("Ostatok_Kol_SkladN2", 2);
        k.setValue("Rashod_Kol_SkladN2", 8);
        k.post();
        afterOther = everything();
        return std::optional<sales::LotQuantity>(sales::LotQuantity{5, 0, a.priceNumber});
    });
    EXPECT_EQ(writeOff->addLot(deskInvoice()), 0);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].remainder, 10);
    ASSERT_EQ(prompt.of("inform").size(), 1);
    EXPECT_EQ(prompt.of("inform")[0], QString::fromUtf8(sales::kQuantityError) +
                                          QStringLiteral("\rОстаток изменён другой копией программы: было 10, теперь 2."));
    EXPECT_TRUE(linesOf(invoice).isEmpty());
    EXPECT_EQ(lotRemainder(lot), 2);
    EXPECT_EQ(everything(), afterOther);   // the refusal wrote nothing
}

// The desk stands on a lot another copy removed meanwhile: its neighbour
// in the list is not sold in its place.
TEST_F(WriteOffTest, ALotGoneFromTheListMeanwhileIsNotReplacedByItsNeighbour)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 chosen = addLot({.goods = tea, .received = 10});
    const qint64 neighbour = addLot({.goods = tea, .received = 10});
    const qint64 invoice = addInvoice();
    standOn(chosen);
    {
        store::Store other{lv::test::storeEngine()};
        for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) other.bind(db, store.directory(db));
        View k(other, Db::RedoRazuSpider, "KARTA");
        k.open();
        ASSERT_TRUE(k.locate("Kod", chosen));
        k.remove();
    }
    const auto before = everything();
    EXPECT_EQ(writeOff->addLot(deskInvoice()), 0);   // no quantity is asked: an unanswered question would fail here
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(prompt.of("inform").value(0), QStringLiteral("Товар не найден на складе!"));
    EXPECT_TRUE(linesOf(invoice).isEmpty());
    EXPECT_EQ(lotRemainder(neighbour), 10);
    EXPECT_EQ(everything(), before);
}

TEST_F(WriteOffTest, EveryPreconditionRefusesWithItsMessageAndChangesNothing)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 late = addLot({.goods = tea, .received = 50, .category = 45, .date = QDate(2007, 3, 9)});
    const qint64 invoice = addInvoice();
    for (int i = 0; i < 100; ++i) questions.typeQuantity(1);
    auto tryAdd = [&] {
        prompt.shown.clear();
        standOn(late);
        return writeOff->addLot(deskInvoice()) != 0;
    };

    // A lot received after the invoice date: a warning, and a refusal only with the prohibition.
    settings->setChecked("CheckBoxDateOutSmolDateOut", true);
    EXPECT_TRUE(tryAdd());
    EXPECT_EQ(prompt.of("warn"), QStringList{QStringLiteral("ВНИМАНИЕ ! Дата прихода больше > даты расхода!")});
    settings->setChecked("CheckBoxDateOutSmolDateOutNoRashod", true);
    EXPECT_FALSE(tryAdd());
    // … which an automatic add ignores.
    questions.productQuantities.answer(1);
    EXPECT_EQ(writeOff->addProduct(deskInvoice()), 1);
    settings->setChecked("CheckBoxDateOutSmolDateOutNoRashod", false);

    // The category restriction asks; No stops.
    settings->setChecked("CheckBoxNoKateg", true);
    settings->setNumber("SpinEditNoKateg3", 45);
    prompt.yesNo = {false};
    EXPECT_FALSE(tryAdd());
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Списать?")});
    prompt.yesNo = {true};
    EXPECT_TRUE(tryAdd());
    settings->setChecked("CheckBoxNoKateg", false);

    const auto before = everything();
    const struct {
        const char* what;
        std::function<void()> arrange;
        QString message;
        std::function<void()> undo;
    } refusals[] = {
        {"paid", [&] {
             settings->setChecked("CheckBoxNaklSumOplZero", true);
             store.engine().exec(QStringLiteral("UPDATE %1 SET \"Payment\" = 5").arg(store.table(Db::RedoRazuSpider, "NAKLAD").qualified()));
             view("Naklad").refresh();
         }, QStringLiteral("Данная накладная заблокирована - изменения недопустимы!"), [&] {
             store.engine().exec(QStringLiteral("UPDATE %1 SET \"Payment\" = 0").arg(store.table(Db::RedoRazuSpider, "NAKLAD").qualified()));
             view("Naklad").refresh();
         }},
        {"production posted", [&] { add(Db::RedoRazuSpider, "PRODCUST", {{"Nakladnaj", invoice}, {"Met_Raznoski", true}}); },
         QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!"),
         [&] { store.engine().exec(QStringLiteral("DELETE FROM %1").arg(store.table(Db::RedoRazuSpider, "PRODCUST").qualified())); }},
        {"template in stock", [&] { add(Db::RedoRazuSpider, "NSHABLON", {{"Kod_Naklad", invoice}, {"InSklad", true}}); },
         QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!"),
         [&] { store.engine().exec(QStringLiteral("DELETE FROM %1").arg(store.table(Db::RedoRazuSpider, "NSHABLON").qualified())); }},
        {"another operator", [&] {
             View& n = view("Naklad");
             n.edit();
             n.setValue("Operator", ctx->userCode() + 1);
             n.post();
         }, QStringLiteral("Документ введен другим оператором!"), [&] {
             View& n = view("Naklad");
             n.edit();
             n.setValue("Operator", ctx->userCode());
             n.post();
         }},
        {"locked", [&] {
             View& n = view("Naklad");
             n.edit();
             n.setValue("KodPoruch", 7);
             n.post();
         }, QString::fromUtf8(sales::kLockedMessage), [&] {
             View& n = view("Naklad");
             n.edit();
             n.setValue("KodPoruch", 0);
             n.post();
         }},
    };
    for (const auto& r : refusals) {
        r.arrange();
        const auto arranged = everything();
        EXPECT_FALSE(tryAdd()) << r.what;
        EXPECT_TRUE(prompt.of("inform").contains(r.message)) << r.what << ": " << prompt.shown.join(" / ").toStdString();
        EXPECT_EQ(everything(), arranged) << r.what;
        r.undo();
    }
    // Whole-lot and all-lots writes refuse silently on a locked invoice, before their question.
    View& n = view("Naklad");
    n.edit();
    n.setValue("KodPoruch", sales::kManualLock);
    n.post();
    prompt.shown.clear();
    EXPECT_EQ(writeOff->addWholeLot(deskInvoice()), 0);
    EXPECT_EQ(writeOff->addAllLots(deskInvoice()), 0);
    EXPECT_TRUE(prompt.shown.isEmpty());
    (void)before;
}

TEST_F(WriteOffTest, ProductQuantitySpreadsOverItsLotsInListOrderAndNeverAsksForMoreThanThereIs)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 other = addGoods(QStringLiteral("Кофе"));
    const qint64 a = addLot({.goods = tea, .received = 4});
    addLot({.goods = other, .received = 9});
    const qint64 b = addLot({.goods = tea, .received = 3});
    const qint64 c = addLot({.goods = tea, .received = 8});
    const qint64 invoice = addInvoice();
    standOn(a);

    questions.productQuantities.answer(16);   // 4 + 3 + 8 = 15
    EXPECT_EQ(writeOff->addProduct(deskInvoice()), 0);
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Недостаточно компонента Чайс кодом %1").arg(tea));
    EXPECT_TRUE(linesOf(invoice).isEmpty());

    standOn(a);
    questions.productQuantities.answer(10);
    EXPECT_EQ(writeOff->addProduct(deskInvoice()), 3) << prompt.shown.join("\n").toStdString();
    QList<std::pair<qint64, double>> made;
    for (qint64 l : linesOf(invoice)) made << std::pair{field("RASHOD", l, "Kod_Tovar").toLongLong(), field("RASHOD", l, "Kol").toDouble()};
    EXPECT_EQ(made, (QList<std::pair<qint64, double>>{{a, 4}, {b, 3}, {c, 3}}));
    EXPECT_EQ(lotRemainder(c), 5);

    // Lines of the product already on the invoice do not count against a new request.
    standOn(c);
    questions.productQuantities.answer(2);
    EXPECT_EQ(writeOff->addProduct(deskInvoice()), 1);
    EXPECT_EQ(lotRemainder(c), 3);

    // An order of goods item `tea` for 5 when the invoice already holds 12 of it
    // beyond the 10 held when the order started: 3 more.
    sales::DeskOrder deskOrder(lots->view());
    EXPECT_EQ(writeOff->addGoodsQuantity(invoice, tea, 5, 10, deskOrder, lots->priceNumber()), 3);
    EXPECT_EQ(lotRemainder(c), 0);
    // Nothing left to give: the run ends at once rather than spin.
    EXPECT_EQ(writeOff->addGoodsQuantity(invoice, tea, 5, 0, deskOrder, lots->priceNumber()), 0);
}

// Each lot choice alone: the lot a sale named by its goods item takes next.
TEST_F(WriteOffTest, LotChoicesTakeTheNextLotThatCanGive)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 coffee = addGoods(QStringLiteral("Кофе"));
    const qint64 sugar = addGoods(QStringLiteral("Сахар"));
    const qint64 recent = addLot({.goods = tea, .received = 4, .date = QDate(2007, 3, 3)});
    addLot({.goods = tea, .received = 2, .remainder = 0, .issued = 2, .date = QDate(2007, 3, 1)});   // sold out
    const qint64 older = addLot({.goods = tea, .received = 5, .date = QDate(2007, 3, 1)});
    addLot({.goods = tea, .received = 3, .issued = 3, .date = QDate(2007, 2, 20)});   // shows 3, can give none
    addLot({.goods = coffee, .received = 9, .date = QDate(2006, 1, 1)});
    lots->refresh();

    sales::FifoByDate fifo(store);
    sales::DeskOrder desk(lots->view());   // the list in card code order
    EXPECT_EQ(fifo.next(tea), older);
    EXPECT_EQ(desk.next(tea), recent);
    EXPECT_EQ(lots->view().asInt("Kod"), recent);   // the list stands on the lot it chose
    EXPECT_EQ(fifo.next(sugar), 0);
    EXPECT_EQ(desk.next(sugar), 0);

    // Goods named on an invoice, lot after lot by receipt date, at the level given.
    const qint64 invoice = addInvoice();
    EXPECT_EQ(writeOff->addGoodsQuantity(invoice, tea, 7, 0, fifo), 7);
    QList<std::pair<qint64, double>> made;
    for (qint64 l : linesOf(invoice)) made << std::pair{field("RASHOD", l, "Kod_Tovar").toLongLong(), field("RASHOD", l, "Kol").toDouble()};
    EXPECT_EQ(made, (QList<std::pair<qint64, double>>{{older, 5}, {recent, 2}}));
    EXPECT_EQ(fifo.next(tea), recent);
    EXPECT_EQ(desk.next(tea), recent);
}

TEST_F(WriteOffTest, LinePriceFollowsThePriceSettingAndTheDesksLevel)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"), 0, {11, 22, 0, 44});
    const qint64 lot = addLot({.goods = tea, .received = 100, .salePrice = 99});
    const qint64 invoice = addInvoice();
    const struct {
        int setting, level;
        double price;
    } cases[] = {{1, 3, 99}, {2, 1, 11}, {2, 2, 22}, {2, 3, 11}, {2, 4, 44}};
    for (const auto& c : cases) {
        settings->setNumber("SpinEditCenaProdag", c.setting);
        lots->setPriceNumber(c.level);
        standOn(lot);
        questions.typeQuantity(1);
        const qint64 line = writeOff->addLot(deskInvoice());
        ASSERT_NE(line, 0);
        EXPECT_EQ(field("RASHOD", line, "CenaSkid").toDouble(), c.price) << c.setting << "/" << c.level;
        EXPECT_EQ(field("RASHOD", line, "Cena_Prodagi").toDouble(), 99);
    }
    EXPECT_TRUE(asked().back().showPrices);
    EXPECT_EQ(asked().back().prices[3], 44);

    // Named by its codes, a sale takes the level it is given, not the desk's.
    lots->setPriceNumber(1);
    const qint64 named = writeOff->sell(invoice, lot, 1.0, 4);
    ASSERT_NE(named, 0);
    EXPECT_EQ(field("RASHOD", named, "CenaSkid").toDouble(), 44);
    EXPECT_EQ(lots->priceNumber(), 1);
}

TEST_F(WriteOffTest, LastPiecesAreMarkedAndTheSerialNumberEventIsBooked)
{
    settings->setChecked("CheckBoxMetEndKol", true);
    settings->setChecked("CheckBoxKolMin", true);
    settings->setChecked("CheckBoxLove", true);
    settings->setChecked("CheckBoxNaklad", true);
    settings->setNumber("SpinEditTipLove", 2);
    const qint64 tea = addGoods(QStringLiteral("Чай"), 5);
    const qint64 lot = addLot({.goods = tea, .received = 4, .article = QStringLiteral("SN-1")});
    const qint64 invoice = addInvoice();
    const sales::SaleEvent typed{QDate(2007, 3, 6), QTime(9, 30), QStringLiteral("Гарантия 12 месяцев")};
    questions.saleEvents.answer(typed);

    standOn(lot);
    prompt.yesNo = {true};
    const qint64 line = writeOff->addWholeLot(deskInvoice());
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Списать в накладную остаток по товару?")});
    EXPECT_EQ(field("RASHOD", line, "Kol").toDouble(), 4);
    EXPECT_EQ(field("RASHOD", line, "Name").toString(), QStringLiteral("[X]Чай"));
    EXPECT_EQ(prompt.of("warn"), QStringList{QStringLiteral("[X]Чай остаток = 0 < минимума = 5")});

    // The event window opens on the new event as booked, and what is typed into it is stored.
    ASSERT_EQ(questions.saleEvents.asked().size(), 1u);
    const qint64 edited = questions.saleEvents.asked()[0].event;
    ASSERT_NE(edited, 0);
    EXPECT_EQ(questions.saleEvents.asked()[0].current.note, QStringLiteral("Изделие [X]Чай отправлено Покупатель"));
    EXPECT_EQ(questions.saleEvents.asked()[0].current.date, platform::Clock::today());
    const QMap<QString, QVariant> event{{"Sn1", QStringLiteral("SN-1")}, {"Tip_History", 2}, {"KodStroki", line},
                                        {"KodKlienta", client},          {"KodDokum", invoice},
                                        {"NameDok", QStringLiteral("Rashod.db")},
                                        {"HistoryPS", typed.note}};
    for (auto it = event.begin(); it != event.end(); ++it)
        EXPECT_EQ(field("LOVE", edited, it.key().toLatin1().constData(), Db::Basa).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(field("LOVE", edited, "DateHistory", Db::Basa).toDate(), typed.date);
    EXPECT_EQ(field("LOVE", edited, "TimeHistory", Db::Basa).toTime(), typed.time);

    // Returned, the line takes its event with it.
    view("Rashod").refresh();
    ASSERT_TRUE(view("Rashod").locate("Kod", line));
    prompt.yesNo = {true};
    EXPECT_TRUE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(count(Db::Basa, "LOVE"), 0);
    EXPECT_EQ(lotRemainder(lot), 4);
}

TEST_F(WriteOffTest, AllLotsWritesOffEveryListedLotAndNeverMoreThanALotHolds)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 a = addLot({.goods = tea, .received = 2});
    const qint64 empty = addLot({.goods = tea, .received = 5, .remainder = 0});
    // Stored remainder 7 but only 5 received: 5 can leave, never 7.
    const qint64 odd = addLot({.goods = tea, .received = 5, .remainder = 7});
    const qint64 c = addLot({.goods = tea, .received = 1});
    const qint64 invoice = addInvoice();
    settings->setNumber("SpinEditKolAddRashod", 99);   // more than there are lots: no question

    standOn(a);
    prompt.yesNo = {true};
    EXPECT_EQ(writeOff->addAllLots(deskInvoice()), 3);
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Списать в накладную весь остаток по складу?")});
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Будет предложено добавить [ 99 ] позций в накладную из остатков!")});
    QList<double> kols;
    for (qint64 l : linesOf(invoice)) kols << field("RASHOD", l, "Kol").toDouble();
    EXPECT_EQ(kols, (QList<double>{2, 5, 1}));
    for (qint64 lot : {a, odd, c}) EXPECT_EQ(lotRemainder(lot), 0) << lot;
    EXPECT_EQ(field("KARTA", empty, "Rashod_Kol_SkladN2").toDouble(), 0);
    EXPECT_TRUE(lots->view().isEmpty());
}

TEST_F(WriteOffTest, AllLotsAsksToStopEveryNthLot)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 first = addLot({.goods = tea, .received = 1});
    for (int i = 0; i < 4; ++i) addLot({.goods = tea, .received = 1});
    const qint64 invoice = addInvoice();
    settings->setNumber("SpinEditKolAddRashod", 2);
    standOn(first);
    prompt.yesNo = {true, false, true};   // go; after 2: go on; after 4: stop
    EXPECT_EQ(writeOff->addAllLots(deskInvoice()), 4);
    EXPECT_EQ(prompt.of("ask").count(QStringLiteral("Прекратить списание?")), 2);
    EXPECT_EQ(linesOf(invoice).size(), 4);
}

TEST_F(WriteOffTest, AFailureMidwayLeavesEveryTableAsItWasAndIsShown)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 10});
    addInvoice();
    standOn(lot);
    questions.typeQuantity(2);
    const qint64 sold = writeOff->addLot(deskInvoice());
    ASSERT_NE(sold, 0);

    // The client's total refuses to move after the line, the lot and the invoice have.
    const QString clients = store.table(Db::Basa, "KLIENT_").qualified();
    test::refuseWrites(store, QStringLiteral("refuse_client"), QStringLiteral("UPDATE"), clients, {},
                       QStringLiteral("клиент занят"));
    const auto before = everything();
    standOn(lot);
    questions.typeQuantity(3);
    EXPECT_EQ(writeOff->addLot(deskInvoice()), 0);
    EXPECT_EQ(everything(), before);
    ASSERT_FALSE(prompt.of("error").isEmpty());
    EXPECT_TRUE(prompt.of("error").last().contains(QStringLiteral("клиент занят")));
    EXPECT_EQ(ctx->journalFlag(DmView::Naklad), 0);

    // The same for a return.
    view("Rashod").refresh();
    ASSERT_TRUE(view("Rashod").locate("Kod", sold));
    prompt.yesNo = {true};
    EXPECT_FALSE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(everything(), before);
    test::allowWrites(store, QStringLiteral("refuse_client"), clients);
    prompt.yesNo = {true};
    EXPECT_TRUE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(lotRemainder(lot), 10);
    EXPECT_DOUBLE_EQ(field("KLIENT_", client, "Rashod", Db::Basa).toDouble(), 0);
}

TEST_F(WriteOffTest, DayListRowGivesItsPricesAndTakesBackWhatIsReturned)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 4, .salePrice = 100, .nds = 20, .no = 0});
    const qint64 invoice = addInvoice(true);
    const qint64 row = add(Db::RedoRazuSpider, "EVRIDAY", {{"Name", QStringLiteral("Чай")}, {"Kol", 6}, {"CenaSkid", 80}, {"No", 5}, {"Nds", 10}});
    returns = std::make_unique<sales::Returns>(*ctx, *lots, sales::DayList::Connected);
    standOn(lot);
    const qint64 line = writeOff->addFromDayList(deskInvoice(), row);
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(field("RASHOD", line, "Kol").toDouble(), 4);   // the lot held less than the row asked
    EXPECT_EQ(field("RASHOD", line, "CenaSkid").toDouble(), 80);
    EXPECT_EQ(field("RASHOD", line, "Cena_Prodagi").toDouble(), 80);
    EXPECT_EQ(field("RASHOD", line, "Nds").toDouble(), 10);
    EXPECT_EQ(field("RASHOD", line, "No").toDouble(), 5);
    EXPECT_DOUBLE_EQ(field("RASHOD", line, "SumSkid").toDouble(), 4 * 80 * 1.05);
    EXPECT_EQ(field("RASHOD", line, "Artikul").toString(), QString::number(row));
    EXPECT_EQ(field("EVRIDAY", row, "Kol").toDouble(), 2);
    EXPECT_DOUBLE_EQ(field("NAKLAD", invoice, "SumSkid").toDouble(), 4 * 80 * 1.05);

    view("Rashod").refresh();
    ASSERT_TRUE(view("Rashod").locate("Kod", line));
    prompt.yesNo = {true};
    EXPECT_TRUE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(field("EVRIDAY", row, "Kol").toDouble(), 6);
    EXPECT_NEAR(field("NAKLAD", invoice, "SumSkid").toDouble(), 0, 1e-9);
}

// Two desks sell the last five pieces of one lot at the same moment.
TEST_F(WriteOffTest, TwoCopiesSellingTheLastUnitsOfALotNeverTakeItBelowZero)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 5});
    const qint64 invoice = addInvoice();
    const qint64 user = ctx->userCode();
    // On a server the other desk is another machine: its own data folder.
    QTemporaryDir machine;
    const QString folder = test::otherMachineFolder(store, data.path(), machine);

    test::Peer other([folder, lot, invoice, user](test::Peer& self) {
        test::OtherDesk desk(folder, user, invoice, lot);
        if (!desk.found) return 10;
        desk.questions.lotQuantities.reply([&self](const sales::LotQuantityAsk& a) -> std::optional<sales::LotQuantity> {
            self.send('Q');   // both desks have answered the dialog with the whole remainder
            if (self.receive() != 'G') return std::nullopt;
            return sales::LotQuantity{a.remainder, 0, 1};
        });
        sales::WriteOff w(desk.ctx, *desk.lots, desk.questions);
        return w.addLot(invoice) != 0 ? 1 : 0;
    });
    ASSERT_EQ(other.receive(), 'Q');
    standOn(lot);
    questions.lotQuantities.reply([&](const sales::LotQuantityAsk& a) -> std::optional<sales::LotQuantity> {
        other.send('G');
        return sales::LotQuantity{a.remainder, 0, 1};
    });
    const bool mine = writeOff->addLot(deskInvoice()) != 0;
    const bool theirs = other.wait() == 1;

    EXPECT_NE(mine, theirs) << "exactly one desk sells the last pieces";
    EXPECT_EQ(linesOf(invoice).size(), 1);
    EXPECT_EQ(lotRemainder(lot), 0);
    EXPECT_EQ(field("KARTA", lot, "Rashod_Kol_SkladN2").toDouble(), 5);
    if (!mine) {
        // Both dialogs offered all 5; the other copy took them first.
        EXPECT_EQ(prompt.of("inform").value(0), kQuantityError +
                                                    QStringLiteral("\rОстаток изменён другой копией программы: было 5, теперь 0."));
    }
}

// A caller without a window names the sale: 3 of lot `lot` on invoice
// `invoice`, while the desk stands on another invoice, line and lot.
TEST_F(WriteOffTest, ASaleNamedByItsInvoiceAndLotNeedsNoWindowAndLeavesTheDesksViewsWhereTheyStand)
{
    const DeskElsewhere desk = standElsewhere(1);

    const qint64 line = writeOff->sell(desk.invoice, desk.lot, 3.0);
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(asked().empty());   // a quantity given is not asked for
    EXPECT_EQ(linesOf(desk.invoice), QList<qint64>{line});
    EXPECT_EQ(field("RASHOD", line, "Kod_Tovar").toLongLong(), desk.lot);
    EXPECT_EQ(field("RASHOD", line, "Kol").toDouble(), 3);
    EXPECT_EQ(lotRemainder(desk.lot), 7);
    EXPECT_DOUBLE_EQ(field("NAKLAD", desk.invoice, "SumSkid").toDouble(), 300);
    // The desk's invoice, line and lot are untouched, and its views did not move.
    EXPECT_DOUBLE_EQ(field("NAKLAD", desk.shown, "SumSkid").toDouble(), 40);
    EXPECT_EQ(lotRemainder(desk.other), 4);
    expectDeskStill(desk);

    // No quantity given: the dialog is asked about the named lot, as stored.
    questions.lotQuantities.cancel();
    EXPECT_EQ(writeOff->sell(desk.invoice, desk.lot), 0);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].lot, desk.lot);
    EXPECT_EQ(asked()[0].remainder, 7);
    expectDeskStill(desk);
}

// The desk's starts take the invoice the desk passes: its lock is read as
// stored, and the line goes into it whatever invoice the list stands on.
TEST_F(WriteOffTest, TheDesksStartsWorkOnTheInvoicePassedNotOnTheListsCurrentOne)
{
    const DeskElsewhere desk = standElsewhere(1);   // the list stands on an unlocked invoice
    const qint64 locked = add(Db::RedoRazuSpider, "NAKLAD",
                              {{"Operator", ctx->userCode()}, {"Data", QDate(2007, 3, 5)}, {"KodPoruch", double(sales::kManualLock)}});
    const auto before = everything();
    questions.typeQuantity(2);
    EXPECT_EQ(writeOff->addLot(locked), 0);
    EXPECT_EQ(writeOff->addProduct(locked), 0);
    EXPECT_EQ(prompt.of("inform"), (QStringList{QString::fromUtf8(sales::kLockedMessage), QString::fromUtf8(sales::kLockedMessage)}));
    EXPECT_EQ(everything(), before);

    standOn(desk.lot);
    questions.typeQuantity(2);
    const qint64 line = writeOff->addLot(desk.invoice);
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(linesOf(desk.invoice), QList<qint64>{line});
    EXPECT_EQ(field("RASHOD", line, "Kod_Tovar").toLongLong(), desk.lot);
    EXPECT_DOUBLE_EQ(field("NAKLAD", desk.invoice, "SumSkid").toDouble(), 200);
    EXPECT_EQ(linesOf(desk.shown), QList<qint64>{desk.shownLine});
    EXPECT_EQ(view("Naklad").asInt("Kod"), desk.shown);
}

TEST_F(WriteOffTest, ASaleNamedByCodeIsRefusedAsOnTheDeskAndChangesNothing)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 10});
    const qint64 mine = addInvoice();
    const qint64 theirs = add(Db::RedoRazuSpider, "NAKLAD", {{"Operator", ctx->userCode() + 1}, {"Data", QDate(2007, 3, 5)}});
    const qint64 locked = add(Db::RedoRazuSpider, "NAKLAD",
                              {{"Operator", ctx->userCode()}, {"Data", QDate(2007, 3, 5)}, {"KodPoruch", double(sales::kManualLock)}});
    const struct {
        const char* name;
        qint64 invoice, lot;
        double quantity;
        QString message;
    } cases[] = {
        {"more than the lot holds", mine, lot, 11, kQuantityError},
        {"less than a thousandth", mine, lot, 1e-300, kQuantityError},
        {"no such lot", mine, lot + 100, 1, QStringLiteral("Товар не найден на складе!")},
        {"no such invoice", mine + 100, lot, 1, QStringLiteral("Накладная с кодом %1 не найдена").arg(mine + 100)},
        {"another operator's invoice", theirs, lot, 1, QStringLiteral("Документ введен другим оператором!")},
        {"a locked invoice", locked, lot, 1, QString::fromUtf8(sales::kLockedMessage)},
    };
    const auto before = everything();
    for (const auto& c : cases) {
        prompt.shown.clear();
        EXPECT_EQ(writeOff->sell(c.invoice, c.lot, c.quantity), 0) << c.name;
        EXPECT_EQ(prompt.of("inform"), QStringList{c.message}) << c.name;
        EXPECT_EQ(everything(), before) << c.name;
    }
    // Without the right nothing is said about the stock either.
    ctx->checkModule = [](int) { return false; };
    prompt.shown.clear();
    EXPECT_EQ(writeOff->sell(mine, lot + 100, 1.0), 0);
    EXPECT_EQ(writeOff->sell(mine, lot, 1.0), 0);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(everything(), before);
}

// A lot whose stored remainder says 4 while received − issued is 0: the list
// shows it with stock, but nothing can leave it.
TEST_F(WriteOffTest, ALotWithAStoredRemainderButNothingReceivedBeyondIssuedIsPassedOverAndNamed)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 hollow = addLot({.goods = tea, .received = 4, .remainder = 4, .issued = 4});
    const qint64 full = addLot({.goods = tea, .received = 8});
    const qint64 invoice = addInvoice();
    settings->setNumber("SpinEditKolAddRashod", 99);   // more than there are lots: no question
    const QString why = QStringLiteral("«Чай» (код %1): остаток по карточке 4, а приход за вычетом расхода 0").arg(hollow);
    auto kolsOf = [&] {
        QList<std::pair<qint64, double>> out;
        for (qint64 l : linesOf(invoice)) out << std::pair{field("RASHOD", l, "Kod_Tovar").toLongLong(), field("RASHOD", l, "Kol").toDouble()};
        return out;
    };

    // "++" for 5 passes over the hollow lot and takes 5 of the next; its
    // dialog offers what can leave, not what the lots store.
    standOn(hollow);
    questions.productQuantities.answer(5);
    EXPECT_EQ(writeOff->addProduct(deskInvoice()), 1) << prompt.shown.join('\n').toStdString();
    ASSERT_EQ(questions.productQuantities.asked().size(), 1u);
    EXPECT_EQ(questions.productQuantities.asked()[0].remainder, 8);
    EXPECT_EQ(kolsOf(), (QList<std::pair<qint64, double>>{{full, 5}}));
    EXPECT_EQ(lotRemainder(full), 3);

    // More than can leave is refused before any line, saying what can.
    prompt.shown.clear();
    standOn(hollow);
    questions.productQuantities.answer(4);
    EXPECT_EQ(writeOff->addProduct(deskInvoice()), 0);
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Недостаточно компонента Чайс кодом %1\rК списанию доступно 3:\rпартия ")
                                                   .arg(tea) + why});

    // "Списать все" passes over it too.
    prompt.shown.clear();
    standOn(hollow);
    prompt.yesNo = {true};
    EXPECT_EQ(writeOff->addAllLots(deskInvoice()), 1);
    EXPECT_EQ(kolsOf(), (QList<std::pair<qint64, double>>{{full, 5}, {full, 3}}));
    EXPECT_EQ(lotRemainder(full), 0);

    // Only the hollow lot left: every start says why nothing is added, and nothing changes.
    const auto before = everything();
    struct Start {
        const char* name;
        std::function<qint64()> run;
        QString message;
    } starts[] = {
        {"+", [&] { return writeOff->addLot(deskInvoice()); }, QStringLiteral("Списать нечего — партия ") + why + '.'},
        {"Списать", [&] { prompt.yesNo = {true}; return writeOff->addWholeLot(deskInvoice()); },
         QStringLiteral("Списать нечего — партия ") + why + '.'},
        {"Списать все", [&] { prompt.yesNo = {true}; return qint64(writeOff->addAllLots(deskInvoice())); },
         QStringLiteral("Ничего не списано — ни одна партия списка не может отдать товар:\rпартия ") + why},
        {"++", [&] { return qint64(writeOff->addProduct(deskInvoice())); },
         QStringLiteral("Ничего не списано — ни одна партия товара «Чай» (код %1) не может отдать товар:\rпартия ").arg(tea) + why},
        {"by code", [&] { return writeOff->sell(invoice, hollow, 1.0); }, QStringLiteral("Списать нечего — партия ") + why + '.'},
    };
    for (const Start& s : starts) {
        prompt.shown.clear();
        standOn(hollow);
        EXPECT_EQ(s.run(), 0) << s.name;
        EXPECT_EQ(prompt.of("inform").value(prompt.of("inform").size() - 1), s.message) << s.name;
        EXPECT_EQ(everything(), before) << s.name;
    }
    EXPECT_TRUE(asked().empty()) << "no quantity dialog for a lot that can give nothing";
    EXPECT_EQ(questions.productQuantities.asked().size(), 2u) << "nor the product dialog";
    for (const char* f : {"Kol_SkladN2", "Rashod_Kol_SkladN2", "Ostatok_Kol_SkladN2"})
        EXPECT_EQ(field("KARTA", hollow, f).toDouble(), 4) << f << ": the hollow lot is never touched";
}

// Stored 6, received 8, issued 4: 4 can leave, and the dialog offers 4.
TEST_F(WriteOffTest, TheQuantityDialogOffersWhatCanLeaveAndARefusalSaysWhyItIsLessThanShown)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 8, .remainder = 6, .issued = 4});
    const qint64 invoice = addInvoice();
    const auto before = everything();
    standOn(lot);
    questions.typeQuantity(5);
    EXPECT_EQ(writeOff->addLot(deskInvoice()), 0);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].remainder, 4);
    EXPECT_EQ(sales::availableQuantity(*ctx, lot), 4);
    EXPECT_EQ(prompt.of("inform"), QStringList{kQuantityError + QStringLiteral("\rДоступно к списанию 4: остаток по карточке 6, "
                                                                               "а приход за вычетом расхода 4.")});
    EXPECT_EQ(everything(), before);

    standOn(lot);
    questions.typeQuantity(4);
    const qint64 line = writeOff->addLot(deskInvoice());
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(linesOf(invoice), QList<qint64>{line});
    EXPECT_EQ(lotRemainder(lot), 0);
}

// Printing recalculates the invoice in full; a line just added, or just
// re-priced, must already stand as that recalculation leaves it, whatever
// its sales tax percent (only 3 and 5 are sales tax) and mode.
TEST_F(WriteOffTest, ALineAddedOrRepricedSumsAsTheFullRecalculationDoesAtEverySalesTaxPercent)
{
    const char* totals[] = {"SumSkid", "Sum_Prodagi", "SUM_Pokupki", "Dohod", "NDS10", "SUMN10NDS", "NDS20",
                            "SUMN20NDS", "SUM0NDS", "NP3BazaSUM", "NP3SUM", "NP5BazaSUM", "NP5SUM"};
    auto picture = [&](qint64 invoice) {
        QMap<QString, double> out;
        for (const char* f : totals) out.insert(QString::fromLatin1(f), field("NAKLAD", invoice, f).toDouble());
        for (qint64 l : linesOf(invoice)) {
            out.insert(QStringLiteral("line %1 SumSkid").arg(l), field("RASHOD", l, "SumSkid").toDouble());
            out.insert(QStringLiteral("line %1 SumNo").arg(l), field("RASHOD", l, "SumNo").toDouble());
        }
        out.insert(QStringLiteral("client"), field("KLIENT_", client, "Rashod", Db::Basa).toDouble());
        return out;
    };
    auto expectSame = [](const QMap<QString, double>& a, const QMap<QString, double>& b, const std::string& what) {
        EXPECT_EQ(a.keys(), b.keys()) << what;
        for (auto it = a.begin(); it != a.end(); ++it) EXPECT_NEAR(b.value(it.key()), it.value(), 1e-9) << what << ": " << it.key().toStdString();
    };
    const double percents[] = {0, 3, 5, 4, 10, 2.5, 18};
    for (bool oplata : {true, false}) {
        for (double no : percents) {
            const std::string what = "No=" + std::to_string(no) + (oplata ? " on top" : " included");
            const qint64 tea = addGoods(QStringLiteral("Чай"));
            const qint64 lot = addLot({.goods = tea, .received = 10, .salePrice = 118, .nds = 18, .no = no});
            const qint64 invoice = addInvoice(oplata);
            const qint64 line = writeOff->sell(invoice, lot, 3.0);
            ASSERT_NE(line, 0) << what << ": " << prompt.shown.join('\n').toStdString();
            if (no == 3 || no == 5) {
                EXPECT_GT(field("NAKLAD", invoice, no == 3 ? "NP3SUM" : "NP5SUM").toDouble(), 0) << what;
            }

            const auto added = picture(invoice);
            ASSERT_TRUE(sales::recalculateInvoice(*ctx, invoice, sales::Recalc::BeforePrint)) << what;
            expectSame(added, picture(invoice), what + ", added");

            ASSERT_TRUE(sales::repriceLine(*ctx, line, 123.45)) << what;
            const auto repriced = picture(invoice);
            ASSERT_TRUE(sales::recalculateInvoice(*ctx, invoice, sales::Recalc::BeforePrint)) << what;
            expectSame(repriced, picture(invoice), what + ", re-priced");
        }
    }
}

// A desk killed at any moment of its sales loses no sale it finished and
// leaves none half-made: every line on the invoice is counted on the lot.
TEST_F(WriteOffTest, ADeskKilledWhileSellingLeavesEverySaleWholeOrAbsent)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 1000});
    const qint64 invoice = addInvoice();
    const qint64 user = ctx->userCode();
    const QString folder = data.path();

    int reported = 0;
    for (int round = 0; round < 4; ++round) {
        test::Peer desk([folder, lot, invoice, user](test::Peer& self) {
            test::OtherDesk other(folder, user, invoice, lot);
            if (!other.found) return 10;
            sales::WriteOff w(other.ctx, *other.lots, other.questions);
            // Each sale waits for the go-ahead, so at most one is under way
            // when the kill comes, however slow the machine.
            for (;;) {
                if (w.sell(invoice, lot, 1.0) == 0) return 11;
                self.send('S');
                if (self.receive() != 'g') return 0;
            }
        });
        for (int i = 0; i < 2 + round; ++i) {
            ASSERT_EQ(desk.receive(), 'S') << "round " << round;
            ++reported;
            desk.send('g');
        }
        desk.kill();   // somewhere inside the next sale
    }

    const QList<qint64> lines = linesOf(invoice);
    double sold = 0;
    for (qint64 line : lines) sold += field("RASHOD", line, "Kol").toDouble();
    EXPECT_GE(lines.size(), reported);
    EXPECT_LE(lines.size(), reported + 4);   // at most the sale each kill interrupted
    EXPECT_EQ(sold, lines.size());
    EXPECT_EQ(field("KARTA", lot, "Rashod_Kol_SkladN2").toDouble(), sold);
    EXPECT_EQ(lotRemainder(lot), 1000 - sold);
}
