// The full recalculation of one sales invoice of 200 lines ("в/+"), on a
// small installation of its own in a temporary folder with the data module
// open and the record rules bound, as on the sales desk. Each iteration
// switches the sales tax mode, so every line and the header are rewritten,
// and the client's sales total moves: the heaviest form of the operation.
// Goal: ≤ 20 ms an invoice.

#include "BenchRules.h"
#include "config/Settings.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "sales/InvoiceMath.h"
#include "sales/InvoiceTotals.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RecordRules.h"
#include "datamodule/rules/RuleContext.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using lv::store::DmView;

namespace {

using namespace lv;
using store::Db;
using store::View;

using lv::bench::SilentPrompt;

struct TotalsShop {
    static constexpr int kLines = 200;

    QTemporaryDir data;
    std::unique_ptr<platform::PathMapper> paths;
    store::Store store;
    bench::BenchRules rules;
    store::DataModule* dm = nullptr;
    store::rules::RuleContext* ctx = nullptr;
    qint64 invoice = 0;

    TotalsShop()
    {
        if (!data.isValid()) throw store::StoreError(QStringLiteral("Нет временного каталога"));
        paths = std::make_unique<platform::PathMapper>(data.path());
        store::createInstallation(store, *paths);
        rules.open(store, data.path());
        dm = rules.dm.get();
        ctx = rules.ctx.get();

        View& user = dm->view(DmView::User);
        user.append();
        user.setValue(QStringLiteral("Name"), QStringLiteral("Кассир"));
        user.post();
        View& met = dm->view(DmView::Met);
        met.append();
        met.setValue(QStringLiteral("M"), QStringLiteral("T"));
        met.post();
        View& client = dm->view(DmView::Klient_);
        client.append();
        client.setValue(QStringLiteral("NAME"), QStringLiteral("Покупатель"));
        client.post();

        // The desk stands on the invoice, so its line view follows every change.
        View& naklad = dm->view(DmView::Naklad);
        naklad.append();
        naklad.setValue(QStringLiteral("Data"), QDate(2024, 3, 5));
        naklad.setValue(QStringLiteral("Operator"), ctx->userCode());
        naklad.setValue(QStringLiteral("Kod_Klienta"), client.asInt(QStringLiteral("Kod")));
        naklad.setValue(QStringLiteral("Met"), met.asInt(QStringLiteral("Kod")));
        naklad.setValue(QStringLiteral("Oplata"), false);
        naklad.post();
        invoice = naklad.asInt(QStringLiteral("Kod"));

        // Lines of every VAT and sales tax rate, each added as a sale adds it.
        const double vat[] = {0, 10, 18, 20};
        const double tax[] = {0, 3, 5};
        View lines(store, Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        for (int i = 0; i < kLines; ++i) {
            const double kol = 1 + i % 7;
            const double price = 10 + i * 1.37;
            const double no = tax[i % 3];
            const sales::LineSums s = sales::lineSums(kol, price, no, false);
            lines.append();
            lines.setValue(QStringLiteral("Kod_Nakladnoi"), invoice);
            lines.setValue(QStringLiteral("Name"), QStringLiteral("Товар %1").arg(i));
            lines.setValue(QStringLiteral("Kol"), kol);
            lines.setValue(QStringLiteral("CenaSkid"), price);
            lines.setValue(QStringLiteral("Cena_Prodagi"), price);
            lines.setValue(QStringLiteral("Cena"), price * 0.7);
            lines.setValue(QStringLiteral("Nds"), vat[i % 4]);
            lines.setValue(QStringLiteral("No"), no);
            lines.setValue(QStringLiteral("Met"), 1);
            lines.setValue(QStringLiteral("Oplata"), false);
            lines.setValue(QStringLiteral("SumSkid"), s.sumSkid);
            lines.setValue(QStringLiteral("SumNo"), s.sumNo);
            lines.setValue(QStringLiteral("SUM_Pokup"), kol * price * 0.7);
            lines.setValue(QStringLiteral("SUM_Prodag"), kol * price);
            lines.post();
            sales::applyLineContribution(*ctx, lines.asInt(QStringLiteral("Kod")), +1);
        }
        naklad.refresh();
    }
};

} // namespace

void benchFullRecalculation(benchmark::State& state)
{
    static std::unique_ptr<TotalsShop> shop;
    try {
        if (!shop) shop = std::make_unique<TotalsShop>();
        for (auto _ : state) {
            if (!sales::recalculateInvoice(*shop->ctx, shop->invoice, sales::Recalc::Switch)) {
                state.SkipWithError("the recalculation was refused");
                break;
            }
        }
    } catch (const lv::platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
        return;
    }
    state.counters["lines"] = TotalsShop::kLines;
}
