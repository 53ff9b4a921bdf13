// The server engine against a throwaway server: statements translated and
// bound, values read back in the embedded engine's forms, transactions,
// record codes never given twice, the name order and the Russian text
// functions, maintenance, and no password in any message.

#include "PgServer.h"

#include "store/StoreError.h"
#include "store/engine/PgEngine.h"
#include "store/engine/RussianText.h"
#include "store/engine/SqliteEngine.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace lv::store;
using lv::test::PgServer;

namespace {

// One server for the whole run; each test gets a database of its own.
PgServer& server()
{
    // A function-local static is built on the first call and then shared by every test in the run.
    // Each fixture adds a database to it, so the server is started once however many tests run.
    static PgServer s;
    return s;
}

// Each test gets a fresh database on the shared server and an engine that knows the alias "d1" as
// /mnt/shop/Data. otherCopy opens a second engine on the same connection string, so the tests can
// check what one connection sees of the other's work.
class PgEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static, so it outlives each fixture object and gives every test a new
        // database name: t1, t2, and so on.
        static int serial = 0;
        // The connection string is kept because otherCopy must open its engine on exactly the same
        // database.
        conn = server().createDatabase(QStringLiteral("t%1").arg(++serial));
        pg = std::make_unique<PgEngine>(conn);
        // Only the last two names, "shop" and "Data", choose the schema. Case is ignored, so this
        // alias lands in lv_shop_data, as the translate cases expect.
        pg->attachDirectory(QStringLiteral("d1"), QStringLiteral("/mnt/shop/Data"));
    }

    // Another copy of the program on another machine, where the share is mounted elsewhere.
    std::unique_ptr<PgEngine> otherCopy()
    {
        // The second engine is built from the same conn, so both engines reach one database
        // through two connections.
        auto e = std::make_unique<PgEngine>(conn);
        // The path differs from d1's in its leading part, in case and in the trailing slash. It
        // still ends in shop/data, so "d7" names the same schema.
        // TablesAreFoundWhateverTheSpelling checks this.
        e->attachDirectory(QStringLiteral("d7"), QStringLiteral("/home/kassa/Shop/DATA/"));
        return e;
    }

    // Steps the statement once and returns that row's columns, or an empty list when there is no
    // row; any further rows are ignored. Parameters bind to 1-based positions, so params[0] fills
    // the first placeholder.
    static QVariantList row(Engine& e, const QString& sql, const QVariantList& params = {})
    {
        auto st = e.prepare(sql);
        for (int i = 0; i < params.size(); ++i) st->bind(i + 1, params[i]);
        QVariantList out;
        if (st->step())
            for (int c = 0; c < st->columnCount(); ++c) out << st->column(c);
        return out;
    }
    // value(0) on an empty row is an invalid QVariant, which toLongLong turns into 0.
    static qint64 count(Engine& e, const QString& table)
    {
        return row(e, QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toLongLong();
    }
    // Unlike row, this steps until the end and keeps only column 0 of each row, in the order the
    // server returns them.
    static QVariantList column(Engine& e, const QString& sql, const QVariantList& params = {})
    {
        auto st = e.prepare(sql);
        for (int i = 0; i < params.size(); ++i) st->bind(i + 1, params[i]);
        QVariantList out;
        while (st->step()) out << st->column(0);
        return out;
    }

    // The index expression is the same text that the name order and prefix tests put in their
    // ORDER BY and range conditions.
    void makeNames()
    {
        // The empty key string gives the table no record code, so later tests address its rows by
        // rowid.
        pg->createTable(QStringLiteral("d1"), QStringLiteral("Names"), QString(),
                        {{QStringLiteral("Name"), FieldType::Alpha, 40}});
        pg->createIndex(QStringLiteral("d1"), QStringLiteral("Names"), QStringLiteral("by_Name"),
                        {QStringLiteral("COALESCE(\"Name\",'') COLLATE RU_NOCASE")});
    }

    QString conn;
    std::unique_ptr<PgEngine> pg;
};

// schemaNameFor is static and needs no connection, so this is a plain TEST with no fixture.
TEST(PgEngineNaming, SchemaComesFromTheDirectorysLastTwoNames)
{
    // Each pair differs in its leading path, in letter case (Cyrillic included) or in a trailing
    // slash. Every pair must still map to one schema name.
    const struct {
        const char* a;
        const char* b;
    } same[] = {
        {"/home/kassa1/.local/share/laventa/c/Ziviz.Db/Db", "/srv/laventa/c/ziviz.db/DB/"},
        {"/d1/c/Лавента/Справочники", "/mnt/share/лавента/справочники"},
        {"/d1/c/my data/x", "/d2/My Data/X"},
    };
    // Besides matching each other, both names must carry the lv_ prefix. The translate cases rely
    // on that prefix in lv_shop_data.
    for (const auto& c : same) {
        const QString a = PgEngine::schemaNameFor(QString::fromUtf8(c.a));
        EXPECT_EQ(a, PgEngine::schemaNameFor(QString::fromUtf8(c.b))) << c.a;
        EXPECT_TRUE(a.startsWith(QLatin1String("lv_"))) << qPrintable(a);
    }
    // Directories of one last name stay apart (the fixed directory and the
    // point's own one both end in "db").
    EXPECT_NE(PgEngine::schemaNameFor(QStringLiteral("/d/c/super.db/db")),
              PgEngine::schemaNameFor(QStringLiteral("/d/c/Ziviz.Db/Db")));
    // The server keeps 63 bytes of a name: longer names stay distinct.
    const QString longA = QStringLiteral("/s/") + QString(40, QChar(0x0436)) + QStringLiteral("a");
    // QChar(0x0436) is above 0x7F, so each copy takes at least two UTF-8 bytes. Both last names
    // then run past 63 bytes with identical starts and differ only in the final letter, so cutting
    // them to 63 bytes would make them equal.
    const QString longB = QStringLiteral("/s/") + QString(40, QChar(0x0436)) + QStringLiteral("b");
    // The byte length is measured on the UTF-8 form, since the 63 limit is counted in bytes, not
    // characters.
    EXPECT_LE(PgEngine::schemaNameFor(longA).toUtf8().size(), 63);
    EXPECT_NE(PgEngine::schemaNameFor(longA), PgEngine::schemaNameFor(longB));
}

// The cases cover each translation rule. A plain ? is numbered in order, and ?N keeps its number.
// A :name is numbered on first use and reuses that number later. Quoted text and -- comments are
// left alone, and :: casts are not taken for names. "d1" is replaced only when it qualifies a
// table. Quoted identifiers are lowercased, with doubled quotes kept. IS ? becomes IS NOT DISTINCT
// FROM, and IS NOT ? becomes IS DISTINCT FROM.
TEST_F(PgEngineTest, StatementsAreTranslatedForTheServer)
{
    const struct {
        const char* in;
        const char* out;
        // One entry for each $n in order: empty for a positional parameter, the ":A" spelling for
        // a named one.
        QStringList names;
    } cases[] = {
        {"SELECT ?, ?", "SELECT $1, $2", {"", ""}},
        {"SELECT ?2, ?1", "SELECT $2, $1", {"", ""}},
        {"SELECT :A, :B, :A", "SELECT $1, $2, $1", {":A", ":B"}},
        {"SELECT '?', 'it''s :x', ?", "SELECT '?', 'it''s :x', $1", {""}},
        {"SELECT x::text, ? -- ?\n", "SELECT x::text, $1 -- ?\n", {""}},
        {"SELECT * FROM \"d1\".\"Goods\" g", "SELECT * FROM \"lv_shop_data\".\"goods\" g", {}},
        {"SELECT * FROM \"d1\"._tables", "SELECT * FROM \"lv_shop_data\"._tables", {}},
        {"SELECT \"d1\" FROM t", "SELECT \"d1\" FROM t", {}},
        {"SELECT a FROM t WHERE a IS ? AND b IS NOT ? AND c IS NULL AND d IS NOT NULL",
         "SELECT a FROM t WHERE a IS NOT DISTINCT FROM $1 AND b IS DISTINCT FROM $2 AND c IS NULL AND d IS NOT NULL", {"", ""}},
        {"SELECT x FROM t ORDER BY \"Name\" COLLATE \"C\"", "SELECT x FROM t ORDER BY \"name\" COLLATE \"C\"", {}},
        {"SELECT \"Name\" FROM \"d1\".\"Имя\"\"x\"", "SELECT \"name\" FROM \"lv_shop_data\".\"имя\"\"x\"", {}},
    };
    for (const auto& c : cases) {
        // Only the translation is checked here; nothing is sent to the server.
        const PgEngine::Translated t = pg->translate(QString::fromUtf8(c.in));
        EXPECT_EQ(t.sql, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(t.parameterNames, c.names) << c.in;
    }
    // Named parameters bind by their index, once for every use.
    auto st = pg->prepare(QStringLiteral("SELECT :A || :B || :A"));
    // :A appears twice but counts once, so there are two parameters. Binding index 1 fills both
    // uses, which gives "x" || "y" || "x" = "xyx".
    ASSERT_EQ(st->parameterCount(), 2);
    EXPECT_EQ(st->parameterName(1), QStringLiteral(":A"));
    st->bind(1, QStringLiteral("x"));
    st->bind(2, QStringLiteral("y"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0), QVariant(QStringLiteral("xyx")));
}

// Every kind of value written and read back, and expressions over them,
// come out of both engines in the same form.
TEST_F(PgEngineTest, ValuesReadBackAsTheEmbeddedEngineGivesThem)
{
    // The temporary directory gives the embedded engine its own empty store, removed when dir goes
    // out of scope.
    QTemporaryDir dir;
    // The embedded engine is the reference. Every value read from the server engine must match it
    // in type and in value.
    SqliteEngine lite;
    lite.attachDirectory(QStringLiteral("d1"), dir.path());
    // One column of each field type. Kod is the AutoInc key and is left out of the insert, so each
    // engine assigns it itself.
    const std::vector<ColumnSpec> cols{
        {QStringLiteral("Kod"), FieldType::AutoInc}, {QStringLiteral("Name"), FieldType::Alpha, 20},
        {QStringLiteral("Qty"), FieldType::Long}, {QStringLiteral("Price"), FieldType::Money},
        {QStringLiteral("Ok"), FieldType::Logical}, {QStringLiteral("Day"), FieldType::Date},
        {QStringLiteral("At"), FieldType::Time}, {QStringLiteral("Stamp"), FieldType::Timestamp},
        {QStringLiteral("Pic"), FieldType::Graphic}, {QStringLiteral("Note"), FieldType::Memo},
    };
    // Seven bytes with a zero byte, 0xff, a backslash and both quote marks, all of which test
    // escaping and text conversion. The length is given explicitly because the literal's embedded
    // zero would otherwise end the array early.
    const QByteArray bytes("\x00\x01\xff\\x'\"", 7);
    // Listed in insert column order. The last value is a null QVariant, so Note is stored as NULL,
    // which the second select's COALESCE then reads back as ''.
    const QVariantList values{QStringLiteral("Ёлка «ель»"), 42, 12.5, true, QDate(2024, 2, 29), QTime(23, 59, 7),
                              QDateTime(QDate(1999, 12, 31), QTime(8, 0, 1)), bytes, QVariant()};
    const QString insert = QStringLiteral("INSERT INTO \"d1\".\"Goods\"(\"Name\", \"Qty\", \"Price\", \"Ok\", \"Day\", \"At\", "
                                          "\"Stamp\", \"Pic\", \"Note\") VALUES (?,?,?,?,?,?,?,?,?)");
    // The first query reads every column back, plus _ver. The second mixes aggregates,
    // comparisons, arithmetic, literals and NULL, grouped so the single row forms one group. The
    // third compares bound date, boolean, integer and byte values against the stored ones.
    const QStringList selects{
        QStringLiteral("SELECT \"Kod\", \"Name\", \"Qty\", \"Price\", \"Ok\", \"Day\", \"At\", \"Stamp\", \"Pic\", \"Note\", \"_ver\" FROM \"d1\".\"Goods\""),
        QStringLiteral("SELECT count(*), sum(\"Qty\"), sum(\"Price\"), avg(\"Qty\" + 1), max(\"Name\"), \"Qty\" = 42, "
                       "COALESCE(\"Note\", ''), \"Qty\" * 2, \"Price\" / 2, max(length(\"Name\")), 1, 0.25, 'x', NULL FROM \"d1\".\"Goods\" GROUP BY \"Qty\", \"Note\", \"Price\""),
        QStringLiteral("SELECT \"Kod\" FROM \"d1\".\"Goods\" WHERE \"Day\" = ? AND \"Ok\" = ? AND \"Qty\" = ? AND \"Pic\" = ?"),
    };
    // The same table and row go into both engines, so every later difference comes from reading,
    // not writing.
    for (Engine* e : std::initializer_list<Engine*>{&lite, pg.get()}) {
        e->createTable(QStringLiteral("d1"), QStringLiteral("Goods"), QStringLiteral("Kod"), cols);
        auto st = e->prepare(insert);
        for (int i = 0; i < values.size(); ++i) st->bind(i + 1, values[i]);
        // An insert yields no row, so step returns false, and changes() must report the one row
        // written.
        EXPECT_FALSE(st->step());
        EXPECT_EQ(e->changes(), 1);
    }
    const QVariantList where{QDate(2024, 2, 29), true, 42, bytes};
    for (const QString& sql : selects) {
        // Only the third query holds placeholders. The others run with no parameters.
        const QVariantList params = sql.contains(QLatin1Char('?')) ? where : QVariantList();
        // The same query and parameters run on both engines.
        const QVariantList expected = row(lite, sql, params), got = row(*pg, sql, params);
        ASSERT_EQ(got.size(), expected.size()) << qPrintable(sql);
        // An empty reference row would let the loop below pass without checking anything.
        ASSERT_FALSE(expected.isEmpty()) << qPrintable(sql);
        for (int c = 0; c < expected.size(); ++c) {
            // The type is checked separately from the value, so an engine giving the right number
            // in a different QVariant type still fails.
            EXPECT_EQ(got[c].typeId(), expected[c].typeId()) << qPrintable(sql) << " column " << c;
            EXPECT_EQ(got[c], expected[c]) << qPrintable(sql) << " column " << c << ": "
                                           << qPrintable(got[c].toString()) << " / " << qPrintable(expected[c].toString());
        }
    }
    // A field's own type from the stored form.
    auto st = pg->prepare(QStringLiteral("SELECT \"Day\", \"Ok\", \"Stamp\" FROM \"d1\".\"Goods\""));
    // storedColumn converts a stored value to the named field type, which is the form the store
    // reads a field's own value in.
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->storedColumn(0, FieldType::Date), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(st->storedColumn(1, FieldType::Logical), QVariant(true));
    EXPECT_EQ(st->storedColumn(2, FieldType::Timestamp), QVariant(QDateTime(QDate(1999, 12, 31), QTime(8, 0, 1))));
}

// The table holds no rows at first. Every count below is traced from the inserts made in this
// test.
TEST_F(PgEngineTest, TransactionsAndSavepoints)
{
    pg->createTable(QStringLiteral("d1"), QStringLiteral("T"), QStringLiteral("Kod"),
                    {{QStringLiteral("Kod"), FieldType::AutoInc}, {QStringLiteral("N"), FieldType::Long}});
    const QString t = QStringLiteral("\"d1\".\"T\"");
    // Reads through the other connection show only what has been committed.
    auto other = otherCopy();
    const QString ot = QStringLiteral("\"d7\".\"T\"");
    const QString add = QStringLiteral("INSERT INTO %1(\"N\") VALUES (1)").arg(t);

    pg->begin();
    EXPECT_TRUE(pg->inTransaction());
    pg->exec(add);
    // The insert is still uncommitted, so the other connection must see no row.
    EXPECT_EQ(count(*other, ot), 0) << "uncommitted rows seen by another copy";
    pg->rollback();
    EXPECT_FALSE(pg->inTransaction());
    // Rolling back removes the row for this connection too.
    EXPECT_EQ(count(*pg, t), 0);

    // Trace: the first add is kept, the second is undone by rollbackTo, and the third is kept, so
    // the commit leaves 2 rows.
    pg->begin();
    pg->exec(add);
    pg->savepoint(QStringLiteral("post"));
    pg->exec(add);
    pg->rollbackTo(QStringLiteral("post"));
    // Release is still required after rollbackTo, because rolling back to a savepoint leaves it in
    // place.
    pg->release(QStringLiteral("post"));
    pg->savepoint(QStringLiteral("post2"));
    pg->exec(add);
    pg->release(QStringLiteral("post2"));
    pg->commit();
    EXPECT_EQ(count(*other, ot), 2);

    // A savepoint outside a transaction opens one; its release commits it.
    pg->savepoint(QStringLiteral("alone"));
    // With no transaction open, the savepoint starts one.
    EXPECT_TRUE(pg->inTransaction());
    pg->exec(add);
    // The row stays invisible to the other connection until the release commits it, which brings
    // the count to 3.
    EXPECT_EQ(count(*other, ot), 2);
    pg->release(QStringLiteral("alone"));
    EXPECT_FALSE(pg->inTransaction());
    EXPECT_EQ(count(*other, ot), 3);

    // Grouped reads see one state, and are no transaction.
    pg->beginReads();
    // beginReads is not reported as a transaction. The count at 240 fixes the state these reads
    // see at 3.
    EXPECT_FALSE(pg->inTransaction());
    EXPECT_EQ(count(*pg, t), 3);
    other->exec(QStringLiteral("INSERT INTO %1(\"N\") VALUES (2)").arg(ot));
    // The other connection's committed insert is not seen while the grouping lasts. After endReads
    // the count becomes 4.
    EXPECT_EQ(count(*pg, t), 3);
    pg->endReads();
    EXPECT_EQ(count(*pg, t), 4);
    // A write transaction begun inside the grouping ends it first.
    pg->beginReads();
    // begin after beginReads ends the grouping. The commit then makes the fifth row visible to the
    // other connection.
    pg->begin();
    EXPECT_TRUE(pg->inTransaction());
    pg->exec(add);
    pg->commit();
    EXPECT_EQ(count(*other, ot), 5);
}

// Record codes come from a source shared by all connections and are never reused, whether the
// table has a code field or only rowid.
TEST_F(PgEngineTest, RecordCodesAreNeverGivenTwice)
{
    const struct {
        const char* table;
        const char* key;   // empty: no record code, the row number
        const char* id;
    } tables[] = {{"Coded", "Kod", "\"Kod\""}, {"Plain", "", "rowid"}};
    for (const auto& c : tables) {
        SCOPED_TRACE(c.table);
        std::vector<ColumnSpec> cols{{QStringLiteral("N"), FieldType::Alpha, 10}};
        // *c.key is false only for the empty string. A coded table gets its AutoInc key as the
        // first column.
        if (*c.key) cols.insert(cols.begin(), {QString::fromLatin1(c.key), FieldType::AutoInc});
        pg->createTable(QStringLiteral("d1"), QString::fromLatin1(c.table), QString::fromLatin1(c.key), cols);
        const QString t = QStringLiteral("\"d1\".\"%1\"").arg(QLatin1String(c.table));
        const QString add = QStringLiteral("INSERT INTO %1(\"N\") VALUES ('a')").arg(t);
        // Opened afresh for each table, so the d7 insert reaches the table just created.
        auto other = otherCopy();
        pg->exec(add);
        EXPECT_EQ(pg->lastInsertId(), 1);
        pg->exec(add);
        EXPECT_EQ(pg->lastInsertId(), 2);
        // Another connection's codes do not show as this one's last.
        other->exec(QStringLiteral("INSERT INTO \"d7\".\"%1\"(\"N\") VALUES ('b')").arg(QLatin1String(c.table)));
        // The codes 1 and 2 are already taken, so the other connection gets 3. pg's own last code
        // stays 2.
        EXPECT_EQ(other->lastInsertId(), 3);
        EXPECT_EQ(pg->lastInsertId(), 2);
        // Deleting the last records frees no code, nor does a rolled back insert.
        pg->exec(QStringLiteral("DELETE FROM %1").arg(t));
        pg->begin();
        pg->exec(add);
        EXPECT_EQ(pg->lastInsertId(), 4);
        pg->rollback();
        pg->exec(add);
        EXPECT_EQ(pg->lastInsertId(), 5);
        // A code written explicitly is kept, and later codes go past it.
        pg->exec(QStringLiteral("INSERT INTO %1(%2, \"N\") VALUES (20, 'c')").arg(t, QLatin1String(c.id)));
        EXPECT_EQ(pg->lastInsertId(), 20);
        pg->exec(add);
        EXPECT_EQ(pg->lastInsertId(), 21);
        // Rows 1 to 3 were deleted and 4 was rolled back, so only 5, 20 and 21 remain. ORDER BY 1
        // sorts on the id column.
        EXPECT_EQ(column(*pg, QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(QLatin1String(c.id), t)),
                  (QVariantList{qint64(5), qint64(20), qint64(21)}));
    }
}

// The store learns of every row this connection writes as it happens, and
// within a transaction which rows were written last.
TEST_F(PgEngineTest, WritesAreToldAsTheyHappen)
{
    pg->createTable(QStringLiteral("d1"), QStringLiteral("Goods"), QStringLiteral("Kod"),
                    {{QStringLiteral("Kod"), FieldType::AutoInc}, {QStringLiteral("N"), FieldType::Long}});
    QStringList told;
    // The listener receives the alias as written ("d1") and the table name lowercased, as the
    // "d1.goods.N" strings show. The write kind is ignored here.
    pg->setWriteListener([&](const QString& schema, const QString& table, qint64 id, RowWrite) {
        told << QStringLiteral("%1.%2.%3").arg(schema, table).arg(id);
    });
    const QString t = QStringLiteral("\"d1\".\"Goods\"");
    pg->begin();
    pg->exec(QStringLiteral("INSERT INTO %1(\"N\") VALUES (1), (2)").arg(t));
    // writeMark is a position to compare lastWriteOf results against. A row updated after it must
    // report more, and a row last written before it must report no more.
    const quint64 afterInsert = pg->writeMark();
    EXPECT_EQ(told, (QStringList{QStringLiteral("d1.goods.1"), QStringLiteral("d1.goods.2")}));
    pg->exec(QStringLiteral("UPDATE %1 SET \"N\" = 5 WHERE \"Kod\" = 2").arg(t));
    // The table is spelled GOODS here and is still found. Row 3 was never written, so it reports
    // 0.
    EXPECT_GT(pg->lastWriteOf(QStringLiteral("d1"), QStringLiteral("GOODS"), 2), afterInsert);
    EXPECT_LE(pg->lastWriteOf(QStringLiteral("d1"), QStringLiteral("Goods"), 1), afterInsert);
    EXPECT_EQ(pg->lastWriteOf(QStringLiteral("d1"), QStringLiteral("Goods"), 3), 0u);
    // Changing a key is reported under both the old id 1 and the new id 7. The delete reports 2,
    // which completes the six entries checked below.
    pg->exec(QStringLiteral("UPDATE %1 SET \"Kod\" = 7 WHERE \"Kod\" = 1").arg(t));
    pg->exec(QStringLiteral("DELETE FROM %1 WHERE \"Kod\" = 2").arg(t));
    pg->commit();
    EXPECT_EQ(told, (QStringList{QStringLiteral("d1.goods.1"), QStringLiteral("d1.goods.2"), QStringLiteral("d1.goods.2"),
                                 QStringLiteral("d1.goods.1"), QStringLiteral("d1.goods.7"), QStringLiteral("d1.goods.2")}));
    // After the commit, lastWriteOf gives 0 even for row 2, which was written in the transaction.
    EXPECT_EQ(pg->lastWriteOf(QStringLiteral("d1"), QStringLiteral("Goods"), 2), 0u) << "kept past the commit";
    // Another copy's writes are not this connection's.
    told.clear();
    // The temporary engine is destroyed at the end of the statement. Its insert must not reach
    // pg's listener.
    otherCopy()->exec(QStringLiteral("INSERT INTO \"d7\".\"Goods\"(\"N\") VALUES (3)"));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PgEngineTest, TablesAreFoundWhateverTheSpelling)
{
    pg->createTable(QStringLiteral("d1"), QStringLiteral("Goods"), QStringLiteral("Kod"),
                    {{QStringLiteral("Kod"), FieldType::AutoInc}, {QStringLiteral("Art"), FieldType::Alpha, 10}});
    // _meta is made directly in SQL, and tables() must still list only "goods".
    pg->exec(QStringLiteral("CREATE TABLE \"d1\"._meta(x integer)"));
    // All three spellings are found, but "Good" is not, so the lookup is not a prefix match.
    for (const char* spelling : {"Goods", "GOODS", "goods"}) EXPECT_TRUE(pg->tableExists(QStringLiteral("d1"), QString::fromLatin1(spelling)));
    EXPECT_FALSE(pg->tableExists(QStringLiteral("d1"), QStringLiteral("Good")));
    // Table names come back in the lowercased form the server stores.
    EXPECT_EQ(pg->tables(QStringLiteral("d1")), QStringList{QStringLiteral("goods")});
    pg->exec(QStringLiteral("INSERT INTO \"d1\".\"GOODS\"(\"Art\") VALUES ('x')"));
    EXPECT_EQ(count(*pg, QStringLiteral("\"d1\".\"Goods\"")), 1);
    // The same directory reached from another mount is the same schema.
    auto other = otherCopy();
    EXPECT_TRUE(other->tableExists(QStringLiteral("d7"), QStringLiteral("Goods")));
    EXPECT_EQ(count(*other, QStringLiteral("\"d7\".\"Goods\"")), 1);
    // A second key of the same code is refused with the store's message.
    try {
        // The 'x' row already took code 1. The failure must surface as a StoreError carrying the
        // store's own message prefix.
        pg->exec(QStringLiteral("INSERT INTO \"d1\".\"Goods\"(\"Kod\", \"Art\") VALUES (1, 'y')"));
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Нарушение ключа"))) << e.what();
    }
}

// The program's own order of names decides; the server's must agree.
TEST_F(PgEngineTest, NameOrderPutsYoRightAfterYeAndIgnoresCase)
{
    // The table starts empty, so only these names are sorted.
    makeNames();
    QStringList names{QStringLiteral("ёлка"), QStringLiteral("Елка"), QStringLiteral("ель"), QStringLiteral("Ёж"),
                      QStringLiteral("ежевика"), QStringLiteral("Жук"), QStringLiteral("зебра"), QStringLiteral("яблоко"),
                      QStringLiteral("Абрикос"), QStringLiteral("абажур"), QStringLiteral("Ёрш"), QStringLiteral("если"),
                      QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("1 сорт"), QStringLiteral("ЯЩИК"),
                      QStringLiteral("еще"), QStringLiteral("ещё"), QStringLiteral("Ё"), QStringLiteral("е")};
    // One statement is reused. reset before each rebind lets step run the insert again.
    auto st = pg->prepare(QStringLiteral("INSERT INTO \"d1\".\"Names\"(\"Name\") VALUES (?)"));
    for (const QString& n : names) {
        st->reset();
        st->bind(1, n);
        st->step();
    }
    QStringList expected = names;
    // The expected order comes from the program's ruCompare. The server's ORDER BY under RU_NOCASE
    // must produce exactly the same list, including digits, Latin names, and pairs differing only
    // in "ё".
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return ruCompare(a, b) < 0; });
    QStringList got;
    for (const QVariant& v : column(*pg, QStringLiteral("SELECT \"Name\" FROM \"d1\".\"Names\" ORDER BY COALESCE(\"Name\",'') COLLATE RU_NOCASE")))
        got << v.toString();
    EXPECT_EQ(got, expected);

    const struct {
        const char* a;
        const char* b;
        bool equal;
    } pairs[] = {{"ЁЖ", "ёж", true}, {"Ёж", "еж", false}, {"ЖУК", "жук", true}, {"Zebra", "zEBRA", true}};
    for (const auto& p : pairs) {
        // The CAST gives the bound parameter a text type for COLLATE to apply to. The comparison
        // comes back as the integer 0 or 1.
        EXPECT_EQ(row(*pg, QStringLiteral("SELECT CAST(? AS text) COLLATE RU_NOCASE = ?"), {QString::fromUtf8(p.a), QString::fromUtf8(p.b)}).value(0),
                  QVariant(qint64(p.equal)))
            << p.a << " " << p.b;
    }
}

// A search by the first letters: the range on the collated expression the
// index holds, and ru_prefix for the exact answer, as the table views ask.
TEST_F(PgEngineTest, PrefixSearchOnTheNameOrder)
{
    makeNames();
    // The names are written into the SQL text rather than bound, so each insert runs through exec.
    for (const char* n : {"ёлка", "Ёж", "Елка", "ель", "ЕЖЕВИКА", "жук", "Ёрш", "ЁЖИК"})
        pg->exec(QStringLiteral("INSERT INTO \"d1\".\"Names\"(\"Name\") VALUES ('%1')").arg(QString::fromUtf8(n)));
    const struct {
        const char* prefix;
        QStringList found;   // in the name order
    } cases[] = {
        {"ё", {"Ёж", "ЁЖИК", "ёлка", "Ёрш"}},
        {"ЁЖ", {"Ёж", "ЁЖИК"}},
        {"е", {"ЕЖЕВИКА", "Елка", "ель"}},
        {"ел", {"Елка", "ель"}},
        {"Ж", {"жук"}},
        {"ю", {}},
    };
    // The pair of bounds [p, p + U+FFFF) is a range on the collated expression the index holds.
    // ru_prefix then keeps only true prefix matches. For example, "е" finds ЕЖЕВИКА, Елка and ель
    // but none of the "ё" names.
    const QString expr = QStringLiteral("COALESCE(\"Name\",'') COLLATE RU_NOCASE");
    for (const auto& c : cases) {
        const QString p = QString::fromUtf8(c.prefix);
        QStringList got;
        // Three parameters: the lower bound, the upper bound, and the prefix again for ru_prefix.
        for (const QVariant& v : column(*pg, QStringLiteral("SELECT \"Name\" FROM \"d1\".\"Names\" WHERE %1 >= ? AND %1 < ? "
                                                            "AND ru_prefix(\"Name\", ?) ORDER BY %1").arg(expr),
                                        {p, p + QChar(0xFFFF), p}))
            got << v.toString();
        EXPECT_EQ(got, c.found) << c.prefix;
    }
    // LIKE ignores case in every alphabet, as on the embedded engine, and
    // "ё" stays a letter of its own.
    EXPECT_EQ(column(*pg, QStringLiteral("SELECT \"Name\" FROM \"d1\".\"Names\" WHERE \"Name\" LIKE 'Ё%' ORDER BY \"Name\"")),
              (QVariantList{QStringLiteral("ЁЖИК"), QStringLiteral("Ёж"), QStringLiteral("Ёрш"), QStringLiteral("ёлка")}));
    // NOT LIKE '%е%' removes every name with "е" in any case, and 'Ж%' removes жук. The survivors
    // are exactly the four "ё" names, so LIKE does not treat "е" and "ё" as one letter.
    EXPECT_EQ(column(*pg, QStringLiteral("SELECT \"Name\" FROM \"d1\".\"Names\" WHERE \"Name\" NOT LIKE '%е%' AND \"Name\" NOT LIKE 'Ж%' ORDER BY \"Name\"")),
              (QVariantList{QStringLiteral("ЁЖИК"), QStringLiteral("Ёж"), QStringLiteral("Ёрш"), QStringLiteral("ёлка")}));
}

// The server's text functions give what the program's own do.
TEST_F(PgEngineTest, RussianTextFunctionsAgreeWithTheProgram)
{
    // The inputs include a null string, a Latin "ß", digits and hyphenated text. The parts include
    // an empty and a null string.
    const QStringList texts{QStringLiteral("ёжик в Тумане"), QStringLiteral("ЁЛКА"), QStringLiteral("Straße"),
                            QStringLiteral("Ёж-Ёжик"), QString(), QStringLiteral("123 абв")};
    const QStringList parts{QStringLiteral("Ё"), QStringLiteral("ЁЖ"), QStringLiteral("туман"), QStringLiteral("е"),
                            QString(), QStringLiteral("ab"), QStringLiteral("123 А")};
    for (const QString& t : texts) {
        // A null QString becomes a null QVariant, so the server gets SQL NULL. upper and lower of
        // NULL must then come back as an invalid QVariant.
        const QVariant v = t.isNull() ? QVariant() : QVariant(t);
        const QVariantList r = row(*pg, QStringLiteral("SELECT upper(?), lower(?)"), {v, v});
        // upper is compared with the program's ruUpper, while lower is compared with
        // QString::toLower.
        EXPECT_EQ(r.value(0), t.isNull() ? QVariant() : QVariant(ruUpper(t))) << qPrintable(t);
        EXPECT_EQ(r.value(1), t.isNull() ? QVariant() : QVariant(t.toLower())) << qPrintable(t);
        for (const QString& p : parts) {
            // The expected answers come from the program's UTF-8 functions, which take a pointer
            // and a byte length.
            const QByteArray tu = t.toUtf8(), pu = p.toUtf8();
            // The part is bound as text even when it is null. Both results are compared as the
            // integer 0 or 1.
            const QVariantList f = row(*pg, QStringLiteral("SELECT ru_prefix(?, ?), ru_contains(?, ?)"), {v, p, v, p});
            EXPECT_EQ(f.value(0), QVariant(qint64(ruStartsWithUtf8(tu.constData(), int(tu.size()), pu.constData(), int(pu.size())))))
                << qPrintable(t) << " / " << qPrintable(p);
            EXPECT_EQ(f.value(1), QVariant(qint64(ruContainsUtf8(tu.constData(), int(tu.size()), pu.constData(), int(pu.size())))))
                << qPrintable(t) << " / " << qPrintable(p);
        }
    }
    // The contains condition keeps what ru_contains keeps.
    makeNames();
    // Of these names only Ёжик holds "ЁЖ". ЕЖ is spelled with "Е" and ёлка has no "ж".
    for (const char* n : {"Ёжик", "ёлка", "ЕЖ"}) pg->exec(QStringLiteral("INSERT INTO \"d1\".\"Names\"(\"Name\") VALUES ('%1')").arg(QString::fromUtf8(n)));
    // containsCondition returns an SQL fragment and its parameters. They are appended after WHERE
    // and bound in order.
    const SqlCondition c = pg->containsCondition(QStringLiteral("d1"), QStringLiteral("Names"), QStringLiteral("rowid"),
                                                 QStringLiteral("Name"), QStringLiteral("ЁЖ"));
    EXPECT_EQ(column(*pg, QStringLiteral("SELECT \"Name\" FROM \"d1\".\"Names\" WHERE ") + c.sql, c.params),
              QVariantList{QStringLiteral("Ёжик")});
}

TEST_F(PgEngineTest, IndexesRebuiltAndTablesPackedKeepTheRecords)
{
    makeNames();
    // Fifty rows with rowids 1 to 50. Deleting the even rowids leaves 25.
    for (int i = 0; i < 50; ++i) pg->exec(QStringLiteral("INSERT INTO \"d1\".\"Names\"(\"Name\") VALUES ('n%1')").arg(i));
    pg->exec(QStringLiteral("DELETE FROM \"d1\".\"Names\" WHERE rowid % 2 = 0"));
    // Looks up the index in the server's own catalogue under the lowercased table name, keeping
    // only indexes whose definition uses ru_nocase.
    const QString indexes = QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = 'lv_shop_data' AND tablename = 'names' "
                                           "AND indexdef LIKE '%ru_nocase%' ORDER BY 1");
    // The index name joins the lowercased table name and the index's given name with two
    // underscores.
    EXPECT_EQ(column(*pg, indexes), QVariantList{QStringLiteral("names__by_Name")});
    // Made again, it is left as it is.
    pg->createIndex(QStringLiteral("d1"), QStringLiteral("Names"), QStringLiteral("by_Name"),
                    {QStringLiteral("COALESCE(\"Name\",'') COLLATE RU_NOCASE")});
    // Runs after a second createIndex with the same name. The check at 463 must still find exactly
    // one such index.
    pg->rebuildIndexes(QStringLiteral("d1"), QStringLiteral("Names"));
    pg->pack(QStringLiteral("d1"), QStringLiteral("Names"));
    // Rebuilding and packing keep all 25 rows.
    EXPECT_EQ(count(*pg, QStringLiteral("\"d1\".\"Names\"")), 25);
    EXPECT_EQ(column(*pg, indexes), QVariantList{QStringLiteral("names__by_Name")});

    // Packing needs the table alone: inside a transaction it is refused,
    // and while another copy reads the table it waits, then gives up.
    pg->begin();
    // pack is refused while this connection has a transaction open. The rollback then ends it.
    EXPECT_THROW(pg->pack(QStringLiteral("d1"), QStringLiteral("Names")), StoreError);
    pg->rollback();
    auto other = otherCopy();
    // The other connection reads the table inside its own transaction and keeps it in use until
    // the rollback at 479.
    other->begin();
    EXPECT_EQ(count(*other, QStringLiteral("\"d7\".\"Names\"")), 25);
    try {
        // The table is in use by the other connection, so pack must end with the store's "table
        // busy" message.
        pg->pack(QStringLiteral("d1"), QStringLiteral("Names"));
        ADD_FAILURE() << "packed while another copy used the table";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Таблица занята другим пользователем"))) << e.what();
    }
    other->rollback();
    // Once the other connection has rolled back, pack succeeds and the rows are unchanged.
    pg->pack(QStringLiteral("d1"), QStringLiteral("Names"));
    EXPECT_EQ(count(*pg, QStringLiteral("\"d1\".\"Names\"")), 25);
}

TEST_F(PgEngineTest, PasswordNeverAppearsInAMessage)
{
    // The digits "4711" in the password are searched for in every message that follows.
    const QString secret = QStringLiteral("Сек-ret-4711");
    // One form is a key=value string with dbname swapped to nosuchdb and a password appended. The
    // other is a URI with the password and socket directory percent-encoded. Percent-encoding
    // leaves the digits unchanged, so "4711" is readable in both strings.
    const QString variants[] = {
        QStringLiteral("%1 password=%2").arg(QString(conn).replace(QRegularExpression(QStringLiteral("dbname=\\S+")), QStringLiteral("dbname=nosuchdb")), secret),
        QStringLiteral("postgresql://postgres:%1@/nosuchdb?host=%2").arg(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QString::fromLatin1(QUrl::toPercentEncoding(server().socketDir()))),
    };
    for (const QString& c : variants) {
        // describe turns a connection string into readable text. It must not show the password.
        EXPECT_FALSE(PgEngine::describe(c).contains(QStringLiteral("4711"))) << qPrintable(PgEngine::describe(c));
        try {
            // Connecting must fail, since nosuchdb does not exist.
            PgEngine e(c);
            ADD_FAILURE() << "connected to a database that does not exist";
        } catch (const StoreError& e) {
            const QString m = QString::fromUtf8(e.what());
            // The error must name the database that failed, but must not show the password.
            EXPECT_TRUE(m.contains(QStringLiteral("nosuchdb"))) << e.what();
            EXPECT_FALSE(m.contains(QStringLiteral("4711"))) << e.what();
        }
    }
}

} // namespace
