// The big shop on a database server: the cases the embedded engine is
// measured on, run with the store opened on PgEngine over the big shop
// copied (once, at the start) into a database of a throwaway server.
//
//   WriteOff_Server / WriteOff_BareLibpq   one sale written off a stock lot,
//       beside a bare libpq transaction writing the same rows with one
//       prepared statement a step. Goal: ≤ 2 × bare.
//   OpenDataModule_Server                  DataModule::openAll. Goal ≤ 1 s.
//   StockSearchKeystroke_Server/N          one keystroke of the lot list's
//       name search (N=1: name filter on). Goal ≤ 30 ms.
//   ClientSearchKeystroke_Server/N         one keystroke of the client
//       directory's search (bench/ClientKeystroke.h; N=1: name filter on)
//       on the big shop's clients, and ClientSearchKeystroke100k_Server/N
//       on the 100,000 clients of the client-heavy folder, copied into a
//       second database of the same server. Goal ≤ 30 ms.
//   InvoiceDiscount_Server / InvoiceDiscount_BareLibpq   a discount of 10 %
//       and 20 % in turn over an invoice of 200 lines (as InvoiceDiscount of
//       store_bench), beside a bare libpq transaction writing the same rows
//       with one prepared statement a step. Goal ≤ 2 × bare.
//   Report_<report>_Server/N               a report's data prepared as
//       report_bench's Report_<report>/N prepares it (N=0 the shop's last
//       month, N=1 its last year), on the shop copied with what the reports
//       read (run report_bench on the folder first). No twin.
//
// LAVENTA_BENCH_PG_ANALYZE=1: the copied tables analyzed before the cases.
// LAVENTA_BENCH_PG_LOG=<file>: every statement the server runs after the
// copy is logged with its time (log_min_duration_statement=0), the plans of
// those over 50 ms too, and the server's log is copied to <file> at the end.
// The logging slows the server: figures of such a run are not the bench's.

#include "BareDiscount.h"
#include "BenchRules.h"
#include "BigShop.h"
#include "ClientKeystroke.h"

#include "../tests/PgServer.h"

#include "platform/PathMapper.h"
#include "sales/InvoiceDiscounts.h"
#include "sales/InvoiceTotals.h"
#include "sales/LotList.h"
#include "sales/WriteOff.h"
#include "store/CopyInstallation.h"
#include "store/RowWindow.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/engine/PgEngine.h"
#include "datamodule/DataModule.h"
#include "reports/ReportCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using lv::store::DmView;

using namespace lv;
using store::StoreError;
using store::View;

namespace {

const bench::BigShop& shop()
{
    static const bench::BigShop s = bench::prepareBigShop();
    return s;
}

test::PgServer& server()
{
    static test::PgServer s;
    return s;
}

// The one database of the run, the shop copied into it on first use.
const QString& database()
{
    static const QString address = [] {
        const QString a = server().createDatabase(QStringLiteral("serverbench"));
        const platform::PathMapper paths(shop().dataFolder);
        std::fprintf(stderr, "Copying the big shop to the server...\n");
        const auto copied = store::copyInstallation(paths, a);
        std::fprintf(stderr, "%lld records copied\n", static_cast<long long>(copied.records));
        // The server's statistics of the copied tables, as its autovacuum
        // gathers them some time after the copy; without, the run starts on
        // a fresh copy and autovacuum may gather them midway.
        if (std::getenv("LAVENTA_BENCH_PG_ANALYZE")) server().run(QStringLiteral("serverbench"), QStringLiteral("ANALYZE"));
        if (std::getenv("LAVENTA_BENCH_PG_LOG")) {
            // Every statement with its time, and the plan of any over 50 ms.
            for (const char* set : {"log_min_duration_statement = 0", "session_preload_libraries = 'auto_explain'",
                                    "auto_explain.log_min_duration = 50"})
                server().run(QStringLiteral("serverbench"), QStringLiteral("ALTER DATABASE serverbench SET ") + QLatin1String(set));
        }
        return a;
    }();
    return address;
}

std::unique_ptr<store::Store> storeOnServer()
{
    auto s = std::make_unique<store::Store>(std::make_unique<store::PgEngine>(database()));
    bench::bindShop(*s, shop());
    return s;
}

// The client-heavy folder (100,000 clients), copied on first use into a
// second database of the server.
constexpr int kHeavyClients = 100'000;

const bench::BigShop& clientShop()
{
    static const bench::BigShop s = bench::prepareClientShop(kHeavyClients);
    return s;
}

const QString& clientDatabase()
{
    static const QString address = [] {
        const QString a = server().createDatabase(QStringLiteral("serverclients"));
        std::fprintf(stderr, "Copying the %d clients to the server...\n", kHeavyClients);
        const auto copied = store::copyInstallation(platform::PathMapper(clientShop().dataFolder), a);
        std::fprintf(stderr, "%lld records copied\n", static_cast<long long>(copied.records));
        if (std::getenv("LAVENTA_BENCH_PG_ANALYZE")) server().run(QStringLiteral("serverclients"), QStringLiteral("ANALYZE"));
        return a;
    }();
    return address;
}

std::unique_ptr<store::Store> storeOnClientServer()
{
    auto s = std::make_unique<store::Store>(std::make_unique<store::PgEngine>(clientDatabase()));
    bench::bindShop(*s, clientShop());
    return s;
}

// The schema of the file that holds the goods and trade tables.
std::string tradeSchema()
{
    return store::PgEngine::schemaNameFor(QFileInfo(shop().tablesFile).absolutePath()).toStdString();
}

// ---- a bare connection: no program code

class Pg {
public:
    explicit Pg(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const std::string m = PQerrorMessage(m_conn);
            PQfinish(m_conn);
            throw std::runtime_error("connect: " + m);
        }
        // The tables' triggers tell every row written to the connection; nobody listens here.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    ~Pg()
    {
        for (auto& [name, r] : m_results) PQclear(r);
        PQfinish(m_conn);
    }
    Pg(const Pg&) = delete;
    Pg& operator=(const Pg&) = delete;

    void exec(const std::string& sql) { PQclear(check(PQexec(m_conn, sql.c_str()), sql)); }
    // The first column of the first row, as text.
    std::string value(const std::string& sql)
    {
        PGresult* r = check(PQexec(m_conn, sql.c_str()), sql);
        const bool any = PQntuples(r) > 0;
        const std::string v = any ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        if (!any) throw std::runtime_error("no row: " + sql);
        return v;
    }
    qint64 number(const std::string& sql) { return std::stoll(value(sql)); }

    void prepare(const std::string& name, const std::string& sql) { PQclear(check(PQprepare(m_conn, name.c_str(), sql.c_str(), 0, nullptr), sql)); }
    // Runs a prepared statement; its result stays valid until the same name runs again.
    PGresult* run(const std::string& name, const std::vector<const char*>& params)
    {
        PGresult*& last = m_results[name];
        if (last) PQclear(last);
        last = nullptr;
        last = check(PQexecPrepared(m_conn, name.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0), name);
        return last;
    }

private:
    PGresult* check(PGresult* r, const std::string& what)
    {
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const std::string m = what + ": " + PQerrorMessage(m_conn);
            PQclear(r);
            throw std::runtime_error(m);
        }
        return r;
    }

    PGconn* m_conn;
    std::map<std::string, PGresult*> m_results;
};

const char* field(PGresult* r, int column)
{
    return PQgetisnull(r, 0, column) ? nullptr : PQgetvalue(r, 0, column);
}

double number(PGresult* r, int column)
{
    return PQgetisnull(r, 0, column) ? 0.0 : std::strtod(PQgetvalue(r, 0, column), nullptr);
}

std::string text(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

// ---- one sale written off a lot

const char* const kLotColumns[] = {
    "kol_skladn1", "sum_skladn1", "kol_skladn2", "sum_skladn2", "rashod_kol_skladn1", "rashod_sum_skladn1",
    "ostatok_kol_skladn1", "ostatok_sum_skladn1", "rashod_kol_skladn2", "rashod_sum_skladn2", "ostatok_kol_skladn2",
    "ostatok_sum_skladn2", "beginostatok_kol_skladn1", "beginostatok_sum_skladn1", "beginostatok_kol_skladn2",
    "beginostatok_sum_skladn2", "old"};

// The rows the cases touch, and how to put them back (as on the embedded
// engine: the lines, invoices and journal entries added go, the lot and the
// client get their saved values again).
struct Stage {
    std::string s = tradeSchema();
    qint64 lot = 0;
    qint64 client = 0;
    qint64 invoice = 0;
    qint64 lastLine = 0;
    qint64 lastInvoice = 0;
    qint64 lastJournal = 0;
    std::string restoreLot;
    std::string restoreClient;

    Stage()
    {
        Pg pg(database());
        lot = pg.number("SELECT kod FROM " + s + ".karta WHERE kod_tovar > 0 ORDER BY kod LIMIT 1");
        client = pg.number("SELECT kod FROM " + s + ".klient_ ORDER BY kod LIMIT 1");
        lastLine = pg.number("SELECT COALESCE(MAX(kod),0) FROM " + s + ".rashod");
        lastInvoice = pg.number("SELECT COALESCE(MAX(kod),0) FROM " + s + ".naklad");
        lastJournal = pg.number("SELECT COALESCE(MAX(kod),0) FROM " + s + ".gurnal");
        std::string sets;
        for (const char* c : kLotColumns)
            sets += std::string(sets.empty() ? "'" : " || ', ") + c + " = ' || quote_nullable(" + c + ")";
        restoreLot = pg.value("SELECT 'UPDATE " + s + ".karta SET ' || " + sets + " || ' WHERE kod = " + std::to_string(lot) +
                              "' FROM " + s + ".karta WHERE kod = " + std::to_string(lot));
        restoreClient = pg.value("SELECT 'UPDATE " + s + ".klient_ SET rashod = ' || quote_nullable(rashod) || ' WHERE kod = " +
                                 std::to_string(client) + "' FROM " + s + ".klient_ WHERE kod = " + std::to_string(client));
        // Enough stock for every iteration.
        pg.exec("UPDATE " + s + ".karta SET kol_skladn2 = 1e9, ostatok_kol_skladn2 = 1e9 WHERE kod = " + std::to_string(lot));
    }

    void restore() const
    {
        Pg pg(database());
        pg.exec("BEGIN");
        pg.exec("DELETE FROM " + s + ".rashod WHERE kod > " + std::to_string(lastLine));
        pg.exec("DELETE FROM " + s + ".naklad WHERE kod > " + std::to_string(lastInvoice));
        pg.exec("DELETE FROM " + s + ".gurnal WHERE kod > " + std::to_string(lastJournal));
        pg.exec(restoreLot);
        pg.exec(restoreClient);
        pg.exec("COMMIT");
    }
};

// The sales desk on the server, standing on the bench's invoice and lot.
struct SaleDesk {
    std::unique_ptr<store::Store> store = storeOnServer();
    QTemporaryDir registryFolder;
    bench::BenchRules rules;
    std::unique_ptr<sales::LotList> lots;
    std::unique_ptr<sales::WriteOff> writeOff;

    explicit SaleDesk(Stage& stage)
    {
        rules.prompt.answer = true;
        rules.open(*store, registryFolder.path(), [](const store::ViewDef& d, const QString& e) -> bool {
            throw StoreError(QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
        View& n = rules.dm->view(DmView::Naklad);
        n.append();
        n.setValue(QStringLiteral("Data"), QDate(2025, 1, 10));
        n.setValue(QStringLiteral("Operator"), rules.ctx->userCode());
        n.setValue(QStringLiteral("Kod_Klienta"), stage.client);
        n.setValue(QStringLiteral("Met"), 1);
        n.setValue(QStringLiteral("Oplata"), false);
        n.setValue(QStringLiteral("Payment"), 0);
        n.post();
        stage.invoice = n.asInt(QStringLiteral("Kod"));
        lots = std::make_unique<sales::LotList>(*rules.ctx);
        lots->setSortOrder(4);   // card code
        if (!lots->view().locate(QStringLiteral("Kod"), stage.lot)) throw StoreError(QStringLiteral("bench: the lot is not listed"));
        writeOff = std::make_unique<sales::WriteOff>(*rules.ctx, *lots, rules.questions);
    }
};

void WriteOff_Server(benchmark::State& state)
{
    try {
        Stage stage;
        {
            SaleDesk desk(stage);
            for (auto _ : state) {
                // "+" on the desk with the quantity answered at once.
                if (desk.writeOff->addLot(stage.invoice) == 0) {
                    state.SkipWithError(("the write-off was refused: " + desk.rules.prompt.last.toStdString()).c_str());
                    break;
                }
            }
        }
        stage.restore();
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The same rows in one plain transaction: the lot read and rewritten, a line
// of the same fields inserted, the invoice's totals read and rewritten, the
// client's total moved. One prepared statement a step.
void WriteOff_BareLibpq(benchmark::State& state)
{
    try {
        Stage stage;
        const std::string& s = stage.s;
        Pg pg(database());
        const std::string invoice = pg.value("INSERT INTO " + s + ".naklad (data, kod_klienta, met, oplata, payment) VALUES ('2025-01-10', " +
                                             std::to_string(stage.client) + ", 1, 0, 0) RETURNING kod");
        std::string lotCols, lotSets;
        int p = 2;
        for (const char* c : kLotColumns) {
            lotCols += std::string(", ") + c;
            lotSets += std::string(lotSets.empty() ? "" : ", ") + c + " = $" + std::to_string(p++);
        }
        pg.prepare("lot", "SELECT kod, kod_tovar, kod_kategorii, name, cena_pokup, cena_prodag, cena, nds, no, sklad, kodprihoda, "
                          "orig_pak, ci, data_min, data_max" + lotCols + ", _ver FROM " + s + ".karta WHERE kod = $1");
        pg.prepare("invoice", "SELECT data, n_nakladnoi, legal, oplata, kod_prodavca, kod_klienta, met, sumskid, sum_prodagi, "
                              "sum_pokupki, dohod, nds20, sumn20nds, _ver FROM " + s + ".naklad WHERE kod = $1");
        pg.prepare("line", "INSERT INTO " + s + ".rashod (data, kod_nakladnoi, n_nakladnoi, legal, oplata, kod_prodavca, kod_klienta, "
                           "met, kod_tovar, kod_tovar1, kod_kateg, name, cena_pokup, cena_prodagi, cena, nds, no, sklad, kodprihoda, "
                           "orig_pak, ci, data_min, data_max, kol, sum, sum_pokup, sum_prodag, cenaskid, sumskid, time_, "
                           "createdate, operator) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, "
                           "$17, $18, $19, $20, $21, $22, $23, 1, $15, $13, $14, $14, $14, '12:00:00', '2025-01-10', 1)");
        pg.prepare("writeLot", "UPDATE " + s + ".karta SET " + lotSets + ", _ver = _ver + 1 WHERE kod = $1");
        pg.prepare("writeInvoice", "UPDATE " + s + ".naklad SET sumskid = $2, sum_prodagi = $3, sum_pokupki = $4, dohod = $5, "
                                   "nds20 = $6, sumn20nds = $7, _ver = _ver + 1 WHERE kod = $1");
        pg.prepare("moveClient", "UPDATE " + s + ".klient_ SET rashod = COALESCE(rashod,0) + $2, _ver = _ver + 1 WHERE kod = $1");
        const std::string lot = std::to_string(stage.lot), client = std::to_string(stage.client);

        for (auto _ : state) {
            pg.exec("BEGIN");
            PGresult* l = pg.run("lot", {lot.c_str()});
            PGresult* n = pg.run("invoice", {invoice.c_str()});
            if (PQntuples(l) != 1 || PQntuples(n) != 1) throw std::runtime_error("bare: the lot or the invoice is missing");
            std::vector<const char*> line {field(n, 0), invoice.c_str()};
            for (int i = 1; i < 7; ++i) line.push_back(field(n, i));
            for (int i = 0; i < 15; ++i) line.push_back(field(l, i));
            pg.run("line", line);
            const double price = number(l, 4);
            std::vector<std::string> lotValues;
            for (int i = 0; i < int(std::size(kLotColumns)); ++i) lotValues.push_back(text(number(l, 15 + i) + (i == 8 ? price : 0)));
            std::vector<const char*> lotParams {lot.c_str()};
            for (const std::string& v : lotValues) lotParams.push_back(v.c_str());
            pg.run("writeLot", lotParams);
            std::vector<std::string> sums;
            for (int i = 0; i < 6; ++i) sums.push_back(text(number(n, 7 + i) + price));
            pg.run("writeInvoice", {invoice.c_str(), sums[0].c_str(), sums[1].c_str(), sums[2].c_str(), sums[3].c_str(),
                                    sums[4].c_str(), sums[5].c_str()});
            const std::string moved = text(price);
            pg.run("moveClient", {client.c_str(), moved.c_str()});
            pg.exec("COMMIT");
        }
        stage.restore();
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// ---- opening the data module

// A new store on the server (its connection made), bound to the folder, and
// every view of the shared data module opened with its order, master link
// and filter, as the start-up does.
void OpenDataModule_Server(benchmark::State& state)
{
    int views = 0;
    try {
        database();
        for (auto _ : state) {
            auto store = storeOnServer();
            auto dm = std::make_unique<store::DataModule>(*store);
            int failed = 0;
            dm->openAll(nullptr, [&](const store::ViewDef&, const QString&) {
                ++failed;
                return true;
            });
            if (failed) {
                state.SkipWithError("a view of the data module failed to open");
                break;
            }
            views = dm->count();
            state.PauseTiming();
            dm.reset();
            store.reset();
            state.ResumeTiming();
        }
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
    state.counters["views"] = views;
}

// ---- the stock list's name search

// Lower-cased name prefixes at 5 %, 50 % and 95 % of the name order, and one no name has.
std::vector<QString> prefixes()
{
    Pg pg(database());
    const std::string karta = tradeSchema() + ".karta";
    const qint64 names = pg.number("SELECT count(DISTINCT name) FROM " + karta);
    std::vector<QString> out;
    for (double place : {0.05, 0.5, 0.95})
        out.push_back(QString::fromStdString(pg.value("SELECT name FROM (SELECT DISTINCT name FROM " + karta +
                                                      " WHERE name IS NOT NULL) n ORDER BY lower(name) OFFSET " +
                                                      std::to_string(qint64(double(names - 1) * place)) + " LIMIT 1"))
                          .left(4)
                          .toLower());
    out.push_back(QStringLiteral("щщщщ"));
    return out;
}

// What a person types: each prefix letter by letter.
std::vector<QString> keystrokes()
{
    std::vector<QString> texts;
    for (const QString& p : prefixes())
        for (int n = 1; n <= p.size(); ++n) texts.push_back(p.left(n));
    return texts;
}

// The list stands on the first lot whose name begins with the text (arg 1:
// with the name filter on, the list is first read again holding only names
// that contain it), and the grid reads the rows around it (32 before, 64 from it).
void StockSearchKeystroke_Server(benchmark::State& state)
{
    try {
        const std::vector<QString> texts = keystrokes();
        auto store = storeOnServer();
        QTemporaryDir registryFolder;
        bench::BenchRules rules;
        rules.open(*store, registryFolder.path(), [](const store::ViewDef& d, const QString& e) -> bool {
            throw StoreError(QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
        sales::LotList lots(*rules.ctx);
        const bool filterOn = state.range(0) == 1;
        lots.setNameFilter(filterOn);
        View& v = lots.view();
        auto reader = store::makeReader(v);
        store::RowWindow window(*reader, 1000);
        size_t k = 0;
        qint64 found = 0, rows = 0;
        for (auto _ : state) {
            const QString& text = texts[k++ % texts.size()];
            const bool hit = lots.searchName(text);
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
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
}

// ---- the client directory's search box

void ClientSearchKeystroke_Server(benchmark::State& state)
{
    static const bench::ClientTexts texts = bench::clientTexts(shop());
    auto store = storeOnServer();
    bench::runClientKeystrokes(state, *store, texts, shop().size.clients);
}

void ClientSearchKeystroke100k_Server(benchmark::State& state)
{
    static const bench::ClientTexts texts = bench::clientTexts(clientShop());
    auto store = storeOnClientServer();
    bench::runClientKeystrokes(state, *store, texts, clientShop().size.clients);
}

// ---- a discount over an invoice of 200 lines

constexpr int kDiscountLines = 200;

const char* percentOf(qint64 iteration)
{
    return iteration % 2 == 0 ? "10" : "20";
}

// The desk on the server: the data module open, the record rules bound.
struct Desk {
    std::unique_ptr<store::Store> store = storeOnServer();
    QTemporaryDir registryFolder;
    bench::BenchRules rules;
    Desk()
    {
        rules.open(*store, registryFolder.path(), [](const store::ViewDef& d, const QString& e) -> bool {
            throw StoreError(QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
    }
};

// The bench's invoice on the server, as store_bench's DiscountBench makes
// it: 200 lines copied from the first line of each of 200 goods items
// among the shop's first 5,000 lines, VAT from the goods, every item
// allowing discounts, the totals made by the full recalculation; all put
// back at the end.
struct DiscountStage {
    std::string s = tradeSchema();
    qint64 invoice = 0;
    qint64 client = 0;
    qint64 lastJournal = 0;
    std::string restoreGoods;
    std::string restoreClient;

    DiscountStage()
    {
        qint64 user = 0;
        {
            Desk desk;
            user = desk.rules.ctx->userCode();
        }
        Pg pg(database());
        client = pg.number("SELECT kod FROM " + s + ".klient_ ORDER BY kod LIMIT 1");
        lastJournal = pg.number("SELECT COALESCE(MAX(kod),0) FROM " + s + ".gurnal");
        const std::string chosen = "SELECT MIN(kod) FROM " + s + ".rashod WHERE kod <= 5000 GROUP BY kod_tovar1 ORDER BY kod_tovar1 LIMIT " +
                                   std::to_string(kDiscountLines);
        const std::string goods = "SELECT kod_tovar1 FROM " + s + ".rashod WHERE kod IN (" + chosen + ")";
        restoreGoods = pg.value("SELECT 'UPDATE " + s + ".tovar SET \"check\" = (CASE kod' || string_agg(' WHEN ' || kod || ' THEN ' || "
                                "COALESCE(\"check\"::text, 'NULL'), '') || ' END)::bigint WHERE kod IN (' || string_agg(kod::text, ', ') || ')' FROM " +
                                s + ".tovar WHERE kod IN (" + goods + ")");
        restoreClient = pg.value("SELECT 'UPDATE " + s + ".klient_ SET rashod = ' || quote_nullable(rashod) || ' WHERE kod = " +
                                 std::to_string(client) + "' FROM " + s + ".klient_ WHERE kod = " + std::to_string(client));
        pg.exec("BEGIN");
        invoice = pg.number("INSERT INTO " + s + ".naklad (data, kod_klienta, met, oplata, payment, n_nakladnoi, legal, operator) "
                            "VALUES ('2025-01-10', " + std::to_string(client) + ", 1, 0, 0, 779, 1, " + std::to_string(user) + ") RETURNING kod");
        pg.exec("INSERT INTO " + s + ".rashod (data, kod_nakladnoi, kod_klienta, kod_tovar, kod_tovar1, kod_kateg, name, ci, cena_pokup, "
                "cena_prodagi, cena, nds, no, kol, sum, sum_pokup, sum_prodag, cenaskid, sumskid, sumno, met, oplata) "
                "SELECT '2025-01-10', " + std::to_string(invoice) + ", " + std::to_string(client) +
                ", r.kod_tovar, r.kod_tovar1, r.kod_kateg, r.name, r.ci, r.cena_pokup, r.cena_prodagi, r.cena, t.nds, 0, r.kol, r.sum, "
                "r.sum_pokup, r.sum_prodag, r.cena_prodagi, round((r.kol * r.cena_prodagi)::numeric, 2), 0, 1, 0 FROM " + s +
                ".rashod r JOIN " + s + ".tovar t ON t.kod = r.kod_tovar1 WHERE r.kod IN (" + chosen + ") ORDER BY r.kod");
        pg.exec("UPDATE " + s + ".tovar SET \"check\" = 1 WHERE kod IN (" + goods + ")");
        pg.exec("COMMIT");
        Desk desk;
        if (!sales::recalculateInvoice(*desk.rules.ctx, invoice, sales::Recalc::Keep))
            throw StoreError(QStringLiteral("bench: the invoice's totals were refused: %1").arg(desk.rules.prompt.last));
    }
    ~DiscountStage()
    {
        try {
            Pg pg(database());
            pg.exec("BEGIN");
            pg.exec("DELETE FROM " + s + ".rashod WHERE COALESCE(kod_nakladnoi,0) = " + std::to_string(invoice));
            pg.exec("DELETE FROM " + s + ".naklad WHERE kod = " + std::to_string(invoice));
            pg.exec("DELETE FROM " + s + ".gurnal WHERE kod > " + std::to_string(lastJournal));
            pg.exec(restoreGoods);
            pg.exec(restoreClient);
            pg.exec("COMMIT");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not put the server's shop back after the discount: %s\n", e.what());
        }
    }
    // Empty when the header's SumSkid is its lines' sum.
    std::string inconsistency() const
    {
        Pg pg(database());
        const std::string diff = pg.value("SELECT abs((SELECT sumskid FROM " + s + ".naklad WHERE kod = " + std::to_string(invoice) +
                                          ") - SUM(sumskid)) FROM " + s + ".rashod WHERE COALESCE(kod_nakladnoi,0) = " +
                                          std::to_string(invoice));
        return std::stod(diff) > 0.01 ? "the header's sum differs from its lines' by " + diff : std::string();
    }
};

void InvoiceDiscount_Server(benchmark::State& state)
{
    try {
        DiscountStage stage;
        {
            Desk desk;
            qint64 k = 0;
            for (auto _ : state) {
                if (!sales::applyDiscount(*desk.rules.ctx, stage.invoice, QString::fromLatin1(percentOf(k++)), sales::DiscountBy::Percent,
                                          false)) {
                    state.SkipWithError(("the discount was refused: " + desk.rules.prompt.last.toStdString()).c_str());
                    break;
                }
            }
        }
        if (const std::string wrong = stage.inconsistency(); !wrong.empty()) state.SkipWithError(("after the runs " + wrong).c_str());
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    state.counters["lines"] = kDiscountLines;
}

// The same in one plain transaction: the header and its payment type read,
// the lines with their goods' discount flag, the lines' distribution rows,
// each line written by its code, then the header's totals and the client's
// total once. One prepared statement a step.
void InvoiceDiscount_BareLibpq(benchmark::State& state)
{
    try {
        DiscountStage stage;
        const std::string& s = stage.s;
        Pg pg(database());
        std::string totals, sets;
        int p = 2;
        for (const sales::TotalField& f : sales::totalFields()) {
            const std::string name = QString(f.name).toLower().toStdString();
            totals += ", h." + name;
            sets += name + " = $" + std::to_string(p++) + ", ";
        }
        pg.prepare("header", "SELECT h.oplata, h.kod_klienta, m.m" + totals + " FROM " + s + ".naklad h LEFT JOIN " + s +
                                 ".met m ON m.kod = h.met WHERE h.kod = $1");
        pg.prepare("lines", "SELECT r.kod, r.kol, r.cena_prodagi, r.cenaskid, r.cena, r.nds, r.no, r.met, r.sumskid, r.sumno, "
                            "r.sum_pokup, r.sum_prodag, t.\"check\" FROM " + s + ".rashod r LEFT JOIN " + s +
                            ".tovar t ON t.kod = r.kod_tovar1 WHERE COALESCE(r.kod_nakladnoi,0) = $1 ORDER BY r.kod");
        pg.prepare("sent", "SELECT COALESCE(d.kodprihoda,0), MAX(COALESCE(d.move_,0)) FROM " + s + ".sklad_r d WHERE "
                           "COALESCE(d.kodprihoda,0) IN (SELECT kod FROM " + s + ".rashod WHERE COALESCE(kod_nakladnoi,0) = $1) GROUP BY 1");
        pg.prepare("unsent", "DELETE FROM " + s + ".sklad_r WHERE COALESCE(kodprihoda,0) = $1");
        pg.prepare("line", "UPDATE " + s + ".rashod SET cenaskid = $2, sumskid = $3, sumno = $4, _ver = _ver + 1 WHERE kod = $1");
        pg.prepare("totals", "UPDATE " + s + ".naklad SET " + sets + "_ver = _ver + 1 WHERE kod = $1");
        pg.prepare("client", "UPDATE " + s + ".klient_ SET rashod = COALESCE(rashod,0) + $2, _ver = _ver + 1 WHERE kod = $1");
        const std::string invoice = std::to_string(stage.invoice);
        qint64 k = 0;
        for (auto _ : state) {
            const double percent = std::atof(percentOf(k++));
            pg.exec("BEGIN");
            PGresult* h = pg.run("header", {invoice.c_str()});
            if (PQntuples(h) != 1) throw std::runtime_error("bare: the invoice is missing");
            sales::TaxMode mode;
            mode.oplata = number(h, 0) != 0;
            const std::string client = PQgetvalue(h, 0, 1);
            mode.paymentTypeT = !PQgetisnull(h, 0, 2) && std::string(PQgetvalue(h, 0, 2)) == "T";
            sales::Totals t;
            int c = 3;
            for (const sales::TotalField& f : sales::totalFields()) t.*f.member = number(h, c++);
            std::vector<qint64> sent;
            PGresult* d = pg.run("sent", {invoice.c_str()});
            for (int i = 0; i < PQntuples(d); ++i) {
                if (std::strtod(PQgetvalue(d, i, 1), nullptr) != 0) sent.push_back(std::stoll(PQgetvalue(d, i, 0)));
                else pg.run("unsent", {PQgetvalue(d, i, 0)});
            }
            PGresult* l = pg.run("lines", {invoice.c_str()});
            std::vector<bench::BareLine> lines;
            for (int i = 0; i < PQntuples(l); ++i) {
                auto at = [l, i](int col) { return PQgetisnull(l, i, col) ? 0.0 : std::strtod(PQgetvalue(l, i, col), nullptr); };
                bench::BareLine x;
                x.code = std::stoll(PQgetvalue(l, i, 0));
                x.allowed = at(12) != 0 && std::find(sent.begin(), sent.end(), x.code) == sent.end();
                x.figures.kol = at(1);
                x.listPrice = at(2);
                x.figures.cenaSkid = at(3);
                x.figures.cena = at(4);
                x.figures.nds = at(5);
                x.figures.no = at(6);
                x.figures.met = int(at(7));
                x.figures.sumSkid = at(8);
                x.figures.sumNo = at(9);
                x.figures.sumPokup = at(10);
                x.figures.sumProdag = at(11);
                lines.push_back(x);
            }
            double moved = 0;
            for (const bench::BareLineWrite& w : bench::discountLines(lines, percent, mode, t, moved)) {
                const std::string code = std::to_string(w.code), price = text(w.cenaSkid), sum = text(w.sumSkid), tax = text(w.sumNo);
                pg.run("line", {code.c_str(), price.c_str(), sum.c_str(), tax.c_str()});
            }
            std::vector<std::string> values;
            for (const sales::TotalField& f : sales::totalFields()) values.push_back(text(t.*f.member));
            std::vector<const char*> params {invoice.c_str()};
            for (const std::string& v : values) params.push_back(v.c_str());
            pg.run("totals", params);
            const std::string delta = text(moved);
            pg.run("client", {client.c_str(), delta.c_str()});
            pg.exec("COMMIT");
        }
        if (const std::string wrong = stage.inconsistency(); !wrong.empty()) state.SkipWithError(("after the runs " + wrong).c_str());
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    state.counters["lines"] = kDiscountLines;
}

} // namespace

// A report's data over the shop's last month (0) or year (1), prepared on the server.
void Report_Server(benchmark::State& state, const char* entry)
{
    try {
        static Desk desk;
        const reports::ReportEntry* e = reports::reportByName(QString::fromUtf8(entry));
        if (!e) throw StoreError(QStringLiteral("bench: no report %1").arg(QString::fromUtf8(entry)));
        reports::ReportChoices c;
        c.to = shop().lastDay;
        c.from = state.range(0) == 0 ? QDate(c.to.year(), c.to.month(), 1) : QDate(c.to.year(), 1, 1);
        for (auto _ : state) {
            std::optional<print::PreparedForm> form = e->prepare(*desk.rules.ctx, c, reports::ReportProgress{});
            if (!form) {
                state.SkipWithError("the report gave nothing");
                break;
            }
            benchmark::DoNotOptimize(form->reports.size());
        }
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        database();         // the copies, before any case is timed
        clientDatabase();
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("WriteOff_Server", WriteOff_Server)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WriteOff_BareLibpq", WriteOff_BareLibpq)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenDataModule_Server", OpenDataModule_Server)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("StockSearchKeystroke_Server", StockSearchKeystroke_Server)
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ClientSearchKeystroke_Server", ClientSearchKeystroke_Server)
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ClientSearchKeystroke100k_Server", ClientSearchKeystroke100k_Server)
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("InvoiceDiscount_Server", InvoiceDiscount_Server)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("InvoiceDiscount_BareLibpq", InvoiceDiscount_BareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const auto& [name, entry] : {std::pair{"Report_Cash_Server", "cash"}, std::pair{"Report_TradeAuto_Server", "trade-auto"},
                                      std::pair{"Report_TurnoverLots_Server", "goods-turnover"},
                                      std::pair{"Report_TurnoverStock_Server", "goods-turnover-stock"},
                                      std::pair{"Report_SalesByCategory_Server", "sales-by-category"}})
        benchmark::RegisterBenchmark(name, Report_Server, entry)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const char* logCopy = std::getenv("LAVENTA_BENCH_PG_LOG")) {
        const QString log = QDir(server().socketDir()).filePath(QStringLiteral("server.log"));
        QFile::remove(QString::fromLocal8Bit(logCopy));
        if (!QFile::copy(log, QString::fromLocal8Bit(logCopy))) std::fprintf(stderr, "could not copy %s\n", qPrintable(log));
    }
    return 0;
}
