/*
 * Checks that the loadable module named by LAVENTA_SQLITE_MODULE lets a plain sqlite3 connection
 * work on a table file the program wrote. Rows are first written through the program's View; then
 * the same file is opened with the raw C API, where an update fails for lack of the collation;
 * after the module is loaded, the update, an integrity check, an ordering, upper() and LIKE all
 * behave as in the program. Finally, the record changed outside the program is found again through
 * a View.
 */
#include "TestSupport.h"

#include "store/View.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lv::store;

namespace {

// Runs one statement and collects column 0 of every row as text. If the statement fails to
// prepare, it returns the engine's error message as the only element, so a failed comparison shows
// the cause.
QStringList column(sqlite3* db, const char* sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return {QString::fromUtf8(sqlite3_errmsg(db))};
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

} // namespace

// The data files name the program's collation, so the engine's own shell
// cannot read them alone; the module lends it the collation and the text
// functions, and then it orders and upper-cases Russian as the program does.
TEST(SqliteModule, LetsTheEnginesShellReadTheDataFilesAsTheProgramDoes)
{
    // A temporary store with every database bound; only the goods table is created, in Basa.
    lv::test::TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    {
        View g(*ts.store, Db::Basa, "GOODS");
        g.open();
        // The names mix upper and lower case and both Ё and Е, which the collation must order and
        // compare as the program does.
        for (const char* name : {"жук", "Ёлка", "ель", "Арбуз"}) {
            g.append();
            g.setValue("Name", QString::fromUtf8(name));
            g.post();
        }
    }
    sqlite3* db = nullptr;
    // The file the store wrote Basa into, opened read-write so that the update can be tried.
    ASSERT_EQ(sqlite3_open_v2(ts.path("db/tables.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const char* repair = "UPDATE GOODS SET Name = 'Жук' WHERE Name = 'жук'";
    // The update touches Name, whose collation a bare connection does not know, so it has to fail,
    // and the error must name RU_NOCASE.
    EXPECT_NE(sqlite3_exec(db, repair, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(QString::fromUtf8(sqlite3_errmsg(db)).contains(QStringLiteral("RU_NOCASE"))) << sqlite3_errmsg(db);

    // SQLite keeps extension loading off on a connection until it is switched on here.
    sqlite3_enable_load_extension(db, 1);
    char* message = nullptr;
    ASSERT_EQ(sqlite3_load_extension(db, LAVENTA_SQLITE_MODULE, nullptr, &message), SQLITE_OK) << (message ? message : "");
    EXPECT_EQ(sqlite3_exec(db, repair, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // After the update, the index built by the program must still agree with the table under the
    // module's collation.
    EXPECT_EQ(column(db, "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    // Case is ignored and Ё sorts between Е and Ж, so the lowercase "ель" comes before "Ёлка" and
    // the repaired "Жук" comes last.
    EXPECT_EQ(column(db, "SELECT Name FROM GOODS ORDER BY COALESCE(Name, '') COLLATE RU_NOCASE"),
              (QStringList{QStringLiteral("Арбуз"), QStringLiteral("ель"), QStringLiteral("Ёлка"), QStringLiteral("Жук")}));
    // A lowercase ё pattern matches the capitalised name, and upper() turns ё into Ё; both need
    // the module's text functions.
    EXPECT_EQ(column(db, "SELECT upper(Name) FROM GOODS WHERE Name LIKE 'ёл%'"), QStringList{QStringLiteral("ЁЛКА")});
    sqlite3_close(db);

    // The program reads the repaired record through its index.
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    // A case-insensitive locate on the old lowercase spelling reaches the record now stored with a
    // capital letter, through the program's index.
    EXPECT_TRUE(g.locate("Name", QStringLiteral("жук"), {.caseInsensitive = true}));
    EXPECT_EQ(g.asString("Name"), QStringLiteral("Жук"));
}
