// Windows opened over the big shop (10,000 goods), as a person opens them
// with the data module already open: the goods catalogue from its
// construction to its first page of goods and categories shown. The twin
// reads the same two first pages with bare SQL.
// Goal: ≤ 100 ms.
// Run: QT_QPA_PLATFORM=offscreen ./build/bench/window_bench

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "stock/ui/CatalogueWindow.h"
#include "store/Store.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using namespace lv;

struct Shop {
    bench::BigShop data;
    store::Store store;
    bench::BenchRules rules;
    QTemporaryDir registryFolder;
    std::unique_ptr<platform::SettingsStore> registry;
};

Shop* g_shop = nullptr;

void CatalogueWindowOpen(benchmark::State& state)
{
    Shop& s = *g_shop;
    for (auto _ : state) {
        app::CatalogueWindow w(app::CatalogueSetup{.rules = *s.rules.ctx,
                                                   .registry = s.registry.get(),
                                                   .programPath = QStringLiteral("bench"),
                                                   .openBook = {}});
        w.show();
        QApplication::processEvents();
        if (w.goodsGrid()->pagedModel()->rowCount() == 0 || w.categoryGrid()->pagedModel()->rowCount() == 0) {
            state.SkipWithError("the catalogue showed no goods or no categories");
            break;
        }
        w.reject();
    }
}

void CatalogueWindowOpen_Bare(benchmark::State& state)
{
    bench::Bare bare(g_shop->data.tablesFile);
    sqlite3_stmt* goods = bare.prepare("SELECT * FROM TOVAR ORDER BY COALESCE(\"Name\",'') COLLATE RU_NOCASE LIMIT 64");
    sqlite3_stmt* categories = bare.prepare("SELECT * FROM KARTEG ORDER BY KOD LIMIT 64");
    for (auto _ : state) {
        double acc = 0;
        for (sqlite3_stmt* st : {goods, categories}) {
            sqlite3_reset(st);
            while (bench::Bare::step(st)) acc += bench::Bare::readRow(st);
        }
        benchmark::DoNotOptimize(acc);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Shop shop;
    try {
        shop.data = bench::prepareBigShop();
        bench::bindShop(shop.store, shop.data);
        shop.rules.open(shop.store, shop.registryFolder.path());
        shop.registry = std::make_unique<platform::SettingsStore>(shop.registryFolder.path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }
    g_shop = &shop;
    benchmark::RegisterBenchmark("CatalogueWindowOpen", CatalogueWindowOpen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogueWindowOpen_Bare", CatalogueWindowOpen_Bare)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
