/*
 * Builds, or reuses when it is already there, a synthetic shop data folder for the benchmarks:
 * categories, goods, clients, lots, invoices and invoice lines, all drawn from fixed-seed Mersenne
 * twisters so every run and every standard library yields the same rows. prepareBigShop and
 * prepareClientShop create the store installation, collect its distinct files, and regenerate only
 * when the row counts or a marker name differ from what the seed would produce. generate first
 * builds the whole shop in memory, then fill writes each table in its own transaction and checks
 * that row n gets code n, because other tables refer to rows by position. The environment can
 * scale the sizes and move the folders.
 */
#include "BigShop.h"

#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace lv::bench {

using namespace lv::store;

namespace {

// The databases whose files go into allFiles and which bindShop binds; several may share one file,
// so the callers drop repeated paths with a set.
constexpr Db kAllDbs[] = {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account};
// Fixed so that the data is the same on every run; hasShop compares the first goods name drawn
// from this seed, so a folder whose first goods name differs from the one this seed draws is
// regenerated.
constexpr std::uint32_t kSeed = 20240501;
constexpr std::uint32_t kClientSeed = 20240502;   // the client-heavy folder's
const QDate kFirstDay {2023, 1, 1};
// The data spans day 0 to day kDays inclusive, so lastDay is kFirstDay plus kDays and dayText
// holds kDays + 1 entries.
constexpr int kDays = 730;

// Uniform draws computed from the raw engine output, so the data is the
// same with every standard library (the std distributions are not).
class Random {
public:
    explicit Random(std::uint32_t seed) : m_rng(seed) {}
    // Inclusive at both ends, and it needs hi >= lo: between(1, 9) adds 1 to the raw draw modulo
    // 9, giving 1 to 9.
    int between(int lo, int hi) { return lo + int(m_rng() % std::uint32_t(hi - lo + 1)); }
    // The raw draw divided by 2^32 lies in [0, 1), so the result lies in [lo, hi).
    double real(double lo, double hi) { return lo + (hi - lo) * (double(m_rng()) / 4294967296.0); }
    bool chance(double p) { return real(0, 1) < p; }

private:
    std::mt19937 m_rng;
};

// Rounds to whole cents: 19.999 becomes round(1999.9) / 100 = 20.00.
double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

const QStringList& syllables()
{
    // Built once on first use; the split skips empty parts, so repeated spaces add no empty
    // syllable.
    static const QStringList s = QStringLiteral(
        "ба бе бо бу ва ве ви во га ге го да де ди до ду жа жи за зе зо ка ке ки ко ку ла ле ли ло лу ля "
        "ма ме ми мо му на не ни но ну па пе пи по пу ра ре ри ро ру са се си со су та те ти то ту "
        "фа фе фи ха хо ца че чи ша ши щу ю я ар ан ол ин ер ос ум ит")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return s;
}

// Draws the syllable count first, then one index per syllable, so the number of draws varies with
// that count.
QString word(Random& r, int minSyl, int maxSyl, bool capital)
{
    const QStringList& s = syllables();
    QString w;
    const int n = r.between(minSyl, maxSyl);
    for (int i = 0; i < n; ++i) w += s[r.between(0, int(s.size()) - 1)];
    // Only the first letter is raised; clientName takes left(1) of a one-syllable capitalised word
    // to get an initial.
    if (capital && !w.isEmpty()) w[0] = w[0].toUpper();
    return w;
}

// Every draw is its own statement: the order of evaluation of operands
// is unspecified, and the data must not depend on the compiler.
QString goodsName(Random& r)
{
    static const QStringList packs = QStringLiteral("0,5 л|1 л|1,5 л|100 г|200 г|250 г|400 г|500 г|1 кг|"
                                                    "5 кг|10 шт|20 шт|уп.|пак.|бут.|шт.")
                                         .split(QLatin1Char('|'));
    QString n = word(r, 2, 3, true);
    n += QLatin1Char(' ');
    n += word(r, 2, 4, false);
    if (r.chance(0.5)) {
        n += QLatin1Char(' ');
        n += word(r, 1, 3, false);
    }
    n += QLatin1Char(' ');
    n += packs[r.between(0, int(packs.size()) - 1)];
    return n;
}

// A firm ("ООО «Кетожи»") or a person ("Бабеов К."), three draws or more.
QString clientName(Random& r)
{
    // Thirty percent of clients are firms; a person is a capitalised word with the suffix "ов".
    // The chance draw always comes before the word's draws.
    QString name = r.chance(0.3) ? QStringLiteral("ООО «%1»").arg(word(r, 2, 4, true)) : word(r, 2, 3, true) + QStringLiteral("ов");
    // Firms are told apart by their prefix; persons get a space, an initial from one more draw and
    // a dot.
    if (!name.startsWith(QLatin1String("ООО"))) {
        name += QLatin1Char(' ');
        name += word(r, 1, 1, true).left(1);
        name += QLatin1Char('.');
    }
    return name;
}

// category is a 1-based index into the categories drawn before; basePrice lies between 10 and
// 2000.
struct Goods {
    int category;
    QString name;
    double basePrice;
};

// The draws made first from kSeed, so expectedFirstGoodsName can replay them without generating
// the rest.
struct Reference {
    std::vector<QString> categories;
    std::vector<Goods> goods;
};

// Categories are drawn before goods; any draw added or moved here changes both the data and the
// marker name hasShop expects.
Reference makeReference(Random& r, const BigShopSize& size)
{
    Reference ref;
    for (int i = 0; i < size.categories; ++i) {
        QString c = word(r, 2, 4, true);
        c += QLatin1Char(' ');
        c += word(r, 1, 3, false);
        ref.categories.push_back(c);
    }
    ref.goods.reserve(size_t(size.goods));
    for (int i = 0; i < size.goods; ++i)
        ref.goods.push_back({r.between(1, size.categories), goodsName(r), money(r.real(10, 2000))});   // braces: left to right
    return ref;
}

struct Lot {
    int goods;      // 1-based goods code
    int day;        // days from kFirstDay
    int client;     // supplier
    double buy;
    double sell;
    // The total quantity taken by invoice lines; the KARTA rows derive their stock figures from
    // it.
    int sold = 0;
};

struct Invoice {
    int day;
    int client;
    int lines;
    // Sums of the rounded line amounts: at the discounted price, at the purchase price and at the
    // lot's selling price.
    double sum = 0, buy = 0, list = 0;
};

struct Line {
    int invoice;   // 1-based
    int lot;       // 1-based
    int kol;
    double cenaSkid;
};

// The count of all rows, through the store's own engine and qualified table name.
qint64 countRows(Store& store, Db db, const QString& table)
{
    auto st = store.engine().prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(store.table(db, table).qualified()));
    st->step();
    return st->column(0).toLongLong();
}

QString firstGoodsName(Store& store)
{
    // Row code 1 is the first goods generated; an empty string comes back when the table has no
    // such row.
    auto st = store.engine().prepare(
        QStringLiteral("SELECT \"Name\" FROM %1 WHERE \"Kod\" = 1").arg(store.table(Db::Basa, QStringLiteral("TOVAR")).qualified()));
    return st->step() ? st->column(0).toString() : QString();
}

// Replaces the rows of `table` with `rows` rows made by `make`, in one
// transaction, through the store's engine. The codes restart at 1 and the
// n-th row gets code n: the generator relies on it and checks it.
void fill(Store& store, Db db, const QString& table, const QStringList& columns, int rows,
          const std::function<void(int row, QVariantList& values)>& make)
{
    QElapsedTimer timer;
    timer.start();
    const TableInfo& t = store.table(db, table);
    QStringList cols, marks;
    for (const QString& c : columns) {
        // Every column is checked before the transaction starts, so a wrong field name throws
        // without touching the table.
        if (t.fieldIndex(c) < 0) throw StoreError(QStringLiteral("bench: no field %1 in %2").arg(c, table));
        cols << Engine::quote(c);
        marks << QStringLiteral("?");
    }
    Engine& eng = store.engine();
    store.begin();
    try {
        eng.exec(QStringLiteral("DELETE FROM %1").arg(t.qualified()));
        {
            // Removing the table's sqlite_sequence entry resets its AUTOINCREMENT counter, so the
            // first insert again gets code 1; without it codes would continue past the deleted
            // rows and the code check would throw.
            auto seq = eng.prepare(QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name = ?").arg(Engine::quote(t.schema)));
            seq->bind(1, t.name);
            seq->step();
        }
        // Prepared once and reset for each row, which keeps a table of many rows to one statement.
        auto st = eng.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(t.qualified(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        QVariantList values;
        for (int row = 0; row < rows; ++row) {
            values.clear();
            make(row, values);
            // make must append exactly one value per column, in the order of columns.
            if (values.size() != columns.size()) throw StoreError(QStringLiteral("bench: wrong value count for %1").arg(table));
            st->reset();
            for (int i = 0; i < values.size(); ++i) st->bind(i + 1, values[i]);
            st->step();
            // Later tables point at rows by position (a line names lot i + 1 and invoice i + 1),
            // so any gap or offset in codes would make them point at wrong rows.
            if (eng.lastInsertId() != row + 1)
                throw StoreError(QStringLiteral("bench: %1 row %2 got code %3").arg(table).arg(row + 1).arg(eng.lastInsertId()));
        }
        store.commit();
    } catch (...) {
        // Any failure undoes the DELETE as well, so the table keeps its old rows, and the error
        // goes on to the caller.
        store.rollback();
        throw;
    }
    std::fprintf(stderr, "  %-8s %9d rows  %6.1f s\n", qPrintable(table), rows, double(timer.elapsed()) / 1000.0);
}

// The client table holds `clients`, with an address, a telephone, an INN and a type each.
void fillClients(Store& store, const std::vector<QString>& clients)
{
    const int n = int(clients.size());
    fill(store, Db::Basa, QStringLiteral("KLIENT_"),
         {QStringLiteral("NAME"), QStringLiteral("ADRES"), QStringLiteral("FHONE"), QStringLiteral("INN"), QStringLiteral("Tip")},
         n, [&](int i, QVariantList& v) {
             // The address borrows six letters of another client's name (index i * 7 modulo n);
             // the phone is 1000000 plus (i * 37 modulo 9000000), since % binds tighter than +, so
             // client 2 gets "+7 900 1000074"; the INN for client 5 is "77" followed by 10000005;
             // Tip cycles 0, 1, 2.
             v << clients[size_t(i)] << QStringLiteral("г. Город, ул. %1, д. %2").arg(clients[size_t((i * 7) % n)].left(6)).arg(1 + i % 90)
               << QStringLiteral("+7 900 %1").arg(1000000 + i * 37 % 9000000) << QStringLiteral("77%1").arg(10000000 + i, 8, 10, QLatin1Char('0'))
               << (i % 3);
         });
}

// True only when all six tables hold the expected row counts and goods 1 carries the marker name;
// any mismatch makes the caller regenerate everything.
bool hasShop(Store& store, const BigShopSize& size, const QString& expectedFirstName)
{
    struct Want {
        Db db;
        const char* table;
        int rows;
    };
    const Want wants[] = {
        {Db::Basa, "KARTEG", size.categories}, {Db::Basa, "TOVAR", size.goods},
        {Db::Basa, "KLIENT_", size.clients},   {Db::RedoRazuSpider, "KARTA", size.lots},
        {Db::RedoRazuSpider, "NAKLAD", size.invoices}, {Db::RedoRazuSpider, "RASHOD", size.lines},
    };
    for (const Want& w : wants)
        if (countRows(store, w.db, QLatin1String(w.table)) != w.rows) return false;
    return firstGoodsName(store) == expectedFirstName;
}

void generate(Store& store, const BigShopSize& size)
{
    Random r(kSeed);
    std::vector<QString> dayText(kDays + 1);
    // ISO texts for each day, worked out once instead of once per row.
    for (int d = 0; d <= kDays; ++d) dayText[size_t(d)] = kFirstDay.addDays(d).toString(Qt::ISODate);

    // ---- goods and categories
    const Reference ref = makeReference(r, size);
    const std::vector<QString>& categories = ref.categories;
    const std::vector<Goods>& goods = ref.goods;

    // ---- clients, with a discount each
    std::vector<QString> clients;
    std::vector<double> discount;
    for (int i = 0; i < size.clients; ++i) {
        clients.push_back(clientName(r));
        const int d = r.between(0, 9);
        // A draw of 0 to 5 gives no discount (60 %), 6 to 8 gives 3 % (30 %) and 9 gives 5 % (10
        // %).
        discount.push_back(d < 6 ? 0.0 : d < 9 ? 0.03 : 0.05);
    }

    // ---- lots: received over the two years, codes ascending with the date
    std::vector<Lot> lots;
    lots.reserve(size_t(size.lots));
    for (int i = 0; i < size.lots; ++i) {
        const int g = r.between(1, size.goods);
        const double buy = money(goods[size_t(g - 1)].basePrice * r.real(0.9, 1.1));
        // The day grows with the lot's index, computed in 64 bits to avoid overflow, so codes
        // ascend with the date: with 1000 lots, lot 500 is received on day 365. Buying is within
        // 10 % of the base price, selling 15 to 40 % above buying.
        lots.push_back({g, int(qint64(i) * kDays / size.lots), r.between(1, size.clients), buy, money(buy * r.real(1.15, 1.4))});
    }

    // ---- invoices and their lines, exactly size.lines in all
    std::vector<Invoice> invoices;
    invoices.reserve(size_t(size.invoices));
    qint64 total = 0;
    for (int i = 0; i < size.invoices; ++i) {
        // Invoices are spread over the days the same way and get one to nine lines each.
        invoices.push_back({int(qint64(i) * kDays / size.invoices), r.between(1, size.clients), r.between(1, 9)});
        total += invoices.back().lines;
    }
    // Picks random invoices and moves their line count by one until the total matches, keeping
    // each count within 1 to 9; the loop can end only when size.lines lies between size.invoices
    // and nine times it.
    while (total != size.lines) {
        Invoice& inv = invoices[size_t(r.between(0, size.invoices - 1))];
        if (total > size.lines && inv.lines > 1) { --inv.lines; --total; }
        else if (total < size.lines && inv.lines < 9) { ++inv.lines; ++total; }
    }
    std::vector<Line> lines;
    lines.reserve(size_t(size.lines));
    size_t lotsByDay = 0;
    for (int i = 0; i < size.invoices; ++i) {
        Invoice& inv = invoices[size_t(i)];
        while (lotsByDay < lots.size() && lots[lotsByDay].day <= inv.day) ++lotsByDay;
        const int hi = std::max(1, int(lotsByDay));
        // hi is at least 1, so lot 1 can always be chosen; lo keeps the 20,000 latest lots: with
        // 50,000 received the range is 30,000 to 50,000.
        const int lo = std::max(1, hi - 20'000);   // mostly recent lots are sold
        for (int k = 0; k < inv.lines; ++k) {
            const int lot = r.between(lo, hi);
            Lot& l = lots[size_t(lot - 1)];
            const int kol = r.between(1, 5);
            // The client's discount off the lot's selling price, rounded: a selling price of 100
            // with 3 % gives 97.00.
            const double cenaSkid = money(l.sell * (1.0 - discount[size_t(inv.client - 1)]));
            l.sold += kol;
            inv.sum += money(kol * cenaSkid);
            inv.buy += money(kol * l.buy);
            inv.list += money(kol * l.sell);
            lines.push_back({i + 1, lot, kol, cenaSkid});
        }
    }

    std::fprintf(stderr, "Generating the big shop (seed %u):\n", kSeed);
    static const QStringList units {QStringLiteral("шт"), QStringLiteral("кг"), QStringLiteral("л"), QStringLiteral("уп")};

    // Kod_Section and NSection both cycle through 1 to 12.
    fill(store, Db::Basa, QStringLiteral("KARTEG"), {QStringLiteral("NAME"), QStringLiteral("Kod_Section"), QStringLiteral("NSection")},
         size.categories, [&](int i, QVariantList& v) { v << categories[size_t(i)] << (1 + i % 12) << (1 + i % 12); });

    fill(store, Db::Basa, QStringLiteral("TOVAR"),
         {QStringLiteral("Kateg_Tovara"), QStringLiteral("Name"), QStringLiteral("Ed_Izm"), QStringLiteral("NDS"),
          QStringLiteral("Artikul"), QStringLiteral("Cena1"), QStringLiteral("DateReg"), QStringLiteral("In_Pack")},
         size.goods, [&](int i, QVariantList& v) {
             const Goods& g = goods[size_t(i)];
             // Every fifth goods item gets NDS 10, the others 20; Cena1 is the base price plus a
             // quarter; In_Pack cycles 1 to 24.
             v << double(g.category) << g.name << units[i % units.size()] << (i % 5 == 0 ? 10.0 : 20.0)
               << QStringLiteral("A-%1").arg(100000 + i) << money(g.basePrice * 1.25) << dayText[size_t(i % kDays)]
               << double(1 + i % 24);
         });

    fillClients(store, clients);

    fill(store, Db::RedoRazuSpider, QStringLiteral("KARTA"),
         {QStringLiteral("Kod_Kategorii"), QStringLiteral("Kod_Tovar"), QStringLiteral("Nakladnaj"), QStringLiteral("Kod_Postavshika"),
          QStringLiteral("Data"), QStringLiteral("NAME"), QStringLiteral("Cena_Pokup"), QStringLiteral("Cena_Prodag"),
          QStringLiteral("Kol_All"), QStringLiteral("Sum_All"), QStringLiteral("Kol_SkladN2"), QStringLiteral("Sum_SkladN2"),
          QStringLiteral("Rashod_Kol_SkladN2"), QStringLiteral("Ostatok_Kol_SkladN2"), QStringLiteral("Ostatok_Sum_SkladN2"),
          QStringLiteral("Sklad"), QStringLiteral("Cena"), QStringLiteral("Ci")},
         size.lots, [&](int i, QVariantList& v) {
             const Lot& l = lots[size_t(i)];
             const Goods& g = goods[size_t(l.goods - 1)];
             // The stock received is what was sold plus 0 to 20 left over, so Rashod_Kol_SkladN2
             // plus Ostatok_Kol_SkladN2 always equals Kol_All.
             const int kol = l.sold + int(qint64(i) * 7919 % 21);   // what is left: 0..20
             const int rest = kol - l.sold;
             // Ten consecutive lots share one Nakladnaj value.
             v << double(g.category) << double(l.goods) << double(1 + i / 10) << double(l.client) << dayText[size_t(l.day)]
               << g.name << l.buy << l.sell << double(kol) << money(kol * l.buy) << double(kol) << money(kol * l.buy)
               << double(l.sold) << double(rest) << money(rest * l.buy) << 2.0 << l.buy << units[l.goods % units.size()];
         });

    fill(store, Db::RedoRazuSpider, QStringLiteral("RASHOD"),
         {QStringLiteral("Data"), QStringLiteral("N_Nakladnoi"), QStringLiteral("Kod_Tovar"), QStringLiteral("Kod_Kateg"),
          QStringLiteral("Kod_Nakladnoi"), QStringLiteral("Name"), QStringLiteral("Kol"), QStringLiteral("SUM_Pokup"),
          QStringLiteral("SUM_Prodag"), QStringLiteral("Cena_Pokup"), QStringLiteral("Cena_Prodagi"), QStringLiteral("Ci"),
          QStringLiteral("Kod_klienta"), QStringLiteral("Kod_Tovar1"), QStringLiteral("Sklad"), QStringLiteral("CenaSkid"),
          QStringLiteral("SumSkid"), QStringLiteral("Cena"), QStringLiteral("Sum")},
         size.lines, [&](int i, QVariantList& v) {
             const Line& ln = lines[size_t(i)];
             const Invoice& inv = invoices[size_t(ln.invoice - 1)];
             const Lot& l = lots[size_t(ln.lot - 1)];
             const Goods& g = goods[size_t(l.goods - 1)];
             // N_Nakladnoi and Kod_Nakladnoi both hold the invoice's position, which is also its
             // NAKLAD code since fill gives row n code n.
             v << dayText[size_t(inv.day)] << double(ln.invoice) << double(ln.lot) << double(g.category) << double(ln.invoice)
               << g.name << double(ln.kol) << money(ln.kol * l.buy) << money(ln.kol * l.sell) << l.buy << l.sell
               << units[l.goods % units.size()] << double(inv.client) << double(l.goods) << 2.0 << ln.cenaSkid
               << money(ln.kol * ln.cenaSkid) << l.buy << money(ln.kol * l.buy);
         });

    fill(store, Db::RedoRazuSpider, QStringLiteral("NAKLAD"),
         {QStringLiteral("Data"), QStringLiteral("Kod_Klienta"), QStringLiteral("SumSkid"), QStringLiteral("N_nakladnoi"),
          QStringLiteral("SUM_Pokupki"), QStringLiteral("Sum_Prodagi"), QStringLiteral("Dohod"), QStringLiteral("CreateDate"),
          QStringLiteral("Operator")},
         size.invoices, [&](int i, QVariantList& v) {
             const Invoice& inv = invoices[size_t(i)];
             // N_nakladnoi equals the code; Dohod is the discounted sum less the purchase sum;
             // Operator cycles 1 to 4.
             v << dayText[size_t(inv.day)] << double(inv.client) << money(inv.sum) << double(i + 1) << money(inv.buy)
               << money(inv.list) << money(inv.sum - inv.buy) << dayText[size_t(inv.day)] << (1 + i % 4);
         });

    // Leave the file without a big write-ahead log behind.
    store.engine().exec(QStringLiteral("PRAGMA %1.wal_checkpoint(TRUNCATE)").arg(Engine::quote(store.schema(Db::RedoRazuSpider))));
}

// The first goods name the generator makes: marks data of this generator.
QString expectedFirstGoodsName(const BigShopSize& size)
{
    // Replays only the reference draws, which is enough because goods 1 is drawn before any
    // client, lot or invoice.
    Random r(kSeed);
    return makeReference(r, size).goods.front().name;
}

} // namespace

int benchScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("LAVENTA_BENCH_SCALE", &ok);
    // Unset, non-numeric, zero, negative or 1 all give 1.
    return ok && scale > 1 ? scale : 1;
}

BigShopSize benchShopSize()
{
    // Categories keep their size; goods, clients, lots, invoices and lines all grow by the factor,
    // so scale 3 triples each.
    const int k = benchScale();
    BigShopSize size;
    size.goods *= k;
    size.clients *= k;
    size.lots *= k;
    size.invoices *= k;
    size.lines *= k;
    return size;
}

QString benchDataFolder()
{
    const QString env = qEnvironmentVariable("LAVENTA_BENCH_DATA");
    // An explicit folder wins; otherwise each scale has its own folder ("-x4" for scale 4), so
    // sizes do not overwrite each other's data.
    if (!env.isEmpty()) return env;
    const int k = benchScale();
    return k == 1 ? QStringLiteral("/tmp/laventa-bench-bigshop") : QStringLiteral("/tmp/laventa-bench-bigshop-x%1").arg(k);
}

QString clientShopFolder(int clients)
{
    const QString env = qEnvironmentVariable("LAVENTA_BENCH_CLIENTS_DATA");
    if (!env.isEmpty()) return env;
    // One folder per client count, so counts do not overwrite each other's data.
    return QStringLiteral("/tmp/laventa-bench-clients-%1").arg(clients);
}

BigShop prepareClientShop(int clients, const QString& folder)
{
    // An empty folder argument means the default folder for this client count.
    const QString dataFolder = folder.isEmpty() ? clientShopFolder(clients) : folder;
    BigShop shop;
    QDir().mkpath(dataFolder);
    // After mkpath, since canonicalFilePath is empty for a path that does not exist.
    shop.dataFolder = QFileInfo(dataFolder).canonicalFilePath();
    // Only clients are generated here; the other counts stay zero.
    shop.size = BigShopSize {.categories = 0, .goods = 0, .clients = clients, .lots = 0, .invoices = 0, .lines = 0};
    shop.firstDay = kFirstDay;
    shop.lastDay = kFirstDay.addDays(kDays);

    Store store;
    const platform::PathMapper paths(shop.dataFolder);
    createInstallation(store, paths);
    const QString file = store.engine().fileNameInDirectory();
    // Here the table file is the one of Db::Basa, where the client table lives.
    shop.tablesFile = QDir(store.directory(Db::Basa)).filePath(file);
    QSet<QString> seen;
    for (Db db : kAllDbs) {
        const QString f = QDir(store.directory(db)).filePath(file);
        if (!seen.contains(f)) {
            seen.insert(f);
            shop.allFiles << f;
        }
    }

    // Names come from their own seed, so this folder does not share draws with the big shop.
    Random r(kClientSeed);
    std::vector<QString> names;
    names.reserve(size_t(clients));
    for (int i = 0; i < clients; ++i) names.push_back(clientName(r));
    auto firstName = [&store] {
        auto st = store.engine().prepare(
            QStringLiteral("SELECT \"NAME\" FROM %1 WHERE \"Kod\" = 1").arg(store.table(Db::Basa, QStringLiteral("KLIENT_")).qualified()));
        return st->step() ? st->column(0).toString() : QString();
    };
    // The folder is reused when the count matches and client 1 has the first name drawn.
    if (countRows(store, Db::Basa, QStringLiteral("KLIENT_")) == clients && firstName() == names.front()) return shop;

    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Filling %d clients (seed %u) in %s:\n", clients, kClientSeed, qPrintable(shop.dataFolder));
    fillClients(store, names);
    // Folds the write-ahead log back into the file and truncates it, as generate does.
    store.engine().exec(QStringLiteral("PRAGMA %1.wal_checkpoint(TRUNCATE)").arg(Engine::quote(store.schema(Db::Basa))));
    shop.generated = true;
    shop.generateSeconds = double(timer.elapsed()) / 1000.0;
    // Checks the result the same way reuse is decided, so a fill that went wrong throws instead of
    // returning.
    if (countRows(store, Db::Basa, QStringLiteral("KLIENT_")) != clients || firstName() != names.front())
        throw StoreError(QStringLiteral("bench: the client folder does not hold the expected clients"));
    return shop;
}

void bindShop(Store& store, const BigShop& shop)
{
    const platform::PathMapper paths(shop.dataFolder);
    // Each database is bound to its default directory mapped into the shop's folder.
    for (Db db : kAllDbs) store.bind(db, paths.map(defaultDirectory(db)));
}

BigShop prepareBigShop(const QString& dataFolder, const BigShopSize& size)
{
    BigShop shop;
    QDir().mkpath(dataFolder);
    // After mkpath, since canonicalFilePath is empty for a path that does not exist.
    shop.dataFolder = QFileInfo(dataFolder).canonicalFilePath();
    shop.size = size;
    shop.firstDay = kFirstDay;
    shop.lastDay = kFirstDay.addDays(kDays);

    Store store;
    const platform::PathMapper paths(shop.dataFolder);
    createInstallation(store, paths);
    const QString file = store.engine().fileNameInDirectory();
    // tablesFile is the trade tables' file, which the check below makes the goods tables' file as
    // well.
    shop.tablesFile = QDir(store.directory(Db::RedoRazuSpider)).filePath(file);
    QSet<QString> seen;
    for (Db db : kAllDbs) {
        const QString f = QDir(store.directory(db)).filePath(file);
        if (!seen.contains(f)) {
            seen.insert(f);
            shop.allFiles << f;
        }
    }
    // Throws before any data is written when the goods and trade tables would lie in different
    // directories.
    if (store.directory(Db::Basa) != store.directory(Db::RedoRazuSpider))
        throw StoreError(QStringLiteral("bench: goods and trade tables are expected in one directory"));

    // Reuses the folder when counts and marker match, skipping generation; generated then stays
    // false.
    if (hasShop(store, size, expectedFirstGoodsName(size))) return shop;

    QElapsedTimer timer;
    timer.start();
    generate(store, size);
    shop.generated = true;
    shop.generateSeconds = double(timer.elapsed()) / 1000.0;
    // Checks the freshly written data against the same counts and marker, so a mismatch throws
    // instead of being reused later.
    if (!hasShop(store, size, expectedFirstGoodsName(size)))
        throw StoreError(QStringLiteral("bench: the generated data does not have the expected row counts"));
    return shop;
}

} // namespace lv::bench
