// Receipts over the big shop, with the data module open and the record rules
// bound, as the receipt window runs them, each beside the same rows written
// with plain SQL:
//  - A receipt of 100 lines entered and posted over two trading points, in
//    the transactions a person's actions make: per line, the line added
//    with its two rows, the line's prices stored and recalculated, each
//    row's quantity and price stored, "V" marking the line distributed and
//    sending the row here (a lot) and the row to the second point (its
//    document, line, row and lot). The twin writes the same rows in the
//    same transactions. Goal: ≤ 2 × the twin.
//  - The recalculation of one receipt of 500 lines, every line's sums
//    spoilt before (not timed) so that every line is rewritten. Goal: ≤ 20 ms.
//  - "Пересчет сумм в накладных расхода" over the 200,000 invoices and
//    1,000,000 lines, after 1,000 invoices' totals were spoilt (not timed).
//    The twin: the grouped query and one UPDATE of the spoilt invoices.
//    Goal: ≤ 1.3 × the twin.
// The cases add a second trading point and receipts to the shared data
// folder; everything they add is deleted again when they end.

#include "BareSqlite.h"
#include "BenchRules.h"
#include "BigShop.h"

#include "platform/PathMapper.h"
#include "receipts/Posting.h"
#include "receipts/ReceiptDocuments.h"
#include "receipts/ReceiptLines.h"
#include "receipts/ReceiptQuestions.h"
#include "receipts/ReceiptViews.h"
#include "stock/DocumentSums.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <memory>
#include <string>
#include <vector>

using lv::store::DmView;

namespace {

// The bench enters documents whose every value it gives: a question would be
// a fault of the bench, so each one is refused.
class NoReceiptQuestions : public lv::receipts::ReceiptQuestions {
public:
    // Each answer is a refusal: false for the password and no value for every choice. No question
    // can supply a goods, supplier, date or number that the bench did not give itself.
    bool supervisorPassword() override { return false; }
    std::optional<qint64> chooseGoods() override { return std::nullopt; }
    std::optional<qint64> chooseSupplier(qint64) override { return std::nullopt; }
    std::optional<QDate> chooseDate(const QDate&) override { return std::nullopt; }
    std::optional<qint64> documentNumber(qint64) override { return std::nullopt; }
};

using namespace lv;
using namespace store::keys;

const QString kPoint2 = QStringLiteral("C:\\Ziviz.Db\\BenchPoint2");
// Lines per receipt in the enter-and-post cases, and the count of goods codes read into
// ReceiptDesk::goods.
constexpr int kLines = 100;

using Raw = bench::CommittingBare;

// The receipt desk on the shop, with a second trading point beside it.
// Everything the cases add is removed when it goes.
struct ReceiptDesk {
    const bench::BigShop& shop;
    platform::PathMapper paths;
    store::Store store;
    QTemporaryDir registry;
    bench::BenchRules rules;
    // Kod of the Box record the constructor adds. The destructor removes that record by it, and
    // the bare twin writes it as the Sklad of each line's second row.
    qint64 point2 = 0;
    // The second point's tables.sqlite, which the bare twin attaches as p2.
    QString point2File;
    std::vector<std::pair<std::string, qint64>> before;   // table, its highest code at the start
    // The first kLines TOVAR codes in Kod order; every entered receipt gets one line per code.
    std::vector<qint64> goods;
    // The smallest KLIENT_ code, the supplier of every receipt the cases create.
    qint64 supplier = 0;

    // The order matters: the highest codes are read before anything is written, the second point's
    // tables are made, and only then is its Box record added and the rules opened on the bound
    // store.
    explicit ReceiptDesk(const bench::BigShop& s) : shop(s), paths(s.dataFolder)
    {
        Raw raw(shop.tablesFile);
        // COALESCE makes an empty table start at 0. The destructor later deletes only rows whose
        // Kod is above the recorded value.
        for (const char* t : {"DOK", "DETAIL", "SKLAD", "KARTA"})
            before.emplace_back(t, raw.scalar(std::string("SELECT COALESCE(MAX(Kod), 0) FROM ") + t));
        {
            // This Store exists only to create the second point's catalogue tables
            // (IfMissing::Create). It is destroyed at the block's end, before the shop's own store
            // is bound.
            store::Store second;
            second.bind(store::Db::RedoRazuSpider, paths.map(kPoint2), store::Store::IfMissing::Create);
            second.createCatalogueTables(store::Db::RedoRazuSpider);
        }
        point2File = QDir(paths.map(kPoint2)).filePath(QStringLiteral("tables.sqlite"));
        bench::bindShop(store, shop);
        // The second point is added through a View on the bound store rather than with plain SQL.
        // Its Kod is read back after post().
        store::View box(store, Box::table.db, Box::table);
        box.open();
        box.append();
        box.setValue(Box::Name, QStringLiteral("Склад 2 (замер)"));
        box.setValue(Box::Dir, kPoint2);
        box.post();
        point2 = box.asInt(Box::Kod);
        rules.open(store, registry.path());
        rules.prompt.answer = true;
        // The document's creator is the user the rules stand on.
        store::View& user = rules.dm->view(DmView::User);
        user.first();
        // ORDER BY Kod with LIMIT picks the same goods on every run. If TOVAR holds fewer than
        // kLines rows, the receipts simply get fewer lines.
        sqlite3_stmt* g = raw.prepare("SELECT Kod FROM TOVAR ORDER BY Kod LIMIT " + std::to_string(kLines));
        while (bench::Bare::step(g)) goods.push_back(sqlite3_column_int64(g, 0));
        // The statement is reset so it can be stepped again.
        sqlite3_reset(g);
        supplier = raw.scalar("SELECT MIN(Kod) FROM KLIENT_");
    }

    // Each clean-up step has its own try, so a failure in one step does not stop the ones after
    // it.
    ~ReceiptDesk()
    {
        try {
            store::View box(store, Box::table.db, Box::table);
            box.open();
            // If the record is already gone, locate() is false and nothing is removed.
            if (box.locate(Box::Kod, point2)) box.remove();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not remove the second trading point: %s\n", e.what());
        }
        try {
            Raw raw(shop.tablesFile);
            raw.exec("BEGIN IMMEDIATE");
            // All four tables are cleaned in one transaction, so either every added row goes or
            // none does. The table names come only from the fixed list in the constructor.
            for (const auto& [table, kod] : before) raw.exec("DELETE FROM " + table + " WHERE Kod > " + std::to_string(kod));
            raw.exec("COMMIT");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not remove the receipts the cases added: %s\n", e.what());
        }
        // Removing the folder also removes the second point's tables file. This runs whether or
        // not the steps above succeeded.
        QDir(paths.map(kPoint2)).removeRecursively();
    }
};

// Set by registerReceiptBenchmarks before any case is registered; the cases dereference it without
// a check.
ReceiptDesk* g_desk = nullptr;

// ---------------------------------------------------------------- entering and posting

void BM_ReceiptEnterAndPost(benchmark::State& state)
{
    ReceiptDesk& d = *g_desk;
    store::rules::RuleContext& ctx = *d.rules.ctx;
    NoReceiptQuestions questions;
    receipts::ReceiptDocuments documents(ctx, d.paths, questions);
    receipts::ReceiptLines lines(ctx);
    receipts::Posting posting(ctx, d.paths);
    for (auto _ : state) {
        // Each iteration creates a new receipt. Three iterations therefore leave three receipts,
        // which the desk's destructor deletes.
        const std::optional<qint64> doc = documents.create(d.supplier, {}, 1);
        if (!doc) {
            state.SkipWithError("the document was not created");
            break;
        }
        for (qint64 goods : d.goods) {
            // The line is added together with its distribution rows.
            const std::optional<qint64> line = lines.insert(*doc, goods, false);
            if (!line) {
                state.SkipWithError("a line was not added");
                return;
            }
            // The line's values are stored and recalculated in one transaction. The lambda's bool
            // is what atomically receives. With these values the twin stores Sum_All = 10 × 50 =
            // 500.
            receipts::atomically(ctx, [&] {
                auto l = store::recordByCode(ctx.dm.store(), Detail::table, *line);
                l->edit();
                l->setValue(Detail::Begin_kol, 10);
                l->setValue(Detail::Orig_pak, 1);
                l->setValue(Detail::Rashod_Sum_SkladN1, 50);
                l->post();
                return lines.recalculate(*line, QStringLiteral("Rashod_Sum_SkladN1"));
            });
            // These are the SKLAD rows whose KodPrihoda is the new line. Their codes are copied
            // out first, so each edit below reopens its own record by code instead of going
            // through this cursor.
            auto rows = receipts::recordsWhere(ctx.dm.store(), {}, SkladRow::table, SkladRow::KodPrihoda, *line);
            std::vector<qint64> codes;
            for (rows->first(); !rows->eof(); rows->next()) codes.push_back(rows->asInt(SkladRow::Kod));
            for (size_t i = 0; i < codes.size(); ++i) {
                receipts::atomically(ctx, [&] {
                    auto r = store::recordByCode(ctx.dm.store(), SkladRow::table, codes[i]);
                    r->edit();
                    // The first row found gets 6 and every other row gets 4. With two rows the
                    // quantities add up to the line's Begin_kol of 10.
                    r->setValue(SkladRow::Kol, i == 0 ? 6 : 4);
                    r->setValue(SkladRow::CenaProdag, 60);
                    r->post();
                    return true;
                });
            }
            // Any result other than kDistributed ends the case. return is used rather than break
            // because break would only leave the inner loop.
            if (posting.finishDistribution(*line) != QString::fromUtf8(receipts::kDistributed)) {
                state.SkipWithError(("a line was not posted: " + d.rules.prompt.last.toStdString()).c_str());
                return;
            }
        }
    }
    state.counters["lines"] = kLines;
}

void BM_ReceiptEnterAndPost_Bare(benchmark::State& state)
{
    ReceiptDesk& d = *g_desk;
    // A separate connection on the same tables file, used only by the twin.
    Raw raw(d.shop.tablesFile);
    // Attaching the second point's file lets one connection, and one BEGIN…COMMIT, write the rows
    // of both points.
    raw.exec("ATTACH DATABASE '" + d.point2File.toStdString() + "' AS p2");
    // All statements are prepared once, before the timed loop.
    sqlite3_stmt* newDoc = raw.prepare("INSERT INTO DOK (Kod_Klienta, Data, N_nakladnoi, Operator, CreateDate) VALUES (?1, date('now'), 1, 1, date('now'))");
    sqlite3_stmt* newLine = raw.prepare(
        "INSERT INTO DETAIL (Sklad, Nakladnaj, Data, Kod_Postavshika, NAME, Kod_Tovar, Kod_Kategorii, Nds, Ci, Orig_pak, Artikul, Operator, CreateDate) "
        "SELECT 1, ?1, date('now'), ?2, Name, Kod, Kateg_Tovara, NDS, Ed_Izm, In_Pack, Artikul, 1, date('now') FROM TOVAR WHERE Kod = ?3");
    // Move_ starts at 0. The sent statement sets it to 1 once the row's lot is written.
    sqlite3_stmt* newRow = raw.prepare("INSERT INTO SKLAD (KodPrihoda, Sklad, Move_, Data) VALUES (?1, ?2, 0, date('now'))");
    // These are fixed figures for 10 pieces at 50 bought and 60 sold: 10 × 50 = 500 and 10 × 60 =
    // 600.
    sqlite3_stmt* prices = raw.prepare(
        "UPDATE DETAIL SET Begin_kol = 10, Orig_pak = 1, Kol_All = 10, Rashod_Sum_SkladN1 = 50, Cena_Pokup = 50, Cena_Prodag = 60, "
        "Sum_All = 500, Sum_SkladN1 = 600, Sum_SkladN2 = 500 WHERE Kod = ?1");
    // COALESCE lets the first line add to a document whose totals are still NULL. After 100 lines
    // the purchase total is 50,000.
    sqlite3_stmt* totals = raw.prepare(
        "UPDATE DOK SET SUM_Pokupki = COALESCE(SUM_Pokupki, 0) + 500, Sum_Prodagi = COALESCE(Sum_Prodagi, 0) + 600, "
        "SUM_Sertifikat = COALESCE(SUM_Sertifikat, 0) + 500 WHERE Kod = ?1");
    sqlite3_stmt* fillRow = raw.prepare("UPDATE SKLAD SET Kol = ?1, CenaProdag = 60 WHERE Kod = ?2");
    // Old = 1 is what this twin writes for a distributed line; the report twins select lines on
    // D.Old = 1.
    sqlite3_stmt* distributed = raw.prepare("UPDATE DETAIL SET Old = 1 WHERE Kod = ?1");
    // This is the lot for the row kept here: 6 pieces at a sale price of 60, so 6 × 60 = 360.
    sqlite3_stmt* lotHere = raw.prepare(
        "INSERT INTO KARTA (KodPrihoda, Sklad, Kod_Tovar, Kod_Kategorii, NAME, Ci, Nds, Orig_pak, Artikul, Data, Nakladnaj, "
        "Kod_Postavshika, Cena, Cena_Pokup, Cena_Prodag, Kol_All, Sum_All, Kol_SkladN2, Ostatok_Kol_SkladN2, Sum_SkladN2, "
        "Ostatok_Sum_SkladN2, Kol_SkladN1, Sum_SkladN1, Rashod_Kol_SkladN1, Ostatok_Kol_SkladN1, Met_Raznoski) "
        "SELECT ?1, 1, Kod_Tovar, Kod_Kategorii, NAME, Ci, Nds, Orig_pak, Artikul, Data, Nakladnaj, Kod_Postavshika, "
        "Rashod_Sum_SkladN1, Cena_Pokup, 60, 6, 360, 6, 6, 360, 360, 0, 0, 0, 0, 1 FROM DETAIL WHERE Kod = ?2");
    sqlite3_stmt* sent = raw.prepare("UPDATE SKLAD SET Move_ = 1 WHERE Kod = ?1");
    // The second point's document takes the main document's code as ?1 and the point's code as
    // Kod_Prodavca.
    sqlite3_stmt* docThere = raw.prepare(
        "INSERT INTO p2.DOK (NDS10, Kod_Prodavca, Kod_Klienta, Data, N_nakladnoi, CreateDate) VALUES (?1, ?2, ?3, date('now'), 1, date('now'))");
    // The line copies the main line's goods fields. It writes 4 pieces, 4 × 50 = 200 and 4 × 60 =
    // 240, and puts row2's code (?3) in BeginOstatok_Sum_SkladN2.
    sqlite3_stmt* lineThere = raw.prepare(
        "INSERT INTO p2.DETAIL (Kod_Tovar, Kod_Kategorii, NAME, Ci, Nds, Orig_pak, Artikul, Data, Cena_Pokup, Rashod_Sum_SkladN1, "
        "Kod_Postavshika, Nakladnaj, Sklad, BeginOstatok_Sum_SkladN2, Cena_Prodag, Kol_All, Begin_kol, Sum_All, Sum_SkladN1, Sum_SkladN2, Old) "
        "SELECT Kod_Tovar, Kod_Kategorii, NAME, Ci, Nds, Orig_pak, Artikul, Data, Cena_Pokup, Rashod_Sum_SkladN1, Kod_Postavshika, ?1, ?2, ?3, "
        "60, 4, 4, 200, 240, 200, 1 FROM DETAIL WHERE Kod = ?4");
    sqlite3_stmt* rowThere = raw.prepare("INSERT INTO p2.SKLAD (KodPrihoda, Kol, CenaProdag, Sklad, Move_) VALUES (?1, 4, 60, ?2, 1)");
    // The lot is built from the p2 line just written: 4 pieces, 240 in sale value.
    sqlite3_stmt* lotThere = raw.prepare(
        "INSERT INTO p2.KARTA (KodPrihoda, Sklad, Kod_Tovar, Kod_Kategorii, NAME, Ci, Nds, Orig_pak, Artikul, Data, Nakladnaj, "
        "Kod_Postavshika, Cena, Cena_Pokup, Cena_Prodag, Kol_All, Sum_All, Kol_SkladN2, Ostatok_Kol_SkladN2, Sum_SkladN2, "
        "Ostatok_Sum_SkladN2, Kol_SkladN1, Sum_SkladN1, Rashod_Kol_SkladN1, Ostatok_Kol_SkladN1, Met_Raznoski) "
        "SELECT ?1, Sklad, Kod_Tovar, Kod_Kategorii, NAME, Ci, Nds, Orig_pak, Artikul, Data, Nakladnaj, Kod_Postavshika, "
        "Rashod_Sum_SkladN1, Cena_Pokup, 60, 4, 240, 4, 4, 240, 240, 0, 0, 0, 0, 1 FROM p2.DETAIL WHERE Kod = ?2");
    sqlite3_stmt* totalsThere = raw.prepare(
        "UPDATE p2.DOK SET SUM_Pokupki = COALESCE(SUM_Pokupki, 0) + 200, Sum_Prodagi = COALESCE(Sum_Prodagi, 0) + 240, "
        "SUM_Sertifikat = COALESCE(SUM_Sertifikat, 0) + 200 WHERE Kod = ?1");
    // Binds the arguments in order from ?1, steps once and resets, so the statement is reusable.
    // Every run rebinds all of its parameters.
    auto run = [](sqlite3_stmt* st, std::initializer_list<qint64> args) {
        int i = 1;
        for (qint64 a : args) sqlite3_bind_int64(st, i++, a);
        bench::Bare::step(st);
        sqlite3_reset(st);
    };
    // One call is one transaction, matching one atomically call or one user step in the rules
    // case.
    auto tx = [&](const std::function<void()>& body) {
        raw.exec("BEGIN IMMEDIATE");
        body();
        raw.exec("COMMIT");
    };
    for (auto _ : state) {
        // docP2 stays 0 until the first line's last transaction creates the second point's
        // document for this receipt.
        qint64 doc = 0, docP2 = 0;
        tx([&] {
            run(newDoc, {d.supplier});
            // The new row id is read straight after the insert, before another insert on this
            // connection replaces it.
            doc = sqlite3_last_insert_rowid(raw.handle());
        });
        for (qint64 goods : d.goods) {
            qint64 line = 0, row1 = 0, row2 = 0;
            // The line and its two rows share one transaction, like lines.insert in the rules
            // case.
            tx([&] {
                run(newLine, {doc, d.supplier, goods});
                line = sqlite3_last_insert_rowid(raw.handle());
                run(newRow, {line, 1});
                row1 = sqlite3_last_insert_rowid(raw.handle());
                run(newRow, {line, d.point2});
                row2 = sqlite3_last_insert_rowid(raw.handle());
            });
            tx([&] {
                run(prices, {line});
                run(totals, {doc});
            });
            // Each row's quantity is its own transaction, like the per-row atomically calls.
            tx([&] { run(fillRow, {6, row1}); });
            tx([&] { run(fillRow, {4, row2}); });
            tx([&] { run(distributed, {line}); });
            tx([&] {
                run(lotHere, {row1, line});
                run(sent, {row1});
            });
            tx([&] {
                // The second point's document is created only once per receipt, with the first
                // line that is sent there.
                if (!docP2) {
                    run(docThere, {doc, d.point2, d.supplier});
                    docP2 = sqlite3_last_insert_rowid(raw.handle());
                }
                run(lineThere, {docP2, d.point2, row2, line});
                const qint64 lineP2 = sqlite3_last_insert_rowid(raw.handle());
                run(rowThere, {lineP2, d.point2});
                // sqlite3_last_insert_rowid covers every database on the connection, so after
                // rowThere it holds the p2 row's code.
                run(lotThere, {sqlite3_last_insert_rowid(raw.handle()), lineP2});
                run(totalsThere, {docP2});
                run(sent, {row2});
            });
        }
    }
    state.counters["lines"] = kLines;
}

// ---------------------------------------------------------------- recalculation of one receipt

void BM_ReceiptRecalculate500(benchmark::State& state)
{
    ReceiptDesk& d = *g_desk;
    store::rules::RuleContext& ctx = *d.rules.ctx;
    NoReceiptQuestions questions;
    receipts::ReceiptDocuments documents(ctx, d.paths, questions);
    // One document is made once, outside the loop. It and its lines are deleted by the desk's
    // destructor because their codes are above the recorded ones.
    const std::optional<qint64> doc = documents.create(d.supplier, {}, 2);
    if (!doc) {
        state.SkipWithError("the document was not created");
        return;
    }
    {
        Raw raw(d.shop.tablesFile);
        raw.exec("BEGIN IMMEDIATE");
        // The 500 lines are added in one untimed statement. Fewer goods in TOVAR would give fewer
        // lines, though the counter still says 500.
        sqlite3_stmt* add = raw.prepare(
            "INSERT INTO DETAIL (Nakladnaj, Kod_Tovar, NAME, Kol_All, Cena_Pokup, Cena_Prodag, Rashod_Sum_SkladN1, Nds, Kod_Postavshika, Data) "
            "SELECT ?1, Kod, Name, 3, 10, 15, 9, 20, ?2, date('now') FROM TOVAR ORDER BY Kod LIMIT 500");
        sqlite3_bind_int64(add, 1, *doc);
        sqlite3_bind_int64(add, 2, d.supplier);
        bench::Bare::step(add);
        sqlite3_reset(add);
        raw.exec("COMMIT");
    }
    // Every line's sums spoilt before each run (not timed), so every line is rewritten.
    Raw raw(d.shop.tablesFile);
    // Setting every line's Sum_All to 0 makes each recalculation find all 500 lines changed.
    const std::string spoil = "UPDATE DETAIL SET Sum_All = 0 WHERE Nakladnaj = " + std::to_string(*doc);
    for (auto _ : state) {
        state.PauseTiming();
        raw.exec(spoil);
        state.ResumeTiming();
        // A false result ends the case with an error instead of timing a run that did nothing.
        if (!documents.recalculate(*doc)) {
            state.SkipWithError("the document was not recalculated");
            break;
        }
    }
    state.counters["lines"] = 500;
}

// ---------------------------------------------------------------- document sums

const char* const kSpoilInvoices = "UPDATE NAKLAD SET SumSkid = COALESCE(SumSkid, 0) + 1 WHERE Kod % 200 = 0";

// The spoil adds 1 to SumSkid on invoices whose Kod is a multiple of 200. With codes 1 to 200,000
// that is 1,000 invoices, so a pass that changes fewer counts as a failure.
void BM_DocumentSums(benchmark::State& state)
{
    ReceiptDesk& d = *g_desk;
    store::rules::RuleContext& ctx = *d.rules.ctx;
    Raw raw(d.shop.tablesFile);
    stock::recalculateSalesSums(ctx);   // the shop's own drift, once, untimed
    // Because the shop's own differences were cleared first, each timed pass finds only the
    // invoices spoilt just before it.
    for (auto _ : state) {
        state.PauseTiming();
        raw.exec(kSpoilInvoices);
        state.ResumeTiming();
        const stock::OperationResult r = stock::recalculateSalesSums(ctx);
        if (!r.done || r.changed < 1000) {
            state.SkipWithError(("the spoilt invoices were not put right: " + std::to_string(r.changed)).c_str());
            break;
        }
    }
}

void BM_DocumentSums_Bare(benchmark::State& state)
{
    ReceiptDesk& d = *g_desk;
    Raw raw(d.shop.tablesFile);
    // Per invoice, S is the sum of the lines' SumSkid and D is the sum of SumSkid − Kol × Cena.
    // For example, a line with 120, 2 and 50 adds 20 to D.
    const std::string lines = "(SELECT Kod_Nakladnoi K, SUM(COALESCE(SumSkid, 0)) S, "
                              "SUM(COALESCE(SumSkid, 0) - COALESCE(Kol, 0) * COALESCE(Cena, 0)) D FROM RASHOD GROUP BY Kod_Nakladnoi)";
    for (auto _ : state) {
        state.PauseTiming();
        raw.exec(kSpoilInvoices);
        state.ResumeTiming();
        raw.exec("BEGIN IMMEDIATE");
        raw.exec("CREATE TEMP TABLE fix AS SELECT N.Kod, COALESCE(L.S, 0) S, COALESCE(L.D, 0) D FROM NAKLAD N LEFT JOIN " + lines +
                 " L ON L.K = N.Kod WHERE ABS(COALESCE(N.SumSkid, 0) - COALESCE(L.S, 0)) > 1e-7 "
                 "OR ABS(COALESCE(N.Dohod, 0) - COALESCE(L.D, 0)) > 1e-7");
        // Only the invoices in fix are rewritten.
        raw.exec("UPDATE NAKLAD SET SumSkid = (SELECT S FROM fix WHERE fix.Kod = NAKLAD.Kod), "
                 "Dohod = (SELECT D FROM fix WHERE fix.Kod = NAKLAD.Kod) WHERE Kod IN (SELECT Kod FROM fix)");
        // The lines then take their invoice's Met wherever the two differ.
        raw.exec("UPDATE RASHOD SET Met = (SELECT Met FROM NAKLAD WHERE NAKLAD.Kod = RASHOD.Kod_Nakladnoi) WHERE Kod IN "
                 "(SELECT R.Kod FROM RASHOD R JOIN NAKLAD N ON N.Kod = R.Kod_Nakladnoi WHERE COALESCE(R.Met, 0) <> COALESCE(N.Met, 0))");
        // The table is dropped inside the transaction so the next iteration's CREATE does not meet
        // an existing fix.
        raw.exec("DROP TABLE fix");
        raw.exec("COMMIT");
    }
}

} // namespace

// Registers the receipt cases on the shop; the desk lives until the process ends.
void registerReceiptBenchmarks(const lv::bench::BigShop& shop)
{
    // The static owner keeps the desk until the process exits, when its destructor removes what
    // the cases added. A second call first destroys, and so cleans up, the previous desk.
    static std::unique_ptr<ReceiptDesk> desk;
    desk = std::make_unique<ReceiptDesk>(shop);
    g_desk = desk.get();
    // A fixed three iterations, since each iteration of the enter cases adds a whole receipt of
    // kLines lines.
    benchmark::RegisterBenchmark("ReceiptEnterAndPost", BM_ReceiptEnterAndPost)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("ReceiptEnterAndPost_Bare", BM_ReceiptEnterAndPost_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("ReceiptRecalculate500", BM_ReceiptRecalculate500)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DocumentSums", BM_DocumentSums)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("DocumentSums_Bare", BM_DocumentSums_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
}
