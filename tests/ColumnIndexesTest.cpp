#include "TestSupport.h"
#include "TestEngines.h"

#include "platform/PathMapper.h"
#include "store/ColumnIndexes.h"
#include "store/Installer.h"
#include "store/query/Query.h"
#include "store/schema/Catalogue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv::store;

namespace {

QString sv(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Db dbOf(std::string_view table)
{
    for (const TableDef& def : catalogue())
        if (def.name == table) return def.db;
    ADD_FAILURE() << "no table " << table;
    return Db::RedoRazuSpider;
}

void bindInstallation(Store& store, const lv::platform::PathMapper& paths)
{
    for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
        store.bind(db, paths.map(defaultDirectory(db)));
}

// The index of the table as the file's schema holds it, with its text; empty when absent.
QString indexText(Store& store, Db db, const QString& table, const QString& index)
{
    auto st = store.engine().prepare(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ?")
                                         .arg(Engine::quote(store.schema(db))));
    st->bind(1, table + QStringLiteral("__") + index);
    return st->step() ? st->column(0).toString() : QString();
}

QString plan(Store& store, const QString& sql)
{
    auto st = store.engine().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList steps;
    while (st->step()) steps << st->column(3).toString();
    return steps.join(QLatin1Char('\n'));
}

class ColumnIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store store{lv::test::storeEngine()};
        createInstallation(store, paths);
    }
    QTemporaryDir data;
    const lv::platform::PathMapper paths{data.path()};
};

} // namespace

// A file made before the date indexes existed gets them when the store
// attaches it, on the bare column, and once: the next attach finds them.
TEST_F(ColumnIndexes, AnInstallationWithoutTheDateIndexesGetsThemWhenOpened)
{
    {
        Store older{lv::test::storeEngine()};
        bindInstallation(older, paths);
        for (const ColumnIndexDef& def : columnIndexes()) {
            const Db db = dbOf(def.table);
            ASSERT_FALSE(indexText(older, db, sv(def.table), columnIndexName(def.column)).isEmpty()) << def.table;
            older.engine().exec(QStringLiteral("DROP INDEX %1.%2")
                                    .arg(Engine::quote(older.schema(db)),
                                         Engine::quote(sv(def.table) + QStringLiteral("__") + columnIndexName(def.column))));
            ASSERT_TRUE(indexText(older, db, sv(def.table), columnIndexName(def.column)).isEmpty());
        }
    }
    for (int attach = 0; attach < 2; ++attach) {
        Store store{lv::test::storeEngine()};
        bindInstallation(store, paths);
        for (const ColumnIndexDef& def : columnIndexes()) {
            QString text = indexText(store, dbOf(def.table), sv(def.table), columnIndexName(def.column));
            const QString columns = QLatin1Char('(') + columnIndexColumns(def).join(QStringLiteral(", ")) + QLatin1Char(')');
            EXPECT_TRUE(text.remove(QLatin1Char(' ')).endsWith(QString(columns).remove(QLatin1Char(' ')))) << def.table << ": " << text.toStdString();
        }
    }
}

// The sales of every lot before a day, summed as the goods turnover by lots
// sums them, are read from the lots' index alone, in its order: no row read,
// nothing sorted.
TEST_F(ColumnIndexes, SalesPerLotAreSummedFromTheLotIndexAlone)
{
    Store store{lv::test::storeEngine()};
    bindInstallation(store, paths);
    Query q(store, Db::RedoRazuSpider,
            QStringLiteral("SELECT KodPrihoda, SUM(Kol) K, SUM(SumSkid) S FROM \"Rashod.DB\" WHERE Data<:B GROUP BY KodPrihoda"));
    const QString steps = plan(store, q.translatedSql());
    EXPECT_TRUE(steps.contains(QStringLiteral("COVERING INDEX RASHOD__col_KodPrihoda"))) << steps.toStdString();
    EXPECT_FALSE(steps.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
}

// The period queries as the reports write them, translated by the store,
// seek on the date index instead of reading the whole table.
TEST_F(ColumnIndexes, PeriodQueriesSeekOnTheDateIndex)
{
    struct Case {
        Db db;
        const char* query;
        const char* index;
    };
    const Case cases[] = {
        {Db::RedoRazuSpider, "SELECT Kod_Tovar1, SUM(SumSkid) S FROM \"Rashod.DB\" Rashod WHERE (Data>=:D1) and (Data<=:D2) GROUP BY Kod_Tovar1",
         "RASHOD__col_Data"},
        {Db::RedoRazuSpider, "SELECT Kod_Klienta, SUM(SumSkid) S FROM \"Naklad.DB\" Naklad WHERE (Data>=:D1) and (Data<=:D2) GROUP BY Kod_Klienta",
         "NAKLAD__col_Data"},
        {Db::RedoRazuSpider, "SELECT * FROM \"Dok.DB\" D WHERE (D.Data>=:D1) and (D.Data<=:D2)", "DOK__col_Data"},
        {Db::RedoRazuSpider, "SELECT Nakladnaj FROM \"Detail.DB\" WHERE (Data>=:D1) and (Data<=:D2)", "DETAIL__col_Data"},
        {Db::RedoRazuSpider, "SELECT SUM(History.\"SUM\") S FROM \"History.DB\" History WHERE (DATA>=:D1) and (DATA<=:D2)",
         "HISTORY__col_DATA"},
        {Db::RedoRazuSpider, "SELECT KOD_PLAT FROM \"HistoryP.DB\" WHERE (DATA>=:D1) and (DATA<=:D2)", "HISTORYP__col_DATA"},
        // The cash book's orders of a period with their clients' names, and the balance before it.
        {Db::BuhOVR,
         "SELECT D.N_Dok, D.Data, K.NAME FROM \"DokKassa.DB\" D LEFT JOIN \":Basa:Klient_.DB\" K ON K.Kod = D.Kod_Klient "
         "WHERE (D.Data>=:B) and (D.Data<=:E) ORDER BY D.Data, D.PlusMinus DESC, D.N_Dok",
         "DOKKASSA__col_Data"},
        {Db::BuhOVR, "SELECT PlusMinus, SUM(Summa) S FROM \"DokKassa.DB\" WHERE Data<:B GROUP BY PlusMinus", "DOKKASSA__col_Data"},
    };
    Store store{lv::test::storeEngine()};
    bindInstallation(store, paths);
    for (const Case& c : cases) {
        Query q(store, c.db, QString::fromUtf8(c.query));
        const QString steps = plan(store, q.translatedSql());
        EXPECT_TRUE(steps.contains(QStringLiteral("USING INDEX ") + QLatin1String(c.index))) << c.query << "\n" << steps.toStdString();
    }
}
