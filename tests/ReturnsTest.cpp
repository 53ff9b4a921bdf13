/*
 * These tests return sold invoice lines to their lots through `returns`: one line from the desk,
 * one line named by its code, or every line of an invoice. Each test first sells from a lot
 * through the write-off, then checks lot remainders, invoice totals, the markup and markdown
 * tables and the journal. A refused return must leave `everything()` as it was. `prompt.yesNo`
 * answers the questions in the order they are asked, and `prompt.of` lists what was asked or shown
 * of each kind.
 */
#include "SaleFixture.h"

#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using store::View;

namespace {

class ReturnsTest : public test::SaleFixture {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    // A line of `kol` sold from `lot` through the write-off.
    qint64 sell(qint64 lot, double kol)
    {
        standOn(lot);
        questions.typeQuantity(kol);
        const qint64 line = writeOff->addLot(deskInvoice());
        EXPECT_NE(line, 0) << prompt.shown.join('\n').toStdString();
        return line;
    }

    // Refreshing first lets the desk's line view find lines added since it last read the table.
    void standOnLine(qint64 line)
    {
        View& r = view("Rashod");
        r.refresh();
        ASSERT_TRUE(r.locate("Kod", line)) << line;
    }

    // Edits the lot's card directly through a view of its own, so the desk's views do not move.
    void setLot(qint64 lot, const char* field, const QVariant& value)
    {
        View k(store, Db::RedoRazuSpider, "KARTA");
        k.open();
        ASSERT_TRUE(k.locate("Kod", lot));
        k.edit();
        k.setValue(QString::fromLatin1(field), value);
        k.post();
    }
};

} // namespace

// The lot received 20, and 3 + 2 + 1 = 6 were sold. The stored remainder is then forced to 13 and
// SkladN1 to 1.
TEST_F(ReturnsTest, ChangedSalePriceIsBookedAsMarkupOrMarkdownAndTheLotGetsExactlyTheQuantityBack)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 20, .salePrice = 100});
    const qint64 invoice = addInvoice();
    const qint64 raised = sell(lot, 3);
    const qint64 lowered = sell(lot, 2);
    const qint64 same = sell(lot, 1);
    // The stored remainder disagrees with received − issued from here on.
    setLot(lot, "Ostatok_Kol_SkladN2", 13.0);
    setLot(lot, "Kol_SkladN1", 1.0);

    const struct {
        qint64 line;
        double newPrice;
        const char* table;
        double sum;
    } cases[] = {{raised, 112.5, "KPLUS", 37.5}, {lowered, 90, "KMINUS", 20}, {same, 100, nullptr, 0}};
    double remainder = 13;
    for (const auto& c : cases) {
        setLot(lot, "Cena_Prodag", c.newPrice);
        // Row counts are taken before each return so the unchanged-price case can show no row was
        // added.
        const int plus = count(Db::RedoRazuSpider, "KPLUS"), minus = count(Db::RedoRazuSpider, "KMINUS");
        const double kol = field("RASHOD", c.line, "Kol").toDouble();
        standOnLine(c.line);
        prompt.yesNo = {true};
        ASSERT_TRUE(returns->returnDeskLine(deskLine())) << prompt.shown.join('\n').toStdString();
        EXPECT_EQ(prompt.of("ask").last(), QStringLiteral("Вернуть товар на склад?"));
        // The remainder grows by exactly the returned quantity from the forced 13: 16, then 18,
        // then 19.
        remainder += kol;
        EXPECT_EQ(lotRemainder(lot), remainder);
        EXPECT_EQ(field("KARTA", lot, "Kol_SkladN1").toDouble(), 0);
        EXPECT_EQ(field("KARTA", lot, "Kol_SkladN2").toDouble(), 21);
        if (!c.table) {
            EXPECT_EQ(count(Db::RedoRazuSpider, "KPLUS"), plus);
            EXPECT_EQ(count(Db::RedoRazuSpider, "KMINUS"), minus);
            continue;
        }
        View r(store, Db::RedoRazuSpider, QString::fromLatin1(c.table));
        r.open();
        r.last();
        EXPECT_EQ(r.asInt("KodKarta"), lot);
        EXPECT_EQ(r.asDouble("CenaOld"), 100);
        EXPECT_EQ(r.asDouble("CenaNew"), c.newPrice);
        EXPECT_EQ(r.asDouble("Kol"), kol);
        EXPECT_EQ(r.asInt("Kod_Tovar"), tea);
        EXPECT_DOUBLE_EQ(r.asDouble("Sum"), c.sum);
    }
    EXPECT_TRUE(linesOf(invoice).isEmpty());
    EXPECT_NEAR(field("NAKLAD", invoice, "SumSkid").toDouble(), 0, 1e-9);
    EXPECT_NEAR(field("KLIENT_", client, "Rashod", Db::Basa).toDouble(), 0, 1e-9);
    EXPECT_EQ(count(Db::Basa, "GURNAL", "InfoOld LIKE 'Удаление товара%'"), 3);
    // The stored remainder kept its difference (19 against 21 − 0); the next sale recomputes it.
    EXPECT_EQ(lotRemainder(lot), 19);
    sell(lot, 1);
    // After a sale of 1 the remainder reads 20, which matches 21 − 1 and not the stored 19 − 1.
    EXPECT_EQ(lotRemainder(lot), 20);
}

TEST_F(ReturnsTest, RefusedReturnsDeleteNothing)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 coffee = addGoods(QStringLiteral("Кофе"));
    const qint64 lot = addLot({.goods = tea, .received = 20});
    addInvoice();
    const qint64 sent = sell(lot, 2);
    // Two transfer rows point at the sold line, one unmoved and one moved. The moved one blocks
    // the return, and the unmoved one must not be deleted either.
    add(Db::RedoRazuSpider, "SKLAD_R", {{"KodPrihoda", sent}, {"Kol", 1}, {"Move_", false}});
    add(Db::RedoRazuSpider, "SKLAD_R", {{"KodPrihoda", sent}, {"Kol", 1}, {"Move_", true}});
    const qint64 moved = sell(lot, 1);

    auto before = everything();
    // No line on the desk.
    EXPECT_FALSE(returns->returnDeskLine(0));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Доступных записей для удаления нет!"));
    // Declined.
    standOnLine(sent);
    prompt.yesNo = {false};
    EXPECT_FALSE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(everything(), before);
    // Already sent elsewhere: the unsent row before the sent one stays too.
    prompt.yesNo = {true};
    EXPECT_FALSE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Товар разнесен на другие склады -\rДля возврата верните товар с других складов!"));
    EXPECT_EQ(everything(), before);
    // The lot now holds other goods: not found, the line stays.
    setLot(lot, "Kod_Tovar", coffee);
    before = everything();
    standOnLine(moved);
    prompt.yesNo = {true};
    EXPECT_FALSE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Товар не найден на складе!"));
    EXPECT_EQ(everything(), before);
    setLot(lot, "Kod_Tovar", tea);
    // A paid invoice with the prohibition refuses before the question.
    settings->setChecked("CheckBoxNaklSumOplZero", true);
    // Every invoice gets a non-zero payment. With the prohibition set, the return refuses without
    // asking, so no answer is scripted.
    store.engine().exec(QStringLiteral("UPDATE %1 SET \"Payment\" = 5").arg(store.table(Db::RedoRazuSpider, "NAKLAD").qualified()));
    view("Naklad").refresh();
    before = everything();
    // Clearing the shown prompts leaves this refusal's message as the only one.
    prompt.shown.clear();
    standOnLine(moved);
    EXPECT_FALSE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Данная накладная заблокирована - изменения недопустимы!")});
    EXPECT_EQ(everything(), before);
}

TEST_F(ReturnsTest, EmptyLineIsDeletedAloneAndTheJournalAndMessageNameTheReturnedGoods)
{
    settings->setChecked("CheckBoxDelRashod", true);
    settings->setChecked("CheckBoxMsgDelRashod", true);
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 20});
    const qint64 invoice = addInvoice();
    const qint64 sold = sell(lot, 2);
    // A line with no lot and no price. Deleting it must not touch the lot, the invoice total or
    // the messages, even with the message setting on.
    const qint64 blank = add(Db::RedoRazuSpider, "RASHOD", {{"Kod_Nakladnoi", invoice}, {"Kol", 4}});
    const double total = field("NAKLAD", invoice, "SumSkid").toDouble();

    standOnLine(blank);
    prompt.yesNo = {true};
    prompt.shown.clear();
    EXPECT_TRUE(returns->returnDeskLine(deskLine()));
    EXPECT_EQ(linesOf(invoice), QList<qint64>{sold});
    // 20 received − 2 sold = 18, unchanged by deleting the blank line.
    EXPECT_EQ(lotRemainder(lot), 18);
    EXPECT_EQ(field("NAKLAD", invoice, "SumSkid").toDouble(), total);
    EXPECT_EQ(prompt.of("inform"), QStringList{});

    standOnLine(sold);
    prompt.yesNo = {true};
    EXPECT_TRUE(returns->returnDeskLine(deskLine()));
    const QString today = platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
    const QString head = QStringLiteral("Удален товар: Чай кол-во=2 Код накладной %1 ").arg(invoice);
    ASSERT_EQ(prompt.of("inform").size(), 1);
    const QString shown = prompt.of("inform").first();
    EXPECT_TRUE(shown.startsWith(head + QStringLiteral(" Дата  ") + today + QStringLiteral("  Время  "))) << shown.toStdString();
    View g(store, Db::Basa, "GURNAL");
    g.open();
    bool journalled = false;
    // The entry can carry the text in either its old or its new field, so both are searched.
    for (g.first(); !g.eof(); g.next())
        journalled = journalled || g.asString("InfoOld").contains(head + QStringLiteral("Дата  ") + today + QStringLiteral("  Время  ")) ||
                     g.asString("InfoNew").contains(head + QStringLiteral("Дата  ") + today);
    EXPECT_TRUE(journalled);
}

TEST_F(ReturnsTest, ReturnAllAsksForEachLineStopsEveryNthAndPassesDeclinedLines)
{
    const qint64 tea = addGoods(QStringLiteral("Чай"));
    const qint64 lot = addLot({.goods = tea, .received = 20});
    const qint64 invoice = addInvoice();
    const qint64 first = sell(lot, 1);
    sell(lot, 2);
    sell(lot, 3);
    // The stop question comes after every 2 lines asked.
    settings->setNumber("SpinEditKolDelRashod", 2);

    // Yes to all; line 1 declined; line 2 returned; "stop?" no; line 3 returned.
    prompt.yesNo = {true, false, true, false, true};
    prompt.shown.clear();
    EXPECT_EQ(returns->returnAll(invoice), 2);
    EXPECT_EQ(prompt.of("ask"), (QStringList{QStringLiteral("Удалить весь товар из документа?"), QStringLiteral("Вернуть товар на склад?"),
                                             QStringLiteral("Вернуть товар на склад?"), QStringLiteral("Прекратить удаление?"),
                                             QStringLiteral("Вернуть товар на склад?")}));
    EXPECT_EQ(prompt.of("inform").first(), QStringLiteral("Будет предложено удалить [ 2 ] позций в накладную из остатков!"));
    EXPECT_EQ(linesOf(invoice), QList<qint64>{first});
    // 20 − 6 sold + 5 returned = 19.
    EXPECT_EQ(lotRemainder(lot), 19);

    // A locked invoice: nothing at all.
    View& n = view("Naklad");
    n.edit();
    // With the invoice locked, returnAll returns 0 without asking anything.
    n.setValue("KodPoruch", 3);
    n.post();
    prompt.shown.clear();
    EXPECT_EQ(returns->returnAll(invoice), 0);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// A caller without a window names the line to return while the desk stands
// on another invoice, line and lot.
TEST_F(ReturnsTest, ALineNamedByItsCodeIsReturnedWithoutAWindowAndTheDesksViewsStayWhereTheyStand)
{
    // The desk stands on another invoice, line and lot (standElsewhere), so the line is returned
    // without the desk's views standing on it.
    const DeskElsewhere desk = standElsewhere(2);
    const qint64 line = writeOff->sell(desk.invoice, desk.lot, 3.0);
    ASSERT_NE(line, 0) << prompt.shown.join('\n').toStdString();

    prompt.yesNo = {true};
    ASSERT_TRUE(returns->returnLine(line)) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Вернуть товар на склад?")});
    EXPECT_TRUE(linesOf(desk.invoice).isEmpty());
    // All 3 sold go back, so desk.lot returns to its earlier remainder of 10.
    EXPECT_EQ(lotRemainder(desk.lot), 10);
    EXPECT_NEAR(field("NAKLAD", desk.invoice, "SumSkid").toDouble(), 0, 1e-9);
    // The desk's invoice keeps its line, and no view moved (the lot list
    // stays on its lot rather than go to the returned goods).
    EXPECT_EQ(lotRemainder(desk.other), 3);
    EXPECT_DOUBLE_EQ(field("NAKLAD", desk.shown, "SumSkid").toDouble(), 80);
    expectDeskStill(desk);

    // A line that is no more is said so, and nothing changes.
    const auto before = everything();
    prompt.shown.clear();
    // Returning the same code again finds no line, says so, and changes nothing.
    EXPECT_FALSE(returns->returnLine(line));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Строка накладной с кодом %1 не найдена").arg(line)});
    EXPECT_EQ(everything(), before);
}

TEST_F(ReturnsTest, ReturnAllEmptiesTheInvoiceNamedWhileTheDeskStandsOnAnother)
{
    const DeskElsewhere desk = standElsewhere(2);
    ASSERT_NE(writeOff->sell(desk.invoice, desk.lot, 3.0), 0) << prompt.shown.join('\n').toStdString();
    ASSERT_NE(writeOff->sell(desk.invoice, desk.lot, 4.0), 0) << prompt.shown.join('\n').toStdString();
    ASSERT_EQ(linesOf(desk.invoice).size(), 2);

    // One answer for "return all" and one for each of the two lines.
    prompt.yesNo = {true, true, true};
    prompt.shown.clear();
    EXPECT_EQ(returns->returnAll(desk.invoice), 2) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(linesOf(desk.invoice).isEmpty());
    EXPECT_EQ(lotRemainder(desk.lot), 10);
    EXPECT_NEAR(field("NAKLAD", desk.invoice, "SumSkid").toDouble(), 0, 1e-9);
    // The invoice on the desk keeps its line and its total.
    EXPECT_EQ(linesOf(desk.shown), QList<qint64>{desk.shownLine});
    EXPECT_EQ(lotRemainder(desk.other), 3);
    EXPECT_DOUBLE_EQ(field("NAKLAD", desk.shown, "SumSkid").toDouble(), 80);

    // An invoice without lines asks nothing.
    prompt.shown.clear();
    // An invoice with no lines left returns 0 and asks nothing.
    EXPECT_EQ(returns->returnAll(desk.invoice), 0);
    EXPECT_TRUE(prompt.shown.isEmpty());
}
