// The sales desk's invoice list switched to today's invoices, over the big
// shop's 200,000 invoices, with the data module open and the record rules
// bound: the switch set, the list read again and its first 64 invoices read.
// The shop's invoices all lie in the past, so the list comes out empty: the
// case measures what finding today's invoices costs, which is what every
// switch costs when it lets few invoices through. The twin: the same
// condition in plain SQL, in the view's order, LIMIT 64. Goal: ≤ 2 × the twin.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "sales/Invoices.h"
#include "store/Store.h"
#include "store/View.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <memory>

using lv::store::DmView;

namespace {

using namespace lv;

struct InvoiceList {
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;
    explicit InvoiceList(const bench::BigShop& shop)
    {
        bench::bindShop(store, shop);
        rules.open(store, registry.path());
        rules.dm->view(DmView::User).first();
    }
};

InvoiceList* g_list = nullptr;
const bench::BigShop* g_listShop = nullptr;

void BM_InvoiceListToday(benchmark::State& state)
{
    store::rules::RuleContext& ctx = *g_list->rules.ctx;
    store::View& n = g_list->rules.dm->view(DmView::Naklad);
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sales::applyListSwitches(ctx, {.legal = false, .today = false, .byOperator = false});
        state.ResumeTiming();
        sales::applyListSwitches(ctx, {.legal = false, .today = true, .byOperator = false});
        shown = 0;
        for (n.first(); !n.eof() && shown < 64; n.next()) ++shown;
    }
    state.counters["shown"] = shown;
}

void BM_InvoiceListToday_Bare(benchmark::State& state)
{
    bench::Bare raw(g_listShop->tablesFile);
    sqlite3_stmt* st = raw.prepare("SELECT rowid, * FROM NAKLAD WHERE Data = date('now') ORDER BY Kod LIMIT 64");
    int shown = 0;
    for (auto _ : state) {
        shown = 0;
        while (bench::Bare::step(st)) ++shown;
        sqlite3_reset(st);
    }
    state.counters["shown"] = shown;
}

} // namespace

void registerInvoiceListBenchmarks(const lv::bench::BigShop& shop)
{
    static std::unique_ptr<InvoiceList> list;
    list = std::make_unique<InvoiceList>(shop);
    g_list = list.get();
    g_listShop = &shop;
    benchmark::RegisterBenchmark("InvoiceListToday", BM_InvoiceListToday)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("InvoiceListToday_Bare", BM_InvoiceListToday_Bare)->Unit(benchmark::kMillisecond);
}
