// Money over the big shop, with the data module open and the record rules
// bound, each beside the same rows handled with plain SQL:
//  - A payment added to an invoice for what it still owes, with the
//    invoice's paid total recomputed, in one transaction. The twin reads
//    the invoice, inserts the payment, sums the invoice's payments and
//    updates it, in one transaction. Goal: ≤ 2 × the twin.
//  - The cash sheet of a month out of a year of cash orders (100 a day):
//    the balance before the month, the year's sheets, the month's orders
//    with their clients' and persons' names. The twin runs the same three
//    reads. Goal: ≤ 1.3 × the twin.
// The cases add payments and a year of orders; they are deleted again when
// the cases end.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "money/CashBook.h"
#include "money/MoneyQuestions.h"
#include "store/StoreError.h"
#include "money/Payments.h"
#include "store/Store.h"
#include "store/View.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <memory>
#include <string>

using lv::store::DmView;

namespace {

using namespace lv;

constexpr int kOrdersPerDay = 100;

using Raw = bench::CommittingBare;

struct MoneyDesk {
    const bench::BigShop& shop;
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;
    QString cashFile, basaFile;
    qint64 paymentsBefore = 0, ordersBefore = 0;
    qint64 firstInvoice = 0;
    QDate monthStart, monthEnd;

    explicit MoneyDesk(const bench::BigShop& s) : shop(s)
    {
        bench::bindShop(store, shop);
        const QString file = store.engine().fileNameInDirectory();
        cashFile = QDir(store.directory(store::Db::BuhOVR)).filePath(file);
        basaFile = QDir(store.directory(store::Db::Basa)).filePath(file);
        {
            Raw raw(shop.tablesFile);
            paymentsBefore = raw.scalar("SELECT COALESCE(MAX(KOD), 0) FROM HISTORYP");
            firstInvoice = raw.scalar("SELECT MIN(Kod) FROM NAKLAD");
        }
        // A year of cash orders ending on the shop's last day, 100 a day.
        monthEnd = shop.lastDay;
        monthStart = QDate(monthEnd.year(), monthEnd.month(), 1);
        Raw cash(cashFile);
        ordersBefore = cash.scalar("SELECT COALESCE(MAX(Kod), 0) FROM DOKKASSA");
        cash.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* add = cash.prepare(
            "INSERT INTO DOKKASSA (Data, N_Dok, PlusMinus, TipFirmPiepl, Kod_Klient, Summa, Osnovanie, KT, DT) "
            "VALUES (?1, ?2, ?3, 1, ?4, ?5, 'выручка', '62', '60')");
        for (QDate d = monthEnd.addYears(-1); d <= monthEnd; d = d.addDays(1))
            for (int i = 0; i < kOrdersPerDay; ++i) {
                const QByteArray date = d.toString(Qt::ISODate).toUtf8();
                sqlite3_bind_text(add, 1, date.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(add, 2, i + 1);
                sqlite3_bind_int(add, 3, i % 3 != 0);
                sqlite3_bind_int(add, 4, 1 + (i * 37) % shop.size.clients);
                sqlite3_bind_double(add, 5, 100 + i);
                bench::Bare::step(add);
                sqlite3_reset(add);
            }
        cash.exec("COMMIT");
        rules.open(store, registry.path());
        rules.dm->view(DmView::User).first();
    }

    ~MoneyDesk()
    {
        try {
            Raw raw(shop.tablesFile);
            raw.exec("DELETE FROM HISTORYP WHERE KOD > " + std::to_string(paymentsBefore));
            // The paid totals the cases moved come back from the payments left.
            raw.exec("UPDATE NAKLAD SET Payment = COALESCE((SELECT SUM(SUM) FROM HISTORYP WHERE KOD_SHETA = NAKLAD.Kod), 0) "
                     "WHERE Kod BETWEEN " + std::to_string(firstInvoice) + " AND " + std::to_string(firstInvoice + 100000));
            Raw cash(cashFile);
            cash.exec("DELETE FROM DOKKASSA WHERE Kod > " + std::to_string(ordersBefore));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not remove what the money cases added: %s\n", e.what());
        }
    }
};

MoneyDesk* g_money = nullptr;

// A payment added asks nothing: any question stops the run with an error.
class NoQuestions : public money::MoneyQuestions {
public:
    std::optional<qint64> chooseClient(qint64) override { unexpected(); }
    std::optional<qint64> choosePerson(qint64) override { unexpected(); }
    std::optional<qint64> chooseArticle(qint64) override { unexpected(); }
    std::optional<qint64> chooseMethod(qint64) override { unexpected(); }
    std::optional<double> orderSum() override { unexpected(); }
    std::optional<QDate> chooseDate(const QDate&) override { unexpected(); }
    bool supervisorPassword() override { unexpected(); }

private:
    [[noreturn]] static void unexpected() { throw store::StoreError(QStringLiteral("bench: unexpected question")); }
};

void BM_PaymentAdd(benchmark::State& state)
{
    MoneyDesk& d = *g_money;
    NoQuestions questions;
    money::Payments payments(*d.rules.ctx, money::PaymentSide::Sales, questions);
    qint64 invoice = d.firstInvoice;
    for (auto _ : state)
        if (payments.add(invoice++) == 0) {
            state.SkipWithError("the payment was not added");
            break;
        }
}

void BM_PaymentAdd_Bare(benchmark::State& state)
{
    MoneyDesk& d = *g_money;
    Raw raw(d.shop.tablesFile);
    sqlite3_stmt* read = raw.prepare("SELECT SumSkid, Payment, Kod_Klienta FROM NAKLAD WHERE Kod = ?1");
    sqlite3_stmt* insert = raw.prepare(
        "INSERT INTO HISTORYP (KOD_SHETA, KOD_PLAT, DATA, SUM, Operator, Firm, Otdel, TipPlat) VALUES (?1, ?2, date('now'), ?3, 1, 0, 0, 1)");
    // On the index of the payments by invoice, which keeps the invoice as COALESCE(KOD_SHETA,0).
    sqlite3_stmt* total = raw.prepare("SELECT SUM(SUM) FROM HISTORYP WHERE COALESCE(KOD_SHETA,0) = ?1");
    sqlite3_stmt* update = raw.prepare("UPDATE NAKLAD SET Payment = ?2, _ver = _ver + 1 WHERE Kod = ?1");
    qint64 invoice = d.firstInvoice + 50000;
    for (auto _ : state) {
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(read, 1, invoice);
        bench::Bare::step(read);
        const double balance = sqlite3_column_double(read, 0) - sqlite3_column_double(read, 1);
        const qint64 client = sqlite3_column_int64(read, 2);
        sqlite3_reset(read);
        sqlite3_bind_int64(insert, 1, invoice);
        sqlite3_bind_int64(insert, 2, client);
        sqlite3_bind_double(insert, 3, balance);
        bench::Bare::step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(total, 1, invoice);
        bench::Bare::step(total);
        const double paid = sqlite3_column_double(total, 0);
        sqlite3_reset(total);
        sqlite3_bind_int64(update, 1, invoice);
        sqlite3_bind_double(update, 2, paid);
        bench::Bare::step(update);
        sqlite3_reset(update);
        raw.exec("COMMIT");
        ++invoice;
    }
}

void BM_CashSheetMonth(benchmark::State& state)
{
    MoneyDesk& d = *g_money;
    size_t lines = 0;
    for (auto _ : state) {
        const std::vector<money::CashBookPage> pages = money::cashBookPages(*d.rules.ctx, money::CashBookForm::Sheet, d.monthStart, d.monthEnd);
        lines = pages.front().lines.size();
        benchmark::DoNotOptimize(pages.front().closing);
    }
    state.counters["lines"] = double(lines);
}

void BM_CashSheetMonth_Bare(benchmark::State& state)
{
    MoneyDesk& d = *g_money;
    Raw raw(d.cashFile);
    raw.exec("ATTACH DATABASE '" + QFile::encodeName(d.basaFile).toStdString() + "' AS b");
    const std::string from = d.monthStart.toString(Qt::ISODate).toStdString(), to = d.monthEnd.toString(Qt::ISODate).toStdString();
    const std::string year = QDate(d.monthStart.year(), 1, 1).toString(Qt::ISODate).toStdString();
    sqlite3_stmt* before = raw.prepare("SELECT PlusMinus, SUM(Summa) FROM DOKKASSA WHERE Data < '" + from + "' GROUP BY PlusMinus");
    sqlite3_stmt* sheets = raw.prepare("SELECT Data, SUM(Summa) FROM DOKKASSA WHERE Data >= '" + year + "' AND Data <= '" + to + "' GROUP BY Data");
    sqlite3_stmt* lines = raw.prepare(
        "SELECT D.N_Dok, D.Data, D.DT, D.KT, D.Summa, D.TipFirmPiepl, D.Osnovanie, D.PlusMinus, K.NAME, P.Surname_Fam, P.Name, P.Patronymic_Otch "
        "FROM DOKKASSA D LEFT JOIN b.KLIENT_ K ON K.Kod = D.Kod_Klient LEFT JOIN SPRCIVIL P ON P.Kod = D.FromFIO "
        "WHERE D.Data >= '" + from + "' AND D.Data <= '" + to + "' ORDER BY D.Data, D.PlusMinus DESC, D.N_Dok");
    for (auto _ : state) {
        double balance = 0, total = 0;
        int count = 0;
        while (bench::Bare::step(before)) balance += sqlite3_column_double(before, 1) * (sqlite3_column_int(before, 0) ? 1 : -1);
        sqlite3_reset(before);
        while (bench::Bare::step(sheets)) count += sqlite3_column_double(sheets, 1) != 0;
        sqlite3_reset(sheets);
        std::vector<std::string> names;
        while (bench::Bare::step(lines)) {
            total += sqlite3_column_double(lines, 4);
            const unsigned char* n = sqlite3_column_text(lines, 8);
            names.emplace_back(n ? reinterpret_cast<const char*>(n) : "");
        }
        sqlite3_reset(lines);
        benchmark::DoNotOptimize(balance + total + count);
        state.counters["lines"] = double(names.size());
    }
}

} // namespace

// Registers the money cases on the shop; the desk lives until the process ends.
void registerMoneyBenchmarks(const lv::bench::BigShop& shop)
{
    static std::unique_ptr<MoneyDesk> desk;
    desk = std::make_unique<MoneyDesk>(shop);
    g_money = desk.get();
    benchmark::RegisterBenchmark("PaymentAdd", BM_PaymentAdd)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark("PaymentAdd_Bare", BM_PaymentAdd_Bare)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark("CashSheetMonth", BM_CashSheetMonth)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CashSheetMonth_Bare", BM_CashSheetMonth_Bare)->Unit(benchmark::kMillisecond);
}
