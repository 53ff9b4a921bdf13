// The engine's "contains" search: the distinct texts it keeps beside a table
// follow every write, from this connection or another, and its condition
// keeps exactly the records ru_contains keeps.

#include "TestSupport.h"
#include "TestEngines.h"

#include "store/StoreError.h"
#include "store/TableFile.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace lv::store;
using lv::test::TempStore;

namespace {

class ContainsSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
    }

    Engine& engine() { return ts.store->engine(); }
    const TableInfo& goods() { return ts.store->table(Db::Basa, "GOODS"); }

    QList<qint64> codes(const QString& where, const QVariantList& params)
    {
        auto st = engine().prepare(QStringLiteral("SELECT \"Kod\" FROM %1%2 ORDER BY \"Kod\"")
                                       .arg(goods().qualified(), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        for (int i = 0; i < params.size(); ++i) st->bind(i + 1, params[i]);
        QList<qint64> out;
        while (st->step()) out << st->column(0).toLongLong();
        return out;
    }
    SqlCondition condition(const QString& text)
    {
        const TableInfo& t = goods();
        return engine().containsCondition(t.schema, t.name, t.idColumn(), QStringLiteral("Name"), text);
    }
    QList<qint64> found(const QString& text)
    {
        const SqlCondition c = condition(text);
        return codes(c.sql, c.params);
    }
    QList<qint64> testedOneByOne(const QString& text) { return codes(QStringLiteral("ru_contains(\"Name\", ?)"), {text}); }

    // The kept texts with their record counts, and the same counted from the table.
    QMap<QString, qint64> pairs(const QString& sql)
    {
        auto st = engine().prepare(sql);
        QMap<QString, qint64> out;
        while (st->step()) out.insert(st->column(0).toString(), st->column(1).toLongLong());
        return out;
    }
    QMap<QString, qint64> kept()
    {
        return pairs(QStringLiteral("SELECT text, lots FROM %1.\"_GOODS_Name_texts\"").arg(Engine::quote(goods().schema)));
    }
    QMap<QString, qint64> counted()
    {
        return pairs(QStringLiteral("SELECT COALESCE(\"Name\",''), count(*) FROM %1 GROUP BY 1").arg(goods().qualified()));
    }

    void insert(Engine& e, const QVariant& name)
    {
        auto st = e.prepare(QStringLiteral("INSERT INTO %1(\"Name\") VALUES(?)").arg(goods().qualified()));
        st->bind(1, name);
        st->step();
    }
    void exec(Engine& e, const QString& sql) { e.exec(sql.arg(goods().qualified())); }

    TempStore ts;
};

} // namespace

TEST_F(ContainsSearchTest, KeptTextsFollowEveryWriteOfAnyConnectionFromAFileMadeWithoutThem)
{
    // Records written before the first search: the structure is built then.
    for (const char* n : {"Мёд", "мёд", "Мед", "Сыр", "сыр", "Сыр"}) insert(engine(), QString::fromUtf8(n));
    insert(engine(), QVariant());
    EXPECT_FALSE(engine().tableExists(goods().schema, QStringLiteral("_GOODS_Name_texts")));
    EXPECT_EQ(found(QStringLiteral("ЁД")), testedOneByOne(QStringLiteral("ЁД")));
    EXPECT_EQ(kept(), counted());

    // Another program copy writes: insert, rename (also in case only, to
    // and from no name), a changed record code, delete.
    Store other{lv::test::storeEngine()};
    other.bind(Db::Basa, ts.path("db"));
    Engine& o = other.engine();
    const QStringList writes{
        QStringLiteral("UPDATE %1 SET \"Name\" = 'Сыры' WHERE \"Kod\" = 4"),
        QStringLiteral("UPDATE %1 SET \"Name\" = 'МЁД' WHERE \"Kod\" = 2"),
        QStringLiteral("UPDATE %1 SET \"Name\" = NULL WHERE \"Kod\" = 1"),
        QStringLiteral("UPDATE %1 SET \"Name\" = 'Ёлка' WHERE \"Kod\" = 7"),
        QStringLiteral("UPDATE %1 SET \"Kod\" = 100 WHERE \"Kod\" = 3"),
        QStringLiteral("UPDATE %1 SET \"Price\" = 5"),
        QStringLiteral("DELETE FROM %1 WHERE \"Kod\" IN (5, 6)"),
    };
    insert(o, QStringLiteral("Медок"));
    EXPECT_EQ(kept(), counted());
    for (const QString& w : writes) {
        SCOPED_TRACE(w.toStdString());
        exec(o, w);
        EXPECT_EQ(kept(), counted());
        // Each round starts with the text the round before ended with.
        for (const char* text : {"ё", "ёл", "мед", "ЁД", "сыр", "ё"})
            EXPECT_EQ(found(QString::fromUtf8(text)), testedOneByOne(QString::fromUtf8(text))) << text;
    }
    // And this connection, inside a transaction that is rolled back: the
    // search made inside it does not outlive it.
    ts.store->begin();
    insert(engine(), QStringLiteral("Мёд новый"));
    EXPECT_EQ(found(QStringLiteral("мёд н")).size(), 1);
    ts.store->rollback();
    EXPECT_EQ(kept(), counted());
    EXPECT_EQ(found(QStringLiteral("мёд н")), QList<qint64>());
    // The next record takes the rolled-back one's code and generation.
    ts.store->begin();
    insert(engine(), QStringLiteral("Сыр"));
    ts.store->commit();
    EXPECT_EQ(found(QStringLiteral("мёд н")), QList<qint64>());
    EXPECT_EQ(kept(), counted());
}

TEST_F(ContainsSearchTest, EachWayOfFindingTheHoldersKeepsTheSameRecords)
{
    ts.store->begin();
    for (int i = 0; i < 4800; ++i) insert(engine(), QStringLiteral("Чай %1").arg(i));
    for (int i = 0; i < 200; ++i) insert(engine(), QStringLiteral("Кофе %1").arg(i));
    ts.store->commit();

    enum Form { Lookup, Walk, Test, None };   // how the condition finds the records
    struct Case {
        const char* text;
        Form form;
    } cases[] = {
        {"чай", Test},         // held by most records: testing them in order finds a page soonest
        {"коф", Walk},         // by 200 of 5,000: the codes are listed, the read walks its order
        {"кофе 1", Lookup},    // by 111, typed on: the texts found before are narrowed
        {"КОФЕ 15", Lookup},
        {"чай 5", Lookup},     // a text not holding the previous one finds them afresh
        {"ъ", None},
        {"й", Test},           // one letter most records hold: told by a sample, not by listing every text
        {"фе", Walk},          // a sample shows it rare: listed as before
        {"фе 1", Lookup},      // and narrowed as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString sql = condition(text).sql;
        switch (c.form) {
        case Lookup: EXPECT_TRUE(sql.startsWith(QLatin1String("\"Kod\" IN (SELECT"))) << sql.toStdString(); break;
        case Walk: EXPECT_TRUE(sql.startsWith(QLatin1String("+\"Kod\" IN (SELECT"))) << sql.toStdString(); break;
        case Test: EXPECT_TRUE(sql.startsWith(QLatin1String("ru_contains"))) << sql.toStdString(); break;
        case None: EXPECT_EQ(sql, QStringLiteral("0")); break;
        }
        const QList<qint64> expected = testedOneByOne(text);
        EXPECT_EQ(found(text), expected);
        EXPECT_EQ(expected.isEmpty(), c.form == None);
    }
}

TEST_F(ContainsSearchTest, ATableMadeAgainIsTrackedAgain)
{
    insert(engine(), QStringLiteral("Хлеб"));
    EXPECT_EQ(found(QStringLiteral("хлеб")).size(), 1);
    tablefile::drop(engine(), goods().schema, QStringLiteral("GOODS"));
    ts.store->forgetStructures(ts.store->schema(Db::Basa));
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    insert(engine(), QStringLiteral("Батон"));
    insert(engine(), QStringLiteral("Хлебцы"));
    EXPECT_EQ(found(QStringLiteral("хлеб")), QList<qint64>{2});
    EXPECT_EQ(kept(), counted());
}

// Parts of three letters or more are found through the trigram index of the
// kept texts; every answer must be the records the one-by-one test finds,
// also after the texts changed under the index.
TEST_F(ContainsSearchTest, TheTrigramIndexFindsWhatTheTestFinds)
{
    const char* names[] = {"Молоко 3,2%", "МОЛОКО топлёное", "Ёжик в тумане", "ежевика", "Сок \"Добрый\" 1 л", "Coffee MOLOKO",
                           "Ωmega 3", "кефир", "", "Пломбир ёлочка"};
    for (const char* n : names) insert(engine(), QString::fromUtf8(n));
    const char* parts[] = {"олок", "ЁЖИ", "ёлоч", "ежи", "\"добрый\"", "3,2%", "moloko", "Ωme", "мега", "окот", "л", "фир", "ир "};
    auto check = [&] {
        for (const char* p : parts) {
            const QString part = QString::fromUtf8(p);
            SCOPED_TRACE(p);
            EXPECT_EQ(found(part), testedOneByOne(part));
        }
    };
    check();
    exec(engine(), QStringLiteral("UPDATE %1 SET \"Name\" = 'Кефир домашний' WHERE \"Name\" = 'кефир'").arg(goods().qualified()));
    exec(engine(), QStringLiteral("DELETE FROM %1 WHERE \"Name\" = 'ежевика'").arg(goods().qualified()));
    insert(engine(), QStringLiteral("Ежевичный джем"));
    check();
    EXPECT_EQ(kept(), counted());
}
