// Reads and deletes described as data, on a small master/detail pair: the
// store writes the statement, and it reads alike on every engine (an empty
// value first in an order, an empty field meeting no comparison).

#include "TestSupport.h"

#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordInsert.h"
#include "store/RecordsDelete.h"
#include "store/RecordsRead.h"
#include "store/StoreError.h"
#include "store/Value.h"

#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;
using where::Compare;

namespace {

class RecordsReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::RedoRazuSpider, lv::test::headerTable());
        ts.store->createTable(Db::RedoRazuSpider, lv::test::lineTable());
        march1 = head(7, QDate(2026, 3, 1), 10);
        march5 = head(8, QDate(2026, 3, 5), 0);
        undated = head(7, QDate(), 0);
        line(march5, "pencil", 4, 2.5);
        line(march1, "ink", 1, 10);
        line(march1, "", 2, 3);   // a name left empty
        line(march1, "paper", 3, 0.1);
        line(undated, "glue", 5, QVariant());   // its price left empty
        line(999, "lost", 1, 1);   // its header is gone
    }

    qint64 head(qint64 client, const QDate& day, double total)
    {
        RecordInsert ins(*ts.store, heads());
        ins.set("Client", client);
        if (day.isValid()) ins.set("Data", day);
        ins.set("Total", total);
        return ins.insert();
    }

    qint64 line(qint64 head, const char* name, double kol, const QVariant& cena)
    {
        RecordInsert ins(*ts.store, lines());
        ins.set("Head", head);
        if (*name) ins.set("Name", QString::fromUtf8(name));
        ins.set("Kol", kol);
        if (cena.isValid()) ins.set("Cena", cena);
        return ins.insert();
    }

    const TableInfo& heads() { return ts.store->table(Db::RedoRazuSpider, "HEAD"); }
    const TableInfo& lines() { return ts.store->table(Db::RedoRazuSpider, "LINE"); }

    // The lines joined to their headers as "L" and "H".
    RecordsRead joined(const QStringList& fields, std::vector<SqlCondition> where, const QStringList& order)
    {
        return {Db::RedoRazuSpider, QStringLiteral("LINE"), fields, std::move(where), order, QStringLiteral("L"), {{Db::RedoRazuSpider, QStringLiteral("HEAD"), QStringLiteral("H"), QStringLiteral("Kod"), QStringLiteral("Head")}}};
    }

    // The names of the lines meeting `where`, by line code.
    QStringList namesWhere(std::vector<SqlCondition> where)
    {
        QStringList out;
        for (const RecordRow& r : readRecords(*ts.store, joined({"Name"}, std::move(where), {"Kod"}))) out << toText(r[0]);
        return out;
    }

    TempStore ts;
    qint64 march1 = 0, march5 = 0, undated = 0;
};

TEST_F(RecordsReadTest, AJoinedReadTakesFieldsOfBothTablesInTheOrderAskedAndLeavesUnmatchedRecordsOut)
{
    const std::vector<RecordRow> rows =
        readRecords(*ts.store, joined({"H.Data", "Name", "Kol"},
                                      {where::compare("H.Data", Compare::AtLeast, QDate(2026, 3, 1)),
                                       where::compare("H.Data", Compare::AtMost, QDate(2026, 3, 5))},
                                      {"H.Data", "Name"}));
    QStringList seen;
    for (const RecordRow& r : rows) seen << toDate(r[0]).toString("MM-dd") + " " + toText(r[1]) + " " + QString::number(toDouble(r[2]));
    // Both ends of the range are in it; the empty name comes first; the
    // undated header and the line without a header are not read.
    EXPECT_EQ(seen, QStringList({"03-01  2", "03-01 ink 1", "03-01 paper 3", "03-05 pencil 4"}));

    // A field the table does not have is refused by name, not sent to the engine.
    EXPECT_THROW(readRecords(*ts.store, joined({"H.Price"}, {}, {})), StoreError);
}

TEST_F(RecordsReadTest, ConditionsBetweenFieldsAndProductsTreatAnEmptyValueAlikeOnEveryEngine)
{
    struct Case {
        const char* what;
        SqlCondition condition;
        QStringList names;
    };
    const Case cases[] = {
        // Kol × Cena against the header's total (10 on march 1, 0 elsewhere), an empty price as 0.
        {"beyond a tolerance", where::notProductOf("H.Total", {"L.Kol", "L.Cena"}, 4.5), {"pencil", "paper"}},
        {"at all", where::notProductOf("H.Total", {"L.Kol", "L.Cena"}), {"pencil", "", "paper"}},
        {"one factor", where::notProductOf("L.Cena", {"H.Total"}), {"pencil", "", "paper"}},
        // An empty price equals no total, not even 0.
        {"same", where::same("H.Total", "L.Cena"), {"ink"}},
        {"differ from itself", where::differ("L.Name", "L.Name"), {}},
        {"differ from empty", where::differ("L.Name", "H.Data"), {"pencil", "ink", "", "paper", "glue"}},
        {"any of", where::anyOf({where::compare("L.Name", Compare::Equal, "ink"), where::compare("L.Kol", Compare::Greater, 3.5)}),
         {"pencil", "ink", "glue"}},
        {"an empty field compares to nothing", where::compare("L.Name", Compare::NotEqual, "ink"), {"pencil", "paper", "glue"}},
        {"as the index orders", where::keyCompare(lines(), "Name", Compare::Less, "INK", "L"), {"", "glue"}},
    };
    for (const Case& c : cases) EXPECT_EQ(namesWhere({c.condition}), c.names) << c.what;

    // Headers without lines: the condition names the header read by its alias.
    const auto bare = [&] {
        return readRecords(*ts.store, {Db::RedoRazuSpider, QStringLiteral("HEAD"), QStringList{"Kod"}, {where::noRecordHas(lines(), "Head", "H.Kod")}, {}, "H"});
    };
    EXPECT_TRUE(bare().empty());
    const qint64 april = head(9, QDate(2026, 4, 1), 0);
    ASSERT_EQ(bare().size(), 1u);
    EXPECT_EQ(toInt(bare().front()[0]), april);
}

TEST_F(RecordsReadTest, FiguresAddAndTakeProductsAndGroupOverAJoinedTable)
{
    using Of = Figure::Of;
    const FiguresRead read{Db::RedoRazuSpider,
                           QStringLiteral("LINE"),
                           {{Of::Sum, {"Kol"}}, {Of::Sum, {}, {{{"Kol", "Cena"}}}}, {Of::Sum, {"H.Total"}, {{{"Kol", "Cena"}, true}}}},
                           {where::compare("H.Client", Compare::Equal, 7)},
                           {"H.Kod"},
                           {},
                           "L",
                           {{Db::RedoRazuSpider, QStringLiteral("HEAD"), "H", QStringLiteral("Kod"), QStringLiteral("Head")}}};
    std::map<qint64, std::vector<double>> byHead;
    for (const FigureRow& r : readFigures(*ts.store, read)) byHead[toInt(r.group.front())] = r.values;
    ASSERT_EQ(byHead.size(), 2u);   // client 7's two headers
    EXPECT_DOUBLE_EQ(byHead[march1][0], 6);
    EXPECT_NEAR(byHead[march1][1], 10 + 6 + 0.3, 1e-9);
    EXPECT_NEAR(byHead[march1][2], 3 * 10 - (10 + 6 + 0.3), 1e-9);   // the total taken once per line
    EXPECT_DOUBLE_EQ(byHead[undated][0], 5);
    EXPECT_DOUBLE_EQ(byHead[undated][1], 0);   // an empty price as 0
    EXPECT_DOUBLE_EQ(byHead[undated][2], 0);
}

TEST_F(RecordsReadTest, DeletingRemovesOnlyTheRecordsMeetingTheConditionsAndCountsThem)
{
    // The lines of march 1's header, found through the header's client and date.
    const SqlCondition ofMarch1 =
        where::keyInCodesOf(lines(), "Head", heads(),
                            {where::keyEquals(heads(), "Client", 7), where::keyCompare(heads(), "Data", Compare::NotEqual, QStringLiteral(""))});
    EXPECT_EQ(deleteRecords(*ts.store, lines(), {ofMarch1}), 3);
    EXPECT_EQ(namesWhere({}), QStringList({"pencil", "glue"}));
    EXPECT_EQ(deleteRecords(*ts.store, lines(), {ofMarch1}), 0);
    EXPECT_EQ(deleteRecords(*ts.store, heads(), {where::keyCompare(heads(), "Data", Compare::AtMost, toStorage(QDate(2026, 3, 1), F::Date))}), 2)
        << "the undated header counts as the earliest";
    EXPECT_EQ(countOf(*ts.store, heads(), {}), 1);
}

} // namespace
