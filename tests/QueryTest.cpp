#include "TestSupport.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/query/QueryTranslator.h"

#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;

namespace {

QString fakeResolve(const QString& db, const QString& table)
{
    return QStringLiteral("\"%1\".\"%2\"").arg(db.isEmpty() ? QStringLiteral("here") : db.toLower(), table.toUpper());
}

QString tr(const char* text)
{
    return QueryTranslator::translate(QString::fromUtf8(text), fakeResolve).sql;
}

} // namespace

TEST(QueryTranslator, TranslatesTheDialect)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"SELECT Kod FROM \"Rashod.DB\" Rashod",
         "SELECT Kod FROM \"here\".\"RASHOD\" AS \"Rashod\""},
        {"SELECT SUM(Rashod.Kol) Kol FROM \"Rashod.DB\" Rashod WHERE Data>=:D1 and Data<=:D2 GROUP BY Kod",
         "SELECT COALESCE(SUM(Rashod.Kol),0) Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE Data>=:D1 and Data<=:D2 GROUP BY Kod"},
        {"SELECT K.NAME FROM \"Karta.DB\" Karta INNER JOIN \":BASA:Tovar.DB\" Tovar ON  (Karta.Kod_Tovar = Tovar.Kod) WHERE Karta.Kod_Tovar=:K",
         "SELECT K.NAME FROM \"here\".\"KARTA\" AS \"Karta\" INNER JOIN \"basa\".\"TOVAR\" AS \"Tovar\" ON (Karta.Kod_Tovar = Tovar.Kod) WHERE Karta.Kod_Tovar=:K"},
        {"SELECT D.N_Dok FROM \"DokKassa.DB\" DokKassa,\":Basa:Klient_.DB\" Klient_ WHERE (DokKassa.KOD_Klient = Klient_.Kod)",
         "SELECT D.N_Dok FROM \"here\".\"DOKKASSA\" AS \"DokKassa\" , \"basa\".\"KLIENT_\" AS \"Klient_\" WHERE (DokKassa.KOD_Klient = Klient_.Kod)"},
        {"SELECT * FROM Accplan WHERE AccParent = ''",
         "SELECT * FROM \"here\".\"ACCPLAN\" AS \"Accplan\" WHERE AccParent = ''"},
        {"SELECT KOD_PLAT, SUM( HistoryP.\"SUM\" ) SUM_ FROM \"HISTORYP.DB\" HistoryP WHERE (HistoryP.\"SUM\" <>0)",
         "SELECT KOD_PLAT, COALESCE(SUM(HistoryP.\"SUM\"),0) SUM_ FROM \"here\".\"HISTORYP\" AS \"HistoryP\" WHERE (HistoryP.\"SUM\" <>0)"},
        {"SELECT SUBSTRING(Name FROM 1 FOR 3), EXTRACT(YEAR FROM Data) FROM \"Naklad.db\"",
         "SELECT substr(Name, 1, 3), CAST(strftime('%Y', Data) AS INTEGER) FROM \"here\".\"NAKLAD\" AS \"Naklad\""},
        {"select Rashod.\"No\" from \"RASHOD.DB\" Rashod where Name = 'O''Brien' order by Name;",
         "select Rashod.\"No\" from \"here\".\"RASHOD\" AS \"Rashod\" where Name = 'O''Brien' order by Name"},
    };
    for (const Case& c : cases) EXPECT_EQ(tr(c.in).simplified().toStdString(), QString::fromUtf8(c.out).simplified().toStdString()) << c.in;
}

TEST(QueryTranslator, RefusesWhatIsNotOneSelect)
{
    for (const char* bad : {"DELETE FROM \"Naklad.db\"", "SELECT 1; DROP TABLE x", "SELECT * FROM \"c:\\x\\Naklad.db\"",
                            "SELECT * FROM \"..\\Naklad.db\"", "SELECT * FROM", "SELECT (1", "SELECT 'open", ""})
        EXPECT_THROW(tr(bad), StoreError) << bad;
}

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.store->bind(Db::RedoRazuSpider, ts.path("point"), Store::IfMissing::Create);
        ts.store->bind(Db::Basa, ts.path("ref"), Store::IfMissing::Create);
        ts.store->createTable(Db::RedoRazuSpider, lv::test::headerTable());
        ts.store->createTable(Db::RedoRazuSpider, lv::test::lineTable());
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        View h(*ts.store, Db::RedoRazuSpider, "HEAD");
        View l(*ts.store, Db::RedoRazuSpider, "LINE");
        View g(*ts.store, Db::Basa, "GOODS");
        h.open();
        l.open();
        g.open();
        Transaction tx(*ts.store);
        for (int i = 1; i <= 3; ++i) {
            g.append();
            g.setValue("Name", i == 1 ? QStringLiteral("молоко") : QStringLiteral("хлеб %1").arg(i));
            g.post();
            h.append();
            h.setValue("Client", i);
            h.setValue("Data", QDate(2007, i, 15));
            h.post();
            for (int k = 0; k < i; ++k) {
                l.append();
                l.setValue("Head", h.asInt("Kod"));
                l.setValue("Name", g.asString("Name"));
                l.setValue("Kol", 1 + k);
                l.setValue("Cena", 10.0 * i);
                l.post();
            }
        }
        tx.commit();
    }
    TempStore ts;
};

} // namespace

TEST_F(QueryTest, JoinsAcrossDatabasesWithParameters)
{
    Query q(*ts.store, Db::RedoRazuSpider,
            "SELECT Head.Client, SUM(Line.Kol * Line.Cena) Total, Goods.Name FROM \"Head.DB\" Head "
            "INNER JOIN \"LINE.db\" Line ON (Line.Head = Head.Kod), \":Basa:Goods.DB\" Goods "
            "WHERE (Goods.Kod = Head.Client) and (Head.Data >= :D1) and (Head.Data <= :d2) "
            "GROUP BY Head.Client, Goods.Name ORDER BY Head.Client");
    q.setParam("D1", QDate(2007, 2, 1));
    q.setParam(":D2", QDate(2007, 12, 31));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asInt("Client"), 2);
    EXPECT_DOUBLE_EQ(q.asDouble("TOTAL"), (1 + 2) * 20.0);
    EXPECT_EQ(q.asString("Name"), QStringLiteral("хлеб 2"));
    q.next();
    EXPECT_DOUBLE_EQ(q.asDouble("Total"), (1 + 2 + 3) * 30.0);
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, SumOverNoRowsIsZeroAndMissingParameterIsNamed)
{
    Query q(*ts.store, Db::RedoRazuSpider, "SELECT SUM(Kol) S, COUNT(*) N FROM \"Line.db\" Line WHERE Head = :H");
    q.setParam("H", 999);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_FALSE(q.value("S").isNull());
    EXPECT_EQ(q.asDouble("S"), 0.0);

    Query missing(*ts.store, Db::RedoRazuSpider, "SELECT * FROM \"Line.db\" WHERE Head = :Nope");
    try {
        missing.open();
        FAIL();
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().contains("Nope"));
    }
}

TEST_F(QueryTest, UpperAndLikeKnowCyrillic)
{
    Query q(*ts.store, Db::Basa,
            "SELECT UPPER(Name) U FROM \"Goods.db\" WHERE Name LIKE 'ХЛЕ%' ORDER BY Name");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asString("U"), QStringLiteral("ХЛЕБ 2"));
}

TEST_F(QueryTest, ReadsOnlyAndReportsUnknownTables)
{
    EXPECT_THROW(Query(*ts.store, Db::Basa, "SELECT * FROM \"Nosuch.db\"").open(), StoreError);
    EXPECT_THROW(Query(*ts.store, Db::Basa, "SELECT * FROM \":Nowhere:Goods.db\"").open(), StoreError);
    EXPECT_THROW(Query(*ts.store, Db::Basa, "UPDATE Goods SET Name = 'x'").open(), StoreError);
}

TEST_F(QueryTest, ResultCopiesIntoANewTableOfADirectory)
{
    Query q(*ts.store, Db::RedoRazuSpider,
            "SELECT Head, SUM(Kol) Kol, MAX(Name) Name FROM \"Line.db\" Line GROUP BY Head ORDER BY Head");
    q.copyToTable(ts.path("report"), "RESULT.DB");
    q.copyToTable(ts.path("report"), "Result");   // replaces it
    const QString schema = ts.store->schemaForDirectory(ts.path("report"));
    View r(*ts.store, schema, "result", 0);
    r.open();
    EXPECT_EQ(r.recordCount(), 3);
    r.last();
    EXPECT_DOUBLE_EQ(r.asDouble("Kol"), 6.0);
    EXPECT_EQ(r.asString("Name"), QStringLiteral("хлеб 3"));
}

TEST(QueryTranslator, KeepsTextLiteralsExactly)
{
    EXPECT_TRUE(tr("SELECT * FROM \"N.db\" WHERE Name = 'a   b  FROM \"x.db\"'").contains(QStringLiteral("'a   b  FROM \"x.db\"'")));
}
