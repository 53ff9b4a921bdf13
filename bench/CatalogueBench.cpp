// Recalculation of catalogue prices by the currency rate over the whole
// catalogue of a big shop (10,000 goods), in one transaction with the data
// module open and the record rules bound, as the catalogue window runs it.
// Each iteration alternates the percents, so every item's ten prices are
// rewritten. The twin: one bare UPDATE of the same rows in one transaction.
// Goal: ≤ 2× the twin.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "platform/Money.h"
#include "platform/PathMapper.h"
#include "stock/PriceByRate.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using lv::store::DmView;

namespace {

using namespace lv;

struct CatalogueShop {
    static constexpr int kGoods = 10'000;

    QTemporaryDir data;
    std::unique_ptr<platform::PathMapper> paths;
    store::Store store;
    bench::BenchRules rules;
    QString goodsFile;

    CatalogueShop()
    {
        paths = std::make_unique<platform::PathMapper>(data.path());
        store::createInstallation(store, *paths);
        rules.open(store, data.path());
        rules.prompt.answer = true;   // "Пересчитать цены …?" — yes
        store::View& goods = rules.dm->view(DmView::Tovar);
        store::Transaction t(store);
        for (int i = 0; i < kGoods; ++i) {
            goods.append();
            goods.setValue(QStringLiteral("Name"), QStringLiteral("Товар %1").arg(i, 5, 10, QLatin1Char('0')));
            goods.setValue(QStringLiteral("Cena11"), 1.0 + i % 97 * 0.37);
            goods.post();
        }
        t.commit();
        goods.first();
        goodsFile = QDir(store.directory(store::Db::Basa)).filePath(QStringLiteral("tables.sqlite"));
    }
};

CatalogueShop& shop()
{
    static CatalogueShop s;
    return s;
}

stock::RateAndPercents percents(int round)
{
    stock::RateAndPercents by;
    by.rate = 30.5;
    for (int k = 0; k < 10; ++k) by.percents[size_t(k)] = 100 + k * 5 + round % 2;
    return by;
}

void BM_CatalogueRateRecalc(benchmark::State& state)
{
    CatalogueShop& s = shop();
    // Kept across runs: the benchmark library calls a case more than once,
    // and every run must change every item.
    static int round = 0;
    for (auto _ : state) {
        const stock::OperationResult r = stock::recalculateByRate(*s.rules.ctx, percents(round++));
        if (!r.done || r.changed != CatalogueShop::kGoods) {
            const std::string why = "not every item was recalculated: done " + std::to_string(r.done) + ", changed " +
                                    std::to_string(r.changed) + ", skipped " + std::to_string(r.skipped) + ", " +
                                    s.rules.prompt.last.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
    }
    state.counters["goods"] = CatalogueShop::kGoods;
}

void BM_CatalogueRateRecalc_Bare(benchmark::State& state)
{
    CatalogueShop& s = shop();
    bench::Bare bare(s.goodsFile);
    bare.exec("PRAGMA synchronous=FULL");   // as the store commits
    static int round = 0;
    for (auto _ : state) {
        const stock::RateAndPercents by = percents(round++);
        std::string set;
        for (int k = 0; k < 10; ++k) {
            if (k) set += ", ";
            // The engine's round() is half away from zero, as roundMoney is for these sizes.
            set += "Cena" + std::to_string(k + 1) + " = round(" + std::to_string(by.rate) + " * Cena11 * " +
                   std::to_string(by.percents[size_t(k)]) + " / 100.0, 2)";
        }
        bare.exec("BEGIN IMMEDIATE");
        bare.exec("UPDATE TOVAR SET " + set + " WHERE Cena11 <> 0");
        bare.exec("COMMIT");
    }
    state.counters["goods"] = CatalogueShop::kGoods;
}

// Named as the report pairs a case with its twin ("X" and "X_Bare").
[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("CatalogueRateRecalc", BM_CatalogueRateRecalc)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogueRateRecalc_Bare", BM_CatalogueRateRecalc_Bare)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
