#pragma once
// A big shop's data for the benchmarks: a fresh installation filled by a
// deterministic generator (fixed seed) with the goods, clients, lots,
// invoices and sales lines of two years of trade. The data folder is kept
// between runs and reused while its tables hold the expected row counts.

#include <QDate>
#include <QString>
#include <QStringList>

namespace lv::store {
class Store;
}

namespace lv::bench {

struct BigShopSize {
    int categories = 200;
    int goods = 10'000;
    int clients = 5'000;
    int lots = 100'000;
    int invoices = 200'000;
    int lines = 1'000'000;
};

struct BigShop {
    QString dataFolder;
    QString tablesFile;        // the file that holds the goods and trade tables
    QStringList allFiles;      // every table file of the installation
    QDate firstDay;            // dates of lots, invoices and lines lie in [firstDay, lastDay]
    QDate lastDay;
    BigShopSize size;
    bool generated = false;    // false: an existing folder was reused
    double generateSeconds = 0;
};

// The big shop, or a multiple of it on request: LAVENTA_BENCH_SCALE=10
// gives ten times the goods, clients, lots, invoices and lines (1,000,000
// lots, 10,000,000 lines) over the same categories.
int benchScale();
BigShopSize benchShopSize();

// $LAVENTA_BENCH_DATA, else /tmp/laventa-bench-bigshop (with "-x10" and
// the like for a larger scale, so the sizes never share a folder).
QString benchDataFolder();

// Makes sure the data folder holds the big shop, generating it when the
// installation is missing or its row counts differ. Throws on failure.
BigShop prepareBigShop(const QString& dataFolder = benchDataFolder(), const BigShopSize& size = benchShopSize());

// A client directory larger than the big shop's, for the cases whose goal
// is stated at a number of clients: a fresh installation in a folder of its
// own whose KLIENT_ holds `clients` clients named as the big shop's are
// (a seed of its own), every other table as the installation makes it.
// Made once and reused while the count and the first name match. The
// result's size names the clients alone.
// $LAVENTA_BENCH_CLIENTS_DATA, else /tmp/laventa-bench-clients-<count>.
QString clientShopFolder(int clients);
BigShop prepareClientShop(int clients, const QString& dataFolder = {});

// Binds every logical database of `store` to the shop's folder, as the
// program does at start.
void bindShop(store::Store& store, const BigShop& shop);

} // namespace lv::bench
