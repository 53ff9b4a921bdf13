// The reports over the big shop, each beside a bare twin that computes the
// same figures and rows with plain SQL on the same file:
//  - Report/<entry>/<period>: the catalogue entry's prepare (the figures
//    read, the rows built and bound to the layout) over the shop's last
//    month or last year, data module open and rules bound, as the reports
//    window runs it. Goal: ≤ 1.5 × the twin over a month, ≤ 2 × over a year,
//    at ten times the big shop.
//  - FirstPage/<entry>/<period>: the same, then the first page laid out by
//    the report engine's paginator, what the preview waits for before it
//    shows anything. Goal: ≤ 1 s at the big shop.
//  - `report_bench --peaks`: after the benchmarks, each goods turnover over
//    the month and the year printed to a PDF file in a process of its own,
//    its peak resident size (VmHWM) reported. Goal: the year's peak no more
//    than the month's. `report_bench --peak ENTRY 0|1 [--unprinted]` runs
//    one such case (0 the month, 1 the year); `--unprinted` counts the pages
//    without drawing them.
// What the reports read and the generator does not make is added to the
// shop's folder once (ReportData.h).

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"
#include "ReportData.h"

#include "report/Paginator.h"
#include "report/Render.h"
#include "reports/ReportCatalogue.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lv;

// Filled at the start of main, before any case runs; every case and Twin reads it.
bench::BigShop g_shop;

// Text drawing needs the fonts of a GUI application.
void ensureGuiApplication()
{
    // If an application already exists, nothing is made again.
    if (QGuiApplication::instance()) return;
    // A QT_QPA_PLATFORM that is already set is kept; only an empty one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps a reference to argc and uses argv for the application's life, so both are static,
    // like the application itself.
    static int argc = 1;
    static char name[] = "report_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The values double as the benchmark's range argument (DenseRange 0..1) and as the period number
// given after --peak.
enum Period { Month = 0, Year = 1 };

reports::ReportChoices choicesOf(int period)
{
    reports::ReportChoices c;
    c.to = g_shop.lastDay;
    // Both periods end on the shop's last day. The month starts on that month's 1st, the year on
    // the 1st of its first month.
    c.from = period == Month ? QDate(c.to.year(), c.to.month(), 1) : QDate(c.to.year(), 1, 1);
    return c;
}

// Dates go to the twins as ISO text and are compared with the Data columns as text.
std::string iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }

// VmHWM is the process's peak resident size, which never goes down. A line such as "VmHWM: 204800
// kB" gives its first number, 204800 kB, divided by 1024, which is 200.0 MB.
double peakMB(const char* key = "VmHWM:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    // The result is 0 when the file cannot be read or the key is not found.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const size_t n = std::strlen(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(n)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The sales desk's store and rules over the shop, made once for all cases.
struct ReportDesk {
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;

    // The shop is bound and the rules are opened with a temporary registry folder.
    ReportDesk()
    {
        bench::bindShop(store, g_shop);
        rules.open(store, registry.path());
    }
};

// Made on the first call only. The cases call it before their loops, so this set-up is never
// timed.
ReportDesk& desk()
{
    static ReportDesk d;
    return d;
}

std::optional<print::PreparedForm> prepare(const char* entry, int period)
{
    const reports::ReportEntry* e = reports::reportByName(QString::fromUtf8(entry));
    // An unknown entry name throws, and the case reports it as skipped.
    if (!e) throw store::StoreError(QStringLiteral("bench: no report %1").arg(QString::fromUtf8(entry)));
    // No progress is reported during the prepare. An empty optional means the entry gave nothing.
    return e->prepare(*desk().rules.ctx, choicesOf(period), reports::ReportProgress{});
}

void BM_Report(benchmark::State& state, const char* entry)
{
    try {
        desk();
        for (auto _ : state) {
            std::optional<print::PreparedForm> form = prepare(entry, int(state.range(0)));
            if (!form) {
                state.SkipWithError("the report gave nothing");
                break;
            }
            // Keeps the prepared result in use so the call is not optimised away.
            benchmark::DoNotOptimize(form->reports.size());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Thrown from the paginator's page callback to leave run() after the first page; it is caught
// right around the call.
struct FirstPageLaidOut {};

void BM_FirstPage(benchmark::State& state, const char* entry)
{
    ensureGuiApplication();
    try {
        desk();
        size_t items = 0;
        for (auto _ : state) {
            std::optional<print::PreparedForm> form = prepare(entry, int(state.range(0)));
            if (!form) {
                state.SkipWithError("the report gave nothing");
                break;
            }
            // The pass stops once the first page is made.
            try {
                // Only the first report is laid out, with fitText measuring the text.
                report::Paginator(form->reports.front(), report::fitText).run([&](const report::Page& p) {
                    // If run() ends without producing a page, items keeps the value from the
                    // previous iteration.
                    items = p.items.size();
                    throw FirstPageLaidOut{};
                });
            } catch (const FirstPageLaidOut&) {
            }
        }
        state.counters["items"] = double(items);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// ---- the twins

// A plain connection on the trade tables with the cash file attached as `k`.
struct Twin : bench::Bare {
    // A Store is bound to the shop only to learn the BuhOVR folder and the engine's file name, and
    // that file is attached as k.
    Twin() : Bare(g_shop.tablesFile)
    {
        store::Store s;
        bench::bindShop(s, g_shop);
        const QString cash = QDir(s.directory(store::Db::BuhOVR)).filePath(s.engine().fileNameInDirectory());
        exec("ATTACH DATABASE '" + cash.toStdString() + "' AS k");
    }
    // Binds the period as ?1 and ?2.
    sqlite3_stmt* statement(sqlite3_stmt* st, const reports::ReportChoices& c)
    {
        const std::string from = iso(c.from), to = iso(c.to);
        // The statement is reset before binding, so one left mid-step from its last use can be
        // rebound. SQLITE_TRANSIENT makes SQLite copy the local strings.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, from.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, to.c_str(), -1, SQLITE_TRANSIENT);
        return st;
    }
};

QString textAt(sqlite3_stmt* st, int c)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    // A NULL column becomes an empty QString. The byte count gives the text's length.
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, c)) : QString();
}

// A listed row: a name, a few codes and dates as text, amounts.
struct TwinRow {
    QString name;
    QString text;
    qint64 code = 0;
    // Holds up to four amounts, so rowsOf must be asked for at most four.
    double sums[4] = {};
};

// Reads every row of `st`: column 0 the name, 1 a code, 2 a text, then amounts.
std::vector<TwinRow> rowsOf(sqlite3_stmt* st, int amounts)
{
    std::vector<TwinRow> rows;
    while (bench::Bare::step(st)) {
        TwinRow r{textAt(st, 0), textAt(st, 2), sqlite3_column_int64(st, 1)};
        // Amounts are read from column 3 on, after the name, the code and the text.
        for (int i = 0; i < amounts; ++i) r.sums[i] = sqlite3_column_double(st, 3 + i);
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_Cash_Bare(benchmark::State& state)
{
    Twin db;
    // Four sums per side: before the period, within it, and the same two only for payments with
    // KodOrder above 0.
    const char* sidesSql =
        "SELECT SUM(CASE WHEN DATA < ?1 THEN SUM END), SUM(CASE WHEN DATA >= ?1 THEN SUM END), "
        "SUM(CASE WHEN DATA < ?1 AND COALESCE(KodOrder,0) > 0 THEN SUM END), SUM(CASE WHEN DATA >= ?1 AND COALESCE(KodOrder,0) > 0 THEN SUM END) "
        "FROM %s WHERE COALESCE(TipPlat,0) <= 1 AND DATA <= ?2";
    // The table name is put in with snprintf, so each expanded statement must fit in 600 bytes.
    // The ?1 and ?2 parameters are untouched.
    char buf[600];
    std::snprintf(buf, sizeof buf, sidesSql, "HISTORYP");
    sqlite3_stmt* inSide = db.prepare(buf);
    std::snprintf(buf, sizeof buf, sidesSql, "HISTORY");
    sqlite3_stmt* outSide = db.prepare(buf);
    // Incoming payments on invoices whose Met is 1; outCash does the same for receipts.
    sqlite3_stmt* inCash = db.prepare("SELECT SUM(P.SUM) FROM HISTORYP P JOIN NAKLAD D ON D.Kod = P.KOD_SHETA "
                                      "WHERE COALESCE(P.TipPlat,0) <= 1 AND P.DATA >= ?1 AND P.DATA <= ?2 AND COALESCE(D.Met,0) = 1");
    sqlite3_stmt* outCash = db.prepare("SELECT SUM(P.SUM) FROM HISTORY P JOIN DOK D ON D.Kod = P.KOD_SHETA "
                                       "WHERE COALESCE(P.TipPlat,0) <= 1 AND P.DATA >= ?1 AND P.DATA <= ?2 AND COALESCE(D.Met,0) = 1");
    sqlite3_stmt* orders = db.prepare("SELECT PlusMinus, SUM(CASE WHEN Data < ?1 THEN Summa END), SUM(CASE WHEN Data >= ?1 THEN Summa END) "
                                      "FROM k.DOKKASSA WHERE Data <= ?2 GROUP BY PlusMinus");
    // Payments on documents with Met above 1 are listed, each with its client's name if there is
    // one.
    const char* listSql = "SELECT K.NAME, P.KOD_SHETA, P.DATA || ' ' || COALESCE(P.TIME,''), P.SUM FROM %s P JOIN %s D ON D.Kod = P.KOD_SHETA "
                          "LEFT JOIN KLIENT_ K ON K.Kod = P.KOD_PLAT WHERE COALESCE(P.TipPlat,0) <= 1 AND P.DATA >= ?1 AND P.DATA <= ?2 "
                          "AND COALESCE(D.Met,0) > 1 ORDER BY P.DATA, P.TIME, P.KOD_SHETA";
    std::snprintf(buf, sizeof buf, listSql, "HISTORYP", "NAKLAD");
    sqlite3_stmt* inList = db.prepare(buf);
    std::snprintf(buf, sizeof buf, listSql, "HISTORY", "DOK");
    sqlite3_stmt* outList = db.prepare(buf);
    sqlite3_stmt* persons = db.prepare(
        "SELECT P.Surname_Fam || ' ' || P.Name || ' ' || P.Patronymic_Otch || ' [' || COALESCE(K.NAME,'') || ']', O.N_Dok, O.Data, O.Summa "
        "FROM k.DOKKASSA O JOIN k.SPRCIVIL P ON P.Kod = O.FromFIO LEFT JOIN KLIENT_ K ON K.Kod = O.Kod_Klient "
        "WHERE O.Data >= ?1 AND O.Data <= ?2 ORDER BY O.Data, O.PlusMinus DESC, O.N_Dok");
    const reports::ReportChoices c = choicesOf(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        // The twelve figures are: 0–3 the incoming side, 4–7 the outgoing side, 8–9 the two cash
        // sums, and 10–11 the orders by PlusMinus.
        double figures[12] = {};
        for (int side = 0; side < 2; ++side) {
            sqlite3_stmt* st = db.statement(side ? outSide : inSide, c);
            bench::Bare::step(st);
            for (int i = 0; i < 4; ++i) figures[side * 4 + i] = sqlite3_column_double(st, i);
            st = db.statement(side ? outCash : inCash, c);
            bench::Bare::step(st);
            figures[8 + side] = sqlite3_column_double(st, 0);
        }
        for (sqlite3_stmt* st = db.statement(orders, c); bench::Bare::step(st);)
            figures[10 + sqlite3_column_int(st, 0)] += sqlite3_column_double(st, 1) + sqlite3_column_double(st, 2);
        const std::vector<TwinRow> in = rowsOf(db.statement(inList, c), 1), out = rowsOf(db.statement(outList, c), 1),
                                   people = rowsOf(db.statement(persons, c), 1);
        // The row counter is the listed rows of all three lists together.
        rows = in.size() + out.size() + people.size();
        benchmark::DoNotOptimize(figures);
    }
    state.counters["rows"] = double(rows);
}

void BM_TradeAuto_Bare(benchmark::State& state)
{
    Twin db;
    sqlite3_stmt* received = db.prepare("SELECT SUM(CASE WHEN Data < ?1 THEN Sum_Prodagi END), SUM(CASE WHEN Data < ?1 THEN SUM_Sertifikat END), "
                                        "SUM(Sum_Prodagi), SUM(SUM_Sertifikat) FROM DOK WHERE Data <= ?2");
    // The sold side's second figure is SumSkid − Dohod, taken before the period and up to its end.
    sqlite3_stmt* sold = db.prepare("SELECT SUM(CASE WHEN Data < ?1 THEN Sum_Prodagi END), SUM(CASE WHEN Data < ?1 THEN SumSkid - Dohod END), "
                                    "SUM(Sum_Prodagi), SUM(SumSkid - Dohod) FROM NAKLAD WHERE Data <= ?2");
    sqlite3_stmt* ups = db.prepare("SELECT SUM(CASE WHEN Data < ?1 THEN Sum END), SUM(CASE WHEN Data >= ?1 THEN Sum END) FROM KPLUS WHERE Data <= ?2");
    sqlite3_stmt* downs = db.prepare("SELECT SUM(CASE WHEN Data < ?1 THEN Sum END), SUM(CASE WHEN Data >= ?1 THEN Sum END) FROM KMINUS WHERE Data <= ?2");
    // The first %s picks the amount columns and the second the table: two amounts for DOK and four
    // for NAKLAD, matching the counts given to rowsOf. A document whose Met has no name gets a
    // fallback label with its number.
    const char* listSql = "SELECT COALESCE(M.Name, 'Вид оплаты ' || D.Met), D.Kod, D.Data || ' ' || D.N_nakladnoi || ' ' || COALESCE(K.NAME,''), %s "
                          "FROM %s D LEFT JOIN MET M ON M.Kod = D.Met LEFT JOIN KLIENT_ K ON K.Kod = D.Kod_Klienta "
                          "WHERE D.Data >= ?1 AND D.Data <= ?2 ORDER BY D.Met, D.Data, D.Kod";
    char buf[600];
    std::snprintf(buf, sizeof buf, listSql, "D.SUM_Sertifikat, D.Sum_Prodagi", "DOK");
    sqlite3_stmt* receipts = db.prepare(buf);
    std::snprintf(buf, sizeof buf, listSql, "D.Sum_Prodagi, D.SumSkid, D.Sum_Prodagi - D.SumSkid, D.SumSkid - D.Dohod", "NAKLAD");
    sqlite3_stmt* invoices = db.prepare(buf);
    const reports::ReportChoices c = choicesOf(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        double figures[12] = {};
        int at = 0;
        // The statements give 4 + 4 + 2 + 2 = 12 columns, filling figures exactly.
        for (sqlite3_stmt* st : {received, sold, ups, downs}) {
            db.statement(st, c);
            bench::Bare::step(st);
            for (int i = 0; i < sqlite3_column_count(st); ++i) figures[at++] = sqlite3_column_double(st, i);
        }
        const std::vector<TwinRow> in = rowsOf(db.statement(receipts, c), 2), out = rowsOf(db.statement(invoices, c), 4);
        double sales[4] = {};
        // Sums the four amounts over every invoice of the period.
        for (const TwinRow& r : out)
            for (int i = 0; i < 4; ++i) sales[i] += r.sums[i];
        rows = in.size() + out.size();
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(sales);
    }
    state.counters["rows"] = double(rows);
}

// The lines by lots: each distribution row of point 1 received by the end,
// with what was sold from it before and in the period, in one statement.
void BM_TurnoverLots_Bare(benchmark::State& state)
{
    Twin db;
    sqlite3_stmt* st = db.prepare(
        "SELECT D.NAME, S.Kod, D.Data < ?1, D.Rashod_Sum_SkladN1, S.Kol, R.before, R.kol, R.sum "
        "FROM SKLAD S JOIN DETAIL D ON D.Kod = S.KodPrihoda "
        "LEFT JOIN (SELECT KodPrihoda AS lot, SUM(CASE WHEN Data < ?1 THEN Kol END) AS before, SUM(CASE WHEN Data >= ?1 THEN Kol END) AS kol, "
        "SUM(CASE WHEN Data >= ?1 THEN SumSkid END) AS sum FROM RASHOD WHERE Data <= ?2 GROUP BY KodPrihoda) R ON R.lot = S.Kod "
        "WHERE D.Old = 1 AND S.Move_ = 1 AND S.Sklad = 1 AND D.Data <= ?2 ORDER BY D.NAME COLLATE RU_NOCASE, D.Rashod_Sum_SkladN1, S.Kod");
    const reports::ReportChoices c = choicesOf(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<TwinRow> lines;
        for (db.statement(st, c); bench::Bare::step(st);) {
            // The lot was received before the period when its line's date is before ?1.
            const bool opening = sqlite3_column_int(st, 2) != 0;
            const double kol = sqlite3_column_double(st, 4), sold = sqlite3_column_double(st, 6);
            TwinRow r{textAt(st, 0), {}, sqlite3_column_int64(st, 1)};
            r.sums[0] = sqlite3_column_double(st, 3);
            // The opening stock is the row's quantity if received before the period, minus what
            // was sold from it before. For example, 10 − 3 = 7.
            r.sums[1] = (opening ? kol : 0) - sqlite3_column_double(st, 5);
            // A row received within the period counts as receipt, not opening stock.
            r.sums[2] = opening ? 0 : kol;
            // Average sale price in the period. It is 0 when nothing was sold, which avoids
            // dividing by zero; NULL sums read as 0.
            r.sums[3] = sold != 0 ? sqlite3_column_double(st, 7) / sold : 0;
            lines.push_back(std::move(r));
        }
        rows = lines.size();
    }
    state.counters["rows"] = double(rows);
}

// The lines from the stock: the five grouped reads in one statement.
void BM_TurnoverStock_Bare(benchmark::State& state)
{
    Twin db;
    // Column 3 is now left minus received since the start plus sold since the start, which is the
    // stock at the start; 5 − 8 + 6 = 3. Column 4 is received minus sold in the period. Each part
    // stays a row of its own.
    sqlite3_stmt* st = db.prepare(
        "SELECT NAME, Rashod_Sum_SkladN1, 0, -SUM(Kol_All), 0 FROM DETAIL WHERE Old = 1 AND Data >= ?1 GROUP BY NAME, Rashod_Sum_SkladN1 "
        "UNION ALL SELECT NAME, Cena, 0, SUM(COALESCE(Ostatok_Kol_SkladN1,0) + COALESCE(Ostatok_Kol_SkladN2,0)), 0 FROM KARTA "
        "WHERE COALESCE(Ostatok_Kol_SkladN1,0) + COALESCE(Ostatok_Kol_SkladN2,0) > 0 GROUP BY NAME, Cena "
        "UNION ALL SELECT NAME, Rashod_Sum_SkladN1, 0, 0, SUM(Kol_All) FROM DETAIL WHERE Old = 1 AND Data >= ?1 AND Data <= ?2 "
        "GROUP BY NAME, Rashod_Sum_SkladN1 "
        "UNION ALL SELECT Name, Cena, 0, SUM(Kol), 0 FROM RASHOD WHERE Data >= ?1 GROUP BY Name, Cena "
        "UNION ALL SELECT Name, Cena, CenaSkid, 0, -SUM(Kol) FROM RASHOD WHERE Data >= ?1 AND Data <= ?2 GROUP BY Name, Cena, CenaSkid "
        "ORDER BY 1 COLLATE RU_NOCASE, 2, 3");
    const reports::ReportChoices c = choicesOf(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<TwinRow> lines;
        for (db.statement(st, c); bench::Bare::step(st);) {
            // Only the name is taken as text; columns 1–4 are the price, the discount price and
            // the two quantities.
            TwinRow r{textAt(st, 0)};
            for (int i = 0; i < 4; ++i) r.sums[i] = sqlite3_column_double(st, 1 + i);
            lines.push_back(std::move(r));
        }
        rows = lines.size();
    }
    state.counters["rows"] = double(rows);
}

void BM_SalesByCategory_Bare(benchmark::State& state)
{
    Twin db;
    // Only lines whose payment kind has M equal to 'T' or 't' count. The income is SumSkid − Sum
    // per goods within a category.
    sqlite3_stmt* st = db.prepare(
        "SELECT C.NAME, R.Kod_Kateg, R.Name, SUM(R.Kol), SUM(R.SumSkid) - SUM(R.Sum) FROM RASHOD R JOIN MET M ON M.Kod = R.Met "
        "JOIN KARTEG C ON C.KOD = R.Kod_Kateg WHERE R.Data >= ?1 AND R.Data <= ?2 AND M.M IN ('T', 't') "
        "GROUP BY R.Kod_Kateg, R.Name ORDER BY C.NAME COLLATE RU_NOCASE, R.Kod_Kateg, R.Name COLLATE RU_NOCASE");
    const reports::ReportChoices c = choicesOf(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<TwinRow> goods;
        std::map<qint64, double> categories;
        for (db.statement(st, c); bench::Bare::step(st);) {
            TwinRow r{textAt(st, 2), textAt(st, 0), sqlite3_column_int64(st, 1)};
            r.sums[0] = sqlite3_column_double(st, 3);
            // Rounded to two places, so 7.126 becomes 713 / 100 = 7.13. Categories add up the
            // rounded goods figures.
            r.sums[1] = std::round(sqlite3_column_double(st, 4) * 100) / 100;
            categories[r.code] += r.sums[1];
            goods.push_back(std::move(r));
        }
        // Each category counts once, as its heading row, on top of its goods rows.
        rows = goods.size() + categories.size();
    }
    state.counters["rows"] = double(rows);
}

// ---- the peak memory of a printed turnover, each in a process of its own

// Prints the entry over the period to a PDF file and says the peak.
// `printed` false: the report prepared and its pages counted, nothing drawn.
int printPeak(const char* entry, int period, bool printed)
{
    // The five printed numbers are the peak after the rules open, after the prepare and after
    // printing, then the first report's pages and the PDF size. reportPeaks reads them back in
    // that order.
    ensureGuiApplication();
    desk();
    const double before = peakMB();
    std::optional<print::PreparedForm> form = prepare(entry, period);
    // When nothing was prepared, the child exits with 1 and prints no line.
    if (!form) return 1;
    const double prepared = peakMB();
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("report.pdf"));
    // When unprinted, no file is written and the size reads as 0.
    if (printed) report::renderToPdf(form->reports, file);
    std::printf("%.1f %.1f %.1f %d %.0f\n", before, prepared, peakMB(), report::countPages(form->reports.front()),
                double(QFileInfo(file).size()) / 1024.0);
    return 0;
}

// Each case runs in a fresh process. VmHWM never falls, so a peak measured after the benchmarks,
// or after another case, would carry their peak with it.
void reportPeaks(const char* self)
{
    std::printf("\nPeak resident size printing to PDF, a process per case (MB):\n");
    std::printf("%-22s %-6s %10s %10s %10s %8s %10s\n", "entry", "period", "rules open", "prepared", "printed", "pages", "pdf kB");
    // Two entries over two periods make four child processes, each running the printed case.
    for (const char* entry : {"goods-turnover", "goods-turnover-stock"})
        for (int period : {Month, Year}) {
            const std::string cmd = std::string(self) + " --peak " + entry + " " + std::to_string(period);
            FILE* p = popen(cmd.c_str(), "r");
            char line[256] = {};
            // A child that printed nothing leaves every field at 0 in the table.
            const bool got = p && std::fgets(line, sizeof line, p);
            if (p) pclose(p);
            double before = 0, prepared = 0, printed = 0, kb = 0;
            int pages = 0;
            if (got) std::sscanf(line, "%lf %lf %lf %d %lf", &before, &prepared, &printed, &pages, &kb);
            std::printf("%-22s %-6s %10.1f %10.1f %10.1f %8d %10.0f\n", entry, period == Month ? "month" : "year", before, prepared, printed,
                        pages, kb);
            std::fflush(stdout);
        }
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // The shop is prepared first, because a --peak child needs it too.
        g_shop = lv::bench::prepareBigShop();
        // The form is --peak ENTRY PERIOD [--unprinted]; it prints unless the fourth argument is
        // --unprinted. The child returns before the report data and the benchmark library are set
        // up.
        if (argc >= 4 && std::strcmp(argv[1], "--peak") == 0)
            return printPeak(argv[2], std::atoi(argv[3]), argc == 4 || std::strcmp(argv[4], "--unprinted") != 0);
        std::fprintf(stderr, "Data folder: %s\n", qPrintable(g_shop.dataFolder));
        lv::bench::prepareReportData(g_shop);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }
    // --peaks is removed by shifting the later arguments one place left, so the benchmark library
    // never sees an argument it would reject.
    bool peaks = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--peaks") == 0) {
            peaks = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("data_folder", g_shop.dataFolder.toStdString());

    // Pairs a benchmark name with its catalogue entry and its plain-SQL twin.
    struct Case {
        const char* name;
        const char* entry;
        void (*bare)(benchmark::State&);
    };
    static const Case cases[] = {
        {"Cash", "cash", BM_Cash_Bare},
        {"TradeAuto", "trade-auto", BM_TradeAuto_Bare},
        {"TurnoverLots", "goods-turnover", BM_TurnoverLots_Bare},
        {"TurnoverStock", "goods-turnover-stock", BM_TurnoverStock_Bare},
        {"SalesByCategory", "sales-by-category", BM_SalesByCategory_Bare},
    };
    for (const Case& c : cases) {
        // DenseRange(Month, Year) runs each case for range 0 and range 1, the month and the year.
        benchmark::RegisterBenchmark((std::string("Report_") + c.name).c_str(), BM_Report, c.entry)->DenseRange(Month, Year)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Report_") + c.name + "_Bare").c_str(), c.bare)->DenseRange(Month, Year)->Unit(benchmark::kMillisecond);
    }
    // The first-page cases are registered after every report pair, so they run after those pairs.
    for (const Case& c : cases)
        benchmark::RegisterBenchmark((std::string("FirstPage_") + c.name).c_str(), BM_FirstPage, c.entry)->DenseRange(Month, Year)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // /proc/self/exe points to this binary, so the child processes run the same program.
    if (peaks) reportPeaks(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit().constData());
    return 0;
}
