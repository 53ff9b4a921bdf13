// The debtors and creditors list (collapsed) over the big shop, for the
// last month and the last year of its trade:
//   DebtorsCollapsed/0   the month;   DebtorsCollapsed/1   the year.
// Each beside a _Bare twin: plain SQL on the same file running the same
// eight grouped sums (invoices, receipts, payments by and to clients, before
// the period and in it, each joined with its client and restricted to
// clients whose OstOpen is 0 or less), merged per client in a hash map,
// sorted by name and filtered as the list filters. Goal: ≤ 1.3 × the twin.
//
// The big shop holds invoices only; the set-up adds a payment to every
// second invoice (90 % of it), a receipt for every twentieth (three times
// it, from another client) and a payment to the supplier of every second
// receipt, and deletes them again when the cases end.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "platform/Money.h"
#include "reports/ClientBalances.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace lv;
using Raw = bench::CommittingBare;

struct BalancesShop {
    bench::BigShop shop;
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;
    QString basaFile;
    qint64 receiptsBefore = 0, paidToBefore = 0, paidByBefore = 0;

    explicit BalancesShop(bench::BigShop s) : shop(std::move(s))
    {
        bench::bindShop(store, shop);
        basaFile = QDir(store.directory(store::Db::Basa)).filePath(store.engine().fileNameInDirectory());
        Raw raw(shop.tablesFile);
        receiptsBefore = raw.scalar("SELECT COALESCE(MAX(Kod), 0) FROM DOK");
        paidToBefore = raw.scalar("SELECT COALESCE(MAX(KOD), 0) FROM HISTORY");
        paidByBefore = raw.scalar("SELECT COALESCE(MAX(KOD), 0) FROM HISTORYP");
        const std::string clients = std::to_string(shop.size.clients);
        raw.exec("BEGIN IMMEDIATE");
        raw.exec("INSERT INTO HISTORYP (KOD_SHETA, KOD_PLAT, DATA, SUM) "
                 "SELECT Kod, Kod_Klienta, Data, ROUND(SumSkid * 0.9, 2) FROM NAKLAD WHERE Kod % 2 = 0");
        raw.exec("INSERT INTO DOK (Data, Kod_Klienta, SUM_Sertifikat, N_nakladnoi) "
                 "SELECT Data, (CAST(Kod_Klienta AS INTEGER) * 7) % " + clients + " + 1, ROUND(SumSkid * 3, 2), Kod FROM NAKLAD WHERE Kod % 20 = 0");
        raw.exec("INSERT INTO HISTORY (KOD_SHETA, KOD_PLAT, DATA, SUM) "
                 "SELECT Kod, Kod_Klienta, Data, SUM_Sertifikat FROM DOK WHERE Kod > " + std::to_string(receiptsBefore) + " AND Kod % 2 = 0");
        raw.exec("COMMIT");
        rules.open(store, registry.path());
    }

    ~BalancesShop()
    {
        try {
            Raw raw(shop.tablesFile);
            raw.exec("DELETE FROM HISTORYP WHERE KOD > " + std::to_string(paidByBefore));
            raw.exec("DELETE FROM HISTORY WHERE KOD > " + std::to_string(paidToBefore));
            raw.exec("DELETE FROM DOK WHERE Kod > " + std::to_string(receiptsBefore));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not remove what the balance cases added: %s\n", e.what());
        }
    }

    reports::ReportChoices period(int which) const
    {
        const QDate to = shop.lastDay;
        return {.from = which == 0 ? QDate(to.year(), to.month(), 1) : to.addYears(-1).addDays(1), .to = to};
    }
};

BalancesShop* g_balances = nullptr;

void DebtorsCollapsed(benchmark::State& state)
{
    BalancesShop& b = *g_balances;
    const reports::ReportChoices choices = b.period(int(state.range(0)));
    for (auto _ : state) {
        const auto form = reports::collapsedBalances(*b.rules.ctx, reports::BalanceKind::All, choices);
        if (!form) {
            state.SkipWithError("the list was not made");
            break;
        }
        benchmark::DoNotOptimize(form->reports.size());
    }
    state.counters["clients"] = double(reports::collapsedRows(*b.rules.ctx, reports::BalanceKind::All, choices).size());
}

// ------------------------------------------------------------------ the twin

struct Turnover {
    std::string name;
    double sums[8] = {};   // before: receipts, paid to, invoices, paid by; then the same in the period
};

// The twin's statements on its own connection.
class BareBalances {
public:
    BareBalances(const BalancesShop& b, const reports::ReportChoices& choices);
    // The clients listed, as the list shows them.
    size_t run();

private:
    Raw raw;
    std::vector<sqlite3_stmt*> reads;
    QByteArray from, to;
};

BareBalances::BareBalances(const BalancesShop& b, const reports::ReportChoices& choices) : raw(b.shop.tablesFile)
{
    std::string klient = "KLIENT_";
    if (QFileInfo(b.basaFile).canonicalFilePath() != QFileInfo(b.shop.tablesFile).canonicalFilePath()) {
        raw.exec("ATTACH DATABASE '" + b.basaFile.toStdString() + "' AS basa");
        klient = "basa.KLIENT_";
    }
    const struct {
        const char *table, *client, *date, *amount;
    } sources[] = {{"DOK", "Kod_Klienta", "Data", "SUM_Sertifikat"},
                   {"HISTORY", "KOD_PLAT", "DATA", "SUM"},
                   {"NAKLAD", "Kod_Klienta", "Data", "SumSkid"},
                   {"HISTORYP", "KOD_PLAT", "DATA", "SUM"}};
    for (int span = 0; span < 2; ++span)
        for (const auto& s : sources) {
            const std::string date = std::string("D.\"") + s.date + "\"";
            const std::string where = span == 0 ? date + " < ?1" : date + " >= ?1 AND " + date + " <= ?2";
            reads.push_back(raw.prepare(std::string("SELECT K.Kod, K.NAME, SUM(D.\"") + s.amount + "\") FROM " + s.table + " D JOIN " + klient +
                                        " K ON K.Kod = D.\"" + s.client + "\" WHERE COALESCE(K.OstOpen, 0) <= 0 AND " + where +
                                        " GROUP BY K.Kod, K.NAME"));
        }
    from = choices.from.toString(Qt::ISODate).toUtf8();
    to = choices.to.toString(Qt::ISODate).toUtf8();
}

size_t BareBalances::run()
{
    {
        std::unordered_map<qint64, Turnover> byClient;
        for (size_t i = 0; i < reads.size(); ++i) {
            sqlite3_stmt* st = reads[i];
            sqlite3_bind_text(st, 1, from.constData(), -1, SQLITE_STATIC);
            if (i >= 4) sqlite3_bind_text(st, 2, to.constData(), -1, SQLITE_STATIC);
            while (bench::Bare::step(st)) {
                Turnover& t = byClient[sqlite3_column_int64(st, 0)];
                if (t.name.empty()) {
                    const unsigned char* n = sqlite3_column_text(st, 1);
                    t.name = n ? reinterpret_cast<const char*>(n) : "";
                }
                t.sums[i] += sqlite3_column_double(st, 2);
            }
            sqlite3_reset(st);
        }
        std::vector<std::pair<qint64, Turnover>> shown;
        for (auto& [code, t] : byClient) {
            const double* v = t.sums;
            const double closing = platform::roundMoney(v[0] - v[1] - v[2] + v[3] + v[4] - v[5] - v[6] + v[7]);
            if (std::abs(std::llround(closing * 100)) > 1) shown.emplace_back(code, std::move(t));
        }
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.second.name < b.second.name; });
        return shown.size();
    }
}

void DebtorsCollapsed_Bare(benchmark::State& state)
{
    BareBalances bare(*g_balances, g_balances->period(int(state.range(0))));
    size_t rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = bare.run());
    state.counters["clients"] = double(rows);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::unique_ptr<BalancesShop> shop;
    try {
        std::fprintf(stderr, "Data folder: %s\n", qPrintable(bench::benchDataFolder()));
        shop = std::make_unique<BalancesShop>(bench::prepareBigShop());
        g_balances = shop.get();
        // Both sides list the same clients, or the figures compare nothing.
        for (int which : {0, 1}) {
            const reports::ReportChoices c = shop->period(which);
            const size_t store = reports::collapsedRows(*shop->rules.ctx, reports::BalanceKind::All, c).size();
            const size_t bare = BareBalances(*shop, c).run();
            std::fprintf(stderr, "%s: %zu clients listed, the twin %zu\n", which == 0 ? "month" : "year", store, bare);
            if (store != bare) throw store::StoreError(QStringLiteral("the twin lists other clients"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }
    benchmark::AddCustomContext("data_folder", shop->shop.dataFolder.toStdString());
    benchmark::RegisterBenchmark("DebtorsCollapsed", DebtorsCollapsed)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DebtorsCollapsed_Bare", DebtorsCollapsed_Bare)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
