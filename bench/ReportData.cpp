/*
 * Adds the rows the reports read to the shop's tables file and to the cash file attached beside
 * it, all derived in SQL from rows already there. prepareReportData first compares four table
 * counts with what a fill yields and returns false, writing nothing, when all four match.
 * Otherwise it runs every step in one immediate transaction, each step timing itself on stderr,
 * then commits, or rolls back and rethrows. cashOrdersPerDay and expectedOrders feed both the
 * count check and the cash-order fill, so the two always agree.
 */
#include "ReportData.h"

#include "BareSqlite.h"
#include "BigShop.h"

#include "store/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <string>

namespace lv::bench {

namespace {

// The SPRCIVIL fill, its count check and the FromFIO codes of the cash orders (1 to kPersons) all
// use this.
constexpr int kPersons = 10;

std::string text(const QString& s) { return s.toStdString(); }

// One step of the fill, timed on the console as the generator's are.
void step(CommittingBare& db, const char* what, const std::string& sql)
{
    QElapsedTimer timer;
    timer.start();
    db.exec(sql);
    // The elapsed milliseconds are shown as seconds, after the step's name padded to 34
    // characters.
    std::fprintf(stderr, "  %-34s %6.1f s\n", what, double(timer.elapsed()) / 1000.0);
}

// The +1 counts the last day too, since daysTo leaves it out. For example, 20 a day over 730 days
// gives 14,600 orders.
qint64 expectedOrders(const BigShop& shop) { return qint64(cashOrdersPerDay(shop)) * (shop.firstDay.daysTo(shop.lastDay) + 1); }

} // namespace

// Integer division truncates, so 250,000 lots give 50 a day and 1,000,000 give 200.
int cashOrdersPerDay(const BigShop& shop) { return 20 * shop.size.lots / 100'000; }

bool prepareReportData(const BigShop& shop)
{
    store::Store store;
    bindShop(store, shop);
    const QString file = store.engine().fileNameInDirectory();
    // The cash file is the engine's file name inside the BuhOVR directory of the store bound to
    // the shop.
    const QString cashFile = QDir(store.directory(store::Db::BuhOVR)).filePath(file);

    CommittingBare db(shop.tablesFile);
    // Attached as k, so the k. tables below write to the cash file within the same transaction.
    db.exec("ATTACH DATABASE '" + text(cashFile) + "' AS k");
    // Any mismatch, such as a fill stopped halfway, redoes every step. Each step deletes its table
    // first, so the rows are never doubled.
    if (db.scalar("SELECT COUNT(*) FROM DETAIL") == shop.size.lots && db.scalar("SELECT COUNT(*) FROM SKLAD") == shop.size.lots &&
        db.scalar("SELECT COUNT(*) FROM k.DOKKASSA") == expectedOrders(shop) && db.scalar("SELECT COUNT(*) FROM k.SPRCIVIL") == kPersons)
        return false;

    std::fprintf(stderr, "Adding what the reports read:\n");
    const int perDay = cashOrdersPerDay(shop);
    const std::string first = text(shop.firstDay.toString(Qt::ISODate));
    // IMMEDIATE takes the write lock before the first step, so the steps commit together or not at
    // all.
    db.exec("BEGIN IMMEDIATE");
    try {
        step(db, "payment methods", "DELETE FROM MET; INSERT INTO MET (Kod, Name, M) VALUES "
                                    "(1, 'Наличные', 'T'), (2, 'Безналичный расчёт', 'T'), (3, 'Бартер', '')");
        // The payment methods cycle through the three inserted above. For example, Kod 7 gets 1 +
        // 7 % 3 = 2.
        step(db, "invoices' methods", "UPDATE NAKLAD SET Met = 1 + Kod % 3");
        // A lot's code is its distribution row's code (below).
        step(db, "lines' methods and lots", "UPDATE RASHOD SET Met = 1 + Kod_Nakladnoi % 3, KodPrihoda = Kod_Tovar");
        // A receipt for every ten lots, as the lots' Nakladnaj numbers them.
        step(db, "receipts (DOK)",
             "DELETE FROM DOK; INSERT INTO DOK (Kod, Data, CreateDate, Kod_Klienta, N_nakladnoi, Met, SUM_Sertifikat, SUM_Pokupki, Sum_Prodagi, Operator) "
             "SELECT Nakladnaj, MIN(Data), MIN(Data), MIN(Kod_Postavshika), Nakladnaj, 1 + Nakladnaj % 3, ROUND(SUM(Sum_All), 2), "
             "ROUND(SUM(Sum_All), 2), ROUND(SUM(Kol_All * Cena_Prodag), 2), 1 FROM KARTA GROUP BY Nakladnaj");
        // One row per KARTA row with its Kod, which is the count the check compares with the lots.
        step(db, "receipt lines (DETAIL)",
             "DELETE FROM DETAIL; INSERT INTO DETAIL (Kod, Kod_Tovar, NAME, Kod_Kategorii, Nakladnaj, Kod_Postavshika, Data, CreateDate, "
             "Cena_Pokup, Cena_Prodag, Kol_All, Sum_All, Rashod_Sum_SkladN1, Old, Sklad, Ci) "
             "SELECT Kod, Kod_Tovar, NAME, Kod_Kategorii, Nakladnaj, Kod_Postavshika, Data, Data, Cena_Pokup, Cena_Prodag, Kol_All, Sum_All, "
             "Cena_Pokup, 1, 1, Ci FROM KARTA ORDER BY Kod");
        // Kod and KodPrihoda both take the lot's Kod, which the RASHOD step's KodPrihoda points
        // at.
        step(db, "distribution rows (SKLAD)",
             "DELETE FROM SKLAD; INSERT INTO SKLAD (Kod, Kol, CenaProdag, Sklad, Data, KodPrihoda, Move_) "
             "SELECT Kod, Kol_All, Cena_Prodag, 1, Data, Kod, 1 FROM KARTA ORDER BY Kod");
        // Every second invoice paid on its day, one in four of those by transfer.
        step(db, "client payments (HISTORYP)",
             "DELETE FROM HISTORYP; INSERT INTO HISTORYP (KOD_SHETA, KOD_PLAT, DATA, TIME, SUM, PS, TipPlat, Operator, Firm, Otdel, KodOrder) "
             "SELECT Kod, Kod_Klienta, Data, '12:00:00', SumSkid, 'оплата', CASE WHEN Kod % 8 = 0 THEN 2 ELSE 1 END, 1 + Kod % 4, 0, 0, 0 "
             "FROM NAKLAD WHERE Kod % 2 = 0 ORDER BY Kod");
        // HISTORY is read from DOK, so it must follow the receipts step.
        step(db, "supplier payments (HISTORY)",
             "DELETE FROM HISTORY; INSERT INTO HISTORY (KOD_SHETA, KOD_PLAT, DATA, TIME, SUM, PS, TipPlat, Operator, Firm, Otdel, KodOrder) "
             "SELECT Kod, Kod_Klienta, Data, '10:00:00', SUM_Sertifikat, 'оплата поставщику', 1, 1, 0, 0, 0 FROM DOK ORDER BY Kod");
        // Kod % 50 = 0 rises 5 % and Kod % 50 = 25 falls 5 %, so each set is one lot in fifty and
        // the two sets never share a lot.
        step(db, "write-ups and write-downs",
             "DELETE FROM KPLUS; DELETE FROM KMINUS; "
             "INSERT INTO KPLUS (KodKarta, Data, Time, CenaOld, CenaNew, Kol, Sum, Kod_Tovar) SELECT Kod, Data, '09:00:00', Cena_Prodag, "
             "ROUND(Cena_Prodag * 1.05, 2), Kol_All, ROUND(Kol_All * Cena_Prodag * 0.05, 2), Kod_Tovar FROM KARTA WHERE Kod % 50 = 0 ORDER BY Kod; "
             "INSERT INTO KMINUS (KodKarta, Data, Time, CenaOld, CenaNew, Kol, Sum, Kod_Tovar) SELECT Kod, Data, '09:00:00', Cena_Prodag, "
             "ROUND(Cena_Prodag * 0.95, 2), Kol_All, ROUND(Kol_All * Cena_Prodag * 0.05, 2), Kod_Tovar FROM KARTA WHERE Kod % 50 = 25 ORDER BY Kod");
        step(db, "accountable persons (SPRCIVIL)",
             "DELETE FROM k.SPRCIVIL; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPersons) +
                 ") INSERT INTO k.SPRCIVIL (Kod, Surname_Fam, Name, Patronymic_Otch) SELECT i, 'Подотчётов' || i, 'Иван', 'Петрович' FROM n");
        // Orders every day, two incoming to one outgoing, one in ten of an accountable person.
        step(db, "cash orders (DOKKASSA)",
             "DELETE FROM k.DOKKASSA; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(expectedOrders(shop) - 1) +
                 ") INSERT INTO k.DOKKASSA (Data, N_Dok, PlusMinus, TipFirmPiepl, Kod_Klient, Summa, Osnovanie, KT, DT, FromFIO, Kod_Kassira) "
                 "SELECT date('" + first + "', '+' || (i / " + std::to_string(perDay) + ") || ' days'), 1 + i % " + std::to_string(perDay) +
                 ", i % 3 <> 0, 1, 1 + (i * 37) % " + std::to_string(shop.size.clients) +
                 ", 100 + i % 900, 'выручка', '62', '60', CASE WHEN i % 10 = 0 THEN 1 + (i / 10) % " + std::to_string(kPersons) +
                 " ELSE 0 END, 1 + i % 4 FROM n");
        // In the cash orders above, with 20 a day, i = 45 falls two days after the first day as
        // order 6. It has PlusMinus 0 because 45 % 3 = 0, and FromFIO 0 because 45 is not a
        // multiple of ten.
        db.exec("COMMIT");
    } catch (...) {
        // The rethrow passes the failure to the caller, and the rollback leaves the folder as it
        // was.
        db.exec("ROLLBACK");
        throw;
    }
    // Folds any write-ahead log of both files back into them and truncates it.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db.exec("PRAGMA k.wal_checkpoint(TRUNCATE)");
    return true;
}

} // namespace lv::bench
