// One sale written off a stock lot in the big shop ("+" with the quantity
// dialog answered at once), beside a bare SQLite transaction touching the
// same rows: the lot read and rewritten, the line inserted, the invoice's
// totals and the client's sales total updated. Goal: ≤ 2 × bare.
//
// The runs change the shared data folder, so each case puts it back when it
// ends: the lines and the invoice it added go, the lot and the client get
// their saved values again.

#include "BenchRules.h"
#include "BareSqlite.h"
#include "BigShop.h"

#include "config/Settings.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "sales/LotList.h"
#include "sales/WriteOff.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RecordRules.h"
#include "datamodule/rules/RuleContext.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using lv::store::DmView;

namespace {

using namespace lv;
using store::Db;
using store::StoreError;
using store::View;

using lv::bench::SilentPrompt;

using Raw = bench::CommittingBare;

// The lot fields that Stage saves and restores and that the bare case rewrites. Their order sets
// the positions everywhere: Stage's quoted columns 0 to 16, readLot's columns 15 to 31 and
// writeLot's parameters ?2 to ?18. Index 8 (Rashod_Kol_SkladN2) is the only one whose value the
// bare case changes.
const char* const kLotColumns[] = {
    "Kol_SkladN1", "Sum_SkladN1", "Kol_SkladN2", "Sum_SkladN2", "Rashod_Kol_SkladN1", "Rashod_Sum_SkladN1",
    "Ostatok_Kol_SkladN1", "Ostatok_Sum_SkladN1", "Rashod_Kol_SkladN2", "Rashod_Sum_SkladN2", "Ostatok_Kol_SkladN2",
    "Ostatok_Sum_SkladN2", "BeginOstatok_Kol_SkladN1", "BeginOstatok_Sum_SkladN1", "BeginOstatok_Kol_SkladN2",
    "BeginOstatok_Sum_SkladN2", "Old"};

// The rows the cases touch, and how to put them back.
struct Stage {
    // The lowest-keyed KARTA row with a goods code above 0.
    qint64 lot = 0;
    // The lowest-keyed KLIENT_ row.
    qint64 client = 0;
    // Filled by SaleDesk with the key of the invoice it creates. The bare case makes its own
    // invoice and leaves this field unused.
    qint64 invoice = 0;
    // The highest keys before any case runs. restore deletes every row above them, so it relies on
    // new rows getting larger keys. COALESCE makes these 0 on an empty table, and restore then
    // clears every row.
    qint64 lastLine = 0;
    qint64 lastInvoice = 0;
    qint64 lastJournal = 0;
    // A complete UPDATE that puts back every kLotColumns value as it stood before the stock was
    // raised.
    std::string restoreLot;
    // The client's Rashod before the run, written back by restore.
    double clientTotal = 0;

    explicit Stage(const bench::BigShop& shop)
    {
        Raw raw(shop.tablesFile);
        lot = raw.scalar("SELECT Kod FROM KARTA WHERE Kod_Tovar > 0 ORDER BY Kod LIMIT 1");
        client = raw.scalar("SELECT Kod FROM KLIENT_ ORDER BY Kod LIMIT 1");
        lastLine = raw.scalar("SELECT COALESCE(MAX(Kod),0) FROM RASHOD");
        lastInvoice = raw.scalar("SELECT COALESCE(MAX(Kod),0) FROM NAKLAD");
        lastJournal = raw.scalar("SELECT COALESCE(MAX(Kod),0) FROM GURNAL");
        std::string cols;
        // quote() returns each value as SQL literal text, so it can be pasted into restoreLot as
        // it is. cols reads: quote("Kol_SkladN1"), quote("Sum_SkladN1"), …
        for (const char* c : kLotColumns) cols += std::string(cols.empty() ? "" : ", ") + "quote(\"" + c + "\")";
        // A cross join of one lot and one client. It gives no row when either key found above is
        // missing, which step reports and the next line turns into an error.
        sqlite3_stmt* st = raw.prepare("SELECT " + cols + ", quote(Rashod) FROM KARTA, KLIENT_ WHERE KARTA.Kod = " +
                                       std::to_string(lot) + " AND KLIENT_.Kod = " + std::to_string(client));
        if (!Raw::step(st)) throw StoreError(QStringLiteral("bench: no lot or client"));
        std::string sets;
        int i = 0;
        for (const char* c : kLotColumns)
            sets += std::string(sets.empty() ? "" : ", ") + "\"" + c + "\" = " + reinterpret_cast<const char*>(sqlite3_column_text(st, i++));
        restoreLot = "UPDATE KARTA SET " + sets + " WHERE Kod = " + std::to_string(lot);
        clientTotal = sqlite3_column_double(st, i);
        // Resetting ends the read so the UPDATE below can write.
        sqlite3_reset(st);
        // Enough stock for every iteration.
        raw.exec("UPDATE KARTA SET Kol_SkladN2 = 1e9, Ostatok_Kol_SkladN2 = 1e9 WHERE Kod = " + std::to_string(lot));
    }

    // Called once a case ends. It runs as one IMMEDIATE transaction, so the folder is put back
    // whole or not at all.
    void restore(const bench::BigShop& shop) const
    {
        Raw raw(shop.tablesFile);
        raw.exec("BEGIN IMMEDIATE");
        raw.exec("DELETE FROM RASHOD WHERE Kod > " + std::to_string(lastLine));
        // This also removes the invoice SaleDesk or the bare case created, since both were made
        // after lastInvoice was read.
        raw.exec("DELETE FROM NAKLAD WHERE Kod > " + std::to_string(lastInvoice));
        raw.exec("DELETE FROM GURNAL WHERE Kod > " + std::to_string(lastJournal));
        raw.exec(restoreLot);
        raw.exec("UPDATE KLIENT_ SET Rashod = " + std::to_string(clientTotal) + " WHERE Kod = " + std::to_string(client));
        raw.exec("COMMIT");
    }
};

// The sales desk on the big shop, standing on the bench's invoice and lot.
struct SaleDesk {
    store::Store store;
    QTemporaryDir registryFolder;
    bench::BenchRules rules;
    // Bound to a member of rules, which is declared earlier and so is built first.
    SilentPrompt& prompt = rules.prompt;
    store::DataModule* dm = nullptr;
    store::rules::RuleContext* ctx = nullptr;
    std::unique_ptr<sales::LotList> lots;
    std::unique_ptr<sales::WriteOff> writeOff;

    SaleDesk(const bench::BigShop& shop, Stage& stage)
    {
        // The answer is set before the rules are opened, so anything asked while the desk is built
        // already gets it.
        prompt.answer = true;
        bench::bindShop(store, shop);
        // If a data module view fails to open, this throws at once instead of letting the desk run
        // on with a partial module.
        rules.open(store, registryFolder.path(), [](const store::ViewDef& d, const QString& e) -> bool {
            throw StoreError(QStringLiteral("bench: view %1: %2").arg(QString::fromUtf8(d.name.data(), qsizetype(d.name.size())), e));
        });
        dm = rules.dm.get();
        ctx = rules.ctx.get();
        View& n = dm->view(DmView::Naklad);
        n.append();
        n.setValue(QStringLiteral("Data"), QDate(2025, 1, 10));
        n.setValue(QStringLiteral("Operator"), ctx->userCode());
        n.setValue(QStringLiteral("Kod_Klienta"), stage.client);
        n.setValue(QStringLiteral("Met"), 1);
        n.setValue(QStringLiteral("Oplata"), false);
        n.setValue(QStringLiteral("Payment"), 0);
        n.post();
        // The invoice is made after Stage read lastInvoice, so restore deletes it.
        stage.invoice = n.asInt(QStringLiteral("Kod"));
        lots = std::make_unique<sales::LotList>(*ctx);
        lots->setSortOrder(4);   // card code
        // addLot names no lot, so the list must stand on stage.lot before any write-off.
        if (!lots->view().locate(QStringLiteral("Kod"), stage.lot)) throw StoreError(QStringLiteral("bench: the lot is not listed"));
        writeOff = std::make_unique<sales::WriteOff>(*ctx, *lots, rules.questions);
    }
};

// Pages the connection wrote (to the log or the file), for the counter
// "pages_per_sale" both sides report.
int pagesWritten(sqlite3* db)
{
    // CACHE_WRITE counts the pages this connection has written. The reset flag is 0, so the count
    // keeps growing and the difference of two reads gives the pages written between them. highest
    // is not used.
    int current = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
    return current;
}

} // namespace

// byCode picks sell() with the invoice, lot and quantity 1, or addLot() on the lot the list stands
// on. recordCache switches the store's record cache for the whole run.
void benchWriteOff(benchmark::State& state, const bench::BigShop& shop, bool byCode, bool recordCache)
{
    try {
        // Stage is built before the desk, so the keys it saves come before the desk's invoice.
        Stage stage(shop);
        {
            // The desk lives in this block, so it and its store are destroyed before restore
            // writes through a connection of its own.
            SaleDesk desk(shop, stage);
            desk.store.setRecordCacheEnabled(recordCache);
            // This is null for an engine other than SQLite; the page counter is then left out.
            auto* engine = dynamic_cast<store::SqliteEngine*>(&desk.store.engine());
            const int pagesBefore = engine ? pagesWritten(engine->handle()) : 0;
            for (auto _ : state) {
                // "+" on the desk, or the same sale named by its invoice and lot.
                const qint64 line = byCode ? desk.writeOff->sell(stage.invoice, stage.lot, 1.0) : desk.writeOff->addLot(stage.invoice);
                // A line key of 0 means the write-off added no line.
                if (line == 0) {
                    state.SkipWithError(("the write-off was refused: " + desk.prompt.last.toStdString()).c_str());
                    break;
                }
            }
            // kAvgIterations divides the pages written by the number of iterations, giving pages
            // per sale.
            if (engine)
                state.counters["pages_per_sale"] =
                    benchmark::Counter(double(pagesWritten(engine->handle()) - pagesBefore), benchmark::Counter::kAvgIterations);
        }
        stage.restore(shop);
    } catch (const lv::platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
}

// The same rows in one plain transaction: the lot read and rewritten, a line
// of the same fields inserted, the invoice's totals read and rewritten, the
// client's total moved.
void benchWriteOffBare(benchmark::State& state, const bench::BigShop& shop, bool withChangeLog)
{
    try {
        Stage stage(shop);
        Raw raw(shop.tablesFile);
        // The invoice is inserted once, outside the timed loop; its key comes from
        // last_insert_rowid.
        raw.exec("INSERT INTO NAKLAD (Data, Kod_Klienta, Met, Oplata, Payment) VALUES ('2025-01-10', " +
                 std::to_string(stage.client) + ", 1, 0, 0)");
        const qint64 invoice = sqlite3_last_insert_rowid(raw.handle());
        std::string lotCols;
        for (const char* c : kLotColumns) lotCols += std::string(", \"") + c + "\"";
        // Columns 0 to 14 are copied into the line, columns 15 to 31 are the kLotColumns values,
        // and column 32 is _ver.
        sqlite3_stmt* readLot = raw.prepare("SELECT Kod, Kod_Tovar, Kod_Kategorii, NAME, Cena_Pokup, Cena_Prodag, Cena, Nds, No, "
                                            "Sklad, KodPrihoda, Orig_pak, Ci, Data_Min, Data_Max" + lotCols + ", _ver FROM KARTA WHERE Kod = ?");
        sqlite3_stmt* readInvoice = raw.prepare("SELECT Data, N_nakladnoi, Legal, Oplata, Kod_Prodavca, Kod_Klienta, Met, SumSkid, "
                                                "Sum_Prodagi, SUM_Pokupki, Dohod, NDS20, SUMN20NDS, _ver FROM NAKLAD WHERE Kod = ?");
        // The numbered parameters are reused: Sum takes ?15, SUM_Pokup ?13, and SUM_Prodag,
        // CenaSkid and SumSkid all take ?14. One binding therefore fills several columns, and Kol
        // is always 1.
        sqlite3_stmt* insertLine = raw.prepare(
            "INSERT INTO RASHOD (Data, Kod_Nakladnoi, N_Nakladnoi, Legal, Oplata, Kod_Prodavca, Kod_klienta, Met, Kod_Tovar, "
            "Kod_Tovar1, Kod_Kateg, Name, Cena_Pokup, Cena_Prodagi, Cena, Nds, No, Sklad, KodPrihoda, Orig_pak, Ci, Data_Min, "
            "Data_Max, Kol, Sum, SUM_Pokup, SUM_Prodag, CenaSkid, SumSkid, Time_, CreateDate, Operator) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, 1, "
            "?15, ?13, ?14, ?14, ?14, '12:00:00', '2025-01-10', 1)");
        std::string lotSets;
        int p = 2;
        // p starts at 2 because ?1 is the lot key in the WHERE clause.
        for (const char* c : kLotColumns) lotSets += std::string(lotSets.empty() ? "" : ", ") + "\"" + c + "\" = ?" + std::to_string(p++);
        sqlite3_stmt* writeLot = raw.prepare("UPDATE KARTA SET " + lotSets + ", _ver = _ver + 1 WHERE Kod = ?1");
        sqlite3_stmt* writeInvoice = raw.prepare("UPDATE NAKLAD SET SumSkid = ?2, Sum_Prodagi = ?3, SUM_Pokupki = ?4, Dohod = ?5, "
                                                 "NDS20 = ?6, SUMN20NDS = ?7, _ver = _ver + 1 WHERE Kod = ?1");
        // With COALESCE, a NULL total counts as 0 before the price is added.
        sqlite3_stmt* moveClient = raw.prepare("UPDATE KLIENT_ SET Rashod = COALESCE(Rashod,0) + ?2, _ver = _ver + 1 WHERE Kod = ?1");
        // What another program copy reads to learn of the sale: one entry
        // naming the rows written, as the store logs every transaction.
        sqlite3_stmt* logChange =
            withChangeLog ? raw.prepare("INSERT INTO _changes (copy, tbls) VALUES (1, ?1)") : nullptr;
        // The highest seq before the run, so the cleanup deletes only the entries this case added.
        const qint64 lastChange = withChangeLog ? raw.scalar("SELECT COALESCE(MAX(seq),0) FROM _changes") : 0;

        const int pagesBefore = pagesWritten(raw.handle());
        for (auto _ : state) {
            // IMMEDIATE takes the write lock when the transaction begins, not at its first write.
            raw.exec("BEGIN IMMEDIATE");
            sqlite3_bind_int64(readLot, 1, stage.lot);
            if (!Raw::step(readLot)) throw StoreError(QStringLiteral("bare: lot missing"));
            sqlite3_bind_int64(readInvoice, 1, invoice);
            if (!Raw::step(readInvoice)) throw StoreError(QStringLiteral("bare: invoice missing"));
            for (int i = 0; i < 8; ++i) sqlite3_bind_value(insertLine, i + 1, sqlite3_column_value(readInvoice, i == 1 ? 1 : i));
            // ?2 must be the new invoice's key, so it is bound again over the value the loop put
            // there.
            sqlite3_bind_int64(insertLine, 2, invoice);
            for (int i = 0; i < 15; ++i) sqlite3_bind_value(insertLine, 9 + i, sqlite3_column_value(readLot, i == 0 ? 0 : i));
            Raw::step(insertLine);
            // Bindings survive sqlite3_reset, so the next iteration only rebinds what it changes.
            sqlite3_reset(insertLine);
            // price is readLot's column 4, Cena_Pokup. It is the one amount that every write below
            // adds.
            const double price = sqlite3_column_double(readLot, 4);
            sqlite3_bind_int64(writeLot, 1, stage.lot);
            for (int i = 0; i < int(std::size(kLotColumns)); ++i)
                sqlite3_bind_double(writeLot, i + 2, sqlite3_column_double(readLot, 15 + i) + (i == 8 ? 1 : 0) * price);
            Raw::step(writeLot);
            sqlite3_reset(writeLot);
            sqlite3_bind_int64(writeInvoice, 1, invoice);
            // The six invoice totals at columns 7 to 12 each gain price. A SumSkid of 100 becomes
            // 112.5 when price is 12.5.
            for (int i = 0; i < 6; ++i) sqlite3_bind_double(writeInvoice, i + 2, sqlite3_column_double(readInvoice, 7 + i) + price);
            Raw::step(writeInvoice);
            sqlite3_reset(writeInvoice);
            sqlite3_bind_int64(moveClient, 1, stage.client);
            sqlite3_bind_double(moveClient, 2, price);
            Raw::step(moveClient);
            sqlite3_reset(moveClient);
            if (logChange) {
                // The UPDATEs in between do not change last_insert_rowid, so it still gives the
                // line just inserted. The entry reads like
                // "KARTA:5;KLIENT_:1;NAKLAD:9;RASHOD:120".
                const std::string entry = "KARTA:" + std::to_string(stage.lot) + ";KLIENT_:" + std::to_string(stage.client) +
                                          ";NAKLAD:" + std::to_string(invoice) +
                                          ";RASHOD:" + std::to_string(sqlite3_last_insert_rowid(raw.handle()));
                // SQLITE_TRANSIENT makes SQLite copy the text, since entry is destroyed at the end
                // of the block.
                sqlite3_bind_text(logChange, 1, entry.c_str(), int(entry.size()), SQLITE_TRANSIENT);
                Raw::step(logChange);
                sqlite3_reset(logChange);
            }
            // The read statements are reset only here because their column values are used up to
            // moveClient's binding. Resetting also leaves no statement running at COMMIT.
            sqlite3_reset(readLot);
            sqlite3_reset(readInvoice);
            raw.exec("COMMIT");
        }
        state.counters["pages_per_sale"] =
            benchmark::Counter(double(pagesWritten(raw.handle()) - pagesBefore), benchmark::Counter::kAvgIterations);
        // The cleanup runs after the counter is read, so its pages are not counted.
        if (logChange) raw.exec("DELETE FROM _changes WHERE copy = 1 AND seq > " + std::to_string(lastChange));
        stage.restore(shop);
    } catch (const lv::platform::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
}
