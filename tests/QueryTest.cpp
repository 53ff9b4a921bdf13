/*
 * Tests the translation of the program's query dialect into the store's SQL and the running of the
 * translated queries. Translation tests pass text to QueryTranslator::translate with fakeResolve
 * answering for every table, and compare the SQL. The QueryTest fixture binds three databases,
 * fills goods, headers and lines in one transaction, adds one user with a password hash, then
 * opens Query objects on them. Together they check the dialect's rewrites, the index form of
 * equalities, parameters, refusals of anything but one SELECT over the store's own tables and
 * readable fields, the nesting bound and the time limit.
 */
#include "TestSupport.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/query/QueryTranslator.h"
#include "store/schema/Catalogue.h"

#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;
using namespace std::chrono_literals;

namespace {

// Names the database lowercased, or "here" when the query names none, and the table uppercased:
// "Basa" and "Tovar" give "basa"."TOVAR". Goods has two fields, every other table the same eleven,
// and each carries Secret in the third member.
QueryTable fakeResolve(const QString& db, const QString& table)
{
    const QString name = QStringLiteral("\"%1\".\"%2\"").arg(db.isEmpty() ? QStringLiteral("here") : db.toLower(), table.toUpper());
    if (table.compare("Goods", Qt::CaseInsensitive) == 0) return {name, {"Kod", "Name"}, {"Secret"}};
    return {name, {"Kod", "Kol", "Data", "Name", "Kod_Tovar", "N_Dok", "KOD_Klient", "AccParent", "KOD_PLAT", "SUM", "No"}, {"Secret"}};
}

QString tr(const char* text)
{
    // Only the SQL text is kept; a StoreError thrown by translate reaches the caller, which the
    // refusal tests rely on.
    return QueryTranslator::translate(QString::fromUtf8(text), fakeResolve).sql;
}

} // namespace

TEST(QueryTranslator, TranslatesTheDialect)
{
    struct Case { const char* in; const char* out; };
    // An unaliased table takes its file name without .DB as alias, so "Naklad.db" becomes
    // "here"."NAKLAD" AS "Naklad"; SUM becomes COALESCE(SUM(...),0), giving 0 over no rows;
    // SUBSTRING and EXTRACT become substr and lv_date_part; a trailing semicolon is dropped.
    const Case cases[] = {
        {"SELECT Kod FROM \"Rashod.DB\" Rashod",
         "SELECT Kod FROM \"here\".\"RASHOD\" AS \"Rashod\""},
        {"SELECT SUM(Rashod.Kol) Kol FROM \"Rashod.DB\" Rashod WHERE Data>=:D1 and Data<=:D2 GROUP BY Kod",
         "SELECT COALESCE(SUM(Rashod.Kol),0) Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE Data>=:D1 and Data<=:D2 GROUP BY Kod"},
        {"SELECT Karta.NAME FROM \"Karta.DB\" Karta INNER JOIN \":BASA:Tovar.DB\" Tovar ON  (Karta.Kod_Tovar = Tovar.Kod) WHERE Karta.Kod_Tovar=:K",
         "SELECT Karta.NAME FROM \"here\".\"KARTA\" AS \"Karta\" INNER JOIN \"basa\".\"TOVAR\" AS \"Tovar\" ON (Karta.Kod_Tovar = Tovar.Kod) WHERE Karta.Kod_Tovar=:K"},
        {"SELECT DokKassa.N_Dok FROM \"DokKassa.DB\" DokKassa,\":Basa:Klient_.DB\" Klient_ WHERE (DokKassa.KOD_Klient = Klient_.Kod)",
         "SELECT DokKassa.N_Dok FROM \"here\".\"DOKKASSA\" AS \"DokKassa\" , \"basa\".\"KLIENT_\" AS \"Klient_\" WHERE (DokKassa.KOD_Klient = Klient_.Kod)"},
        {"SELECT Name FROM Accplan WHERE AccParent = ''",
         "SELECT Name FROM \"here\".\"ACCPLAN\" AS \"Accplan\" WHERE AccParent = ''"},
        // "*" names the readable fields.
        {"SELECT * FROM \"Goods.db\" G", "SELECT \"G\".\"Kod\", \"G\".\"Name\" FROM \"here\".\"GOODS\" AS \"G\""},
        // Names inside function arguments and subqueries are resolved in their scope.
        {"SELECT SUM((SELECT COUNT(*) FROM \"Goods.db\" G WHERE G.Kod = R.Kod)) N FROM \"Rashod.db\" R ORDER BY N",
         "SELECT COALESCE(SUM((SELECT COUNT(*) FROM \"here\".\"GOODS\" AS \"G\" WHERE G.Kod = R.Kod)),0) N FROM \"here\".\"RASHOD\" AS \"R\" ORDER BY N"},
        {"SELECT KOD_PLAT, SUM( HistoryP.\"SUM\" ) SUM_ FROM \"HISTORYP.DB\" HistoryP WHERE (HistoryP.\"SUM\" <>0)",
         "SELECT KOD_PLAT, COALESCE(SUM(HistoryP.\"SUM\"),0) SUM_ FROM \"here\".\"HISTORYP\" AS \"HistoryP\" WHERE (HistoryP.\"SUM\" <>0)"},
        {"SELECT SUBSTRING(Name FROM 1 FOR 3), EXTRACT(YEAR FROM Data) FROM \"Naklad.db\"",
         "SELECT substr(Name, 1, 3), lv_date_part('YEAR', Data) FROM \"here\".\"NAKLAD\" AS \"Naklad\""},
        {"select Rashod.\"No\" from \"RASHOD.DB\" Rashod where Name = 'O''Brien' order by Name;",
         "select Rashod.\"No\" from \"here\".\"RASHOD\" AS \"Rashod\" where Name = 'O''Brien' order by Name"},
    };
    // Both sides pass through simplified(), so doubled spaces such as "ON  (" and line breaks do
    // not count as differences.
    for (const Case& c : cases) EXPECT_EQ(tr(c.in).simplified().toStdString(), QString::fromUtf8(c.out).simplified().toStdString()) << c.in;
}

// An equality on a number field an index keeps with an empty one as 0 is
// written in the index's form as well, where leaving the row out on false
// and on unknown is the same: a condition of WHERE or ON joined by AND.
TEST(QueryTranslator, AnEqualityOnAnIndexedNumberIsWrittenAsItsIndexKeepsIt)
{
    // Kod and Kol are numbers that are not index keys, so only Kod_Nakladnoi and Kod_Klienta take
    // the rewrite; the two added fields make them known to the resolver.
    const auto resolve = [](const QString& db, const QString& table) {
        QueryTable t = fakeResolve(db, table);
        t.fields << "Kod_Nakladnoi" << "Kod_Klienta";
        t.numbers = {"Kod", "Kol", "Kod_Nakladnoi", "Kod_Klienta"};
        t.numberKeys = {"Kod_Nakladnoi", "Kod_Klienta"};
        return t;
    };
    struct Case { const char* in; const char* out; };
    // The COALESCE side has the index's form and IS NOT NULL keeps an empty field from equalling
    // 0; when both sides are fields the other gets + 0, and the plain equality is kept beside it.
    const Case cases[] = {
        {"SELECT Kol FROM \"Rashod.DB\" R WHERE R.Kod_Nakladnoi = :N",
         "SELECT Kol FROM \"here\".\"RASHOD\" AS \"R\" WHERE (COALESCE(R.Kod_Nakladnoi,0) = :N AND R.Kod_Nakladnoi IS NOT NULL)"},
        // Either side, a field named alone, within brackets joined by AND.
        {"SELECT Kol FROM \"Rashod.DB\" WHERE (Kol > 1) and (5 = Kod_Nakladnoi)",
         "SELECT Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE (Kol > 1) and ((COALESCE(Kod_Nakladnoi,0) = 5 AND Kod_Nakladnoi IS NOT NULL))"},
        // Two fields: the indexed side against the other plus 0, and the equality itself.
        {"SELECT N.Kod FROM \"Naklad.DB\" N INNER JOIN \"Rashod.DB\" R ON (N.Kod = R.Kod_Nakladnoi)",
         "SELECT N.Kod FROM \"here\".\"NAKLAD\" AS \"N\" INNER JOIN \"here\".\"RASHOD\" AS \"R\" ON "
         "((COALESCE(R.Kod_Nakladnoi,0) = N.Kod + 0 AND N.Kod = R.Kod_Nakladnoi))"},
        // Where false and unknown differ, or the field is not an indexed number: as written.
        {"SELECT Kol FROM \"Rashod.DB\" WHERE Kod_Nakladnoi = :N or Kol = 1",
         "SELECT Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE Kod_Nakladnoi = :N or Kol = 1"},
        {"SELECT Kol FROM \"Rashod.DB\" WHERE not (Kod_Nakladnoi = :N)",
         "SELECT Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE not (Kod_Nakladnoi = :N)"},
        {"SELECT Kol FROM \"Rashod.DB\" WHERE Kol = 1 and Kod_Nakladnoi = Name and Kod_Nakladnoi >= 2",
         "SELECT Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE Kol = 1 and Kod_Nakladnoi = Name and Kod_Nakladnoi >= 2"},
        {"SELECT Kol FROM \"Rashod.DB\" WHERE Kod_Nakladnoi IN (SELECT Kod FROM \"Naklad.DB\" M WHERE M.Kod_Klienta = 3)",
         "SELECT Kol FROM \"here\".\"RASHOD\" AS \"Rashod\" WHERE Kod_Nakladnoi IN (SELECT Kod FROM \"here\".\"NAKLAD\" AS \"M\" "
         "WHERE (COALESCE(M.Kod_Klienta,0) = 3 AND M.Kod_Klienta IS NOT NULL))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryTranslator::translate(QString::fromUtf8(c.in), resolve).sql.simplified().toStdString(),
                  QString::fromUtf8(c.out).simplified().toStdString())
            << c.in;
}

TEST(QueryTranslator, RefusesWhatIsNotOneSelect)
{
    // Refused in turn: another statement, two statements, a drive path, a parent path, a FROM with
    // no table, an unclosed bracket, an unclosed text and an empty text.
    for (const char* bad : {"DELETE FROM \"Naklad.db\"", "SELECT 1; DROP TABLE x", "SELECT * FROM \"c:\\x\\Naklad.db\"",
                            "SELECT * FROM \"..\\Naklad.db\"", "SELECT * FROM", "SELECT (1", "SELECT 'open", ""})
        EXPECT_THROW(tr(bad), StoreError) << bad;
}

// Brackets are paired once and nesting is bounded, so a hostile text is
// refused at once instead of exhausting the stack; within the bound, deep
// and long texts still translate.
TEST(QueryTranslator, RefusesNestingPastTheBoundAndKeepsWhatIsWithinIt)
{
    // Wraps 1 in `depth` pairs of brackets: depth 2 gives SELECT ((1)) S FROM "N.db".
    auto nested = [](int depth) {
        return QStringLiteral("SELECT ") + QString(depth, QLatin1Char('(')) + QStringLiteral("1") +
               QString(depth, QLatin1Char(')')) + QStringLiteral(" S FROM \"N.db\"");
    };
    // Exactly kMaxNesting levels translate, and one more is refused, which pins the bound itself.
    EXPECT_NO_THROW(QueryTranslator::translate(nested(QueryTranslator::kMaxNesting), fakeResolve));
    // Depths far past the bound are refused too, each with a message that must name the nesting.
    for (const int depth : {QueryTranslator::kMaxNesting + 1, 100000, 300000}) {
        try {
            QueryTranslator::translate(nested(depth), fakeResolve);
            ADD_FAILURE() << depth << " brackets accepted";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("вложенность"))) << e.message().toStdString();
        }
    }
    // Unclosed, with a subquery at every level: refused by the same bound.
    QString subqueries = QStringLiteral("SELECT Kod FROM \"N.db\" WHERE Kod IN ");
    // 100000 subqueries opened inside one another and never closed; none of their brackets close.
    for (int i = 0; i < 100000; ++i) subqueries += QStringLiteral("(SELECT Kod FROM \"N.db\" WHERE Kod IN ");
    EXPECT_THROW(QueryTranslator::translate(subqueries, fakeResolve), StoreError);

    // Many brackets side by side are not nesting.
    QString wide = QStringLiteral("SELECT 0");
    // 100000 bracket pairs side by side, each at depth one; the count afterwards shows none was
    // lost or merged.
    for (int i = 0; i < 100000; ++i) wide += QStringLiteral(" + (Kol)");
    wide += QStringLiteral(" S FROM \"N.db\"");
    const QString sql = QueryTranslator::translate(wide, fakeResolve).sql;
    EXPECT_EQ(sql.count(QStringLiteral("(Kol)")), 100000);

    // One close too many, one open never closed, and a close with nothing open: each is refused.
    for (const char* unbalanced : {"SELECT (1)) S FROM \"N.db\"", "SELECT ((1) S FROM \"N.db\"", "SELECT ) S FROM \"N.db\""})
        EXPECT_THROW(tr(unbalanced), StoreError) << unbalanced;
}

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three databases are bound in the temporary store and created, since none exists yet.
        ts.store->bind(Db::RedoRazuSpider, ts.path("point"), Store::IfMissing::Create);
        ts.store->bind(Db::Basa, ts.path("ref"), Store::IfMissing::Create);
        ts.store->createTable(Db::RedoRazuSpider, lv::test::headerTable());
        ts.store->createTable(Db::RedoRazuSpider, lv::test::lineTable());
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        ts.store->bind(Db::Account, ts.path("users"), Store::IfMissing::Create);
        ts.store->createTable(Db::Account, *findTable(Db::Account, "USER"));
        // One user row with a KodModule and its hash, the two fields the refusal test must never
        // see read or listed.
        View u(*ts.store, Db::Account, "USER");
        u.open();
        u.append();
        u.setValue("Name", QStringLiteral("Анна"));
        u.setValue("KodModule", 1234);
        u.setValue("KodModuleHash", QStringLiteral("$argon2id$secret"));
        u.post();
        View h(*ts.store, Db::RedoRazuSpider, "HEAD");
        View l(*ts.store, Db::RedoRazuSpider, "LINE");
        View g(*ts.store, Db::Basa, "GOODS");
        h.open();
        l.open();
        g.open();
        // The goods, headers and lines are written in one transaction, committed at the end of
        // SetUp.
        Transaction tx(*ts.store);
        // Goods 1 to 3 are "молоко", "хлеб 2" and "хлеб 3"; header i has Client i, a date on the
        // 15th of month i of 2007, and i lines with quantities 1 to i at price 10·i, giving six
        // lines.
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
                // The line's Head is the Kod the store gave the header on post, so later tests can
                // group and filter lines by header.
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
    // D1 leaves out the January header, so two groups remain: client 2, matched to goods 2, with
    // (1+2)·20 = 60, and client 3 with (1+2+3)·30 = 180.
    Query q(*ts.store, Db::RedoRazuSpider,
            "SELECT Head.Client, SUM(Line.Kol * Line.Cena) Total, Goods.Name FROM \"Head.DB\" Head "
            "INNER JOIN \"LINE.db\" Line ON (Line.Head = Head.Kod), \":Basa:Goods.DB\" Goods "
            "WHERE (Goods.Kod = Head.Client) and (Head.Data >= :D1) and (Head.Data <= :d2) "
            "GROUP BY Head.Client, Goods.Name ORDER BY Head.Client");
    // The name is given with and without the colon and in another case than the text's :d2, and
    // both bind.
    q.setParam("D1", QDate(2007, 2, 1));
    q.setParam(":D2", QDate(2007, 12, 31));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asInt("Client"), 2);
    // The field is named in another case than the alias Total and is still found.
    EXPECT_DOUBLE_EQ(q.asDouble("TOTAL"), (1 + 2) * 20.0);
    EXPECT_EQ(q.asString("Name"), QStringLiteral("хлеб 2"));
    q.next();
    EXPECT_DOUBLE_EQ(q.asDouble("Total"), (1 + 2 + 3) * 30.0);
    q.next();
    EXPECT_TRUE(q.eof());
}

// The dialect's date parts read the same on every engine of the store:
// dates, times, dates with times and empty fields.
// The form an index keeps is only added: an empty field still equals no
// number, 0 included, and the lines are found by their index.
TEST_F(QueryTest, AnEqualityOnAnIndexedNumberFindsWhatItSaysAndNoEmptyField)
{
    View l(*ts.store, Db::RedoRazuSpider, "LINE");
    l.open();
    // Two more lines with quantity 100: one with Head empty and one with Head 0.
    for (const QVariant& head : {QVariant(), QVariant(0)}) {
        l.append();
        if (!head.isNull()) l.setValue("Head", head);
        l.setValue("Kol", 100);
        l.post();
    }
    Query q(*ts.store, Db::RedoRazuSpider, "SELECT COUNT(*) N, SUM(Kol) K FROM \"LINE.db\" Line WHERE (Line.Head = :H)");
    // The rewrite must appear in the SQL the engine runs, not only give the right counts.
    EXPECT_TRUE(q.translatedSql().contains(QLatin1String("COALESCE(Line.Head,0)"))) << q.translatedSql().toStdString();
    // Head 0 finds only the line holding 0, not the empty one; head 3 finds its three lines, 1+2+3
    // = 6; head 7 finds none, and the sum is 0, not null.
    const struct {
        int head;
        int count;
        double kol;
    } expected[] = {{0, 1, 100}, {3, 3, 6}, {7, 0, 0}};
    // Given as a number, or as the text a person types for it.
    for (const bool asText : {false, true})
        for (const auto& e : expected) {
            // The same counts must come back when the number is bound as text.
            q.setParam("H", asText ? QVariant(QString::number(e.head)) : QVariant(e.head));
            q.open();
            EXPECT_EQ(q.asInt("N"), e.count) << e.head << (asText ? " as text" : "");
            EXPECT_DOUBLE_EQ(q.asDouble("K"), e.kol) << e.head << (asText ? " as text" : "");
            q.close();
        }
    // A text that writes no number finds nothing (the server engine refuses it outright).
    q.setParam("H", QStringLiteral("три"));
    // Either the query opens and counts 0, or it throws, and a throw is accepted only where
    // keepsFiles() is false.
    try {
        q.open();
        EXPECT_EQ(q.asInt("N"), 0);
        q.close();
    } catch (const lv::platform::Error&) {
        EXPECT_FALSE(ts.store->engine().keepsFiles());   // the embedded engine answers it
    }
}

TEST_F(QueryTest, DatePartsReadTheSameOnEveryEngine)
{
    // An auto-increment key with a date, a time and a timestamp field, so each date part is read
    // from all three kinds.
    static const TableDef moments{"MOMENTS", Db::RedoRazuSpider, "Kod",
                                  {{"Kod", F::AutoInc}, {"D", F::Date}, {"T", F::Time}, {"S", F::Timestamp}}, {}};
    ts.store->createTable(Db::RedoRazuSpider, moments);
    View m(*ts.store, Db::RedoRazuSpider, "MOMENTS");
    m.open();
    m.append();
    m.setValue("D", QDate(2026, 12, 31));
    m.setValue("T", QTime(23, 59, 58));
    m.setValue("S", QDateTime(QDate(1999, 2, 3), QTime(4, 5, 6)));
    m.post();
    // The second row leaves every field empty, so each part must read as null there.
    m.append();   // every field empty
    m.post();

    struct Case { const char* part; const char* field; QVariant filled; };
    // A date has hour and minute 0 and a time has no year (null), while a timestamp gives every
    // part.
    const Case cases[] = {
        {"YEAR", "D", 2026}, {"MONTH", "D", 12}, {"DAY", "D", 31}, {"HOUR", "D", 0}, {"MINUTE", "D", 0},
        {"HOUR", "T", 23}, {"MINUTE", "T", 59}, {"YEAR", "T", QVariant()},
        {"YEAR", "S", 1999}, {"MONTH", "S", 2}, {"DAY", "S", 3}, {"HOUR", "S", 4}, {"MINUTE", "S", 5},
    };
    for (const Case& c : cases) {
        // ORDER BY Kod puts the filled row first and the empty one second.
        Query q(*ts.store, Db::RedoRazuSpider,
                QStringLiteral("SELECT EXTRACT(%1 FROM %2) P FROM \"Moments.db\" ORDER BY Kod").arg(c.part, c.field));
        q.open();
        ASSERT_EQ(q.recordCount(), 2) << c.part << " " << c.field;
        if (c.filled.isValid()) EXPECT_EQ(q.asInt("P"), c.filled.toInt()) << c.part << " " << c.field;
        else EXPECT_TRUE(q.value("P").isNull()) << c.part << " " << c.field;
        q.next();
        EXPECT_TRUE(q.value("P").isNull()) << c.part << " of an empty " << c.field;
    }

    // As a condition and with a date parameter.
    Query q(*ts.store, Db::RedoRazuSpider,
            "SELECT COUNT(*) N FROM \"Head.db\" WHERE EXTRACT(MONTH FROM Data) >= 2 AND EXTRACT(YEAR FROM :D) = 2007");
    // The February and March headers pass the month condition and the parameter's year is 2007, so
    // two rows are counted.
    q.setParam("D", QDate(2007, 6, 1));
    q.open();
    EXPECT_EQ(q.asInt("N"), 2);
}

TEST_F(QueryTest, SumOverNoRowsIsZeroAndMissingParameterIsNamed)
{
    Query q(*ts.store, Db::RedoRazuSpider, "SELECT SUM(Kol) S, COUNT(*) N FROM \"Line.db\" Line WHERE Head = :H");
    // No line has Head 999, yet one row comes back, and its SUM is 0 rather than null through the
    // COALESCE the translation adds.
    q.setParam("H", 999);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_FALSE(q.value("S").isNull());
    EXPECT_EQ(q.asDouble("S"), 0.0);

    // A parameter never set must be refused on open with its name in the message.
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
    // The pattern in capitals matches the two lowercase names beginning "хлеб" and not "молоко",
    // and UPPER turns the Cyrillic into capitals.
    Query q(*ts.store, Db::Basa,
            "SELECT UPPER(Name) U FROM \"Goods.db\" WHERE Name LIKE 'ХЛЕ%' ORDER BY Name");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asString("U"), QStringLiteral("ХЛЕБ 2"));
}

TEST_F(QueryTest, ReadsOnlyAndReportsUnknownTables)
{
    // An unknown table, an unknown database and a statement that is no SELECT are all refused on
    // open.
    EXPECT_THROW(Query(*ts.store, Db::Basa, "SELECT * FROM \"Nosuch.db\"").open(), StoreError);
    EXPECT_THROW(Query(*ts.store, Db::Basa, "SELECT * FROM \":Nowhere:Goods.db\"").open(), StoreError);
    EXPECT_THROW(Query(*ts.store, Db::Basa, "UPDATE Goods SET Name = 'x'").open(), StoreError);
}

TEST_F(QueryTest, ResultCopiesIntoANewTableOfADirectory)
{
    Query q(*ts.store, Db::RedoRazuSpider,
            "SELECT Head, SUM(Kol) Kol, MAX(Name) Name FROM \"Line.db\" Line GROUP BY Head ORDER BY Head");
    // "RESULT.DB" and "Result" name the same table, so the second copy replaces the first rather
    // than adding a second table.
    q.copyToTable(ts.path("report"), "RESULT.DB");
    q.copyToTable(ts.path("report"), "Result");   // replaces it
    const QString schema = ts.store->schemaForDirectory(ts.path("report"));
    // The result is opened through the schema the store gives that directory: three rows, one per
    // header, the last being head 3 with Kol 1+2+3 = 6 and MAX(Name) "хлеб 3".
    View r(*ts.store, schema, "result", 0);
    r.open();
    EXPECT_EQ(r.recordCount(), 3);
    r.last();
    EXPECT_DOUBLE_EQ(r.asDouble("Kol"), 6.0);
    EXPECT_EQ(r.asString("Name"), QStringLiteral("хлеб 3"));
}

TEST(QueryTranslator, KeepsTextLiteralsExactly)
{
    // Spaces and words inside the text, even a FROM and a quoted file name, pass through
    // untouched.
    EXPECT_TRUE(tr("SELECT * FROM \"N.db\" WHERE Name = 'a   b  FROM \"x.db\"'").contains(QStringLiteral("'a   b  FROM \"x.db\"'")));
}

TEST_F(QueryTest, OnlyTheStoresOwnTablesAndReadableFieldsCanBeNamed)
{
    struct Case { const char* query; const char* refusal; };
    // Each query is paired with the words its refusal message must contain, naming the table,
    // field, function or sign refused.
    const Case hostile[] = {
        // The engine's catalogue, through every function of the dialect and plain subqueries.
        {"SELECT SUM((SELECT COUNT(*) FROM sqlite_master)) S FROM \"Goods.db\"", "sqlite_master"},
        {"SELECT SUBSTRING((SELECT sql FROM sqlite_master) FROM 1 FOR 20) S FROM \"Goods.db\"", "sqlite_master"},
        {"SELECT EXTRACT(YEAR FROM (SELECT name FROM sqlite_schema)) S FROM \"Goods.db\"", "sqlite_schema"},
        {"SELECT TRIM(BOTH ' ' FROM (SELECT group_concat(name) FROM sqlite_temp_master)) S FROM \"Goods.db\"", "sqlite_temp_master"},
        {"SELECT CAST((SELECT sql FROM sqlite_master) AS TEXT) S FROM \"Goods.db\"", "sqlite_master"},
        {"SELECT Name FROM \"Goods.db\" WHERE Kod IN (SELECT rootpage FROM main.sqlite_master)", "main"},
        {"SELECT Name FROM \"Goods.db\" WHERE Kod IN sqlite_master", "IN"},
        {"SELECT Name FROM \"Goods.db\" WHERE 'ENABLE_FTS5' IN 'pragma_compile_options'", "IN"},
        {"SELECT 'G'.Name FROM \"Goods.db\" G", "точка"},
        {"SELECT Name FROM \"Goods.db\" G WHERE G.Kod = main.sqlite_master.rootpage", "main"},
        // Table-valued functions and functions about the engine.
        {"SELECT SUM((SELECT COUNT(*) FROM pragma_table_info('GOODS'))) S FROM \"Goods.db\"", "pragma_table_info"},
        {"SELECT name FROM pragma_table_list", "pragma_table_list"},
        {"SELECT Name FROM \"Goods.db\" WHERE Kod IN (SELECT seq FROM pragma_database_list)", "pragma_database_list"},
        {"SELECT sqlite_version() V FROM \"Goods.db\"", "sqlite_version"},
        {"SELECT SUM(pragma_page_count()) S FROM \"Goods.db\"", "pragma_page_count"},
        {"SELECT load_extension('x') FROM \"Goods.db\"", "load_extension"},
        // Names the engine reads past the translation.
        {"SELECT [sql] FROM \"Goods.db\"", "["},
        {"SELECT Name [x'] , (SELECT sql FROM sqlite_master) , ['] FROM \"Goods.db\"", "["},
        {"SELECT `sql` FROM \"Goods.db\"", "`"},
        {"SELECT \"_ver\" FROM \"Goods.db\"", "_ver"},
        {"SELECT rowid FROM \"Goods.db\"", "rowid"},
        // The stored passwords and their hashes, however named.
        {"SELECT KodModuleHash FROM \":Account:User.DB\"", "KodModuleHash"},
        {"SELECT U.KodModuleHash FROM \":Account:User.DB\" U", "KodModuleHash"},
        {"SELECT \"User.DB\".\"kodmodulehash\" FROM \":Account:User.DB\"", "kodmodulehash"},
        {"SELECT SUM(LENGTH(KodModule)) S FROM \":Account:User.DB\"", "KodModule"},
        {"SELECT Name FROM \":Account:User.DB\" U WHERE SUBSTRING(U.KodModuleHash FROM 1 FOR 1) = '$'", "KodModuleHash"},
        {"SELECT Name KodModuleHash FROM \":Account:User.DB\" WHERE KodModuleHash > ''", "KodModuleHash"},
        {"SELECT Name FROM \"Goods.db\" G WHERE EXISTS (SELECT 1 FROM \":Account:User.DB\" U WHERE U.KodModuleHash > G.Name)",
         "KodModuleHash"},
        {"SELECT U.Name FROM \":Account:User.DB\" U NATURAL JOIN \":Account:User.DB\" V", "NATURAL"},
        {"SELECT U.Name FROM \":Account:User.DB\" U JOIN \":Account:User.DB\" V USING (KodModuleHash)", "USING"},
        // Names that are no field of the tables named.
        {"SELECT Nosuch FROM \"Goods.db\"", "Nosuch"},
        {"SELECT G.Kol FROM \"Goods.db\" G", "Kol"},
        {"SELECT X.Name FROM \"Goods.db\" G", "X"},
    };
    // Every case must throw on open, with a message starting with one of the two refusal openings
    // and naming what was refused.
    for (const Case& c : hostile) {
        Query q(*ts.store, Db::Basa, QString::fromUtf8(c.query));
        try {
            q.open();
            ADD_FAILURE() << "ran: " << c.query;
        } catch (const lv::platform::Error& e) {
            const QString m = e.message();
            EXPECT_TRUE(m.startsWith(QStringLiteral("Ошибка в запросе")) || m.startsWith(QStringLiteral("Таблица"))) << e.what();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.refusal))) << c.query << " → " << e.what();
        }
    }

    // The readable part of the same table answers; "*" leaves the passwords out.
    Query users(*ts.store, Db::Basa, "SELECT * FROM \":Account:User.DB\" U WHERE U.Name = 'Анна'");
    users.open();
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_EQ(users.asString("Name"), QStringLiteral("Анна"));
    EXPECT_EQ(users.fieldIndex("KodModuleHash"), -1);
    EXPECT_EQ(users.fieldIndex("KodModule"), -1);
    EXPECT_EQ(users.fieldIndex("_ver"), -1);

    // Subqueries inside SUM and TRIM over the store's own tables, across databases, still run:
    // ORDER BY N DESC puts header 3 with three lines first, and M is the greatest goods name,
    // "хлеб 3".
    Query nested(*ts.store, Db::RedoRazuSpider,
                 "SELECT Head.Kod, SUM((SELECT COUNT(*) FROM \"Line.db\" L WHERE L.Head = Head.Kod)) N, "
                 "TRIM(BOTH ' ' FROM (SELECT MAX(G.Name) FROM \":Basa:Goods.db\" G)) M "
                 "FROM \"Head.db\" Head GROUP BY Head.Kod ORDER BY N DESC");
    nested.open();
    ASSERT_EQ(nested.recordCount(), 3);
    EXPECT_EQ(nested.asInt("N"), 3);
    EXPECT_EQ(nested.asString("M"), QStringLiteral("хлеб 3"));
}

// A name written right before a text, as an alias may be, is kept apart from
// it: the server engine reads E'…' as a text with escapes, whose end it finds
// elsewhere than the translation did, and would run the rest unchecked.
TEST(QueryTranslator, ATextIsNeverJoinedToTheNameBeforeIt)
{
    // A space is put between the name E and the text after it, while a text after a sign such as =
    // stays as written.
    EXPECT_EQ(tr("SELECT Name E FROM \"Goods.db\" WHERE E'x' = ''").simplified().toStdString(),
              "SELECT Name E FROM \"here\".\"GOODS\" AS \"Goods\" WHERE E 'x' = ''");
    EXPECT_EQ(tr("SELECT Name FROM \"Goods.db\" WHERE Name='x'").simplified().toStdString(),
              "SELECT Name FROM \"here\".\"GOODS\" AS \"Goods\" WHERE Name='x'");
}

TEST_F(QueryTest, ATextAfterANameRunsNothingItHolds)
{
    // Read with escapes, the first text would end at the second's opening
    // quote, and the second's words would run as a statement: every goods
    // row and the server's roles.
    Query q(*ts.store, Db::Basa,
            "SELECT Name E FROM \"Goods.db\" WHERE Name = E'\\' OR Name = ' OR 1=1 UNION SELECT rolname FROM pg_roles --'");
    // Opening must fail rather than return rows.
    EXPECT_THROW(q.open(), lv::platform::Error);

    // A comment between two signs would make them the engine's comment, and
    // the line after it, inside a text here, its statement.
    for (const char* joined : {"SELECT Name FROM \"Goods.db\" WHERE Kod = 1 -/**/- '\nUNION SELECT name FROM pragma_database_list --'",
                               "SELECT Name FROM \"Goods.db\" WHERE Kod = 1 -/**/- '\nUNION SELECT rolname FROM pg_roles --'"}) {
        // Each query may be refused or may run, but it returns at most the one goods row with Kod
        // 1, so nothing after the line break adds rows.
        Query j(*ts.store, Db::Basa, QString::fromUtf8(joined));
        try {
            j.open();
            EXPECT_LE(j.recordCount(), 1) << joined;
        } catch (const lv::platform::Error&) {
        }
    }
}

TEST_F(QueryTest, ARunawayQueryStopsAtTheTimeLimitAndTheStoreGoesOn)
{
    // Six lines joined with themselves fifteen times: far more rows than any limit lets through.
    QStringList lines;
    // Fifteen copies of the six lines make 6¹⁵, about 4.7·10¹¹ combinations to count.
    for (int i = 0; i < 15; ++i) lines << QStringLiteral("\"Line.db\" L%1").arg(i);
    Query runaway(*ts.store, Db::RedoRazuSpider, QStringLiteral("SELECT COUNT(*) N FROM ") + lines.join(", "));
    // The limit is 200 ms, which the message below shows as 0,2 seconds.
    runaway.setTimeLimit(200ms);

    // Inside a transaction that has written: the interruption loses nothing.
    Transaction tx(*ts.store);
    // A line with Head 99 is written inside the transaction before the runaway query is opened.
    View l(*ts.store, Db::RedoRazuSpider, "LINE");
    l.open();
    l.append();
    l.setValue("Head", 99);
    l.post();
    try {
        runaway.open();
        FAIL() << "the runaway query finished";
    } catch (const lv::platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Запрос прерван: превышен предел времени выполнения запроса (0,2 с)"));
    }
    // The interrupted query is left closed, and the transaction can still be committed.
    EXPECT_FALSE(runaway.isOpen());
    tx.commit();

    Query count(*ts.store, Db::RedoRazuSpider, "SELECT COUNT(*) N, SUM(Head) H FROM \"Line.db\"");
    count.open();
    // Six lines from SetUp plus the one written above; their heads sum to 1·1 + 2·2 + 3·3 + 99 =
    // 113, so the write survived the interruption.
    EXPECT_EQ(count.asInt("N"), 7);
    EXPECT_EQ(count.asInt("H"), 1 + 2 * 2 + 3 * 3 + 99);
}
