#pragma once
// A point with goods, stock lots, a client and an invoice of the current
// user on the desk: what the write-off and the return work on.

#include "RulesFixture.h"
#include "TestEngines.h"

#include "sales/LotList.h"
#include "sales/Returns.h"
#include "sales/WriteOff.h"
#include "store/View.h"

#include <QMap>

using lv::store::DmView;

namespace lv::test {

// Another program copy's desk on the same data folder, in a peer process:
// its own store, data module and rules, a user with every right, standing
// on `user`, `invoice` and `lot`. ready() is false when one was not found.
struct OtherDesk {
    platform::PathMapper paths;
    store::Store store{lv::test::storeEngine()};
    platform::SettingsStore registry;
    config::Settings settings;
    store::DataModule dm;
    ScriptedPrompt prompt;
    ScriptedQuestions questions;
    store::rules::RuleContext ctx;
    std::unique_ptr<sales::LotList> lots;
    bool found = false;

    OtherDesk(const QString& folder, qint64 user, qint64 invoice, qint64 lot)
        : paths(folder), registry(folder), settings(registry, "test"), dm(store), ctx(dm, prompt, settings)
    {
        store::createInstallation(store, paths);
        settings.setPointCode(1);
        ctx.checkModule = [](int) { return true; };
        ctx.pointCode = [] { return 1; };
        ctx.setQuestions(questions);
        app::Composition::bindRecordRules(ctx);
        dm.openAll(nullptr, [](const store::ViewDef&, const QString&) { return true; });
        lots = std::make_unique<sales::LotList>(ctx);
        found = dm.view(DmView::User).locate("Kod", user) && dm.view(DmView::Naklad).locate("Kod", invoice) &&
                lots->view().locate("Kod", lot);
    }
};

class SaleFixture : public RulesFixture {
protected:
    using View = store::View;
    using Db = store::Db;

    void SetUp() override
    {
        RulesFixture::SetUp();
        lots = std::make_unique<sales::LotList>(*ctx);
        lots->setSortOrder(4);   // card code: lots in the order they were made
        writeOff = std::make_unique<sales::WriteOff>(*ctx, *lots, questions);
        returns = std::make_unique<sales::Returns>(*ctx, *lots);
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
        double issued = 0;        // Rashod_Kol_SkladN2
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
        if (l.issued != 0) k.setValue("Rashod_Kol_SkladN2", l.issued);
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

    // The line the desk's list stands on, as the desk passes it to an operation.
    qint64 deskLine()
    {
        View& lines = view("Rashod");
        return lines.isOpen() && !lines.isEmpty() ? lines.asInt("Kod") : 0;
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

    // Tea lot `lot` (10 at 100) and invoice `invoice` to be named by code,
    // while the desk stands elsewhere: on invoice `shown` with its line
    // `shownLine` of `shownKol` coffee from lot `other` (5 at 40).
    struct DeskElsewhere {
        qint64 lot = 0, other = 0, invoice = 0, shown = 0, shownLine = 0;
    };
    DeskElsewhere standElsewhere(double shownKol)
    {
        DeskElsewhere d;
        d.lot = addLot({.goods = addGoods(QStringLiteral("Чай")), .received = 10, .salePrice = 100});
        d.other = addLot({.goods = addGoods(QStringLiteral("Кофе")), .received = 5, .salePrice = 40});
        d.invoice = addInvoice();
        d.shown = addInvoice();   // the desk's current invoice from here on
        d.shownLine = writeOff->sell(d.shown, d.other, shownKol);
        EXPECT_NE(d.shownLine, 0) << prompt.shown.join('\n').toStdString();
        standOn(d.other);
        View& lines = view("Rashod");
        lines.refresh();
        EXPECT_TRUE(lines.locate("Kod", d.shownLine));
        return d;
    }

    // The desk's views stand where standElsewhere() put them.
    void expectDeskStill(const DeskElsewhere& d)
    {
        EXPECT_EQ(view("Naklad").asInt("Kod"), d.shown);
        EXPECT_EQ(view("Rashod").asInt("Kod"), d.shownLine);
        EXPECT_EQ(lots->view().asInt("Kod"), d.other);
        EXPECT_EQ(linesOf(d.shown), QList<qint64>{d.shownLine});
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
    // What the lot quantity dialog was asked, in order.
    const std::vector<sales::LotQuantityAsk>& asked() const { return questions.lotQuantities.asked(); }
    qint64 client = 0;
};

} // namespace lv::test
