#pragma once
// A keystroke in the client directory's search box, as ClientDirectory runs
// it, for store_bench (embedded engine) and server_bench (the server):
// clients::ClientSearch(ctx).find(text) moves the main client list (Klient_,
// ordered by NAME; the data module open, the record rules bound), then the
// directory's grid reads its rows again around the client the list stands
// on (a reader of the list, store::RowWindow: 32 before, 64 from it). With
// the name filter on (switched on before the run) the list is first read
// again holding the names that contain the text.
//
// What is typed: the first six letters of three real names (at 5 %, 50 % and
// 95 % of the name order) letter by letter, then "Ыыыы", which no name
// begins with; with the filter on, five letters from inside the same names
// (from the second letter, lower case) letter by letter, then "ыыыы", which
// no name holds.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "clients/ClientSearch.h"
#include "store/RowWindow.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/View.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lv::bench {

inline constexpr int kClientRowsBefore = 32;   // the directory's grid: half a page before the client
inline constexpr int kClientRowsAfter = 64;    // and a page from it

struct ClientTexts {
    std::vector<QString> prefixes;    // typed with the filter off
    std::vector<QString> fragments;   // typed with the filter on
    const std::vector<QString>& typed(bool filterOn) const { return filterOn ? fragments : prefixes; }
};

// Read from the shop's own file.
inline ClientTexts clientTexts(const BigShop& shop)
{
    Bare bare(shop.tablesFile);
    sqlite3_stmt* count = bare.prepare("SELECT count(*) FROM KLIENT_");
    Bare::step(count);
    const qint64 n = sqlite3_column_int64(count, 0);
    if (n == 0) throw store::StoreError(QStringLiteral("bench: the shop has no clients"));
    sqlite3_stmt* at = bare.prepare("SELECT COALESCE(NAME,'') FROM KLIENT_ ORDER BY COALESCE(NAME,'') COLLATE RU_NOCASE, Kod "
                                    "LIMIT 1 OFFSET ?1");
    ClientTexts t;
    auto typed = [](std::vector<QString>& out, const QString& word) {
        for (int k = 1; k <= word.size(); ++k) out.push_back(word.left(k));
    };
    for (double place : {0.05, 0.5, 0.95}) {
        sqlite3_reset(at);
        sqlite3_bind_int64(at, 1, qint64(double(n - 1) * place));
        if (!Bare::step(at)) throw store::StoreError(QStringLiteral("bench: no client at %1").arg(place));
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(at, 0)));
        typed(t.prefixes, name.left(6));
        typed(t.fragments, name.mid(1, 5).toLower());
    }
    typed(t.prefixes, QStringLiteral("Ыыыы"));
    typed(t.fragments, QStringLiteral("ыыыы"));
    return t;
}

// The client directory over a store bound to a shop.
struct ClientDirectory {
    QTemporaryDir registry;
    BenchRules rules;
    std::unique_ptr<clients::ClientSearch> search;
    store::View* clients = nullptr;
    std::unique_ptr<store::View> reader;
    std::unique_ptr<store::RowWindow> window;
    int nameField = -1;

    ClientDirectory(store::Store& s, bool filterOn, const QString& firstText)
    {
        rules.open(s, registry.path(), [](const store::ViewDef& d, const QString& e) -> bool {
            throw store::StoreError(
                QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
        search = std::make_unique<clients::ClientSearch>(*rules.ctx);
        clients = &rules.dm->view(store::DmView::Klient_);
        reader = store::makeReader(*clients, {}, QStringLiteral("NAME"));
        window = std::make_unique<store::RowWindow>(*reader, 1000);
        nameField = reader->fieldIndex(QStringLiteral("NAME"));
        if (filterOn) search->setFilter(true, firstText);
    }

    // One keystroke as ClientDirectory::searchTyped runs it; whether a client was found.
    bool keystroke(const QString& typed)
    {
        const bool found = search->find(typed);
        reader->setFiltered(clients->filtered());
        window->anchor(clients->isOpen() ? clients->recordId() : 0, kClientRowsBefore, kClientRowsAfter);
        return found;
    }
    QString rowName(int i) const { return window->row(i).values[size_t(nameField)].toString(); }
};

// How long each text took, for the slowest keystroke beside the mean.
class PerText {
public:
    explicit PerText(size_t texts) : m_spent(texts, 0), m_count(texts, 0) {}
    template <class Work>
    auto time(size_t text, Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        auto result = work();
        m_spent[text] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++m_count[text];
        return result;
    }
    // How many texts took longer than `ms` a keystroke on average.
    int over(double ms) const
    {
        int n = 0;
        for (size_t i = 0; i < m_spent.size(); ++i)
            if (m_count[i] && m_spent[i] / m_count[i] > ms) ++n;
        return n;
    }
    // The text whose keystrokes took longest on average, and that average.
    std::pair<size_t, double> slowest() const
    {
        std::pair<size_t, double> worst {0, 0.0};
        for (size_t i = 0; i < m_spent.size(); ++i)
            if (m_count[i] && m_spent[i] / m_count[i] > worst.second) worst = {i, m_spent[i] / m_count[i]};
        return worst;
    }

private:
    std::vector<double> m_spent;
    std::vector<qint64> m_count;
};

// Counters and label of a run over `typed`: the slowest text's mean time a
// keystroke, and how many texts took longer than the goal of 30 ms.
inline void reportSlowest(benchmark::State& state, const PerText& perText, const std::vector<QString>& typed, bool filterOn)
{
    const auto [text, ms] = perText.slowest();
    state.counters["slowest_ms"] = ms;
    state.counters["texts_over_30ms"] = perText.over(30);
    state.SetLabel(std::to_string(typed.size()) + (filterOn ? " texts, filter on" : " texts, filter off") + ", slowest \"" +
                   typed[text].toStdString() + "\"");
}

// The timed loop: arg 0 the filter off, 1 on. Each batch types every text
// once, so the mean a keystroke weighs every text alike whatever the number
// of iterations. Counters: clients found and rows shown a keystroke, and
// the slowest text's mean (slowest_ms) and the number of texts whose mean
// is over 30 ms (texts_over_30ms).
inline void runClientKeystrokes(benchmark::State& state, store::Store& s, const ClientTexts& texts, int clientCount)
{
    const bool filterOn = state.range(0) == 1;
    const std::vector<QString>& typed = texts.typed(filterOn);
    PerText perText(typed.size());
    try {
        ClientDirectory dir(s, filterOn, typed.front());
        qint64 found = 0, rows = 0;
        bool wrong = false;
        while (!wrong && state.KeepRunningBatch(benchmark::IterationCount(typed.size()))) {
            for (size_t k = 0; k < typed.size() && !wrong; ++k) {
                const QString& text = typed[k];
                const bool hit = perText.time(k, [&] { return dir.keystroke(text); });
                rows += dir.window->size();
                if (hit) {
                    ++found;
                    if (!dir.clients->asString(QStringLiteral("NAME")).startsWith(text)) {
                        state.SkipWithError("the list stands on a client of another name");
                        wrong = true;
                    }
                }
                if (filterOn && dir.window->size() > 0 && !dir.rowName(0).contains(text, Qt::CaseInsensitive)) {
                    state.SkipWithError("the grid shows a client without the text");
                    wrong = true;
                }
            }
        }
        state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
        state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
    state.counters["clients"] = clientCount;
    reportSlowest(state, perText, typed, filterOn);
}

} // namespace lv::bench
