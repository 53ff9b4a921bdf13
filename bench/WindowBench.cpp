// Windows opened over the big shop (10,000 goods), as a person opens them
// with the data module already open: the goods catalogue from its
// construction to its first page of goods and categories shown. The twin
// reads the same two first pages with bare SQL.
// Goal: ≤ 100 ms.
// Run: QT_QPA_PLATFORM=offscreen ./build/bench/window_bench

#include "BareSqlite.h"
#include "BenchPrompt.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "access/Access.h"
#include "app/MainWindow.h"
#include "app/startup/AliasRegistry.h"
#include "app/startup/Composition.h"
#include "app/ui/ProgramWindow.h"
#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "app/ui/StartupWindows.h"
#include "platform/PathMapper.h"

#include "print/Torg12.h"
#include "report/DataSource.h"
#include "report/Render.h"
#include "report/ui/PreviewWindow.h"
#include "stock/ui/CatalogueWindow.h"
#include "store/Store.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

// TORG-12 of an invoice of `lines` lines drawn to a PDF file: the form's
// layout over rows like the invoice's grouped lines. The rows are made up
// front; gathering them is one grouped query, measured apart from drawing.
void Torg12ToPdf(benchmark::State& state)
{
    const int lines = int(state.range(0));
    std::vector<QVariantList> rows;
    for (int i = 1; i <= lines; ++i) {
        const double sum = i * 10.5;
        rows.push_back({i, QStringLiteral("Товар номер %1, упаковка 1 кг").arg(i), i, QStringLiteral("шт"), 10, 1.0, 10.0, 10.5 / 1.2,
                        sum / 1.2, 20, sum / 6, sum});
    }
    const QStringList columns{"No", "Name", "Kod", "Ci", "Pack", "Pak", "Kol", "Cena", "SumNoNds", "Nds", "SumNds", "SumL"};
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("torg12.pdf"));
    for (auto _ : state) {
        report::VectorSource source(columns, rows);
        report::Report r{.def = &print::torg12Layout(), .source = &source,
                         .params = {{"Consignor", QStringLiteral("ООО «Ромашка»")}, {"Words", QStringLiteral("Сумма прописью")}}};
        report::renderToPdf(r, file);
    }
    report::VectorSource counted(columns, rows);
    state.counters["pages"] = report::countPages(report::Report{.def = &print::torg12Layout(), .source = &counted});
    // Resident memory after drawing: it should follow the page, not the document.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) state.counters["peak_rss_MB"] = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
}

// The preview of TORG-12 of 200 lines opened and shown: the preview draws
// every page before it shows the first.
void Torg12Preview(benchmark::State& state)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 200; ++i)
        rows.push_back({i, QStringLiteral("Товар номер %1, упаковка 1 кг").arg(i), i, QStringLiteral("шт"), 10, 1.0, 10.0, 8.75, 87.5, 20,
                        17.5, 105.0});
    const QStringList columns{"No", "Name", "Kod", "Ci", "Pack", "Pak", "Kol", "Cena", "SumNoNds", "Nds", "SumNds", "SumL"};
    for (auto _ : state) {
        report::VectorSource source(columns, rows);
        report::PreviewWindow w(report::Composite{report::Report{.def = &print::torg12Layout(), .source = &source}});
        w.show();
        QApplication::processEvents();
        w.close();
    }
}

// The start-up's windows with the trading point chosen the moment the
// selection is asked for; the progress window is the program's own.
class PointChosenAtOnce : public app::StartupWindows {
public:
    using StartupWindows::StartupWindows;
    void runSelection(app::SelectionModel& model, bool) override
    {
        model.choose();   // the first point, the big shop's
        chosen.start();
    }
    QElapsedTimer chosen;
};

// From the point chosen to the start-up done: the progress window shown, the
// four databases bound, the data module's views opened with the window
// stepped for each, and the window closed. What comes before the choice
// (the flash-drive question, BOX) is not counted.
void StartupChosenPoint(benchmark::State& state)
{
    Shop& s = *g_shop;
    const platform::PathMapper paths(s.data.dataFolder);
    bench::SilentPrompt prompt;   // "Работаем с флешки?" — no
    app::AliasRegistry aliases(*s.registry);
    int views = 0;
    for (auto _ : state) {
        store::Store store;
        PointChosenAtOnce ui(prompt, aliases, paths);
        app::Startup startup(store, paths, *s.registry, prompt, ui);
        if (!startup.run(s.data.dataFolder)) {
            state.SkipWithError(("the start-up stopped: " + prompt.last.toStdString()).c_str());
            break;
        }
        state.SetIterationTime(double(ui.chosen.nsecsElapsed()) / 1e9);
        views = startup.dataModule().count();
    }
    state.counters["views"] = views;
}

// The same, on to the main window built and shown as the program builds it
// after the start-up, through the program's own composition: the rules
// bound, the user's rights, the window with its desk and every subsystem's
// commands, painted once.
void StartupToMainWindow(benchmark::State& state)
{
    Shop& s = *g_shop;
    const platform::PathMapper paths(s.data.dataFolder);
    bench::SilentPrompt prompt;
    for (auto _ : state) {
        PointChosenAtOnce* ui = nullptr;
        app::Composition parts(paths, prompt, QStringLiteral("/opt/laventa/laventa"),
                               [&](platform::SettingsStore& registry, const platform::PathMapper& at) {
                                   auto made = std::make_unique<PointChosenAtOnce>(prompt, registry, at);
                                   ui = made.get();
                                   return made;
                               });
        if (!parts.run(s.data.dataFolder)) {
            state.SkipWithError(("the start-up stopped: " + prompt.last.toStdString()).c_str());
            break;
        }
        auto program = std::make_unique<app::ProgramWindow>(parts, *ui);
        app::MainWindow* window = &program->window();
        window->resize(1280, 1024);
        window->show();
        QApplication::processEvents();
        state.SetIterationTime(double(ui->chosen.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        window->hide();
        program.reset();
        state.ResumeTiming();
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
    benchmark::RegisterBenchmark("Torg12ToPdf", Torg12ToPdf)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Torg12Preview", Torg12Preview)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartupChosenPoint", StartupChosenPoint)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartupToMainWindow", StartupToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
