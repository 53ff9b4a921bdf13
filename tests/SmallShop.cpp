/*
 * Writes the small shop's documents into the store inside one transaction. The helper add appends
 * one row to a table through a View and returns its key. Writer builds each kind of document out
 * of add calls and, for invoices, payments and revaluations, edits an existing lot or document, so
 * that record must already exist. fill empties the document tables, adds the clients and the
 * person, then calls Writer in a fixed order. It returns the keys the tests look up in Codes.
 */
#include "SmallShop.h"

#include "store/RecordsDelete.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QTime>
#include <optional>
#include <utility>
#include <vector>

namespace lv::test::smallshop {

namespace {

using namespace store::keys;
using Fields = std::vector<std::pair<store::FieldKey, QVariant>>;

// Opens a view on the table, appends a row, sets the fields in the given order, posts, and only
// then reads the table's key field, so the key returned is the one the posted row holds.
qint64 add(store::Store& s, store::TableKey table, const Fields& fields)
{
    store::View v(s, table.db, table);
    v.open();
    v.append();
    for (const auto& [f, value] : fields) v.setValue(f, value);
    v.post();
    return v.asInt(v.info().key);
}

// Per-unit purchase (cost) and sale (price) prices; every sum below is a quantity times one of
// them.
struct Goods {
    const char* name;
    double cost, price;
};
constexpr Goods kTea{"Чай чёрный", 60, 100};
constexpr Goods kCoffee{"Кофе молотый", 200, 300};

// Holds the store and the administrator's code, which stands in for the operator or cashier
// whenever a zero code is passed.
class Writer {
public:
    Writer(store::Store& s, qint64 admin) : s(s), admin(admin) {}

    // A receipt of one line posted into one lot; returns the receipt and its lot.
    std::pair<qint64, qint64> receipt(const QDate& day, qint64 supplier, int method, int number, const Goods& g, double kol)
    {
        // Four rows, each pointing at the key of the one before: the DOK header, its Detail line,
        // a SkladRow for the line, and the Karta lot for that row. Supplier sums use cost and sale
        // sums use price, e.g. tea 10 gives 600 and 1000. Payment starts at 0 and is raised by
        // payment().
        const qint64 dok = add(s, Dok::table, {{Dok::Data, day}, {Dok::Kod_Klienta, supplier}, {Dok::N_nakladnoi, number},
                                               {Dok::Met, method}, {Dok::SUM_Sertifikat, kol * g.cost}, {Dok::SUM_Pokupki, kol * g.cost},
                                               {Dok::Sum_Prodagi, kol * g.price}, {Dok::Payment, 0.0}, {Dok::Legal, true},
                                               {Dok::CreateDate, day}, {Dok::Operator, admin}});
        const qint64 line = add(s, Detail::table, {{Detail::Nakladnaj, dok}, {Detail::NAME, QString::fromUtf8(g.name)},
                                                   {Detail::Kod_Postavshika, supplier}, {Detail::Data, day},
                                                   {Detail::Rashod_Sum_SkladN1, g.cost}, {Detail::Cena_Pokup, g.cost},
                                                   {Detail::Cena_Prodag, g.price}, {Detail::Kol_All, kol}, {Detail::Sum_All, kol * g.cost},
                                                   {Detail::Sum_SkladN1, kol * g.price}, {Detail::Sum_SkladN2, kol * g.cost},
                                                   {Detail::Sklad, 1}, {Detail::Old, true}, {Detail::CreateDate, day}});
        const qint64 row = add(s, SkladRow::table, {{SkladRow::KodPrihoda, line}, {SkladRow::Sklad, 1}, {SkladRow::Kol, kol},
                                                    {SkladRow::CenaProdag, g.price}, {SkladRow::Data, day}, {SkladRow::Move_, true}});
        // The lot opens with its whole quantity as remainder and nothing issued; invoice() moves
        // quantity from the remainder into Rashod_Kol_SkladN2.
        const qint64 lot = add(s, Karta::table, {{Karta::KodPrihoda, row}, {Karta::Sklad, 1}, {Karta::NAME, QString::fromUtf8(g.name)},
                                                 {Karta::Data, day}, {Karta::Nakladnaj, dok}, {Karta::Kod_Postavshika, supplier},
                                                 {Karta::Cena, g.cost}, {Karta::Cena_Pokup, g.cost}, {Karta::Cena_Prodag, g.price},
                                                 {Karta::Kol_All, kol}, {Karta::Kol_SkladN2, kol}, {Karta::Ostatok_Kol_SkladN2, kol},
                                                 {Karta::Sum_SkladN2, kol * g.price}, {Karta::Ostatok_Sum_SkladN2, kol * g.price},
                                                 {Karta::Rashod_Kol_SkladN2, 0.0}});
        return {dok, lot};
    }

    // An invoice of one line off `lot` at the goods' sale price less `discount`.
    qint64 invoice(const QDate& day, qint64 client, int method, qint64 lot, const Goods& g, double kol, double discount = 0,
                   qint64 operatorCode = 0)
    {
        // E.g. I4, coffee 2 with discount 30: list 600, charged 570, purchase 400, so Dohod is 170
        // and CenaSkid 285.
        const double list = kol * g.price, charged = list - discount, purchase = kol * g.cost;
        const qint64 user = operatorCode ? operatorCode : admin;
        // The pre-increment makes the first invoice number 1, so numbers follow the call order,
        // not the dates.
        const qint64 naklad = add(s, Naklad::table, {{Naklad::Data, day}, {Naklad::Kod_Klienta, client}, {Naklad::Met, method},
                                                     {Naklad::Sum_Prodagi, list}, {Naklad::SumSkid, charged},
                                                     {Naklad::SUM_Pokupki, purchase}, {Naklad::Dohod, charged - purchase},
                                                     {Naklad::N_nakladnoi, ++invoices}, {Naklad::Payment, 0.0}, {Naklad::Legal, true},
                                                     {Naklad::CreateDate, day},
                                                     {Naklad::Operator, user}});
        add(s, Rashod::table, {{Rashod::Data, day}, {Rashod::Kod_Nakladnoi, naklad}, {Rashod::Kod_Tovar, lot},
                               {Rashod::Name, QString::fromUtf8(g.name)}, {Rashod::Kol, kol}, {Rashod::Kod_klienta, client},
                               {Rashod::Met, method}, {Rashod::Cena, g.cost}, {Rashod::Sum, purchase}, {Rashod::Cena_Prodagi, g.price},
                               {Rashod::SUM_Prodag, list}, {Rashod::CenaSkid, charged / kol}, {Rashod::SumSkid, charged},
                               {Rashod::CreateDate, day}, {Rashod::Operator, user}});
        // Finds the lot by its Kod and updates its issued and remaining quantities. The first tea
        // lot goes 10 → 8 → 7 → 4 → 0 over I1, I2, I3, I5.
        store::View k(s, Karta::table.db, Karta::table);
        k.open();
        k.locate(QStringLiteral("Kod"), lot);
        k.edit();
        k.setValue(Karta::Rashod_Kol_SkladN2, k.asDouble(Karta::Rashod_Kol_SkladN2) + kol);
        k.setValue(Karta::Ostatok_Kol_SkladN2, k.asDouble(Karta::Ostatok_Kol_SkladN2) - kol);
        k.post();
        return naklad;
    }

    // A payment against a document; the document's Payment follows it.
    template <class Pay, class Doc>
    void payment(const QDate& day, qint64 doc, qint64 payer, double sum, int tipPlat, qint64 operatorCode = 0)
    {
        // Pay and Doc are HistoryP with Naklad or History with Dok. The time is always 12:00.
        add(s, Pay::table, {{Pay::KOD_SHETA, doc}, {Pay::KOD_PLAT, payer}, {Pay::DATA, day}, {Pay::TIME, QTime(12, 0)},
                            {Pay::SUM, sum}, {Pay::TipPlat, tipPlat}, {Pay::Operator, operatorCode ? operatorCode : admin}});
        store::View d(s, Doc::table.db, Doc::table);
        d.open();
        d.locate(QStringLiteral("Kod"), doc);
        d.edit();
        // A running total: I4 gets 500 and then 570, which matches its charged sum.
        d.setValue(Doc::Payment, d.asDouble(Doc::Payment) + sum);
        d.post();
    }

    void order(const QDate& day, bool incoming, int number, qint64 client, double sum, qint64 person = 0, qint64 cashier = 0)
    {
        // TipFirmPiepl is true and FromFIO null when no person is given. The basis text follows
        // the direction.
        add(s, DokKassa::table, {{DokKassa::Data, day}, {DokKassa::PlusMinus, incoming}, {DokKassa::N_Dok, number},
                                 {DokKassa::Kod_Klient, client}, {DokKassa::Summa, sum}, {DokKassa::TipFirmPiepl, person == 0},
                                 {DokKassa::FromFIO, person ? QVariant(person) : QVariant()},
                                 {DokKassa::Osnovanie, incoming ? QStringLiteral("Приход") : QStringLiteral("Выдача")},
                                 {DokKassa::Kod_Kassira, cashier ? cashier : admin}});
    }

    // A price change of `kol` of the lot: a write-up when the price rises.
    void revalue(const QDate& day, qint64 lot, double oldPrice, double newPrice, double kol)
    {
        // Equal prices count as a write-down with a zero sum. The stored Sum is always the
        // positive difference times kol, e.g. 5 × (110 − 100) = 50 and 3 × (300 − 280) = 60.
        const bool up = newPrice > oldPrice;
        const store::TableKey table = up ? Kplus::table : KMinus::table;
        add(s, table, {{Kplus::Data, day}, {Kplus::KodKarta, lot}, {Kplus::CenaOld, oldPrice}, {Kplus::CenaNew, newPrice},
                       {Kplus::Kol, kol}, {Kplus::Sum, (up ? newPrice - oldPrice : oldPrice - newPrice) * kol}});
        store::View k(s, Karta::table.db, Karta::table);
        k.open();
        k.locate(QStringLiteral("Kod"), lot);
        k.edit();
        // Only the lot's sale price changes; its quantities and stored sums stay as they were.
        k.setValue(Karta::Cena_Prodag, newPrice);
        k.post();
    }

    // The day opens at 8:00. The close fields are written only when close is given, which is how
    // D3 stays open.
    void day(const QDate& day, double open, double openPurchase, std::optional<std::pair<double, double>> close)
    {
        Fields f{{OstatDay::Date, day}, {OstatDay::TimeOpen, QTime(8, 0)}, {OstatDay::OpenDay, open}, {OstatDay::OpenZakup, openPurchase}};
        if (close) {
            f.push_back({OstatDay::DateClose, day});
            f.push_back({OstatDay::TimeClose, QTime(20, 0)});
            f.push_back({OstatDay::CloseDay, close->first});
            f.push_back({OstatDay::CloseZakup, close->second});
        }
        add(s, OstatDay::table, f);
    }

    store::Store& s;
    qint64 admin;
    int invoices = 0;   // the invoices are numbered 1, 2, … in the order written
};

} // namespace

// Keys come from add in creation order and are gathered into Codes for the tests.
Codes fill(app::Session& session)
{
    store::Store& s = session.store();
    const qint64 admin = session.access().loggedInUser();
    // Every deletion and write below goes through this transaction and is committed only at the
    // end.
    store::Transaction tx(s);
    // The demo shop's documents go; its reference books stay.
    for (store::TableKey t : {Dok::table, Detail::table, SkladRow::table, Karta::table, Naklad::table, Rashod::table, History::table,
                              HistoryP::table, Kplus::table, KMinus::table, OstatDay::table, DokKassa::table})
        store::deleteRecords(s, s.table(t.db, t), {});
    Writer w(s, admin);
    Codes c;
    // A zero opening balance means client balances come from the documents alone.
    c.supplier = add(s, Klient::table, {{Klient::NAME, kSupplierName}, {Klient::OstOpen, 0.0}});
    c.cafe = add(s, Klient::table, {{Klient::NAME, kCafeName}, {Klient::OstOpen, 0.0}});
    c.vetrov = add(s, Klient::table, {{Klient::NAME, kVetrovName}, {Klient::OstOpen, 0.0}});
    c.person = add(s, SprCivil::table, {{SprCivil::Surname_Fam, kPersonSurname}, {SprCivil::Name, QStringLiteral("Пётр")},
                                        {SprCivil::Patronymic_Otch, QStringLiteral("Ильич")}});

    qint64 teaLot1 = 0, teaLot3 = 0, coffeeLot = 0;
    // Each invoice must follow the receipt of the lot it draws from, because invoice() locates and
    // edits that lot.
    std::tie(c.r1, teaLot1) = w.receipt(kBefore, c.supplier, 2, 101, kTea, 10);
    c.i1 = w.invoice(kBefore, c.cafe, 1, teaLot1, kTea, 2);
    c.i2 = w.invoice(kBefore, c.vetrov, 3, teaLot1, kTea, 1, 10);
    std::tie(c.r3, teaLot3) = w.receipt(kDay1, c.vetrov, 3, 7, kTea, 5);
    // I3 and I5 draw from the first tea lot, not R3's, so all 5 units of R3's lot are still there
    // for the write-up.
    c.i3 = w.invoice(kDay1, c.cafe, 1, teaLot1, kTea, 3);
    std::tie(c.r2, coffeeLot) = w.receipt(kDay2, c.supplier, 1, 102, kCoffee, 5);
    c.i4 = w.invoice(kDay2, c.cafe, 2, coffeeLot, kCoffee, 2, 30);
    w.revalue(kDay2, teaLot3, 100, 110, 5);
    c.i5 = w.invoice(kDay3, c.vetrov, 3, teaLot1, kTea, 4, 0, kOtherOperator);
    // Three coffee units remain after I4 took 2 of 5, which gives the quantity of the write-down.
    w.revalue(kDay3, coffeeLot, 300, 280, 3);

    w.payment<HistoryP, Naklad>(kBefore, c.i1, c.cafe, 200, 1);
    w.payment<HistoryP, Naklad>(kBefore, c.i2, c.vetrov, 50, 2);
    w.payment<HistoryP, Naklad>(kDay1, c.i3, c.cafe, 300, 1);
    // TipPlat 0 is still cash, since only values above 1 count as non-cash.
    w.payment<HistoryP, Naklad>(kDay2, c.i4, c.cafe, 500, 0);
    w.payment<HistoryP, Naklad>(kDay2, c.i4, c.cafe, 70, 2);
    w.payment<HistoryP, Naklad>(kDay3, c.i5, c.vetrov, 120, 1, kOtherOperator);
    w.payment<HistoryP, Naklad>(kDay3, c.i2, c.vetrov, 40, 1);

    // R1 is paid in two parts on different days (400, then 200), leaving 0 open.
    w.payment<History, Dok>(kBefore, c.r1, c.supplier, 400, 1);
    w.payment<History, Dok>(kDay2, c.r2, c.supplier, 1000, 1);
    w.payment<History, Dok>(kDay2, c.r1, c.supplier, 200, 1);
    w.payment<History, Dok>(kDay3, c.r3, c.vetrov, 150, 3);
    w.payment<History, Dok>(kDay3, c.r3, c.vetrov, 100, 1, kOtherOperator);

    // Orders are numbered separately for incoming and outgoing. O6 is written after O5 although it
    // is dated D2, so nothing relies on writing in date order.
    w.order(kBefore, true, 1, c.vetrov, 500);
    w.order(kBefore, false, 1, c.supplier, 100, c.person);
    w.order(kDay1, true, 2, c.cafe, 450, c.person);
    w.order(kDay2, false, 2, c.supplier, 120, c.person);
    w.order(kDay3, false, 3, c.cafe, 80, 0, kOtherOperator);
    w.order(kDay2, true, 3, c.vetrov, 50);

    // Each day's closing equals the next day's opening, e.g. D1 closes at 900 / 540 and D2 opens
    // with the same figures.
    w.day(kDay1, 700, 420, std::pair{900.0, 540.0});
    w.day(kDay2, 900, 540, std::pair{1850.0, 1140.0});
    w.day(kDay3, 1850, 1140, std::nullopt);
    tx.commit();
    return c;
}

} // namespace lv::test::smallshop
