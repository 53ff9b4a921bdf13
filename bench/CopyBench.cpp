// Copying the big shop's installation from the embedded engine to a
// throwaway database server (lv::store::copyInstallation), beside its
// floor: the same rows read with plain sqlite3 and written with a bare
// COPY through libpq into tables of the same columns, each with its key
// and nothing else. Goal: the copy within 2 × the floor.
//
// Each iteration copies into a fresh database of one server started for
// the run; making the database is left out of the time.

#include "BareSqlite.h"
#include "BigShop.h"

#include "../tests/PgServer.h"

#include "platform/PathMapper.h"
#include "store/CopyInstallation.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace lv;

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

// Gives each call its own database name, copybench1, copybench2 and so on, from a counter that
// runs across both benchmarks; the returned string is passed to copyInstallation or used as the
// libpq connection string.
QString freshDatabase()
{
    static int serial = 0;
    return server().createDatabase(QStringLiteral("copybench%1").arg(++serial));
}

// Filled in by the benchmarks and by Summary, and read by main once every benchmark has run; the
// seconds stay zero for a case that did not run.
double g_copySeconds = 0, g_bareSeconds = 0;
qint64 g_copyRows = 0, g_bareRows = 0;

void BM_CopyToServer(benchmark::State& state)
{
    const platform::PathMapper paths(shop().dataFolder);
    qint64 records = 0;
    for (auto _ : state) {
        // Making the database is kept outside the timed part, so each iteration times only the
        // copy.
        state.PauseTiming();
        const QString database = freshDatabase();
        state.ResumeTiming();
        // Only the last iteration's record count is kept, since every iteration copies the same
        // shop.
        records = store::copyInstallation(paths, database).records;
    }
    state.counters["records"] = double(records);
    g_copyRows = records;
}

// ---- the floor: no program code

class Pg {
public:
    // Opens the connection at once and throws the libpq message if it is not CONNECTION_OK.
    explicit Pg(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(m_conn));
    }
    ~Pg() { PQfinish(m_conn); }
    // Runs one statement and throws unless its status is `expect`; starting a COPY FROM STDIN
    // passes PGRES_COPY_IN, because that is the status libpq reports for it.
    void exec(const std::string& sql, ExecStatusType expect = PGRES_COMMAND_OK)
    {
        PGresult* r = PQexec(m_conn, sql.c_str());
        const bool ok = PQresultStatus(r) == expect;
        PQclear(r);
        if (!ok) throw std::runtime_error(sql + ": " + PQerrorMessage(m_conn));
    }
    void put(const std::string& data)
    {
        // PQputCopyData returns 1 once the chunk is queued, so any other result is treated as a
        // failure.
        if (PQputCopyData(m_conn, data.data(), int(data.size())) != 1) throw std::runtime_error(PQerrorMessage(m_conn));
    }
    // Ends the COPY that is in progress and reads its result.
    void end()
    {
        if (PQputCopyEnd(m_conn, nullptr) != 1) throw std::runtime_error(PQerrorMessage(m_conn));
        PGresult* r = PQgetResult(m_conn);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        while (PGresult* more = PQgetResult(m_conn)) PQclear(more);
        if (!ok) throw std::runtime_error(PQerrorMessage(m_conn));
    }

private:
    PGconn* m_conn;
};

// Puts a name in double quotes, so its case is kept and a table named like a keyword still parses.
std::string quoted(const std::string& name)
{
    return '"' + name + '"';
}

// Escapes the characters that mean something in COPY text format, where a tab separates columns
// and a newline ends a row; for example the bytes a, tab, b become a\tb.
void appendText(std::string& out, const unsigned char* s, int n)
{
    for (int i = 0; i < n; ++i) {
        const char c = char(s[i]);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// Every table of every file of the shop (not the structure tables), in
// one transaction, a schema a file.
qint64 bareCopy(const QString& database)
{
    Pg pg(database);
    // Every file goes into one transaction, committed only after the last table.
    pg.exec("BEGIN");
    qint64 rows = 0;
    int fileNo = 0;
    for (const QString& file : shop().allFiles) {
        bench::Bare src(file);
        // Each file gets its own schema, bare1, bare2 and so on, so tables with the same name in
        // different files do not clash.
        const std::string schema = "bare" + std::to_string(++fileNo);
        pg.exec("CREATE SCHEMA " + schema);
        std::vector<std::string> tables;
        {
            // Leaves out tables whose names start with an underscore and SQLite's own tables; the
            // ESCAPE is needed because a bare _ in LIKE matches any character.
            sqlite3_stmt* list = src.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\\_%' ESCAPE '\\' "
                                             "AND name NOT LIKE 'sqlite%'");
            while (bench::Bare::step(list)) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        }
        for (const std::string& table : tables) {
            std::string columns, names;
            sqlite3_stmt* info = src.prepare("PRAGMA table_info(" + quoted(table) + ")");
            bool keyed = false;
            while (bench::Bare::step(info)) {
                const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
                const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
                // Column 5 of table_info is the column's position in the primary key, and 0 means
                // the column is not part of it.
                const bool key = sqlite3_column_int(info, 5) > 0;
                keyed = keyed || key;
                // Maps the declared SQLite type to a server type; any other declared type, such as
                // NUMERIC, becomes text.
                const std::string pgType = type == "INTEGER" ? "bigint" : type == "REAL" ? "double precision"
                                         : type == "BLOB"    ? "bytea" : "text";
                columns += (columns.empty() ? "" : ", ") + quoted(name) + ' ' + pgType + (key ? " PRIMARY KEY" : "");
                names += (names.empty() ? "" : ", ") + quoted(name);
            }
            // A table without a key of its own keeps its row numbers, as the copy does.
            if (!keyed) {
                columns = "rowid bigint PRIMARY KEY, " + columns;
                names = "rowid, " + names;
            }
            pg.exec("CREATE TABLE " + schema + '.' + quoted(table) + " (" + columns + ")");
            pg.exec("COPY " + schema + '.' + quoted(table) + " (" + names + ") FROM STDIN", PGRES_COPY_IN);
            // Reads exactly the columns listed for COPY, so a table without a key also reads its
            // rowid first.
            sqlite3_stmt* read = src.prepare("SELECT " + names + " FROM " + quoted(table));
            std::string buffer;
            // The buffer is reserved at 512 KiB and sent each time it reaches 256 KiB, which keeps
            // it from growing again.
            buffer.reserve(1 << 19);
            const int n = sqlite3_column_count(read);
            while (bench::Bare::step(read)) {
                for (int c = 0; c < n; ++c) {
                    if (c) buffer += '\t';
                    switch (sqlite3_column_type(read, c)) {
                    // \N is how COPY text format writes NULL.
                    case SQLITE_NULL: buffer += "\\N"; break;
                    case SQLITE_INTEGER: buffer += std::to_string(sqlite3_column_int64(read, c)); break;
                    case SQLITE_FLOAT: {
                        char number[32];
                        // 17 significant digits, so the double is read back with the same value.
                        std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(read, c));
                        buffer += number;
                        break;
                    }
                    case SQLITE_BLOB: {
                        static const char hex[] = "0123456789abcdef";
                        const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(read, c));
                        // bytea hex input, with the backslash doubled because COPY removes one
                        // level of escaping; the byte 0xAB is written as ab.
                        buffer += "\\\\x";
                        for (int i = 0, len = sqlite3_column_bytes(read, c); i < len; ++i) {
                            buffer += hex[b[i] >> 4];
                            buffer += hex[b[i] & 15];
                        }
                        break;
                    }
                    default: appendText(buffer, sqlite3_column_text(read, c), sqlite3_column_bytes(read, c));
                    }
                }
                buffer += '\n';
                ++rows;
                if (buffer.size() >= (1 << 18)) {
                    pg.put(buffer);
                    buffer.clear();
                }
            }
            if (!buffer.empty()) pg.put(buffer);
            // Each table's COPY must end before the next CREATE TABLE can run on the same
            // connection.
            pg.end();
        }
    }
    pg.exec("COMMIT");
    return rows;
}

void BM_CopyToServer_Bare(benchmark::State& state)
{
    // Builds the shop before the loop, so preparing it is never counted in the bare case's time.
    shop();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString database = freshDatabase();
        state.ResumeTiming();
        rows = bareCopy(database);
    }
    state.counters["records"] = double(rows);
    g_bareRows = rows;
}

// Three iterations each on wall-clock time, because most of the work is done by the server
// process.
BENCHMARK(BM_CopyToServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CopyToServer_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The summary: each case beside its twin.
class Summary : public benchmark::ConsoleReporter {
public:
    // Prints the runs as usual, then keeps the per-iteration real time in milliseconds for each
    // case, converted to seconds for main; aggregate rows are skipped.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const double ms = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_CopyToServer") g_copySeconds = ms / 1000.0;
            if (r.run_name.function_name == "BM_CopyToServer_Bare") g_bareSeconds = ms / 1000.0;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio is printed only when both cases ran; for example, a copy of 6 s against a bare
    // copy of 4 s gives 1.50 x, which meets the goal.
    if (g_copySeconds > 0 && g_bareSeconds > 0) {
        const double ratio = g_copySeconds / g_bareSeconds;
        std::printf("\ncopy to server %.2f s (%lld records), bare COPY %.2f s (%lld rows): %.2f x, goal <= 2 x: %s\n",
                    g_copySeconds, static_cast<long long>(g_copyRows), g_bareSeconds, static_cast<long long>(g_bareRows), ratio,
                    ratio <= 2.0 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
