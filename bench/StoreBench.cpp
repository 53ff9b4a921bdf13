// Benchmarks of the table store on a big shop's data. Every case has a
// "_Bare" twin doing the same work with plain SQL on the same file through
// its own SQLite connection: the twin is the limit the store can approach.

#include "BenchPrompt.h"
#include "BareSqlite.h"
#include "BigShop.h"

#include "config/Settings.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "sales/LotList.h"
#include "store/RowWindow.h"
#include "store/StoreError.h"
#include "store/SearchedTexts.h"
#include "store/Store.h"
#include "store/View.h"
#include "datamodule/DataModule.h"
#include "store/engine/RussianText.h"
#include "store/query/Query.h"
#include "app/startup/Composition.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace lv::store;
using lv::bench::BigShop;

namespace {

// The shop every case binds its Store or plain connection to; main fills it before any case is
// registered, and the cases only read it.
BigShop g_shop;
// The three vectors are parallel: index i of each describes the same prefix, and the LocateByName
// cases pick it by state.range(0). choosePrefixes fills them before main registers those cases,
// whose argument range is read from their size.
std::vector<QString> g_prefixes;      // lower-cased name prefixes at several places of the name order
std::vector<QString> g_prefixPlaces;  // where each prefix lies, for the label
std::vector<bool> g_prefixFound;      // false for the prefix no name has
// Inclusive date bounds of the month query: bound as :D1 and :D2 to the store query, and as ISO
// text to the plain SQL twin.
const QDate kMonthFrom {2024, 3, 1};
const QDate kMonthTo {2024, 3, 31};

// The store's query text, with named parameters and the alias S that the result loop reads back by
// name; crossCheck records the store's translation of it beside the plain twin.
const QString kMonthQuery = QStringLiteral(
    "SELECT Kod_Tovar1, SUM(SumSkid) S FROM \"Rashod.DB\" Rashod "
    "WHERE (Data>=:D1) and (Data<=:D2) GROUP BY Kod_Tovar1");
// The same in plain SQL on the file itself (written after the translation
// the store prints, see the context line "month_sum_translated").
const char* const kMonthBareSql =
    "SELECT Kod_Tovar1, COALESCE(SUM(SumSkid),0) S FROM \"RASHOD\" Rashod "
    "WHERE (Data>=?1) AND (Data<=?2) GROUP BY Kod_Tovar1";

// def.name is read through data() and size(), so the UTF-8 conversion needs no terminating zero.
QString tableName(const TableDef& def)
{
    return QString::fromUtf8(def.name.data(), qsizetype(def.name.size()));
}

// Reads the VmRSS line of /proc/self/status, which is in kB, and divides by 1024. For example,
// "VmRSS:   204800 kB" gives "204800" after mid(6), trimming and splitting, which is 200.0 MB.
// Returns -1 when the file cannot be opened or the line is missing; the report prints memory only
// above 0.
double residentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// ------------------------------------------------------------------ bare SQLite

using lv::bench::Bare;

// Converts through QString::toStdString, which yields UTF-8.
std::string str(const QString& s)
{
    return s.toStdString();
}

// Every column of a table, in the order the store reads them.
std::string allColumns(const char* table)
{
    // The table is looked up among RedoRazuSpider tables first, then among Basa tables. Putting
    // rowid and "_ver" first shifts field i to column i + 2, which columnOf relies on.
    const TableDef* def = findTable(Db::RedoRazuSpider, QLatin1String(table));
    if (!def) def = findTable(Db::Basa, QLatin1String(table));
    std::string cols = "rowid, \"_ver\"";
    for (const FieldDef& f : def->fields) cols += ", \"" + std::string(f.name) + "\"";
    return cols;
}

// Position of a field in a row read with allColumns().
int columnOf(const char* table, const char* field)
{
    // Only RedoRazuSpider tables are searched. For example, a field at index 3 is read from column
    // 5. An unknown field throws StoreError, so a wrong name stops set-up rather than reading a
    // wrong column.
    const TableDef* def = findTable(Db::RedoRazuSpider, QLatin1String(table));
    for (size_t i = 0; i < def->fields.size(); ++i)
        if (def->fields[i].name == field) return int(i) + 2;   // after rowid and _ver
    throw StoreError(QStringLiteral("bench: no field %1 in %2").arg(QLatin1String(field), QLatin1String(table)));
}

// ------------------------------------------------------------------ opening every table

void OpenAllViews(benchmark::State& state)
{
    // Each iteration times a fresh Store, its binding to the shop, and a View opened on each
    // catalogue table. Only memory sampling and teardown are excluded from the timing.
    int views = 0;
    for (auto _ : state) {
        auto store = std::make_unique<Store>();
        lv::bench::bindShop(*store, g_shop);
        std::vector<std::unique_ptr<View>> open;
        for (const TableDef& def : catalogue()) {
            open.push_back(std::make_unique<View>(*store, def.db, tableName(def)));
            open.back()->open();
        }
        views = int(open.size());
        // Memory is read while every view is still open, and the destruction that follows is also
        // kept out of the time.
        state.PauseTiming();
        state.counters["rss_MB"] = residentMB();
        // The views are released before the store they were made on.
        open.clear();
        store.reset();
        state.ResumeTiming();
    }
    // The count comes from the last iteration; every iteration opens the same catalogue.
    state.counters["views"] = views;
}

// First page of each listed table, as a view shows it on opening.
void openFirstPagesBare(benchmark::State& state, const std::vector<std::pair<Db, std::string>>& tablesToOpen)
{
    // The connection opens the RedoRazuSpider file as "main". Each other database whose file
    // differs is attached once, under f0, f1 and so on, in the order first met. Databases sharing
    // a file reuse its alias: if Basa and Account map to the same other file, the first gets f0
    // and the second reuses f0.
    const lv::platform::PathMapper paths(g_shop.dataFolder);
    const QString fileName = QStringLiteral("tables.sqlite");
    int tables = 0;
    double sink = 0;
    for (auto _ : state) {
        // The connection is made inside the loop, so opening and attaching are timed, as the store
        // twin times making its Store.
        Bare bare(QDir(paths.map(defaultDirectory(Db::RedoRazuSpider))).filePath(fileName));
        std::map<Db, std::string> schema;
        std::map<QString, std::string> byFile;
        for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account}) {
            const QString file = QDir(paths.map(defaultDirectory(db))).filePath(fileName);
            // A database kept in the main file needs no ATTACH and is addressed through the "main"
            // schema.
            if (file == QDir(paths.map(defaultDirectory(Db::RedoRazuSpider))).filePath(fileName)) {
                schema[db] = "main";
                continue;
            }
            auto it = byFile.find(file);
            if (it == byFile.end()) {
                // The alias number is the count of files already attached, so aliases stay
                // distinct.
                const std::string name = "f" + std::to_string(byFile.size());
                bare.exec("ATTACH DATABASE '" + str(file) + "' AS " + name);
                it = byFile.emplace(file, name).first;
            }
            schema[db] = it->second;
        }
        tables = 0;
        for (const auto& [db, name] : tablesToOpen) {
            // At most 64 rows are read from each table in rowid order. Summing readRow's results
            // into sink keeps the reads from being optimised away.
            sqlite3_stmt* st = bare.prepare("SELECT * FROM " + schema[db] + ".\"" + name + "\" ORDER BY rowid LIMIT 64");
            while (Bare::step(st)) sink += Bare::readRow(st);
            ++tables;
        }
        state.PauseTiming();
        state.counters["rss_MB"] = residentMB();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    // The count comes from the last iteration and mirrors the store case's "views" counter.
    state.counters["views"] = tables;
}

void OpenAllViews_Bare(benchmark::State& state)
{
    std::vector<std::pair<Db, std::string>> tables;
    // Every catalogue table, in catalogue order, so the twin reads the same set of tables that
    // OpenAllViews opens.
    for (const TableDef& def : catalogue()) tables.emplace_back(def.db, std::string(def.name));
    openFirstPagesBare(state, tables);
}

// The shared data module: every one of its views, in its order, with links and filters.
void OpenAllViewsOfDataModule(benchmark::State& state)
{
    // The data module is built and opened inside the timed loop on a fresh Store each time.
    int views = 0;
    for (auto _ : state) {
        auto store = std::make_unique<Store>();
        lv::bench::bindShop(*store, g_shop);
        auto dm = std::make_unique<lv::store::DataModule>(*store);
        int failed = 0;
        // The callback counts failures instead of stopping. Any count above zero marks the whole
        // case as an error once openAll returns.
        dm->openAll(nullptr, [&](const lv::store::ViewDef&, const QString&) {
            ++failed;
            return true;
        });
        if (failed) state.SkipWithError("a view of the data module failed to open");
        views = dm->count();
        state.PauseTiming();
        state.counters["rss_MB"] = residentMB();
        // The data module goes before the store it was built on, matching the order of
        // OpenAllViews.
        dm.reset();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["views"] = views;
}

void OpenAllViewsOfDataModule_Bare(benchmark::State& state)
{
    std::vector<std::pair<Db, std::string>> tables;
    // One entry is made per data module view, so a table named by several views is read once for
    // each of them.
    for (const lv::store::ViewDef& v : lv::store::dataModuleViews()) tables.emplace_back(v.db, std::string(v.table));
    openFirstPagesBare(state, tables);
}

// ------------------------------------------------------------------ locate by partial name

void LocateByName(benchmark::State& state)
{
    // The store and the view are built once, outside the loop, so each iteration times only a
    // case-insensitive partial-key locate on the name_ order.
    const QString prefix = g_prefixes[size_t(state.range(0))];
    Store store;
    lv::bench::bindShop(store, g_shop);
    View karta(store, Db::RedoRazuSpider, QStringLiteral("KARTA"));
    karta.setIndexName(QStringLiteral("name_"));
    karta.open();
    const LocateOptions opt {.caseInsensitive = true, .partialKey = true};
    const bool expected = g_prefixFound[size_t(state.range(0))];
    for (auto _ : state) {
        const bool found = karta.locate(QStringLiteral("NAME"), prefix, opt);
        // Each answer is checked: whether a record was found must match what choosePrefixes
        // recorded, and a found record's NAME must begin with the prefix ignoring case. Otherwise
        // the case stops as an error.
        if (found != expected || (found && !karta.asString(QStringLiteral("NAME")).startsWith(prefix, Qt::CaseInsensitive))) {
            state.SkipWithError("locate gave a wrong answer");
            break;
        }
        // Reading the record id after locate keeps the located position observable.
        benchmark::DoNotOptimize(karta.recordId());
    }
    // The label shows the prefix and its place in the name order, for example "abcd @50%".
    state.SetLabel(str(prefix + QStringLiteral(" @") + g_prefixPlaces[size_t(state.range(0))]));
}

// The first record of the name order at or after the prefix, and the page
// of records from it: one seek on the name index.
const char* const kLocateBareSql = "SELECT %1 FROM \"KARTA\" WHERE COALESCE(\"NAME\",'') COLLATE RU_NOCASE >= ?1 "
                                   "ORDER BY COALESCE(\"NAME\",'') COLLATE RU_NOCASE, \"Kod\" LIMIT 64";

// The name column is computed once for the process on first call. After reset and bind, the first
// row decides the answer: if its name does not begin with the prefix, 0 is returned without
// reading the rest. Otherwise its rowid, which is column 0 through allColumns, is kept and the
// whole page of up to 64 rows is read. No rows at all also yields 0.
qint64 bareLocate(sqlite3_stmt* st, const QByteArray& prefix, double& sink)
{
    static const int nameColumn = columnOf("KARTA", "NAME");
    sqlite3_reset(st);
    // SQLITE_STATIC binds the caller's bytes without copying them, so the QByteArray must stay
    // alive while the statement steps; each caller holds it for the whole call.
    sqlite3_bind_text(st, 1, prefix.constData(), int(prefix.size()), SQLITE_STATIC);
    qint64 first = 0;
    bool firstRow = true;
    while (Bare::step(st)) {
        if (firstRow) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, nameColumn)));
            if (!name.startsWith(QString::fromUtf8(prefix), Qt::CaseInsensitive)) return 0;
            first = sqlite3_column_int64(st, 0);
            firstRow = false;
        }
        sink += Bare::readRow(st);
    }
    return first;
}

void LocateByName_Bare(benchmark::State& state)
{
    // The prefix is kept as UTF-8 for the whole case because the statement binds it in place.
    const QByteArray prefix = g_prefixes[size_t(state.range(0))].toUtf8();
    Bare bare(g_shop.tablesFile);
    // The %1 of kLocateBareSql becomes the full column list, so each row costs what the store's
    // page read costs.
    sqlite3_stmt* st = bare.prepare(QString::fromLatin1(kLocateBareSql).arg(QString::fromStdString(allColumns("KARTA"))).toStdString());
    const bool expected = g_prefixFound[size_t(state.range(0))];
    double sink = 0;
    for (auto _ : state) {
        // Only whether a record was found is compared here; crossCheck has already compared the
        // record ids with the store once.
        if ((bareLocate(st, prefix, sink) != 0) != expected) {
            state.SkipWithError("plain SQL gave a wrong answer");
            break;
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetLabel(str(g_prefixes[size_t(state.range(0))] + QStringLiteral(" @") + g_prefixPlaces[size_t(state.range(0))]));
}

// ------------------------------------------------------------------ one invoice through a master-detail link

std::vector<int> invoiceSequence(int n)
{
    // The fixed seed makes each call return the same sequence, so the store case, its twin and
    // crossCheck visit the same invoices; crossCheck's 50 are the first 50 of the 4096. Ids fall
    // in 1..invoices: with 1000 invoices, rng() % 1000 == 0 gives id 1.
    std::mt19937 rng(7);
    std::vector<int> ids(static_cast<size_t>(n));
    for (int& id : ids) id = 1 + int(rng() % std::uint32_t(g_shop.size.invoices));
    return ids;
}

void MasterDetailInvoice(benchmark::State& state)
{
    // The RASHOD view is set on the kod_naklad index and linked to NAKLAD's Kod before either
    // opens, so each move of NAKLAD changes the lines that RASHOD walks.
    Store store;
    lv::bench::bindShop(store, g_shop);
    View naklad(store, Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    View rashod(store, Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    rashod.setIndexName(QStringLiteral("kod_naklad"));
    rashod.setMaster(&naklad, QStringLiteral("Kod"));
    naklad.open();
    rashod.open();
    const std::vector<int> ids = invoiceSequence(4096);
    size_t k = 0;
    qint64 lines = 0;
    double sum = 0;
    for (auto _ : state) {
        // The index k wraps around the 4096 ids, so a long run repeats the same invoice sequence.
        const int id = ids[k++ % ids.size()];
        if (!naklad.locate(QStringLiteral("Kod"), id)) {
            state.SkipWithError("invoice not found");
            break;
        }
        // Walks all lines of the current invoice; the lines counter is averaged per iteration by
        // kAvgIterations.
        for (rashod.first(); !rashod.eof(); rashod.next()) {
            sum += rashod.asDouble(QStringLiteral("SumSkid"));
            ++lines;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

// The same link with the master moved by next(): the invoices in code order.
// Separates the cost of the link and the walk from the cost of locate.
void MasterDetailNextInvoice(benchmark::State& state)
{
    Store store;
    lv::bench::bindShop(store, g_shop);
    View naklad(store, Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    View rashod(store, Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    rashod.setIndexName(QStringLiteral("kod_naklad"));
    rashod.setMaster(&naklad, QStringLiteral("Kod"));
    naklad.open();
    rashod.open();
    qint64 lines = 0;
    double sum = 0;
    for (auto _ : state) {
        // No locate is done: NAKLAD steps to the next record, and after the last one eof() sends
        // it back to first().
        naklad.next();
        if (naklad.eof()) naklad.first();
        for (rashod.first(); !rashod.eof(); rashod.next()) {
            sum += rashod.asDouble(QStringLiteral("SumSkid"));
            ++lines;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

// Two statements prepared once and rebound per invoice: head selects the NAKLAD row by Kod, and
// lines selects its RASHOD rows in Kod order.
struct BareInvoice {
    sqlite3_stmt* head;
    sqlite3_stmt* lines;
};

BareInvoice prepareBareInvoice(Bare& bare)
{
    return {bare.prepare("SELECT " + allColumns("NAKLAD") + " FROM \"NAKLAD\" WHERE \"Kod\" = ?1"),
            bare.prepare("SELECT " + allColumns("RASHOD") + " FROM \"RASHOD\" WHERE COALESCE(\"Kod_Nakladnoi\",0) = ?1 ORDER BY \"Kod\"")};
}

// Sums SumSkid over the lines of one invoice; -1 when the invoice is missing.
double bareInvoice(const BareInvoice& b, int id, qint64& lines, double& sink, int sumColumn)
{
    // Resetting before binding is what lets the same statement run again. The header row is read
    // fully even though only its existence decides the result. lines and sink accumulate across
    // calls, so the caller owns and resets them.
    sqlite3_reset(b.head);
    sqlite3_bind_int64(b.head, 1, id);
    if (!Bare::step(b.head)) return -1;
    sink += Bare::readRow(b.head);
    sqlite3_reset(b.lines);
    sqlite3_bind_int64(b.lines, 1, id);
    double sum = 0;
    while (Bare::step(b.lines)) {
        sink += Bare::readRow(b.lines);
        sum += sqlite3_column_double(b.lines, sumColumn);
        ++lines;
    }
    return sum;
}


void MasterDetailInvoice_Bare(benchmark::State& state)
{
    Bare bare(g_shop.tablesFile);
    const BareInvoice b = prepareBareInvoice(bare);
    // The column index is computed once, outside the timed loop.
    const int sumColumn = columnOf("RASHOD", "SumSkid");
    const std::vector<int> ids = invoiceSequence(4096);
    size_t k = 0;
    qint64 lines = 0;
    double sum = 0, sink = 0;
    for (auto _ : state) {
        const double s = bareInvoice(b, ids[k++ % ids.size()], lines, sink, sumColumn);
        if (s < 0) {
            state.SkipWithError("invoice not found");
            break;
        }
        sum += s;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(sink);
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

void MasterDetailNextInvoice_Bare(benchmark::State& state)
{
    Bare bare(g_shop.tablesFile);
    const BareInvoice b = prepareBareInvoice(bare);
    const int sumColumn = columnOf("RASHOD", "SumSkid");
    int id = 1;
    qint64 lines = 0;
    double sum = 0, sink = 0;
    for (auto _ : state) {
        // The id cycles through 1..invoices, starting at 2: with 1000 invoices, 1 → 2, …, 999 →
        // 1000, 1000 → 1. This walks in code order like next() on the store view.
        id = id % g_shop.size.invoices + 1;
        const double s = bareInvoice(b, id, lines, sink, sumColumn);
        if (s < 0) {
            state.SkipWithError("invoice not found");
            break;
        }
        sum += s;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(sink);
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

// ------------------------------------------------------------------ a month's grouped sum

void MonthSumByGoods(benchmark::State& state)
{
    // The query is built and its parameters set once. Each iteration opens it, reads every group
    // and closes it, so the query runs in full every time.
    Store store;
    lv::bench::bindShop(store, g_shop);
    Query q(store, Db::RedoRazuSpider, kMonthQuery);
    q.setParam(QStringLiteral("D1"), kMonthFrom);
    q.setParam(QStringLiteral("D2"), kMonthTo);
    int groups = 0;
    double total = 0;
    for (auto _ : state) {
        q.open();
        // Reset per iteration, so the counter reports one month's groups rather than a sum over
        // iterations.
        groups = 0;
        total = 0;
        for (q.first(); !q.eof(); q.next()) {
            total += q.asDouble(QStringLiteral("S"));
            ++groups;
        }
        q.close();
    }
    benchmark::DoNotOptimize(total);
    state.counters["groups"] = groups;
}

struct MonthResult {
    int groups = 0;
    double total = 0;
};

MonthResult bareMonth(sqlite3_stmt* st)
{
    // The bounds are made once as ISO text ("yyyy-MM-dd") and stay alive for the whole process, as
    // SQLITE_STATIC binding needs.
    static const QByteArray d1 = kMonthFrom.toString(Qt::ISODate).toUtf8();
    static const QByteArray d2 = kMonthTo.toString(Qt::ISODate).toUtf8();
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, d1.constData(), int(d1.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, d2.constData(), int(d2.size()), SQLITE_STATIC);
    MonthResult r;
    while (Bare::step(st)) {
        // The group key is read and discarded, so the twin fetches both columns as the store does.
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        r.total += sqlite3_column_double(st, 1);
        ++r.groups;
    }
    return r;
}

void MonthSumByGoods_Bare(benchmark::State& state)
{
    Bare bare(g_shop.tablesFile);
    sqlite3_stmt* st = bare.prepare(kMonthBareSql);
    MonthResult r;
    // Only the last iteration's result is kept for the counter.
    for (auto _ : state) r = bareMonth(st);
    benchmark::DoNotOptimize(r.total);
    state.counters["groups"] = r.groups;
}

// ------------------------------------------------------------------ the sales desk's lot list

using lv::bench::SilentPrompt;

// The data module with its record rules bound, as the program runs it.
struct Desk {
    // Members are built top to bottom and destroyed bottom to top. As a result, the lot list, the
    // rule context and the data module all go before the store, the settings and the prompt they
    // were given.
    Store store;
    // A temporary folder for the settings store, so the benchmark writes its settings only there;
    // it is removed with the Desk.
    QTemporaryDir registryFolder;
    std::unique_ptr<lv::platform::SettingsStore> registry;
    std::unique_ptr<lv::config::Settings> settings;
    std::unique_ptr<DataModule> dm;
    SilentPrompt prompt;
    std::unique_ptr<lv::store::rules::RuleContext> ctx;
    std::unique_ptr<lv::sales::LotList> lots;

    // The order matters: the store is bound first, then settings on the temporary registry, then
    // the data module and the rule context over it. The point code and rights are overridden and
    // the record rules bound before the views open; the lot list is made last, on the ready
    // context.
    Desk()
    {
        lv::bench::bindShop(store, g_shop);
        registry = std::make_unique<lv::platform::SettingsStore>(registryFolder.path());
        settings = std::make_unique<lv::config::Settings>(*registry, QStringLiteral("bench"));
        settings->setPointCode(1);
        dm = std::make_unique<DataModule>(store);
        ctx = std::make_unique<lv::store::rules::RuleContext>(*dm, prompt, *settings);
        ctx->pointCode = [] { return 1; };
        ctx->checkModule = [](int) { return true; };   // a user with every right
        lv::app::Composition::bindRecordRules(*ctx);
        // Any view that fails to open throws StoreError with the view's name, so Desk construction
        // fails instead of benchmarking a partly opened module.
        dm->openAll(nullptr, [](const lv::store::ViewDef& d, const QString& e) -> bool {
            throw StoreError(QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
        lots = std::make_unique<lv::sales::LotList>(*ctx);
    }
};

// What a person types: each found prefix letter by letter, then the absent one.
std::vector<QString> keystrokes()
{
    // Every prefix, the absent one included, is typed letter by letter: "abcd" gives "a", "ab",
    // "abc", "abcd". Four four-letter prefixes therefore give 16 texts, cycled by the keystroke
    // cases.
    std::vector<QString> texts;
    for (const QString& p : g_prefixes)
        for (int n = 1; n <= p.size(); ++n) texts.push_back(p.left(n));
    return texts;
}

// One keystroke in the name search box of the lot list: the list stands on
// the first lot whose name begins with the text (arg 1: with the name filter
// on, the list is first read again holding only names that contain it), and
// the grid reads the rows around that lot (32 before, 64 from it).
void LotListSearchKeystroke(benchmark::State& state)
{
    // The Desk is built once, outside the loop. The filter setting is fixed for the case, and the
    // row window reads through a reader over the lot list's view.
    Desk desk;
    const bool filterOn = state.range(0) == 1;
    desk.lots->setNameFilter(filterOn);
    View& v = desk.lots->view();
    auto reader = lv::store::makeReader(v);
    lv::store::RowWindow window(*reader, 1000);
    const std::vector<QString> texts = keystrokes();
    size_t k = 0;
    qint64 found = 0, rows = 0;
    for (auto _ : state) {
        // Texts wrap around, so the case cycles through the typed sequence as often as the
        // iteration count needs.
        const QString& text = texts[k++ % texts.size()];
        const bool hit = desk.lots->searchName(text);
        // The window is anchored on wherever the view stands, whether or not the search hit, and
        // the rows it holds are counted per keystroke.
        window.anchor(v.recordId(), 32, 64);
        rows += window.size();
        if (hit) {
            ++found;
            if (!v.asString(QStringLiteral("NAME")).startsWith(text, Qt::CaseInsensitive)) {
                state.SkipWithError("the list stands on a lot of another name");
                break;
            }
        }
    }
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    state.SetLabel(filterOn ? "name filter on" : "name filter off");
}

// The same in plain SQL: the first lot in the list's order (category, name)
// whose name begins with the text and whose remainder is not 0 (and, with the
// filter, whose name contains it), then the rows around it in that order.
// The best plain SQL for each: the first lot asked of each category in turn
// (the categories listed by seeks on the order's index), and each page as
// the parts of the keyset that each seek on that index.
void LotListSearchKeystroke_Bare(benchmark::State& state)
{
    // Three expressions are shared by every statement. category and name give the list order, with
    // missing values as 0 and ''. shown keeps lots whose two remainders do not sum to 0; with the
    // filter on it also requires ru_contains on ?2.
    const bool filterOn = state.range(0) == 1;
    Bare bare(g_shop.tablesFile);
    const std::string category = "COALESCE(\"Kod_Kategorii\",0)";
    const std::string name = "COALESCE(\"NAME\",'') COLLATE RU_NOCASE";
    const std::string shown = "(COALESCE(\"Ostatok_Kol_SkladN1\",0) + COALESCE(\"Ostatok_Kol_SkladN2\",0)) <> 0" +
                              std::string(filterOn ? " AND ru_contains(\"NAME\", ?2)" : "");
    // The recursive CTE lists distinct categories in ascending order, each step seeking the next
    // category above the last until the subquery gives NULL. For each category, a correlated
    // subquery takes the first rowid by (name, rowid) whose name lies in [?1, ?6), passes
    // ru_prefix and is shown. The lowest category with a hit wins: with categories 0, 3 and 7 and
    // matches only in 3 and 7, the hit comes from 3.
    sqlite3_stmt* first = bare.prepare(
        "WITH RECURSIVE c(k) AS (SELECT MIN(" + category + ") FROM \"KARTA\" UNION ALL SELECT (SELECT " + category +
        " FROM \"KARTA\" WHERE " + category + " > c.k ORDER BY 1 LIMIT 1) FROM c WHERE c.k IS NOT NULL) "
        "SELECT hit, k FROM (SELECT k, (SELECT rowid FROM \"KARTA\" WHERE " + category + " = c.k AND " + name + " >= ?1 AND " + name +
        " < ?6 AND ru_prefix(\"NAME\", ?1) AND " + shown + " ORDER BY " + name + ", rowid LIMIT 1) AS hit FROM c WHERE k IS NOT NULL) "
        "WHERE hit IS NOT NULL ORDER BY k LIMIT 1");
    // The hit's own name is fetched by rowid, so the pages can continue from the exact key
    // (category, name, rowid).
    sqlite3_stmt* nameOf = bare.prepare("SELECT COALESCE(\"NAME\",'') FROM \"KARTA\" WHERE rowid = ?1");
    // (category, name, code) past the key: same name and later code, then a
    // later name in the category, then later categories.
    auto page = [&](bool down, int limit) {
        // One keyset page built from three parts, each limited, then limited again as a whole. For
        // "after" the parts are: the same category and name with rowid ≥ the hit (the hit
        // included), later names in the category, and later categories. For example, 10 + 40
        // available rows leave 14 to take from later categories, giving 64. "before" mirrors this
        // with < and DESC, so the hit is not read twice.
        const std::string lt = down ? "<" : ">", dir = down ? " DESC" : "";
        const std::string cols = allColumns("KARTA");
        const std::string by = " ORDER BY ";
        const std::string lim = " LIMIT " + std::to_string(limit);
        return bare.prepare(
            "SELECT * FROM (SELECT " + cols + " FROM \"KARTA\" WHERE " + shown + " AND " + category + " = ?3 AND " + name +
            " = ?4 AND rowid " + (down ? "<" : ">=") + " ?5" + by + "rowid" + dir + lim + ") UNION ALL SELECT * FROM (SELECT " + cols +
            " FROM \"KARTA\" WHERE " + shown + " AND " + category + " = ?3 AND " + name + " " + lt + " ?4" + by + name + dir +
            ", rowid" + dir + lim + ") UNION ALL SELECT * FROM (SELECT " + cols + " FROM \"KARTA\" WHERE " + shown + " AND " +
            category + " " + lt + " ?3" + by + category + dir + ", " + name + dir + ", rowid" + dir + lim + ")" + lim);
    };
    sqlite3_stmt* after = page(false, 64);
    sqlite3_stmt* before = page(true, 32);
    const std::vector<QString> texts = keystrokes();
    size_t k = 0;
    qint64 found = 0, rows = 0;
    double sink = 0;
    for (auto _ : state) {
        const QString typed = texts[k++ % texts.size()];
        const QByteArray text = typed.toUtf8();
        // The typed text followed by U+FFFF gives ?6, the exclusive upper end of the name range
        // searched for the prefix.
        const QByteArray upto = (typed + QChar(0xFFFF)).toUtf8();
        sqlite3_reset(first);
        sqlite3_bind_text(first, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_text(first, 6, upto.constData(), int(upto.size()), SQLITE_STATIC);
        // ?2 exists only in the filtered statements, so it is bound only with the filter on.
        if (filterOn) sqlite3_bind_text(first, 2, text.constData(), int(text.size()), SQLITE_STATIC);
        // A keystroke with no hit reads no rows and is not counted as found.
        if (!Bare::step(first)) continue;
        ++found;
        const qint64 id = sqlite3_column_int64(first, 0);
        // The hit's category is read as a double and bound back as ?3 of both pages.
        const double category = sqlite3_column_double(first, 1);
        sqlite3_reset(nameOf);
        sqlite3_bind_int64(nameOf, 1, id);
        Bare::step(nameOf);
        const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(nameOf, 0)));
        // Both page statements are reset and rebound on every keystroke. Their bound text and name
        // outlive the stepping, as SQLITE_STATIC binding needs.
        for (sqlite3_stmt* st : {after, before}) {
            sqlite3_reset(st);
            if (filterOn) sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 3, category);
            sqlite3_bind_text(st, 4, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 5, id);
            while (Bare::step(st)) {
                sink += Bare::readRow(st);
                ++rows;
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    state.SetLabel(filterOn ? "name filter on" : "name filter off");
}

// ------------------------------------------------------------------ set-up and checks

// Prefixes of real names at the start, the middle and the end of the name order.
void choosePrefixes()
{
    // Distinct names are sorted ignoring case and sampled at 5%, 50% and 95% of the order, at
    // index (size − 1) × place rounded down: 1001 names give indices 50, 500 and 950. Each sampled
    // name contributes its first four characters, lower-cased.
    Bare bare(g_shop.tablesFile);
    sqlite3_stmt* st = bare.prepare("SELECT DISTINCT \"NAME\" FROM \"KARTA\"");
    std::vector<QString> names;
    while (Bare::step(st)) names.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (double place : {0.05, 0.5, 0.95}) {
        const QString& n = names[size_t(double(names.size() - 1) * place)];
        g_prefixes.push_back(n.left(4).toLower());
        g_prefixPlaces.push_back(QStringLiteral("%1%").arg(int(place * 100)));
        g_prefixFound.push_back(true);
    }
    // A prefix no name has (the syllables never give "щщ"): the worst case.
    g_prefixes.push_back(QStringLiteral("щщщщ"));
    g_prefixPlaces.push_back(QStringLiteral("absent"));
    g_prefixFound.push_back(false);
    // Confirms over all distinct names that the absent prefix really starts no name; otherwise
    // set-up throws and main stops before any case runs.
    for (const QString& n : names)
        if (n.startsWith(g_prefixes.back(), Qt::CaseInsensitive)) throw StoreError(QStringLiteral("bench: a name starts with щщщщ"));
}

// The store and the bare twins must agree, or the figures compare different work.
// What the name searches keep, made as the program makes it when a shop is
// opened (store/SearchedTexts.h), before any case: a data folder made before
// it existed gets it here, timed apart from the cases.
void prepareSearches()
{
    // Runs once before the cases. The count of texts made and the seconds taken go into the
    // benchmark context; the elapsed milliseconds are divided by 1000.
    Store store;
    lv::bench::bindShop(store, g_shop);
    QElapsedTimer t;
    t.start();
    const int made = lv::store::prepareSearchedTexts(store);
    benchmark::AddCustomContext("searched_texts_made", std::to_string(made));
    benchmark::AddCustomContext("searched_texts_made_s", std::to_string(double(t.elapsed()) / 1000));
}

// Runs each store path and its plain twin once on the same data and throws StoreError on the first
// disagreement, so main stops before any figure is reported. It checks locate record ids, invoice
// line counts and sums, and month groups and totals.
void crossCheck()
{
    Store store;
    lv::bench::bindShop(store, g_shop);
    Bare bare(g_shop.tablesFile);
    double sink = 0;

    View karta(store, Db::RedoRazuSpider, QStringLiteral("KARTA"));
    karta.setIndexName(QStringLiteral("name_"));
    karta.open();
    sqlite3_stmt* loc = bare.prepare(QString::fromLatin1(kLocateBareSql).arg(QString::fromStdString(allColumns("KARTA"))).toStdString());
    for (size_t i = 0; i < g_prefixes.size(); ++i) {
        const QString& p = g_prefixes[i];
        const bool found = karta.locate(QStringLiteral("NAME"), p, {.caseInsensitive = true, .partialKey = true});
        const qint64 bareId = bareLocate(loc, p.toUtf8(), sink);
        // A store miss counts as id 0, which is what bareLocate returns for a miss, so hits and
        // misses compare alike.
        if (found != g_prefixFound[i] || (found ? karta.recordId() : 0) != bareId)
            throw StoreError(QStringLiteral("check: locate \"%1\" found %2, plain SQL %3").arg(p).arg(found ? karta.recordId() : 0).arg(bareId));
    }

    View naklad(store, Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    View rashod(store, Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    rashod.setIndexName(QStringLiteral("kod_naklad"));
    rashod.setMaster(&naklad, QStringLiteral("Kod"));
    naklad.open();
    rashod.open();
    const BareInvoice b = prepareBareInvoice(bare);
    const int sumColumn = columnOf("RASHOD", "SumSkid");
    for (int id : invoiceSequence(50)) {
        if (!naklad.locate(QStringLiteral("Kod"), id)) throw StoreError(QStringLiteral("check: invoice %1 not found").arg(id));
        double sum = 0;
        qint64 n = 0, bareN = 0;
        for (rashod.first(); !rashod.eof(); rashod.next()) {
            sum += rashod.asDouble(QStringLiteral("SumSkid"));
            ++n;
        }
        const double bareSum = bareInvoice(b, id, bareN, sink, sumColumn);
        // The sums must be exactly equal, and an invoice with no lines is rejected, so the two
        // sides cannot agree trivially on empty results.
        if (n != bareN || sum != bareSum || n == 0)
            throw StoreError(QStringLiteral("check: invoice %1: view %2 lines sum %3, plain SQL %4 lines sum %5")
                                 .arg(id).arg(n).arg(sum).arg(bareN).arg(bareSum));
        // The lines must also add up to their header within 0.005 per line plus 1e-6: 20 lines
        // allow a difference of 0.100001.
        if (std::abs(sum - naklad.asDouble(QStringLiteral("SumSkid"))) > 0.005 * double(n) + 1e-6)
            throw StoreError(QStringLiteral("check: invoice %1 lines sum %2 differs from its header %3")
                                 .arg(id).arg(sum).arg(naklad.asDouble(QStringLiteral("SumSkid"))));
    }

    Query q(store, Db::RedoRazuSpider, kMonthQuery);
    q.setParam(QStringLiteral("D1"), kMonthFrom);
    q.setParam(QStringLiteral("D2"), kMonthTo);
    // Both SQL texts are recorded, so a reader of the report can compare the store's translation
    // with the twin.
    benchmark::AddCustomContext("month_sum_translated", str(q.translatedSql()));
    benchmark::AddCustomContext("month_sum_bare", kMonthBareSql);
    q.open();
    MonthResult viaStore;
    for (q.first(); !q.eof(); q.next()) {
        viaStore.total += q.asDouble(QStringLiteral("S"));
        ++viaStore.groups;
    }
    const MonthResult viaBare = bareMonth(bare.prepare(kMonthBareSql));
    // Both results must be non-empty, with equal group counts and exactly equal totals.
    if (viaStore.groups != viaBare.groups || viaStore.total != viaBare.total || viaBare.groups == 0)
        throw StoreError(QStringLiteral("check: month sum: query %1 groups %2, plain SQL %3 groups %4")
                             .arg(viaStore.groups).arg(viaStore.total, 0, 'f', 2).arg(viaBare.groups).arg(viaBare.total, 0, 'f', 2));
}

// ------------------------------------------------------------------ report

// The goal of each case, by the start of its name; the first that fits.
struct Goal {
    // Matched against the start of a case's name. The first match in kGoals wins, so
    // "WriteOff_NoRecordCache" must come before "WriteOff", or the plain WriteOff goal would also
    // apply to it.
    const char* prefix;
    bool ofBare;        // the limit is a ratio to the bare twin, else milliseconds
    // Read as a ratio when ofBare is set, otherwise as milliseconds.
    double limit;
    double rssMb;       // resident memory allowed, 0: not a goal
    // Shown in the goal column; null means the case gets no goal and no verdict.
    const char* text;
};
// "MasterDetail" covers both master-detail cases, and "OpenAllViews" also covers
// "OpenAllViewsOfDataModule", with the same 1000 ms and 200 MB goal.
constexpr Goal kGoals[] = {
    {"OpenAllViews", false, 1000, 200, "<= 1000 ms, <= 200 MB"},
    {"LocateByName", false, 30, 0, "<= 30 ms"},
    {"MasterDetail", false, 1, 0, "<= 1 ms"},
    {"LotListSearchKeystroke", false, 30, 0, "<= 30 ms"},
    {"FullRecalculation", false, 20, 0, "<= 20 ms"},
    {"ReceiptRecalculate500", false, 20, 0, "<= 20 ms"},
    {"WriteOff_NoRecordCache", false, 0, 0, nullptr},   // what the cache saves: no goal
    {"WriteOff", true, 2, 0, "<= 2 x bare"},
    {"CatalogueRateRecalc", true, 2, 0, "<= 2 x bare"},
    {"ReceiptEnterAndPost", true, 2, 0, "<= 2 x bare"},
    {"PaymentAdd", true, 2, 0, "<= 2 x bare"},
    {"InvoiceListToday", true, 2, 0, "<= 2 x bare"},
    {"MonthSumByGoods", true, 1.3, 0, "<= 1.3 x bare"},
    {"CatalogueBalance", true, 1.3, 0, "<= 1.3 x bare"},
    {"DocumentSums", true, 1.3, 0, "<= 1.3 x bare"},
    {"CashSheetMonth", true, 1.3, 0, "<= 1.3 x bare"},
    {"CatalogueNameFilterKeystroke", false, 30, 0, "<= 30 ms"},
    {"Torg12OfInvoice", false, 300, 0, "<= 300 ms"},
    {"ClientSearchKeystroke", false, 30, 0, "<= 30 ms"},
    {"InvoiceDiscount", true, 2, 0, "<= 2 x bare"},
};

// rfind(prefix, 0) == 0 is a starts-with test: "LocateByName/2" matches "LocateByName". The result
// is null both when nothing matches and when the first match has no text.
const Goal* goalOf(const std::string& name)
{
    for (const Goal& g : kGoals)
        if (name.rfind(g.prefix, 0) == 0) return g.text ? &g : nullptr;
    return nullptr;
}

// The console report, then each case beside its bare twin with the goal.
class PairedReporter : public benchmark::ConsoleReporter {
public:
    // OO_None turns off the console reporter's output options, such as colour.
    PairedReporter() : ConsoleReporter(OO_None) {}

    // The console output is printed first, then figures are kept per case name plus "/args".
    // Errored runs and aggregates other than the mean are skipped. A later run with the same name
    // overwrites an earlier one in the map.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            Figure& f = m_figures[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)];
            // The adjusted real time is in the run's own unit and is converted to milliseconds.
            f.ms = r.GetAdjustedRealTime() * toMs(r.time_unit);
            auto rss = r.counters.find("rss_MB");
            if (rss != r.counters.end()) f.rss = rss->second.value;
            f.label = r.report_label;
        }
    }

    // m_figures is ordered by name, so the table rows come out sorted by case name. Bare cases get
    // no row of their own. A missing twin gives NaN for its time and ratio; a NaN ratio never
    // satisfies a ratio goal, so such a case reads MISSED.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\n%-32s %12s %12s %8s  %-22s %s\n", "case", "store ms", "bare ms", "ratio", "goal", "verdict");
        for (const auto& [name, f] : m_figures) {
            const auto bareName = bareOf(name);
            if (bareName.empty()) continue;
            auto b = m_figures.find(bareName);
            const double bareMs = b == m_figures.end() ? NAN : b->second.ms;
            const double ratio = f.ms / bareMs;
            // A case without a goal shows its figures and no verdict.
            const Goal* goal = goalOf(name);
            bool met = false;
            // A goal is met when its time or ratio limit holds and, if it sets rssMb, the memory
            // figure is within it. For example, 1.2 ms against 1.0 ms bare is a ratio of 1.20,
            // which meets a 1.3 goal.
            if (goal) met = (goal->ofBare ? ratio <= goal->limit : f.ms <= goal->limit) && (goal->rssMb == 0 || f.rss <= goal->rssMb);
            const std::string shown = padded(name + (f.label.empty() ? "" : " " + f.label), 32);
            std::fprintf(out, "%s %12.3f %12.3f %8.2f  %-22s %s", shown.c_str(), f.ms, bareMs, ratio, goal ? goal->text : "-",
                         goal ? (met ? "met" : "MISSED") : "-");
            if (f.rss > 0) std::fprintf(out, "   rss %.1f MB", f.rss);
            std::fprintf(out, "\n");
        }
    }

private:
    // rss stays at -1 when a case reports no rss_MB counter; the table prints memory only above 0.
    struct Figure {
        double ms = 0;
        double rss = -1;
        std::string label;
    };
    // A factor that converts a time in the given unit to milliseconds: 1500 µs × 1e-3 gives 1.5
    // ms.
    static double toMs(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1;
        case benchmark::kSecond: return 1e3;
        }
        return 1;
    }
    // Pads UTF-8 text to `width` characters.
    static std::string padded(std::string s, int width)
    {
        int chars = 0;
        for (unsigned char c : s)
            if ((c & 0xC0) != 0x80) ++chars;
        if (chars < width) s.append(size_t(width - chars), ' ');
        return s;
    }
    // "LocateByName/1" → "LocateByName_Bare/1"; empty for a bare case. A
    // variant "WriteOff_ByCode" does its case's work: "WriteOff_Bare".
    static std::string bareOf(const std::string& name)
    {
        if (name.find("_Bare") != std::string::npos) return {};
        const auto slash = name.find('/');
        const std::string base = name.substr(0, std::min(name.find('_'), slash));
        if (slash == std::string::npos) return base + "_Bare";
        return base + "_Bare" + name.substr(slash);
    }
    // Keyed by full case name with arguments, as ReportRuns builds it and bareOf derives it.
    std::map<std::string, Figure> m_figures;
};

// Generates the data in a child process, so the memory the generator used
// does not count in the resident size the benchmarks report.
bool prepareInChild()
{
    // Output is flushed before fork so nothing buffered is printed twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    // The child generates the data, reports on stderr and leaves through _exit, which skips exit
    // handlers and static destructors copied from the parent.
    if (pid == 0) {
        int rc = 0;
        try {
            const BigShop shop = lv::bench::prepareBigShop();
            if (shop.generated) std::fprintf(stderr, "Generated in %.1f s\n", shop.generateSeconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Generation failed: %s\n", e.what());
            rc = 1;
        }
        std::fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    // Success requires a normal exit with code 0. A failed fork, a crash or a generation error all
    // return false, and main stops.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// An invoice of 200 lines recalculated in full (TotalsBench.cpp).
void benchFullRecalculation(benchmark::State& state);
// One sale written off a lot, and its bare twin (WriteOffBench.cpp).
void benchWriteOff(benchmark::State& state, const lv::bench::BigShop& shop, bool byCode, bool recordCache = true);
// withChangeLog selects the twin that also writes a change-log entry.
void benchWriteOffBare(benchmark::State& state, const lv::bench::BigShop& shop, bool withChangeLog);
// The catalogue's group balance and name filter over the shop (CatalogueShopBench.cpp).
void registerCatalogueShopBenchmarks(const lv::bench::BigShop& shop);
// Receipts entered, posted and recalculated, and the document sums (ReceiptBench.cpp).
void registerReceiptBenchmarks(const lv::bench::BigShop& shop);
void registerMoneyBenchmarks(const lv::bench::BigShop& shop);
void registerInvoiceListBenchmarks(const lv::bench::BigShop& shop);
void registerPrintBenchmarks(const lv::bench::BigShop& shop);
// The client directory's search box, on the shop and on 100,000 clients (ClientBench.cpp).
void prepareClientBenchmarks(const lv::bench::BigShop& shop);
void registerClientBenchmarks();
// A discount over a 200-line invoice (DiscountBench.cpp).
void checkDiscountTwin(const lv::bench::BigShop& shop);
void registerDiscountBenchmarks(const lv::bench::BigShop& shop);

// Set-up runs in a fixed order before any case is registered. The data is made in a child, then
// loaded here. Prefixes are chosen before crossCheck, which uses them, and before registration,
// which reads their count. Any exception during set-up prints a message and returns 1 without
// running a case.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The benchmark library removes the flags it knows, and any argument left over stops the
    // program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        std::fprintf(stderr, "Data folder: %s\n", qPrintable(lv::bench::benchDataFolder()));
        if (!prepareInChild()) return 1;
        g_shop = lv::bench::prepareBigShop();
        if (g_shop.generated) std::fprintf(stderr, "(the data was generated again in this process)\n");
        choosePrefixes();
        crossCheck();
        prepareSearches();
        prepareClientBenchmarks(g_shop);
        checkDiscountTwin(g_shop);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }
    benchmark::AddCustomContext("data_folder", str(g_shop.dataFolder));
    benchmark::AddCustomContext("rss_before_benchmarks_MB", std::to_string(residentMB()));

    benchmark::RegisterBenchmark("OpenAllViews", OpenAllViews)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAllViews_Bare", OpenAllViews_Bare)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAllViewsOfDataModule", OpenAllViewsOfDataModule)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAllViewsOfDataModule_Bare", OpenAllViewsOfDataModule_Bare)->Unit(benchmark::kMillisecond);
    // DenseRange gives one case per prefix: four prefixes give LocateByName/0 to /3, each matched
    // with its twin of the same argument.
    benchmark::RegisterBenchmark("LocateByName", LocateByName)->DenseRange(0, int(g_prefixes.size()) - 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LocateByName_Bare", LocateByName_Bare)->DenseRange(0, int(g_prefixes.size()) - 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MasterDetailInvoice", MasterDetailInvoice)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MasterDetailInvoice_Bare", MasterDetailInvoice_Bare)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MasterDetailNextInvoice", MasterDetailNextInvoice)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MasterDetailNextInvoice_Bare", MasterDetailNextInvoice_Bare)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MonthSumByGoods", MonthSumByGoods)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MonthSumByGoods_Bare", MonthSumByGoods_Bare)->Unit(benchmark::kMillisecond);

    // Argument 0 runs with the name filter off, 1 with it on.
    benchmark::RegisterBenchmark("LotListSearchKeystroke", LotListSearchKeystroke)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LotListSearchKeystroke_Bare", LotListSearchKeystroke_Bare)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("FullRecalculation", benchFullRecalculation)->Unit(benchmark::kMillisecond);
    // The lambdas capture nothing and reach the shop through the global g_shop, which main filled
    // above.
    benchmark::RegisterBenchmark("WriteOff", [](benchmark::State& s) { benchWriteOff(s, g_shop, false); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WriteOff_ByCode", [](benchmark::State& s) { benchWriteOff(s, g_shop, true); })->Unit(benchmark::kMillisecond);
    // The same sale with the store's record cache off: what keeping images saves.
    benchmark::RegisterBenchmark("WriteOff_NoRecordCache", [](benchmark::State& s) { benchWriteOff(s, g_shop, false, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WriteOff_Bare", [](benchmark::State& s) { benchWriteOffBare(s, g_shop, false); })->Unit(benchmark::kMillisecond);
    // The twin with the change-log entry the store writes for other copies:
    // shown beside the sale, not its goal.
    benchmark::RegisterBenchmark("WriteOff_BareWithChangeLog", [](benchmark::State& s) { benchWriteOffBare(s, g_shop, true); })
        ->Unit(benchmark::kMillisecond);

    registerCatalogueShopBenchmarks(g_shop);
    registerReceiptBenchmarks(g_shop);
    registerMoneyBenchmarks(g_shop);
    registerInvoiceListBenchmarks(g_shop);
    registerPrintBenchmarks(g_shop);
    registerClientBenchmarks();
    registerDiscountBenchmarks(g_shop);

    // After all cases run, the reporter's Finalize prints the paired table below the console
    // output.
    PairedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
