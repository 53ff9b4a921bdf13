// A discount over a sales invoice of 200 lines on the big shop: "Применить =>"
// of the discount window, sales::applyDiscount(ctx, invoice, "10",
// DiscountBy::Percent, false), with the data module open and the record
// rules bound. Every line's goods item allows discounts, so each line is
// re-priced as the single-line "$" does (its CenaSkid, SumSkid and SumNo,
// the header's totals, the client's sales total), all in one transaction.
// The iterations give 10 % and 20 % in turn, so every one rewrites every
// line.
//
// InvoiceDiscount_Bare does the same in one plain transaction: the header
// and its payment type read, the lines with their goods' discount flag
// read in one statement, the distribution rows of those lines read (a line
// whose goods went to another trading point is not re-priced), each line
// updated by its code, then the header's totals and the client's total
// once. The new prices and sums are worked out by the program's own
// arithmetic (sales/InvoiceMath.h, no table), so both write the same values.
// Goal: ≤ 2 × bare.
//
// The invoice is the bench's own: 200 lines copied from the first line of
// each of 200 goods items among the shop's first 5,000 lines (a read of
// them, not of every line, at any size), VAT from the goods, added with plain SQL and its
// totals made by the full recalculation before anything is timed. The
// goods' discount flags, the client's total and the rows added are put back
// when a case ends.

#include "BareDiscount.h"
#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "sales/InvoiceDiscounts.h"
#include "sales/InvoiceMath.h"
#include "sales/InvoiceTotals.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lv;
using store::StoreError;
using Raw = bench::CommittingBare;

constexpr int kLines = 200;

const char* percentOf(qint64 iteration)
{
    return iteration % 2 == 0 ? "10" : "20";
}

// The data module on the shop with the record rules bound, as on the sales desk.
struct Desk {
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;

    explicit Desk(const bench::BigShop& shop)
    {
        bench::bindShop(store, shop);
        rules.open(store, registry.path(), [](const store::ViewDef& d, const QString& e) -> bool {
            throw StoreError(QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
    }
};

// The bench's invoice, and how to put the shop back.
struct DiscountInvoice {
    std::string tablesFile;
    qint64 invoice = 0;
    qint64 client = 0;
    qint64 lastJournal = 0;
    std::string restoreGoods;
    std::string restoreClient;

    explicit DiscountInvoice(const bench::BigShop& shop) : tablesFile(shop.tablesFile.toStdString())
    {
        qint64 user = 0;
        {
            Desk desk(shop);
            user = desk.rules.ctx->userCode();
        }
        Raw raw(shop.tablesFile);
        client = raw.scalar("SELECT Kod FROM KLIENT_ ORDER BY Kod LIMIT 1");
        lastJournal = raw.scalar("SELECT COALESCE(MAX(Kod),0) FROM GURNAL");
        const std::string chosen = "SELECT MIN(Kod) FROM RASHOD WHERE Kod <= 5000 GROUP BY Kod_Tovar1 ORDER BY Kod_Tovar1 LIMIT " + std::to_string(kLines);
        restoreGoods = "UPDATE TOVAR SET \"Check\" = CASE Kod";
        {
            sqlite3_stmt* st = raw.prepare("SELECT Kod, quote(\"Check\") FROM TOVAR WHERE Kod IN (SELECT Kod_Tovar1 FROM RASHOD WHERE Kod IN (" +
                                           chosen + "))");
            std::string codes;
            while (Raw::step(st)) {
                const std::string kod = std::to_string(sqlite3_column_int64(st, 0));
                restoreGoods += " WHEN " + kod + " THEN " + reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                codes += (codes.empty() ? "" : ", ") + kod;
            }
            restoreGoods += " END WHERE Kod IN (" + codes + ")";
        }
        {
            sqlite3_stmt* st = raw.prepare("SELECT quote(Rashod) FROM KLIENT_ WHERE Kod = " + std::to_string(client));
            Raw::step(st);
            restoreClient = "UPDATE KLIENT_ SET Rashod = " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                            " WHERE Kod = " + std::to_string(client);
            sqlite3_reset(st);
        }
        raw.exec("BEGIN IMMEDIATE");
        raw.exec("INSERT INTO NAKLAD (Data, Kod_Klienta, Met, Oplata, Payment, N_nakladnoi, Legal, Operator) VALUES ('2025-01-10', " +
                 std::to_string(client) + ", 1, 0, 0, 779, 1, " + std::to_string(user) + ")");
        invoice = raw.scalar("SELECT last_insert_rowid()");
        raw.exec("INSERT INTO RASHOD (Data, Kod_Nakladnoi, Kod_klienta, Kod_Tovar, Kod_Tovar1, Kod_Kateg, Name, Ci, Cena_Pokup, "
                 "Cena_Prodagi, Cena, Nds, No, Kol, Sum, SUM_Pokup, SUM_Prodag, CenaSkid, SumSkid, SumNo, Met, Oplata) "
                 "SELECT '2025-01-10', " + std::to_string(invoice) + ", " + std::to_string(client) +
                 ", r.Kod_Tovar, r.Kod_Tovar1, r.Kod_Kateg, r.Name, r.Ci, r.Cena_Pokup, r.Cena_Prodagi, r.Cena, t.NDS, 0, r.Kol, r.Sum, "
                 "r.SUM_Pokup, r.SUM_Prodag, r.Cena_Prodagi, round(r.Kol * r.Cena_Prodagi, 2), 0, 1, 0 "
                 "FROM RASHOD r JOIN TOVAR t ON t.Kod = r.Kod_Tovar1 WHERE r.Kod IN (" + chosen + ") ORDER BY r.Kod");
        raw.exec("UPDATE TOVAR SET \"Check\" = 1 WHERE Kod IN (SELECT Kod_Tovar1 FROM RASHOD WHERE COALESCE(Kod_Nakladnoi,0) = " +
                 std::to_string(invoice) + ")");
        raw.exec("COMMIT");
        if (raw.scalar("SELECT count(*) FROM RASHOD WHERE COALESCE(Kod_Nakladnoi,0) = " + std::to_string(invoice)) != kLines)
            throw StoreError(QStringLiteral("bench: the invoice did not get %1 lines").arg(kLines));
        // The header's totals from its lines, as the program keeps them.
        Desk desk(shop);
        if (!sales::recalculateInvoice(*desk.rules.ctx, invoice, sales::Recalc::Keep))
            throw StoreError(QStringLiteral("bench: the invoice's totals were refused: %1").arg(desk.rules.prompt.last));
    }
    ~DiscountInvoice()
    {
        try {
            Raw raw(QString::fromStdString(tablesFile));
            raw.exec("BEGIN IMMEDIATE");
            raw.exec("DELETE FROM RASHOD WHERE COALESCE(Kod_Nakladnoi,0) = " + std::to_string(invoice));
            raw.exec("DELETE FROM NAKLAD WHERE Kod = " + std::to_string(invoice));
            raw.exec("DELETE FROM GURNAL WHERE Kod > " + std::to_string(lastJournal));
            raw.exec(restoreGoods);
            raw.exec(restoreClient);
            raw.exec("COMMIT");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not put the shop back after the discount: %s\n", e.what());
        }
    }

    // The header's SumSkid against the sum of its lines, and the lines' own sums.
    std::string inconsistency(Raw& raw) const
    {
        sqlite3_stmt* st = raw.prepare(
            "SELECT (SELECT SumSkid FROM NAKLAD WHERE Kod = ?1), SUM(SumSkid), SUM(abs(SumSkid - round(Kol * CenaSkid, 2)) > 0.005), "
            "SUM(abs(CenaSkid - Cena_Prodagi * 0.9) > 0.0051 AND abs(CenaSkid - Cena_Prodagi * 0.8) > 0.0051) "
            "FROM RASHOD WHERE COALESCE(Kod_Nakladnoi,0) = ?1");
        sqlite3_bind_int64(st, 1, invoice);
        Raw::step(st);
        const double header = sqlite3_column_double(st, 0), lines = sqlite3_column_double(st, 1);
        const int badSums = sqlite3_column_int(st, 2), badPrices = sqlite3_column_int(st, 3);
        sqlite3_reset(st);
        if (std::abs(header - lines) > 0.01) return "the header's sum " + std::to_string(header) + " is not its lines' " + std::to_string(lines);
        if (badSums || badPrices) return std::to_string(badSums) + " line sums and " + std::to_string(badPrices) + " prices are wrong";
        return {};
    }
};

void BM_InvoiceDiscount(benchmark::State& state, const bench::BigShop& shop)
{
    try {
        DiscountInvoice staged(shop);
        {
            Desk desk(shop);
            qint64 k = 0;
            for (auto _ : state) {
                if (!sales::applyDiscount(*desk.rules.ctx, staged.invoice, QString::fromLatin1(percentOf(k++)),
                                          sales::DiscountBy::Percent, false)) {
                    state.SkipWithError(("the discount was refused: " + desk.rules.prompt.last.toStdString()).c_str());
                    break;
                }
            }
        }
        Raw raw(shop.tablesFile);
        if (const std::string wrong = staged.inconsistency(raw); !wrong.empty()) state.SkipWithError(("after the runs " + wrong).c_str());
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
    state.counters["lines"] = kLines;
}

// ------------------------------------------------------------------ the twin

// One plain transaction giving `percent` off every line whose goods allow it.
class BareDiscount {
public:
    BareDiscount(Raw& raw, qint64 invoice) : m_raw(raw), m_invoice(invoice)
    {
        std::string totals;
        for (const sales::TotalField& f : sales::totalFields()) totals += ", h.\"" + QString(f.name).toStdString() + "\"";
        m_header = raw.prepare("SELECT h.Oplata, h.Kod_Klienta, m.M" + totals +
                               " FROM NAKLAD h LEFT JOIN MET m ON m.Kod = h.Met WHERE h.Kod = ?1");
        m_lines = raw.prepare("SELECT r.Kod, r.Kol, r.Cena_Prodagi, r.CenaSkid, r.Cena, r.Nds, r.No, r.Met, r.SumSkid, r.SumNo, "
                              "r.SUM_Pokup, r.SUM_Prodag, t.\"Check\" FROM RASHOD r LEFT JOIN TOVAR t ON t.Kod = r.Kod_Tovar1 "
                              "WHERE COALESCE(r.Kod_Nakladnoi,0) = ?1 ORDER BY r.Kod");
        m_sent = raw.prepare("SELECT COALESCE(d.KodPrihoda,0), MAX(COALESCE(d.Move_,0)) FROM SKLAD_R d WHERE COALESCE(d.KodPrihoda,0) IN "
                             "(SELECT Kod FROM RASHOD WHERE COALESCE(Kod_Nakladnoi,0) = ?1) GROUP BY 1");
        m_unsent = raw.prepare("DELETE FROM SKLAD_R WHERE COALESCE(KodPrihoda,0) = ?1");
        m_line = raw.prepare("UPDATE RASHOD SET CenaSkid = ?2, SumSkid = ?3, SumNo = ?4, _ver = _ver + 1 WHERE Kod = ?1");
        std::string sets;
        int p = 2;
        for (const sales::TotalField& f : sales::totalFields())
            sets += "\"" + QString(f.name).toStdString() + "\" = ?" + std::to_string(p++) + ", ";
        m_totals = raw.prepare("UPDATE NAKLAD SET " + sets + "_ver = _ver + 1 WHERE Kod = ?1");
        m_client = raw.prepare("UPDATE KLIENT_ SET Rashod = COALESCE(Rashod,0) + ?2, _ver = _ver + 1 WHERE Kod = ?1");
    }

    void run(double percent)
    {
        m_raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(m_header, 1, m_invoice);
        if (!Raw::step(m_header)) throw StoreError(QStringLiteral("bare: the invoice is missing"));
        sales::TaxMode mode;
        mode.oplata = sqlite3_column_int(m_header, 0) != 0;
        const qint64 client = sqlite3_column_int64(m_header, 1);
        mode.paymentTypeT = sqlite3_column_type(m_header, 2) == SQLITE_TEXT &&
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_header, 2))) == "T";
        sales::Totals t;
        int c = 3;
        for (const sales::TotalField& f : sales::totalFields()) t.*f.member = sqlite3_column_double(m_header, c++);
        sqlite3_reset(m_header);

        // Lines whose goods went to another point stay; the rows not sent go.
        std::vector<qint64> sent;
        sqlite3_bind_int64(m_sent, 1, m_invoice);
        while (Raw::step(m_sent)) {
            const qint64 line = sqlite3_column_int64(m_sent, 0);
            if (sqlite3_column_int(m_sent, 1) != 0) {
                sent.push_back(line);
            } else {
                sqlite3_bind_int64(m_unsent, 1, line);
                Raw::step(m_unsent);
                sqlite3_reset(m_unsent);
            }
        }
        sqlite3_reset(m_sent);

        std::vector<bench::BareLine> lines;
        sqlite3_bind_int64(m_lines, 1, m_invoice);
        while (Raw::step(m_lines)) {
            bench::BareLine l;
            l.code = sqlite3_column_int64(m_lines, 0);
            l.allowed = sqlite3_column_int(m_lines, 12) != 0 && std::find(sent.begin(), sent.end(), l.code) == sent.end();
            l.figures.kol = sqlite3_column_double(m_lines, 1);
            l.listPrice = sqlite3_column_double(m_lines, 2);
            l.figures.cenaSkid = sqlite3_column_double(m_lines, 3);
            l.figures.cena = sqlite3_column_double(m_lines, 4);
            l.figures.nds = sqlite3_column_double(m_lines, 5);
            l.figures.no = sqlite3_column_double(m_lines, 6);
            l.figures.met = sqlite3_column_int(m_lines, 7);
            l.figures.sumSkid = sqlite3_column_double(m_lines, 8);
            l.figures.sumNo = sqlite3_column_double(m_lines, 9);
            l.figures.sumPokup = sqlite3_column_double(m_lines, 10);
            l.figures.sumProdag = sqlite3_column_double(m_lines, 11);
            lines.push_back(l);
        }
        sqlite3_reset(m_lines);
        double moved = 0;
        for (const bench::BareLineWrite& w : bench::discountLines(lines, percent, mode, t, moved)) {
            sqlite3_bind_int64(m_line, 1, w.code);
            sqlite3_bind_double(m_line, 2, w.cenaSkid);
            sqlite3_bind_double(m_line, 3, w.sumSkid);
            sqlite3_bind_double(m_line, 4, w.sumNo);
            Raw::step(m_line);
            sqlite3_reset(m_line);
        }

        sqlite3_bind_int64(m_totals, 1, m_invoice);
        int p = 2;
        for (const sales::TotalField& f : sales::totalFields()) sqlite3_bind_double(m_totals, p++, t.*f.member);
        Raw::step(m_totals);
        sqlite3_reset(m_totals);
        sqlite3_bind_int64(m_client, 1, client);
        sqlite3_bind_double(m_client, 2, moved);
        Raw::step(m_client);
        sqlite3_reset(m_client);
        m_raw.exec("COMMIT");
    }

private:
    Raw& m_raw;
    qint64 m_invoice;
    sqlite3_stmt* m_header;
    sqlite3_stmt* m_lines;
    sqlite3_stmt* m_sent;
    sqlite3_stmt* m_unsent;
    sqlite3_stmt* m_line;
    sqlite3_stmt* m_totals;
    sqlite3_stmt* m_client;
};

void BM_InvoiceDiscount_Bare(benchmark::State& state, const bench::BigShop& shop)
{
    try {
        DiscountInvoice staged(shop);
        Raw raw(shop.tablesFile);
        BareDiscount discount(raw, staged.invoice);
        qint64 k = 0;
        for (auto _ : state) discount.run(std::atof(percentOf(k++)));
        if (const std::string wrong = staged.inconsistency(raw); !wrong.empty()) state.SkipWithError(("after the runs " + wrong).c_str());
    } catch (const platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
    state.counters["lines"] = kLines;
}

// What one run left: every line's price and sums, the header's totals and the client's total.
std::vector<double> stateOf(Raw& raw, const DiscountInvoice& staged)
{
    std::vector<double> out;
    sqlite3_stmt* lines = raw.prepare("SELECT CenaSkid, SumSkid, SumNo FROM RASHOD WHERE COALESCE(Kod_Nakladnoi,0) = ?1 ORDER BY Kod");
    sqlite3_bind_int64(lines, 1, staged.invoice);
    while (Raw::step(lines))
        for (int c = 0; c < 3; ++c) out.push_back(sqlite3_column_double(lines, c));
    sqlite3_reset(lines);
    std::string totals;
    for (const sales::TotalField& f : sales::totalFields()) totals += (totals.empty() ? "\"" : ", \"") + QString(f.name).toStdString() + "\"";
    sqlite3_stmt* header = raw.prepare("SELECT " + totals + " FROM NAKLAD WHERE Kod = ?1");
    sqlite3_bind_int64(header, 1, staged.invoice);
    Raw::step(header);
    for (int c = 0; c < sqlite3_column_count(header); ++c) out.push_back(sqlite3_column_double(header, c));
    sqlite3_reset(header);
    out.push_back(double(raw.scalar("SELECT CAST(round(Rashod * 100) AS INTEGER) FROM KLIENT_ WHERE Kod = " + std::to_string(staged.client))) / 100);
    return out;
}

} // namespace

// The store and the twin leave the same prices, sums, totals and client
// total after a discount of 10 % from the same invoice, or the figures
// compare different work. The twin runs 20 % first, so it also shows that
// its result does not depend on the prices it starts from.
void checkDiscountTwin(const lv::bench::BigShop& shop)
{
    std::vector<double> viaStore, viaBare;
    {
        DiscountInvoice staged(shop);
        {
            Desk desk(shop);
            if (!sales::applyDiscount(*desk.rules.ctx, staged.invoice, QStringLiteral("10"), sales::DiscountBy::Percent, false))
                throw StoreError(QStringLiteral("check: the discount was refused: %1").arg(desk.rules.prompt.last));
        }
        Raw raw(shop.tablesFile);
        viaStore = stateOf(raw, staged);
    }
    {
        DiscountInvoice staged(shop);
        Raw raw(shop.tablesFile);
        BareDiscount discount(raw, staged.invoice);
        discount.run(20);
        discount.run(10);
        viaBare = stateOf(raw, staged);
    }
    if (viaStore.size() != viaBare.size() || viaStore.size() < size_t(3 * kLines))
        throw StoreError(QStringLiteral("check: discount: %1 figures through the store, %2 through plain SQL").arg(viaStore.size()).arg(viaBare.size()));
    for (size_t i = 0; i < viaStore.size(); ++i)
        if (std::abs(viaStore[i] - viaBare[i]) > 1e-6)
            throw StoreError(QStringLiteral("check: discount: figure %1 is %2 through the store, %3 through plain SQL")
                                 .arg(i).arg(viaStore[i], 0, 'f', 6).arg(viaBare[i], 0, 'f', 6));
}

void registerDiscountBenchmarks(const lv::bench::BigShop& shop)
{
    const lv::bench::BigShop* s = &shop;
    benchmark::RegisterBenchmark("InvoiceDiscount", [s](benchmark::State& st) { BM_InvoiceDiscount(st, *s); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("InvoiceDiscount_Bare", [s](benchmark::State& st) { BM_InvoiceDiscount_Bare(st, *s); })
        ->Unit(benchmark::kMillisecond);
}
