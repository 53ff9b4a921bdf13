#pragma once
// A point with goods, stock lots, a client and an invoice of the current
// user on the desk: what the write-off and the return work on.

#include "RulesFixture.h"

#include "sales/LotList.h"
#include "sales/Returns.h"
#include "sales/WriteOff.h"
#include "store/View.h"

#include <QMap>
#include <deque>

namespace lv::test {

class SaleFixture : public RulesFixture {
protected:
    using View = store::View;
    using Db = store::Db;

    void SetUp() override
    {
        RulesFixture::SetUp();
        lots = std::make_unique<sales::LotList>(*ctx);
        lots->setSortOrder(4);   // card code: lots in the order they were made
        writeOff = std::make_unique<sales::WriteOff>(*ctx, *lots);
        returns = std::make_unique<sales::Returns>(*ctx, *lots);
        writeOff->askQuantity = [this](const sales::LotQuantityAsk& a) -> std::optional<sales::LotQuantity> {
            asked.push_back(a);
            if (quantities.empty()) return std::nullopt;
            const double q = quantities.front();
            quantities.pop_front();
            if (q < 0) return std::nullopt;
            return sales::LotQuantity{q, 0, a.priceNumber};
        };
        writeOff->askProductQuantity = [this](const sales::ProductQuantityAsk&) -> std::optional<double> {
            if (quantities.empty()) return std::nullopt;
            const double q = quantities.front();
            quantities.pop_front();
            return q;
        };
        client = add(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("Покупатель")}});
        settings->setChecked("CheckBoxNakladSumKlient", true);
    }

    qint64 add(Db db, const char* table, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [f, x] : values) v.setValue(QString::fromLatin1(f), x);
        v.post();
        return v.asInt("Kod");
    }

    qint64 addGoods(const QString& name, double minimum = 0, std::initializer_list<double> prices = {})
    {
        View t(store, Db::Basa, "TOVAR");
        t.open();
        t.append();
        t.setValue("Name", name);
        t.setValue("Min", minimum);
        int i = 1;
        for (double p : prices) t.setValue(QStringLiteral("Cena%1").arg(i++), p);
        t.post();
        return t.asInt("Kod");
    }

    struct Lot {
        qint64 goods = 0;
        double received = 10;     // Kol_SkladN2
        double remainder = -1;    // Ostatok_Kol_SkladN2; the received quantity when -1
        double salePrice = 100;   // Cena_Prodag
        double purchase = 60;     // Cena
        double accounting = 70;   // Cena_Pokup
        double nds = 20;
        double no = 0;
        qint64 category = 1;
        QDate date = QDate(2007, 3, 1);
        QString article = QString();
    };

    qint64 addLot(const Lot& l)
    {
        View k(store, Db::RedoRazuSpider, "KARTA");
        k.open();
        k.append();
        k.setValue("Kod_Tovar", l.goods);
        k.setValue("NAME", field("TOVAR", l.goods, "Name", Db::Basa));
        k.setValue("Kod_Kategorii", l.category);
        k.setValue("Kol_SkladN2", l.received);
        k.setValue("Ostatok_Kol_SkladN2", l.remainder < 0 ? l.received : l.remainder);
        k.setValue("Cena_Prodag", l.salePrice);
        k.setValue("Cena", l.purchase);
        k.setValue("Cena_Pokup", l.accounting);
        k.setValue("Nds", l.nds);
        k.setValue("No", l.no);
        k.setValue("Data", l.date);
        k.setValue("Orig_pak", 6);
        k.setValue("Ci", QStringLiteral("шт"));
        if (!l.article.isEmpty()) k.setValue("Artikul", l.article);
        k.post();
        return k.asInt("Kod");
    }

    // A new invoice of the current user, current on the desk.
    qint64 addInvoice(bool oplata = false)
    {
        View& n = view("Naklad");
        n.append();
        n.setValue("Data", QDate(2007, 3, 5));
        n.setValue("Operator", ctx->userCode());
        n.setValue("Kod_Klienta", client);
        n.setValue("Met", 1);
        n.setValue("Oplata", oplata);
        n.setValue("Legal", true);
        n.setValue("Payment", 0);
        n.setValue("N_nakladnoi", 17);
        n.post();
        return n.asInt("Kod");
    }

    // The lot list stands on this lot.
    void standOn(qint64 lot)
    {
        lots->refresh();
        ASSERT_TRUE(lots->view().locate("Kod", lot)) << lot;
    }

    QVariant field(const char* table, qint64 kod, const char* name, Db db = Db::RedoRazuSpider)
    {
        View v(store, db, QString::fromLatin1(table));
        v.setIndexFieldNames("Kod");
        v.setRange({kod}, {kod});
        v.open();
        EXPECT_FALSE(v.isEmpty()) << table << " " << kod;
        return v.isEmpty() ? QVariant() : v.value(QString::fromLatin1(name));
    }

    QList<qint64> linesOf(qint64 invoice) { return lv::test::salesLinesOf(store, invoice); }

    double lotRemainder(qint64 lot)
    {
        return field("KARTA", lot, "Ostatok_Kol_SkladN1").toDouble() + field("KARTA", lot, "Ostatok_Kol_SkladN2").toDouble();
    }


    QList<QList<QVariantList>> everything()
    {
        return {rows(Db::RedoRazuSpider, "NAKLAD"), rows(Db::RedoRazuSpider, "RASHOD"), rows(Db::RedoRazuSpider, "KARTA"),
                rows(Db::Basa, "KLIENT_"),          rows(Db::Basa, "GURNAL"),           rows(Db::Basa, "LOVE"),
                rows(Db::RedoRazuSpider, "KPLUS"),  rows(Db::RedoRazuSpider, "KMINUS"), rows(Db::RedoRazuSpider, "EVRIDAY"),
                rows(Db::RedoRazuSpider, "SKLAD_R")};
    }

    std::unique_ptr<sales::LotList> lots;
    std::unique_ptr<sales::WriteOff> writeOff;
    std::unique_ptr<sales::Returns> returns;
    std::deque<double> quantities;   // dialog answers; a negative one cancels
    std::vector<sales::LotQuantityAsk> asked;
    qint64 client = 0;
};

} // namespace lv::test
