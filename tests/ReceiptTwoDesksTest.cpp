// A receipt posted at one desk is sold at another at once: the second
// program copy sees the new lot the moment the first commits it, and the
// sale and the posting each count once.

#include "SaleFixture.h"
#include "TestSupport.h"

#include "receipts/Posting.h"
#include "sales/WriteOff.h"

#include <QDate>

namespace lv::test {
namespace {

class ReceiptTwoDesksTest : public SaleFixture {};

TEST_F(ReceiptTwoDesksTest, ALotPostedAtOneDeskIsSoldAtTheOtherAndNothingIsLostOrDoubled)
{
    const qint64 goods = addGoods(QStringLiteral("Чай"));
    const qint64 supplier = add(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("ООО Альфа")}});
    const qint64 doc = add(Db::RedoRazuSpider, "DOK", {{"Kod_Klienta", supplier}, {"Data", QDate(2026, 12, 1)},
                                                       {"Operator", ctx->userCode()}});
    const qint64 line = add(Db::RedoRazuSpider, "DETAIL",
                            {{"Kod_Tovar", goods}, {"NAME", QStringLiteral("Чай")}, {"Kod_Kategorii", 1}, {"Nakladnaj", doc},
                             {"Kod_Postavshika", supplier}, {"Data", QDate(2026, 12, 1)}, {"Cena_Pokup", 90},
                             {"Rashod_Sum_SkladN1", 80}, {"Kol_All", 10}, {"Sum_All", 900}, {"Ci", QStringLiteral("шт")},
                             {"Sklad", 1}});
    const qint64 row = add(Db::RedoRazuSpider, "SKLAD", {{"KodPrihoda", line}, {"Sklad", 1}, {"Kol", 10}, {"CenaProdag", 120}});
    const qint64 invoice = addInvoice();
    const qint64 user = ctx->userCode();
    const QString folder = data.path();

    // The other desk waits for the lot, then sells 3 of it.
    Peer other([folder, user, invoice, row](Peer& self) {
        OtherDesk desk(folder, user, invoice, 0);
        if (self.receive() != 'P') return 10;
        store::View lots(desk.store, store::Db::RedoRazuSpider, QStringLiteral("KARTA"));
        lots.open();
        if (!lots.locate("KodPrihoda", row)) return 11;
        sales::WriteOff sale(desk.ctx, *desk.lots, desk.questions);
        return sale.sell(invoice, lots.asInt("Kod"), 3.0) != 0 ? 1 : 12;
    });

    receipts::Posting posting(*ctx, *paths);
    ASSERT_EQ(posting.finishDistribution(line), QString::fromUtf8(receipts::kDistributed)) << prompt.shown.join('\n').toStdString();
    other.send('P');
    ASSERT_EQ(other.wait(), 1);

    EXPECT_EQ(count(Db::RedoRazuSpider, "KARTA"), 1);
    View lot(store, Db::RedoRazuSpider, "KARTA");
    lot.open();
    ASSERT_TRUE(lot.locate("KodPrihoda", row));
    EXPECT_EQ(lotRemainder(lot.asInt("Kod")), 7);
    EXPECT_EQ(linesOf(invoice).size(), 1);
    // The lot sold from cannot be taken back from stock any more.
    prompt.shown.clear();
    EXPECT_FALSE(posting.returnRow(row));
    EXPECT_EQ(count(Db::RedoRazuSpider, "KARTA"), 1);
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("inform|Сообщение|") + QString::fromUtf8(receipts::kLotIssued)});
}

} // namespace
} // namespace lv::test
