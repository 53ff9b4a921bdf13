// The client directory's search box, a keystroke (bench/ClientKeystroke.h):
//   ClientSearchKeystroke/0   the name filter off;
//   ClientSearchKeystroke/1   the name filter on.
// Both on the shop's own clients (5,000 in the big shop, 50,000 at ten
// times), and as ClientSearchKeystroke100k/N on a folder of its own whose
// client table holds 100,000 clients (bench::prepareClientShop): the goal,
// ≤ 30 ms a keystroke, is stated at 100,000 clients.
//
// Each beside a _Bare twin: plain SQL on the same file, each step one seek
// on the name index (COALESCE("NAME",'') COLLATE RU_NOCASE): the first name
// beginning with the text, the 64 rows from it and the 32 before it; with
// the filter on, ru_contains("NAME", text) on each row the seeks walk (the
// twin keeps no texts of its own, as the store does).

#include "ClientKeystroke.h"

#include "store/SearchedTexts.h"
#include "store/schema/Catalogue.h"

#include <cstdio>

namespace {

using namespace lv;
using bench::kClientRowsAfter;
using bench::kClientRowsBefore;
using store::StoreError;

constexpr int kHeavyClients = 100'000;

// One shop's clients and what is typed into their search box.
struct ClientFolder {
    bench::BigShop shop;
    bench::ClientTexts texts;
};

ClientFolder g_shopClients;
ClientFolder g_heavyClients;

std::string str(const QString& s)
{
    return s.toStdString();
}

void clientSearchKeystroke(benchmark::State& state, const ClientFolder& folder)
{
    store::Store s;
    bench::bindShop(s, folder.shop);
    bench::runClientKeystrokes(state, s, folder.texts, folder.shop.size.clients);
}

// ------------------------------------------------------------------ the twin

const std::string kName = "COALESCE(\"NAME\",'') COLLATE RU_NOCASE";

std::string allColumns()
{
    const store::TableDef* def = store::findTable(store::Db::Basa, QStringLiteral("KLIENT_"));
    std::string cols = "rowid, \"_ver\"";
    for (const store::FieldDef& f : def->fields) cols += ", \"" + std::string(f.name) + "\"";
    return cols;
}

// The same keystroke in plain SQL on the same file.
class BareDirectory {
public:
    BareDirectory(const bench::BigShop& shop, bool filterOn) : m_bare(shop.tablesFile), m_filterOn(filterOn)
    {
        const std::string contains = filterOn ? " AND ru_contains(\"NAME\", ?9)" : "";
        const std::string cols = allColumns();
        // The first name beginning with the text, as typed (letter case counts).
        m_first = m_bare.prepare("SELECT rowid, COALESCE(\"NAME\",'') FROM KLIENT_ WHERE " + kName + " >= ?1 AND " + kName +
                                 " < ?2 AND substr(COALESCE(\"NAME\",''), 1, ?3) = ?1" + contains + " ORDER BY " + kName +
                                 ", rowid LIMIT 1");
        // The rows from (name, id) on, and the rows before it.
        m_from = m_bare.prepare("SELECT " + cols + " FROM KLIENT_ WHERE " + kName + " >= ?1 AND NOT (" + kName +
                                " = ?1 AND rowid < ?2)" + contains + " ORDER BY " + kName + ", rowid LIMIT " + std::to_string(kClientRowsAfter));
        m_before = m_bare.prepare("SELECT " + cols + " FROM KLIENT_ WHERE " + kName + " <= ?1 AND NOT (" + kName +
                                  " = ?1 AND rowid >= ?2)" + contains + " ORDER BY " + kName + " DESC, rowid DESC LIMIT " +
                                  std::to_string(kClientRowsBefore));
        const store::TableDef* def = store::findTable(store::Db::Basa, QStringLiteral("KLIENT_"));
        for (size_t i = 0; i < def->fields.size(); ++i)
            if (def->fields[i].name == "NAME") m_nameColumn = 2 + int(i);   // after rowid and _ver
    }

    // The client found (0: none) and the rows the grid would show.
    qint64 keystroke(const QString& typed, int& rows)
    {
        const QByteArray t = typed.toUtf8();
        const QByteArray upto = (typed + QChar(0xFFFF)).toUtf8();
        sqlite3_reset(m_first);
        sqlite3_bind_text(m_first, 1, t.constData(), int(t.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_first, 2, upto.constData(), int(upto.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_first, 3, int(typed.size()));
        if (m_filterOn) sqlite3_bind_text(m_first, 9, t.constData(), int(t.size()), SQLITE_STATIC);
        qint64 found = 0;
        if (bench::Bare::step(m_first)) {
            found = sqlite3_column_int64(m_first, 0);
            m_at = {found, QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_first, 1)))};
        }
        // Not found: the list stays on its client, or the next one the filter keeps.
        rows = 0;
        bool any = false;
        sqlite3_reset(m_from);
        bindAt(m_from, t);
        while (bench::Bare::step(m_from)) {
            if (!any) m_at = {sqlite3_column_int64(m_from, 0),
                              QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_from, m_nameColumn)))};
            any = true;
            m_sink += bench::Bare::readRow(m_from);
            ++rows;
        }
        if (!any) m_at = {0, QByteArray()};   // the list reads again from its first client
        sqlite3_reset(m_before);
        bindAt(m_before, t);
        while (bench::Bare::step(m_before)) {
            m_sink += bench::Bare::readRow(m_before);
            ++rows;
        }
        return found;
    }
    double sink() const { return m_sink; }

private:
    void bindAt(sqlite3_stmt* st, const QByteArray& t)
    {
        sqlite3_bind_text(st, 1, m_at.name.constData(), int(m_at.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, m_at.id);
        if (m_filterOn) sqlite3_bind_text(st, 9, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }

    struct At {
        qint64 id = 0;
        QByteArray name;
    };
    bench::Bare m_bare;
    bool m_filterOn;
    sqlite3_stmt* m_first = nullptr;
    sqlite3_stmt* m_from = nullptr;
    sqlite3_stmt* m_before = nullptr;
    int m_nameColumn = 0;
    At m_at;
    double m_sink = 0;
};

void clientSearchKeystrokeBare(benchmark::State& state, const ClientFolder& folder)
{
    const bool filterOn = state.range(0) == 1;
    const std::vector<QString>& texts = folder.texts.typed(filterOn);
    bench::PerText perText(texts.size());
    try {
        BareDirectory dir(folder.shop, filterOn);
        qint64 found = 0, rows = 0;
        while (state.KeepRunningBatch(benchmark::IterationCount(texts.size()))) {
            for (size_t k = 0; k < texts.size(); ++k) {
                int shown = 0;
                if (perText.time(k, [&] { return dir.keystroke(texts[k], shown); }) != 0) ++found;
                rows += shown;
            }
        }
        benchmark::DoNotOptimize(dir.sink());
        state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
        state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
    state.counters["clients"] = folder.shop.size.clients;
    bench::reportSlowest(state, perText, texts, filterOn);
}

// The store and the twin find the same client for every text, and show
// the same number of rows, or the figures compare different work.
void crossCheck(const ClientFolder& folder)
{
    for (const bool filterOn : {false, true}) {
        const std::vector<QString>& texts = folder.texts.typed(filterOn);
        store::Store s;
        bench::bindShop(s, folder.shop);
        bench::ClientDirectory dir(s, filterOn, texts.front());
        BareDirectory bare(folder.shop, filterOn);
        qint64 found = 0;
        for (const QString& t : texts) {
            const bool hit = dir.keystroke(t);
            int bareRows = 0;
            const qint64 bareFound = bare.keystroke(t, bareRows);
            found += hit ? 1 : 0;
            if ((hit ? dir.clients->recordId() : 0) != bareFound || dir.window->size() != bareRows)
                throw StoreError(QStringLiteral("check: clients, filter %1, \"%2\": the list found %3 and shows %4 rows, plain SQL %5 and %6")
                                     .arg(filterOn ? QStringLiteral("on") : QStringLiteral("off"), t)
                                     .arg(hit ? dir.clients->recordId() : 0)
                                     .arg(dir.window->size())
                                     .arg(bareFound)
                                     .arg(bareRows));
        }
        if (!filterOn && found == 0) throw StoreError(QStringLiteral("check: clients: no text found a client"));
    }
}

// What the name searches keep, made as the program makes it when a folder
// is opened, before anything is timed.
void prepareSearches(const bench::BigShop& shop)
{
    store::Store s;
    bench::bindShop(s, shop);
    store::prepareSearchedTexts(s);
}

} // namespace

void prepareClientBenchmarks(const lv::bench::BigShop& shop)
{
    g_shopClients.shop = shop;
    g_shopClients.texts = bench::clientTexts(shop);
    g_heavyClients.shop = lv::bench::prepareClientShop(kHeavyClients);
    if (g_heavyClients.shop.generated)
        std::fprintf(stderr, "Filled %d clients in %.1f s\n", kHeavyClients, g_heavyClients.shop.generateSeconds);
    prepareSearches(g_heavyClients.shop);
    g_heavyClients.texts = bench::clientTexts(g_heavyClients.shop);
    benchmark::AddCustomContext("client_folder", str(g_heavyClients.shop.dataFolder));
    QStringList shown;
    for (const QString& t : g_heavyClients.texts.prefixes) shown << t;
    benchmark::AddCustomContext("client_texts_100k", str(shown.join(QLatin1Char('|'))));
    shown.clear();
    for (const QString& t : g_heavyClients.texts.fragments) shown << t;
    benchmark::AddCustomContext("client_fragments_100k", str(shown.join(QLatin1Char('|'))));
    crossCheck(g_shopClients);
    crossCheck(g_heavyClients);
}

void registerClientBenchmarks()
{
    benchmark::RegisterBenchmark("ClientSearchKeystroke", [](benchmark::State& s) { clientSearchKeystroke(s, g_shopClients); })
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientSearchKeystroke_Bare", [](benchmark::State& s) { clientSearchKeystrokeBare(s, g_shopClients); })
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientSearchKeystroke100k", [](benchmark::State& s) { clientSearchKeystroke(s, g_heavyClients); })
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientSearchKeystroke100k_Bare",
                                 [](benchmark::State& s) { clientSearchKeystrokeBare(s, g_heavyClients); })
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond);
}
