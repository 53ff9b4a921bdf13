// The goods catalogue's work over the big shop (10,000 goods, 100,000 lots)
// with the data module open and the record rules bound, as the catalogue
// window runs it, each beside the same work in plain SQL:
//  - "Обновить остаток" for the group: the positive remainders of the lots
//    summed per goods in one grouped query, then every item whose balance
//    differs rewritten, in one transaction. Before each iteration (not
//    timed) every balance is set to -1, so every item is rewritten.
//    Goal: ≤ 1.3 × the bare grouped query plus the bare updates.
//  - One keystroke in the name box while the name filter is on: the filter
//    takes the new text and the goods view reads its first page again.
//    Goal: ≤ 30 ms.
// The balance case changes the shared data folder, so it puts every
// balance back when it ends.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "stock/GoodsSearch.h"
#include "stock/StockIntoCatalogue.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/View.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using lv::store::DmView;

namespace {

using namespace lv;
using store::StoreError;

// A plain connection on the shop's file, committing as the store does.
class Raw : public bench::Bare {
public:
    explicit Raw(const QString& file) : Bare(file)
    {
        exec("PRAGMA synchronous=FULL");
        sqlite3_busy_timeout(handle(), 5000);
    }
};

// The catalogue window's data: the shop's store with the data module open
// and the record rules bound.
struct CatalogueDesk {
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;

    explicit CatalogueDesk(const bench::BigShop& shop)
    {
        bench::bindShop(store, shop);
        rules.open(store, registry.path());
        rules.prompt.answer = true;   // "Проверить количество товара …?" — yes
    }
};

// Every item's balance as it was, put back when the case ends.
class SavedBalances {
public:
    explicit SavedBalances(Raw& raw) : m_raw(raw)
    {
        sqlite3_stmt* st = raw.prepare("SELECT Kod, KolPut FROM TOVAR");
        while (bench::Bare::step(st))
            m_rows.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_type(st, 1) == SQLITE_NULL
                                                                 ? std::nullopt
                                                                 : std::optional<double>(sqlite3_column_double(st, 1)));
        sqlite3_reset(st);
    }
    ~SavedBalances()
    {
        try {
            sqlite3_stmt* put = m_raw.prepare("UPDATE TOVAR SET KolPut = ?1 WHERE Kod = ?2");
            m_raw.exec("BEGIN IMMEDIATE");
            for (const auto& [kod, balance] : m_rows) {
                if (balance) sqlite3_bind_double(put, 1, *balance);
                else sqlite3_bind_null(put, 1);
                sqlite3_bind_int64(put, 2, kod);
                bench::Bare::step(put);
                sqlite3_reset(put);
            }
            m_raw.exec("COMMIT");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not put the balances back: %s\n", e.what());
        }
    }
    size_t size() const { return m_rows.size(); }

private:
    Raw& m_raw;
    std::vector<std::pair<qint64, std::optional<double>>> m_rows;
};

const char* const kSpoilBalances = "UPDATE TOVAR SET KolPut = -1";

void BM_CatalogueBalance(benchmark::State& state, const bench::BigShop& shop)
{
    Raw raw(shop.tablesFile);
    SavedBalances saved(raw);
    CatalogueDesk desk(shop);
    for (auto _ : state) {
        state.PauseTiming();
        raw.exec(kSpoilBalances);
        desk.store.takeOtherCopiesChanges();
        state.ResumeTiming();
        const stock::OperationResult r = stock::balanceOfGroup(*desk.rules.ctx);
        if (!r.done || size_t(r.changed) != saved.size()) {
            const std::string why = "not every balance was stored: done " + std::to_string(r.done) + ", changed " +
                                    std::to_string(r.changed) + " of " + std::to_string(saved.size()) + ", " +
                                    desk.rules.prompt.last.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
    }
    state.counters["goods"] = double(saved.size());
}

// The same in plain SQL: the grouped query of the positive remainders, then
// each item whose balance differs updated by its code, in one transaction.
void BM_CatalogueBalance_Bare(benchmark::State& state, const bench::BigShop& shop)
{
    Raw raw(shop.tablesFile);
    SavedBalances saved(raw);
    const std::string remainder = "(COALESCE(\"Ostatok_Kol_SkladN1\", 0) + COALESCE(\"Ostatok_Kol_SkladN2\", 0))";
    sqlite3_stmt* grouped = raw.prepare("SELECT \"Kod_Tovar\", SUM(" + remainder + ") FROM KARTA WHERE " + remainder +
                                        " > 0 GROUP BY \"Kod_Tovar\"");
    sqlite3_stmt* goods = raw.prepare("SELECT Kod, KolPut FROM TOVAR");
    sqlite3_stmt* put = raw.prepare("UPDATE TOVAR SET KolPut = ?1 WHERE Kod = ?2");
    std::unordered_map<qint64, double> sums;
    qint64 changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        raw.exec(kSpoilBalances);
        state.ResumeTiming();
        raw.exec("BEGIN IMMEDIATE");
        sums.clear();
        while (bench::Bare::step(grouped)) sums[sqlite3_column_int64(grouped, 0)] = sqlite3_column_double(grouped, 1);
        sqlite3_reset(grouped);
        while (bench::Bare::step(goods)) {
            const qint64 kod = sqlite3_column_int64(goods, 0);
            const auto it = sums.find(kod);
            const double balance = it == sums.end() ? 0 : it->second;
            if (sqlite3_column_double(goods, 1) == balance) continue;
            sqlite3_bind_double(put, 1, balance);
            sqlite3_bind_int64(put, 2, kod);
            bench::Bare::step(put);
            sqlite3_reset(put);
            ++changed;
        }
        sqlite3_reset(goods);
        raw.exec("COMMIT");
    }
    state.counters["goods"] = double(saved.size());
    state.counters["changed"] = benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
}

// What a person types into the name box: a word from the middle of a name
// at half the catalogue, letter by letter, then a text no name holds.
std::vector<QString> filterTexts(const bench::BigShop& shop)
{
    Raw raw(shop.tablesFile);
    sqlite3_stmt* st = raw.prepare("SELECT Name FROM TOVAR ORDER BY Kod LIMIT 1 OFFSET 5000");
    if (!bench::Bare::step(st)) throw StoreError(QStringLiteral("bench: the shop has no goods"));
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_reset(st);
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString word = words.size() > 1 ? words[1] : words.value(0);
    std::vector<QString> texts;
    for (int n = 1; n <= word.size(); ++n) texts.push_back(word.left(n).toLower());
    texts.push_back(QStringLiteral("щщщщ"));
    return texts;
}

void BM_CatalogueNameFilterKeystroke(benchmark::State& state, const bench::BigShop& shop)
{
    CatalogueDesk desk(shop);
    const std::vector<QString> texts = filterTexts(shop);
    stock::GoodsSearch search(*desk.rules.ctx);
    search.toggleNameFilter(texts.front());
    store::View& goods = desk.rules.dm->view(DmView::Tovar);
    size_t k = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const QString& text = texts[k++ % texts.size()];
        search.setNameFilterText(text);
        rows += goods.pageSize();
        if (!goods.isEmpty() && !goods.asString(QStringLiteral("Name")).contains(text, Qt::CaseInsensitive)) {
            state.SkipWithError("the view shows an item without the text");
            break;
        }
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(texts.size()) + " texts");
}

// The same in plain SQL: the first page of the goods in the view's order
// (category, name) whose upper-cased name holds the upper-cased text.
void BM_CatalogueNameFilterKeystroke_Bare(benchmark::State& state, const bench::BigShop& shop)
{
    Raw raw(shop.tablesFile);
    const std::vector<QString> texts = filterTexts(shop);
    sqlite3_stmt* page = raw.prepare("SELECT rowid, * FROM TOVAR WHERE instr(upper(COALESCE(Name, '')), ?1) > 0 "
                                     "ORDER BY COALESCE(\"Kateg_Tovara\",0), COALESCE(\"Name\",'') COLLATE RU_NOCASE, "
                                     "\"Kod\" LIMIT 64");
    size_t k = 0;
    qint64 rows = 0;
    double sink = 0;
    for (auto _ : state) {
        const QByteArray text = texts[k++ % texts.size()].toUpper().toUtf8();
        sqlite3_bind_text(page, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        while (bench::Bare::step(page)) {
            sink += bench::Bare::readRow(page);
            ++rows;
        }
        sqlite3_reset(page);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(texts.size()) + " texts");
}

} // namespace

void registerCatalogueShopBenchmarks(const lv::bench::BigShop& shop)
{
    const lv::bench::BigShop* s = &shop;
    benchmark::RegisterBenchmark("CatalogueBalance", [s](benchmark::State& st) { BM_CatalogueBalance(st, *s); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogueBalance_Bare", [s](benchmark::State& st) { BM_CatalogueBalance_Bare(st, *s); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogueNameFilterKeystroke",
                                 [s](benchmark::State& st) { BM_CatalogueNameFilterKeystroke(st, *s); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogueNameFilterKeystroke_Bare",
                                 [s](benchmark::State& st) { BM_CatalogueNameFilterKeystroke_Bare(st, *s); })
        ->Unit(benchmark::kMillisecond);
}
