// TORG-12 of a 200-line invoice on the big shop, from the print command to
// the closed PDF file: the form prepared as the window's command prepares it
// (the invoice's totals checked against its lines, its numbers, the lines
// gathered and grouped, the firm's and the client's details) and drawn. The
// invoice is the bench's own, its lines copied from 200 lines of different
// goods, so the form prints 200 rows.
// No twin: the goal is 300 ms at every size of the shop.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "print/InvoiceForms.h"
#include "report/Render.h"
#include "sales/Invoices.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace lv;

constexpr int kLines = 200;

// The invoice and its lines, written with plain SQL and taken away after.
struct PrintedInvoice {
    qint64 invoice = 0;
    std::string tablesFile;

    explicit PrintedInvoice(const bench::BigShop& shop) : tablesFile(shop.tablesFile.toStdString())
    {
        bench::CommittingBare raw(shop.tablesFile);
        raw.exec("BEGIN IMMEDIATE");
        raw.exec("INSERT INTO NAKLAD (Data, Kod_Klienta, Met, Oplata, Payment, N_nakladnoi, Legal) "
                 "SELECT '2025-01-10', MIN(Kod), 1, 0, 0, 777, 1 FROM KLIENT_");
        invoice = raw.scalar("SELECT last_insert_rowid()");
        raw.exec("INSERT INTO RASHOD (Data, Kod_Nakladnoi, Kod_Tovar, Kod_Tovar1, Kod_Kateg, Name, Ci, Cena_Pokup, Cena_Prodagi, Cena, "
                 "Nds, Kol, Sum, SUM_Pokup, SUM_Prodag, CenaSkid, SumSkid, Met) "
                 "SELECT '2025-01-10', " + std::to_string(invoice) +
                 ", Kod_Tovar, Kod_Tovar1, Kod_Kateg, Name, Ci, Cena_Pokup, Cena_Prodagi, Cena, Nds, Kol, Sum, SUM_Pokup, SUM_Prodag, "
                 "CenaSkid, SumSkid, 1 FROM RASHOD WHERE Kod IN (SELECT MIN(Kod) FROM RASHOD GROUP BY Kod_Tovar1 LIMIT " +
                 std::to_string(kLines) + ")");
        raw.exec("UPDATE NAKLAD SET SumSkid = (SELECT SUM(SumSkid) FROM RASHOD WHERE Kod_Nakladnoi = " + std::to_string(invoice) +
                 ") WHERE Kod = " + std::to_string(invoice));
        raw.exec("COMMIT");
    }
    ~PrintedInvoice()
    {
        try {
            bench::CommittingBare raw(QString::fromStdString(tablesFile));
            raw.exec("BEGIN IMMEDIATE");
            raw.exec("DELETE FROM RASHOD WHERE Kod_Nakladnoi = " + std::to_string(invoice));
            raw.exec("DELETE FROM NAKLAD WHERE Kod = " + std::to_string(invoice));
            raw.exec("COMMIT");
        } catch (...) {
        }
    }
};

const bench::BigShop* g_printShop = nullptr;

// Drawing text needs the fonts of a GUI application, made once, here, so
// that the other cases run without one.
void ensureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "store_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

void BM_Torg12OfInvoice(benchmark::State& state)
{
    ensureGuiApplication();
    try {
        PrintedInvoice printed(*g_printShop);
        store::Store store;
        QTemporaryDir registry;
        bench::BenchRules rules;
        rules.prompt.answer = true;
        bench::bindShop(store, *g_printShop);
        rules.open(store, registry.path());
        sales::Invoices invoices(*rules.ctx, rules.questions);
        const print::InvoiceForm* form = print::formByName(QStringLiteral("torg12"));
        if (!form) throw store::StoreError(QStringLiteral("bench: no torg12 form"));
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("torg12.pdf"));
        for (auto _ : state) {
            std::optional<print::PreparedForm> prepared = print::prepareInvoiceForm(*rules.ctx, *form, printed.invoice, {}, invoices);
            if (!prepared) {
                state.SkipWithError(("the form was refused: " + rules.prompt.last.toStdString()).c_str());
                break;
            }
            report::renderToPdf(prepared->reports, file);
        }
        state.counters["pdf_kB"] = double(QFileInfo(file).size()) / 1024;
        if (std::optional<print::PreparedForm> shown = print::prepareInvoiceForm(*rules.ctx, *form, printed.invoice, {}, invoices))
            state.counters["pages"] = report::countPages(shown->report());
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
}

} // namespace

void registerPrintBenchmarks(const lv::bench::BigShop& shop)
{
    g_printShop = &shop;
    benchmark::RegisterBenchmark("Torg12OfInvoice", BM_Torg12OfInvoice)->Unit(benchmark::kMillisecond);
}
