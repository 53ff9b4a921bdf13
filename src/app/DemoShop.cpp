/*
 * Fills an empty database with a small demonstration shop in one transaction. It writes an
 * administrator, the own firm with its counters, bank, account and chart of accounts, reference
 * books, goods and clients. It then posts three supplier receipts into lots of trading point 1 and
 * writes three cash sales off those lots. The static tables below describe the content, and the
 * keys that add returns are kept in vectors indexed like those tables, so later steps reach
 * earlier records by table position. Nothing is written when goods already exist.
 */
#include "app/DemoShop.h"

#include "platform/PasswordHash.h"
#include "platform/Clock.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace lv::store {

namespace {

// ---------------------------------------------------------------- content

constexpr int kTradingPoint = 1;   // the point a fresh installation creates
constexpr int kCashPayment = 1;    // MET code 1: immediate cash sale

// Indexed by the Unit enum that follows, so both keep the same order; goods and lots store the
// unit's text, not a key.
const char* const kUnits[] = {"шт", "кг", "л", "упак"};
enum Unit { Pcs, Kg, Litre, Pack };

// One NDS record per rate; goods carry the rate value itself, which InvoiceTotals sorts into its
// columns.
const double kVatRates[] = {0, 10, 20};

// The first entry must end up under key kCashPayment: fillDemoShop checks that record's name
// against this entry.
const char* const kPaymentMethods[] = {"Наличные", "Безналичные", "Кредит"};

struct ClientType {
    const char* shortName;
    const char* fullName;
};
// Ooo, Ip and Ao index this table, so the order must match TypeIdx; Person lies past its end and
// is never used as an index.
const ClientType kClientTypes[] = {
    {"ООО", "Общество с ограниченной ответственностью"},
    {"ИП", "Индивидуальный предприниматель"},
    {"АО", "Акционерное общество"},
};
// Documents print a client as its type followed by its name, so names
// carry no legal form of their own; private persons have no type.
enum TypeIdx { Ooo, Ip, Ao, Person };

// Category::section indexes this table.
const char* const kSections[] = {"Продовольственные товары", "Напитки", "Хозяйственные товары"};

struct Category {
    const char* name;
    int section;   // index into kSections
};
// The order fixes the indices Goods::category uses.
const Category kCategories[] = {
    {"Бакалея", 0},
    {"Молочные продукты", 0},
    {"Кондитерские изделия", 0},
    {"Напитки", 1},
    {"Бытовая химия", 2},
    {"Хозяйственные товары", 2},
};

// A goods item's table position is its number in receipt and sale lines and gives its article,
// 10001 plus the index.
struct Goods {
    const char* name;
    int category;   // index into kCategories
    Unit unit;
    double vat;
    int inPack;     // units in one package
    double cost;    // supplier price of one unit
    double price;   // retail price of one unit (price level 1)
    double min;     // watched minimum stock; 0 = not watched
    const char* maker;
};
// Every price exceeds its cost, so each ProcPlus markup comes out positive.
const Goods kGoods[] = {
    {"Сахар-песок, 1 кг", 0, Pcs, 10, 10, 62.00, 79.90, 20, "Сахарный завод «Заря»"},
    {"Крупа гречневая ядрица, 900 г", 0, Pcs, 10, 12, 74.00, 95.50, 10, "Агрокомбинат «Нива»"},
    {"Рис круглозёрный, 800 г", 0, Pcs, 10, 12, 68.00, 89.00, 0, "Агрокомбинат «Нива»"},
    {"Макароны спагетти, 450 г", 0, Pcs, 10, 20, 39.00, 54.90, 0, "Макаронная фабрика «Волжанка»"},
    {"Масло подсолнечное рафинированное, 1 л", 0, Pcs, 10, 15, 105.00, 139.00, 12, "Маслозавод «Золотая нива»"},
    {"Чай чёрный байховый, 100 пакетиков", 0, Pack, 20, 12, 165.00, 219.00, 0, "Чайная фабрика «Восток»"},
    {"Молоко пастеризованное 3,2 %, 1 л", 1, Pcs, 10, 12, 64.00, 82.90, 24, "Молкомбинат «Луговое»"},
    {"Кефир 2,5 %, 900 г", 1, Pcs, 10, 12, 58.00, 76.50, 0, "Молкомбинат «Луговое»"},
    {"Сметана 20 %, 300 г", 1, Pcs, 10, 10, 67.00, 89.90, 0, "Молкомбинат «Луговое»"},
    {"Творог 9 %, 200 г", 1, Pcs, 10, 10, 79.00, 104.00, 0, "Молкомбинат «Луговое»"},
    {"Сыр «Российский» весовой", 1, Kg, 10, 1, 560.00, 749.00, 2, "Сыроварня «Луговое»"},
    {"Масло сливочное 82,5 %, 180 г", 1, Pcs, 10, 20, 145.00, 189.00, 0, "Молкомбинат «Луговое»"},
    {"Печенье овсяное, 400 г", 2, Pcs, 20, 14, 72.00, 96.00, 0, "Кондитерская фабрика «Рассвет»"},
    {"Шоколад молочный, 90 г", 2, Pcs, 20, 20, 58.00, 79.90, 0, "Кондитерская фабрика «Рассвет»"},
    {"Конфеты шоколадные «Ассорти» весовые", 2, Kg, 20, 1, 420.00, 590.00, 0, "Кондитерская фабрика «Рассвет»"},
    {"Вода питьевая негазированная, 1,5 л", 3, Pcs, 20, 6, 28.00, 42.00, 0, "Завод напитков «Родник»"},
    {"Сок яблочный осветлённый, 1 л", 3, Pcs, 20, 12, 79.00, 109.00, 0, "Завод напитков «Родник»"},
    {"Квас хлебный, 1,5 л", 3, Pcs, 20, 6, 62.00, 89.00, 0, "Завод напитков «Родник»"},
    {"Средство для мытья посуды, 500 мл", 4, Pcs, 20, 20, 68.00, 99.00, 0, "Химзавод «Блеск»"},
    {"Стиральный порошок «Автомат», 3 кг", 4, Pcs, 20, 4, 390.00, 529.00, 3, "Химзавод «Блеск»"},
    {"Мыло хозяйственное 72 %, 200 г", 4, Pcs, 20, 48, 22.00, 35.00, 0, "Мыловарня «Белая лилия»"},
    {"Средство чистящее для ванной, 750 мл", 4, Pcs, 20, 12, 115.00, 159.00, 0, "Химзавод «Блеск»"},
    {"Пакеты для мусора 60 л, 20 шт", 5, Pack, 20, 30, 45.00, 69.00, 0, "Фабрика «Хозяюшка»"},
    {"Губки для посуды, 5 шт", 5, Pack, 20, 40, 38.00, 59.00, 0, "Фабрика «Хозяюшка»"},
    {"Бумага туалетная, 4 рулона", 5, Pack, 20, 12, 95.00, 135.00, 10, "Бумажная фабрика «Снежинка»"},
};
// Bounds the goods loop and sizes lotOfGoods.
constexpr int kGoodsCount = int(std::size(kGoods));

struct Client {
    const char* name;
    TypeIdx type;
    const char* address;
    const char* phone;
    const char* inn;
    const char* kpp;
    const char* boss;
    int priceLevel;   // 1..4: which of Cena1..Cena4 the client buys at
};
// Suppliers first, then buyers; one table holds both.
const Client kClients[] = {
    {"«Продторг-Опт»", Ooo, "г. Тверь, ул. Складская, д. 14", "+7 (4822) 41-20-15", "6950204817",
     "695001001", "Белов Игорь Семёнович", 1},
    {"«Молочный край»", Ooo, "Тверская обл., г. Торжок, ул. Луговая, д. 3", "+7 (48251) 9-14-70",
     "6915007731", "691501001", "Крылова Наталья Павловна", 1},
    {"Гусев Андрей Петрович", Ip, "г. Тверь, ул. Промышленная, д. 21", "+7 (910) 645-32-18", "690402518734",
     "", "Гусев А. П.", 1},
    {"Розничный покупатель", Person, "", "", "", "", "", 1},
    {"«Кафе Уют»", Ooo, "г. Тверь, ул. Советская, д. 27", "+7 (4822) 32-71-05", "6950117342", "695001001",
     "Орлова Светлана Игоревна", 2},
    {"Соколова Марина Викторовна", Ip, "г. Тверь, ул. Радищева, д. 6, кв. 41", "+7 (915) 702-18-44",
     "690900734512", "", "Соколова М. В.", 2},
    {"«Тверьстройсервис»", Ao, "г. Тверь, Петербургское ш., д. 45", "+7 (4822) 58-03-90", "6905011276",
     "695201001", "Захаров Павел Андреевич", 3},
    {"«Гостиница Волга»", Ooo, "г. Тверь, наб. Степана Разина, д. 3", "+7 (4822) 35-66-12", "6950098813",
     "695001001", "Михайлова Ирина Олеговна", 2},
    {"Лебедев Олег Игоревич", Ip, "г. Тверь, ул. Коминтерна, д. 18", "+7 (920) 188-54-07", "691103298745", "",
     "Лебедев О. И.", 1},
    {"Иванов Сергей Николаевич", Person, "г. Тверь, ул. Горького, д. 71, кв. 12", "+7 (903) 631-09-27", "", "", "",
     1},
    {"Петрова Анна Васильевна", Person, "г. Тверь, б-р Цанова, д. 9, кв. 104", "+7 (962) 240-77-35", "", "", "",
     1},
};
// Must list kClients in the same order: receipts and sales name clients through it, and both
// clientKod and kClients are indexed by it.
enum ClientIdx { Prodtorg, MolochnyKrai, Gusev, Retail, CafeUyut, Sokolova, Stroiservis, Volga, Lebedev, Ivanov,
                 Petrova };

// Counts whole packages; the quantity in units is packages times Goods::inPack.
struct ReceiptLine {
    int goods;
    int packages;
};
// daysAgo is subtracted from today to date the document.
struct Receipt {
    ClientIdx supplier;
    int daysAgo;
    int number;   // the supplier's document number
    int met;      // MET code
    QTime time;
    std::vector<ReceiptLine> lines;
};

// Quantities are in units and may be fractional for goods sold by weight.
struct SaleLine {
    int goods;
    double qty;
};
// Sold at the client's price level; daysAgo 0 dates the sale today.
struct Sale {
    ClientIdx client;
    int daysAgo;
    QTime time;
    std::vector<SaleLine> lines;
};

// A few accounts of the chart, a folder among them; the parent's code
// before its sub-accounts.
struct ChartAccount {
    const char* code;
    const char* name;
    // Empty for a top-level account, otherwise the code of another entry.
    const char* parent;
};
// 60.1 and 60.2 name 60 as parent, which makes 60 the only folder when fillDemoShop scans this
// table.
const ChartAccount kChart[] = {
    {"50", "Касса", ""},
    {"51", "Расчетные счета", ""},
    {"60", "Расчеты с поставщиками и подрядчиками", ""},
    {"60.1", "Расчеты с поставщиками в рублях", "60"},
    {"60.2", "Авансы выданные", "60"},
    {"62", "Расчеты с покупателями и заказчиками", ""},
    {"71", "Расчеты с подотчетными лицами", ""},
    {"600", "Прочие расчеты с контрагентами", ""},
};

// ---------------------------------------------------------------- helpers

using Field = std::pair<const char*, QVariant>;

// Appends one record with `fields` and returns its key.
qint64 add(View& v, std::initializer_list<Field> fields)
{
    v.append();
    for (const Field& f : fields) v.setValue(QString::fromLatin1(f.first), f.second);
    v.post();
    // No caller sets the key field, so the value read after post is the one the record got on
    // posting.
    return v.asInt(v.info().key);
}

// Positions the view on the record whose keyField equals key; an absent record throws StoreError
// out of fillDemoShop.
void moveTo(View& v, const char* keyField, qint64 key)
{
    if (!v.locate(QString::fromLatin1(keyField), key))
        throw StoreError(QStringLiteral("Демо-магазин: нет записи %1 в таблице %2").arg(key).arg(v.tableName()));
}

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Rounds half away from zero to two decimals: 0.125 gives 0.13.
double kopecks(double x) { return std::round(x * 100.0) / 100.0; }

// Price level n (1..4) of a goods item: retail, then 5, 10 and 15 % off.
double priceLevel(const Goods& g, int n)
{
    // n must be 1..4 because it indexes factor directly; level 3 of a 79.90 item is 79.90 × 0.90 =
    // 71.91.
    static const double factor[] = {1.00, 0.95, 0.90, 0.85};
    return kopecks(g.price * factor[n - 1]);
}

// The movement a sales line makes on its lot: set 1 and the opening
// balances fold into set 2, `qty` is written off set 2, the remainder is
// received minus issued, and the value columns take the accounting price.
void writeOff(View& lot, double qty)
{
    // Every value column below is a quantity times this accounting price.
    const double p = lot.asDouble("Cena_Pokup");
    // received gathers both sets with their opening balances, so a second write-off on the same
    // lot still sees the full receipt after the first moved it all into Kol_SkladN2.
    const double received = lot.asDouble("BeginOstatok_Kol_SkladN2") + lot.asDouble("Kol_SkladN2")
                            + lot.asDouble("Kol_SkladN1") + lot.asDouble("BeginOstatok_Kol_SkladN1");
    const double issued = lot.asDouble("Rashod_Kol_SkladN1") + lot.asDouble("Rashod_Kol_SkladN2") + qty;
    // Checked before the lot is edited. Goods 6 has 48 units received: a first sale of 12 leaves
    // 36, and a second sale of 2 gives issued 12 + 2 = 14 and a remainder of 34.
    if (qty <= 0 || issued > received)
        throw StoreError(QStringLiteral("Демо-магазин: на карточке %1 нет количества %2")
                             .arg(lot.asInt("Kod")).arg(qty));
    lot.edit();
    for (const char* zero : {"BeginOstatok_Kol_SkladN2", "BeginOstatok_Sum_SkladN2", "Kol_SkladN1", "Sum_SkladN1",
                             "BeginOstatok_Kol_SkladN1", "BeginOstatok_Sum_SkladN1", "Rashod_Kol_SkladN1",
                             "Rashod_Sum_SkladN1", "Ostatok_Kol_SkladN1", "Ostatok_Sum_SkladN1"})
        lot.setValue(QString::fromLatin1(zero), 0.0);
    // For goods 0 (30 units at 62.00), writing off 10 gives received 30, issued 10 and remainder
    // 20, with sums 1860, 620 and 1240.
    lot.setValue("Kol_SkladN2", received);
    lot.setValue("Rashod_Kol_SkladN2", issued);
    lot.setValue("Ostatok_Kol_SkladN2", received - issued);
    lot.setValue("Sum_SkladN2", p * received);
    lot.setValue("Rashod_Sum_SkladN2", p * issued);
    lot.setValue("Ostatok_Sum_SkladN2", p * (received - issued));
    // Old is cleared on every write-off, while receipts write their detail lines with it set.
    lot.setValue("Old", false);
    lot.post();
}

// Invoice totals as the sum of the lines' contributions, kept simple: the
// lines carry no sales tax and the invoice adds none (Oplata false), so VAT
// is the plain split of each line sum. The full recalculation of invoice
// totals (sales tax, payment types that take VAT net of it) arrives with the
// sales desk; for these lines it gives the same figures.
struct InvoiceTotals {
    double sumSkid = 0, sumProdagi = 0, sumPokupki = 0, dohod = 0;
    double nds10 = 0, sumN10 = 0, nds20 = 0, sumN20 = 0, sum0 = 0;

    // charged is the unit price including VAT; tax and net split qty × charged at the rate, so 2
    // units at 110.00 with 10 % give tax 20.00 and net 200.00.
    void add(double qty, double charged, double vat, double lineSum, double sumPokup, double sumProdag, double cost)
    {
        sumSkid += lineSum;
        sumProdagi += sumProdag;
        sumPokupki += sumPokup;
        // Income is the line sum less the quantity at the supplier cost.
        dohod += lineSum - qty * cost;
        const double tax = qty * charged / (vat + 100) * vat;
        const double net = charged * 100 / (vat + 100) * qty;
        if (vat == 10) {
            nds10 += tax;
            sumN10 += net;
        } else if (vat == 20 || vat == 18) {
            nds20 += tax;
            sumN20 += net;
        } else if (vat == 0) {
            // Zero-rate lines add their whole sum rather than a net.
            sum0 += lineSum;
        }
    }
};

} // namespace

bool fillDemoShop(Store& store)
{
    {
        View tovar(store, Db::Basa, QStringLiteral("TOVAR"));
        tovar.open();
        // Any goods record counts as an existing shop; this view closes with its block, before the
        // transaction begins.
        if (!tovar.isEmpty()) return false;
    }

    // Hashing is slow on purpose; keep it out of the transaction.
    const QString adminHash = platform::hashPassword(QStringLiteral("1"));
    const QString supervisorHash = platform::hashPassword(QStringLiteral("1111"));

    const QDate today = platform::Clock::today();
    // tx.commit at the end is the only commit, so an exception from any step below leaves it
    // unreached.
    Transaction tx(store);

    {
        View box(store, Db::Fixed, QStringLiteral("BOX"));
        box.open();
        // Only checks that the trading point exists; nothing is written to it, and a missing point
        // stops the fill.
        moveTo(box, "Kod", kTradingPoint);
    }

    // ---- the administrator
    View user(store, Db::Account, QStringLiteral("USER"));
    user.open();
    // The administrator's key becomes the Operator of every document written below.
    const qint64 admin = add(user, {
        {"Name", QStringLiteral("Администратор")},
        {"KodModuleHash", adminHash},
        {"XFile", QString(255, QLatin1Char('1'))},
        {"Tip", 1},
        {"Date_Open", QDate(2000, 1, 1)},
        {"Date_Close", QDate(2099, 12, 31)},
        {"Time_Open", QTime(0, 0)},
        {"Time_Close", QTime(23, 59, 59)},
    });

    // ---- the own firm and its counters
    View rekviz(store, Db::Basa, QStringLiteral("REKVIZ"));
    rekviz.open();
    // The firm's key is the seller on every document, the owner of the second account and
    // KOdProdavca in the counters.
    const qint64 firm = add(rekviz, {
        {"NAME", QStringLiteral("ООО «Продукты у дома»")},
        {"ADRES", QStringLiteral("170100, г. Тверь, ул. Новоторжская, д. 12")},
        {"FHONE", QStringLiteral("+7 (4822) 34-56-78")},
        {"FAKS", QStringLiteral("+7 (4822) 34-56-79")},
        {"RS", QStringLiteral("40702810563000004521")},
        {"BANK", QStringLiteral("ПАО «Верхневолжский банк», г. Тверь")},
        {"BIK", QStringLiteral("042809901")},
        {"KS", QStringLiteral("30101810900000000901")},
        {"INN", QStringLiteral("6950182736")},
        {"INN_BANK", QStringLiteral("6901000123")},
        {"OKONX", QStringLiteral("71100")},
        {"OKPO", QStringLiteral("45872316")},
        {"BOSS", QStringLiteral("Смирнова Елена Александровна")},
        {"BUX", QStringLiteral("Кузнецова Ольга Викторовна")},
        {"KPP", QStringLiteral("695001001")},
    });
    View counters(store, Db::Basa, QStringLiteral("SYSTEM"));
    counters.open();
    // All document number counters start at zero.
    add(counters, {
        {"KOdProdavca", firm},
        {"N_po", 0.0},
        {"N_po_sertif", 0.0},
        {"N_ScetFact", 0.0},
        {"N_SHET", 0.0},
        {"ParolHash", supervisorHash},   // Parol stays empty: no password in clear
        {"Sum_Kontrol", 100000.0},       // cash limit; 0 would warn on every invoice
        {"Sum_User", 0.0},
    });

    // ---- the firm's bank, its second account and the chart of accounts
    {
        View bank(store, Db::Account, QStringLiteral("BANK"));
        bank.open();
        const qint64 bankKod = add(bank, {
            {"BANK", QStringLiteral("ПАО «Верхневолжский банк», г. Тверь")},
            {"BIK", QStringLiteral("042809901")},
            {"KS", QStringLiteral("30101810900000000901")},
            {"INN_BANK", QStringLiteral("6901000123")},
            {"ADRES", QStringLiteral("170100, г. Тверь, ул. Советская, д. 5")},
        });
        View kind(store, Db::Account, QStringLiteral("TIPSHET"));
        kind.open();
        const qint64 roubles = add(kind, {{"Name", QStringLiteral("Рублевый")}, {"Kurs", 1.0}, {"Data", today}});
        View accounts(store, Db::Account, QStringLiteral("RS"));
        accounts.open();
        // Owned by the firm itself, in the rouble kind just created.
        add(accounts, {
            {"RS", QStringLiteral("40702810563000007733")},
            {"Name", QStringLiteral("Счет для расчетов с поставщиками")},
            {"Kod_Klienta", firm},
            {"Kod_Bank", bankKod},
            {"Tip", roubles},
            {"Data", today},
            {"Ost_Sum", 0.0},
        });
        View chart(store, Db::BuhOVR, QStringLiteral("accplan"));
        chart.open();
        // For each account the inner scan takes the grandparent as its parent's parent and marks
        // it a folder when any entry names it as parent: 60 gets folder 1, and 60.1 gets parent 60
        // with an empty grandparent.
        for (const ChartAccount& a : kChart) {
            const QString code = text(a.code);
            const QString parent = text(a.parent);
            QString grandParent;
            bool folder = false;
            for (const ChartAccount& other : kChart) {
                if (text(other.code) == parent) grandParent = text(other.parent);
                folder = folder || text(other.parent) == code;
            }
            chart.append();
            chart.setValue("AccCode", code);
            chart.setValue("AccName", text(a.name));
            chart.setValue("AccParent", parent);
            chart.setValue("AccGrandParent", grandParent);
            chart.setValue("AccIsFolder", folder ? 1 : 0);
            for (const char* zero : {"AccType", "AccInBal", "AccVal"}) chart.setValue(QString::fromLatin1(zero), 0);
            chart.post();
        }
    }

    // ---- small reference books
    {
        View ci(store, Db::Basa, QStringLiteral("CI"));
        ci.open();
        for (const char* u : kUnits) add(ci, {{"Name", text(u)}});
        View nds(store, Db::Basa, QStringLiteral("NDS"));
        nds.open();
        for (double r : kVatRates) add(nds, {{"NDS", r}});
        View met(store, Db::Basa, QStringLiteral("MET"));
        met.open();
        for (const char* m : kPaymentMethods) add(met, {{"Name", text(m)}});
        // The check runs only when a record with key kCashPayment exists, and it throws when that
        // record's name is not the first method.
        if (met.locate(QStringLiteral("Kod"), kCashPayment) && met.asString("Name") != text(kPaymentMethods[0]))
            throw StoreError(QStringLiteral("Демо-магазин: способ оплаты 1 не «Наличные»"));
    }
    std::vector<qint64> typeKod(std::size(kClientTypes), 0);
    // S_TIP may be absent; then every typeKod stays 0 and no client gets a Tip.
    if (store.tableExists(Db::Basa, QStringLiteral("S_TIP"))) {
        View sTip(store, Db::Basa, QStringLiteral("S_TIP"));
        sTip.open();
        for (size_t i = 0; i < std::size(kClientTypes); ++i)
            typeKod[i] = add(sTip, {{"Name_Smoll", text(kClientTypes[i].shortName)},
                                    {"Name_Large", text(kClientTypes[i].fullName)}});
    }

    // ---- departments, categories, goods
    std::vector<qint64> sectionKod;
    {
        View section(store, Db::Basa, QStringLiteral("SECTION"));
        section.open();
        for (const char* s : kSections) sectionKod.push_back(add(section, {{"Name", text(s)}}));
    }
    std::vector<qint64> categoryKod;
    {
        View karteg(store, Db::Basa, QStringLiteral("KARTEG"));
        karteg.open();
        for (const Category& c : kCategories) {
            // Category keys come by position, so each Category::section must be a valid kSections
            // index.
            const qint64 s = sectionKod[size_t(c.section)];
            // The department key is written to both Kod_Section and NSection.
            categoryKod.push_back(add(karteg, {{"NAME", text(c.name)}, {"Kod_Section", s}, {"NSection", s}}));
        }
    }
    std::vector<qint64> goodsKod;
    View tovar(store, Db::Basa, QStringLiteral("TOVAR"));
    tovar.open();
    for (int i = 0; i < kGoodsCount; ++i) {
        const Goods& g = kGoods[i];
        // ProcPlus is the markup in whole percent: 79.90 over 62.00 gives round(28.87) = 29. Min
        // stays null for unwatched goods, and the article is the same 10001-based number that
        // receipts write on their lines.
        goodsKod.push_back(add(tovar, {
            {"Kateg_Tovara", categoryKod[size_t(g.category)]},
            {"Name", text(g.name)},
            {"Ed_Izm", text(kUnits[g.unit])},
            {"In_Pack", g.inPack},
            {"NDS", g.vat},
            {"Artikul", QString::number(10001 + i)},
            {"Min", g.min > 0 ? QVariant(g.min) : QVariant()},
            {"ProcPlus", std::round((g.price / g.cost - 1) * 100)},
            {"Cena1", priceLevel(g, 1)},
            {"Cena2", priceLevel(g, 2)},
            {"Cena3", priceLevel(g, 3)},
            {"Cena4", priceLevel(g, 4)},
            {"DateReg", today.addDays(-30)},
            {"Fab", text(g.maker)},
        }));
    }

    // ---- clients and suppliers
    std::vector<qint64> clientKod;
    View klient(store, Db::Basa, QStringLiteral("KLIENT_"));
    klient.open();
    for (size_t i = 0; i < std::size(kClients); ++i) {
        const Client& c = kClients[i];
        // Private persons get no bank details and no type. The account joins 5 + 9 + 6 digits:
        // index 0 gets 40702810630000000101, and the entrepreneur at index 2 gets
        // 40802810630000000103.
        const bool firmClient = c.type != Person;
        // Settlement accounts: 40702 for companies, 40802 for entrepreneurs.
        const QString account = (c.type == Ip ? QStringLiteral("40802") : QStringLiteral("40702"))
                                + QStringLiteral("810630000") + QString::number(101 + i).rightJustified(6, QLatin1Char('0'));
        // Tip is written only when an S_TIP key exists; testing firmClient first keeps Person from
        // indexing typeKod. The turnover fields start at zero, and each sale below raises Rashod.
        clientKod.push_back(add(klient, {
            {"NAME", text(c.name)},
            {"ADRES", text(c.address)},
            {"FHONE", text(c.phone)},
            {"INN", text(c.inn)},
            {"KPP", text(c.kpp)},
            {"BOSS", text(c.boss)},
            {"RS", firmClient ? QVariant(account) : QVariant()},
            {"BANK", firmClient ? QVariant(QStringLiteral("ПАО «Верхневолжский банк», г. Тверь")) : QVariant()},
            {"BIK", firmClient ? QVariant(QStringLiteral("042809901")) : QVariant()},
            {"KS", firmClient ? QVariant(QStringLiteral("30101810900000000901")) : QVariant()},
            {"Tip", firmClient && typeKod[size_t(c.type)] ? QVariant(typeKod[size_t(c.type)]) : QVariant()},
            {"NCena", c.priceLevel},
            {"OstOpen", 0.0},
            {"Prihod", 0.0},
            {"Rashod", 0.0},
        }));
    }

    // ---- receipts, posted into lots of the trading point
    const std::vector<Receipt> receipts = {
        {Prodtorg, 10, 1547, 2, QTime(9, 40),
         {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {12, 2}, {13, 2}, {14, 5}, {15, 4}, {16, 2}, {17, 3}}},
        {MolochnyKrai, 9, 318, kCashPayment, QTime(8, 15), {{6, 4}, {7, 2}, {8, 2}, {9, 2}, {10, 8}, {11, 2}}},
        {Gusev, 8, 92, 3, QTime(11, 5), {{18, 2}, {19, 2}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 3}}},
    };
    // Per goods index, the KARTA key of the lot its receipt created. Each goods item is received
    // exactly once across the three receipts, so no entry is overwritten and every sold item has a
    // lot.
    std::vector<qint64> lotOfGoods(size_t(kGoodsCount), 0);
    View dok(store, Db::RedoRazuSpider, QStringLiteral("DOK"));
    View detail(store, Db::RedoRazuSpider, QStringLiteral("DETAIL"));
    View sklad(store, Db::RedoRazuSpider, QStringLiteral("SKLAD"));
    View karta(store, Db::RedoRazuSpider, QStringLiteral("KARTA"));
    dok.open();
    detail.open();
    sklad.open();
    karta.open();
    for (const Receipt& r : receipts) {
        const QDate date = today.addDays(-r.daysAgo);
        const qint64 supplier = clientKod[size_t(r.supplier)];
        // The document starts without sums; they are set after its lines.
        const qint64 dokKod = add(dok, {
            {"Data", date},
            {"Kod_Klienta", supplier},
            {"N_nakladnoi", r.number},
            {"Legal", true},
            {"Oplata", false},
            {"Met", r.met},
            {"Payment", 0.0},
            {"Firm", firm},
            {"Time_", r.time},
            {"CreateDate", date},
            {"Operator", admin},
        });
        // Per document: supplier cost, accounting value and sale value of all its lines.
        double supplierSum = 0, accountingSum = 0, saleSum = 0;
        for (const ReceiptLine& l : r.lines) {
            const Goods& g = kGoods[l.goods];
            // Quantity in units: 3 packages of 10 give 30.
            const double kol = double(l.packages) * g.inPack;
            const qint64 goods = goodsKod[size_t(l.goods)];
            const qint64 category = categoryKod[size_t(g.category)];
            const QString name = text(g.name);
            const QString unit = text(kUnits[g.unit]);
            const QString article = QString::number(10001 + l.goods);
            // Supplier, accounting and sale price: the accounting price
            // defaults to the supplier's.
            const double cost = g.cost, accounting = g.cost, price = priceLevel(g, 1);
            // Each receipt line makes a chain: a DETAIL line, a SKLAD row whose KodPrihoda points
            // at it, and a KARTA lot whose KodPrihoda points at that row.
            const qint64 line = add(detail, {
                {"Kod_Tovar", goods},
                {"NAME", name},
                {"Kod_Kategorii", category},
                {"Nakladnaj", dokKod},
                {"Kod_Postavshika", supplier},
                {"Data", date},
                {"Rashod_Sum_SkladN1", cost},
                {"Cena_Pokup", accounting},
                {"Cena_Prodag", price},
                {"Orig_pak", g.inPack},
                {"Begin_kol", l.packages},
                {"Kol_All", kol},
                {"Sum_SkladN2", kol * cost},
                {"Sum_All", kol * accounting},
                {"Sum_SkladN1", kol * price},
                {"Nds", g.vat},
                {"Ci", unit},
                {"Artikul", article},
                {"Sklad", kTradingPoint},
                {"Old", true},
                {"CreateDate", date},
                {"Operator", admin},
            });
            supplierSum += kol * cost;
            accountingSum += kol * accounting;
            saleSum += kol * price;

            // The lot keeps this SKLAD key, not the DETAIL key, and sales copy it from the lot.
            const qint64 row = add(sklad, {
                {"KodPrihoda", line},
                {"Sklad", kTradingPoint},
                {"Kol", kol},
                {"CenaProdag", price},
                {"Data", date},
                {"Time_", r.time},
                {"Move_", true},
            });
            // A freshly posted lot: everything in set 2, valued at the sale price.
            lotOfGoods[size_t(l.goods)] = add(karta, {
                {"KodPrihoda", row},
                {"Sklad", kTradingPoint},
                {"Kod_Tovar", goods},
                {"Kod_Kategorii", category},
                {"NAME", name},
                {"Ci", unit},
                {"Nds", g.vat},
                {"Orig_pak", g.inPack},
                {"Artikul", article},
                {"Data", date},
                {"Nakladnaj", dokKod},
                {"Kod_Postavshika", supplier},
                {"Cena", cost},
                {"Cena_Pokup", accounting},
                {"Cena_Prodag", price},
                {"Kol_All", kol},
                {"Sum_All", kol * price},
                {"Kol_SkladN2", kol},
                {"Ostatok_Kol_SkladN2", kol},
                {"Sum_SkladN2", kol * price},
                {"Ostatok_Sum_SkladN2", kol * price},
                {"Kol_SkladN1", 0.0},
                {"Sum_SkladN1", 0.0},
                {"Rashod_Kol_SkladN1", 0.0},
                {"Rashod_Sum_SkladN1", 0.0},
                {"Ostatok_Kol_SkladN1", 0.0},
                {"Ostatok_Sum_SkladN1", 0.0},
                {"Rashod_Kol_SkladN2", 0.0},
                {"Rashod_Sum_SkladN2", 0.0},
                {"Met_Raznoski", true},
                {"Time_", r.time},
            });
        }
        // The document is found again by key before its three sums are set.
        moveTo(dok, "Kod", dokKod);
        dok.edit();
        dok.setValue("SUM_Sertifikat", supplierSum);
        dok.setValue("SUM_Pokupki", accountingSum);
        dok.setValue("Sum_Prodagi", saleSum);
        dok.post();
    }

    // ---- sales invoices, each line written off its lot at once
    const std::vector<Sale> sales = {
        {CafeUyut, 4, QTime(10, 20), {{0, 10}, {4, 6}, {12, 4}, {6, 12}}},
        {Ivanov, 1, QTime(17, 45), {{6, 2}, {10, 0.45}, {13, 3}}},
        {Retail, 0, QTime(9, 10), {{15, 2}, {18, 1}, {22, 1}, {24, 2}}},
    };
    View naklad(store, Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    View rashod(store, Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    naklad.open();
    rashod.open();
    for (const Sale& s : sales) {
        const QDate date = today.addDays(-s.daysAgo);
        const qint64 client = clientKod[size_t(s.client)];
        // The price level comes from the client table, so a level-2 client pays 5 % below list on
        // every line.
        const int level = kClients[s.client].priceLevel;
        // The invoice sums start empty and are set from totals after the lines.
        const qint64 invoice = add(naklad, {
            {"Data", date},
            {"DateReal", date},
            {"CreateDate", date},
            {"Operator", admin},
            {"Kod_Klienta", client},
            {"Kod_GruzPol", client},
            {"Kod_Prodavca", firm},
            {"Met", kCashPayment},
            {"Legal", true},
            {"Oplata", false},
            {"Payment", 0.0},
            {"NP3SUM", 0.0},
            {"NP5SUM", 0.0},
        });
        InvoiceTotals totals;
        for (const SaleLine& l : s.lines) {
            // Each line reads from the lot its goods item received; moveTo throws if that lot is
            // missing.
            moveTo(karta, "Kod", lotOfGoods[size_t(l.goods)]);
            const double q = l.qty;
            const double cost = karta.asDouble("Cena");
            const double accounting = karta.asDouble("Cena_Pokup");
            const double listPrice = karta.asDouble("Cena_Prodag");
            // The charged price comes from the goods table at the client's level, while listPrice
            // is the lot's level-1 price.
            const double charged = priceLevel(kGoods[l.goods], level);
            const double vat = karta.asDouble("Nds");
            const double lineSum = q * charged;   // no sales tax on these lines
            // Kod_Tovar takes the lot's key and Kod_Tovar1 the goods key.
            add(rashod, {
                {"Data", date},
                {"Kod_Nakladnoi", invoice},
                {"Legal", true},
                {"Oplata", false},
                {"Kod_Prodavca", firm},
                {"Kod_klienta", client},
                {"Met", kCashPayment},
                {"Kol", q},
                {"Kod_Tovar", karta.asInt("Kod")},
                {"Kod_Tovar1", karta.asInt("Kod_Tovar")},
                {"Kod_Kateg", karta.asInt("Kod_Kategorii")},
                {"KodPrihoda", karta.asInt("KodPrihoda")},
                {"Sklad", karta.asInt("Sklad")},
                {"Name", karta.asString("NAME")},
                {"Ci", karta.asString("Ci")},
                {"Orig_pak", karta.asDouble("Orig_pak")},
                {"Artikul", karta.asString("Artikul")},
                {"Nds", vat},
                {"No", karta.value("No")},
                {"Cena", cost},
                {"Sum", q * cost},
                {"Cena_Pokup", accounting},
                {"SUM_Pokup", q * accounting},
                {"Cena_Prodagi", listPrice},
                {"SUM_Prodag", q * listPrice},
                {"CenaSkid", charged},
                {"SumSkid", lineSum},
                {"Time_", s.time},
                {"CreateDate", date},
                {"Operator", admin},
            });
            // Throws when the lot cannot cover q, so totals count only lines that were written
            // off.
            writeOff(karta, q);
            totals.add(q, charged, vat, lineSum, q * accounting, q * listPrice, cost);
        }
        moveTo(naklad, "Kod", invoice);
        naklad.edit();
        naklad.setValue("SumSkid", totals.sumSkid);
        naklad.setValue("Sum_Prodagi", totals.sumProdagi);
        naklad.setValue("SUM_Pokupki", totals.sumPokupki);
        naklad.setValue("Dohod", totals.dohod);
        naklad.setValue("NDS10", totals.nds10);
        naklad.setValue("SUMN10NDS", totals.sumN10);
        naklad.setValue("NDS20", totals.nds20);
        naklad.setValue("SUMN20NDS", totals.sumN20);
        naklad.setValue("SUM0NDS", totals.sum0);
        naklad.post();

        // The client's sales total follows its invoices.
        moveTo(klient, "Kod", client);
        klient.edit();
        // Adds the invoice's charged total to the client's running Rashod, which started at 0.0.
        klient.setValue("Rashod", klient.asDouble("Rashod") + totals.sumSkid);
        klient.post();
    }

    // Reached only when every receipt and sale above was written.
    tx.commit();
    return true;
}

} // namespace lv::store
