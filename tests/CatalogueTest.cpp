/*
 * Checks the static table catalogue and its lookup. Each table may appear once per database, its
 * field names must be unique regardless of case, Alpha widths must stay within 0..255, and its key
 * and index fields must be among its own fields. findTable is checked for ignoring letter case and
 * a .DB extension, and for keeping databases apart. Two fields are checked for their expected
 * types and widths.
 */
#include "store/schema/Catalogue.h"

#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>

using namespace lv::store;

namespace {
// Builds the QString from the view's pointer and explicit size, so a std::string_view that isn't
// null-terminated still converts exactly.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}

TEST(Catalogue, EveryKeyAndIndexNamesFieldsOfItsTable)
{
    // A table's identity is its database name plus its upper-cased name, so the same table in two
    // databases passes but NAKLAD and naklad in one database fail.
    QSet<QString> seen;
    for (const TableDef& t : catalogue()) {
        const QString table = qs(t.name);
        const QString id = dbName(t.db) + QLatin1Char(':') + table.toUpper();
        EXPECT_FALSE(seen.contains(id)) << "twice in one database: " << id.toStdString();
        seen.insert(id);
        QSet<QString> fields;
        for (const FieldDef& f : t.fields) {
            // Field names compare upper-cased, so two fields differing only in letter case count
            // as a duplicate.
            EXPECT_FALSE(fields.contains(qs(f.name).toUpper())) << table.toStdString() << "." << f.name;
            fields.insert(qs(f.name).toUpper());
            if (f.type == F::Alpha) {
                EXPECT_TRUE(f.width >= 0 && f.width <= 255) << table.toStdString() << "." << f.name;
            }
        }
        // An empty key means the table has none; a non-empty key must name one of the fields
        // gathered above.
        if (!t.key.empty()) {
            EXPECT_TRUE(fields.contains(qs(t.key).toUpper())) << table.toStdString();
        }
        // An index's field list is split on ';', so "A;B" checks A and B separately against this
        // table's fields.
        for (const IndexDef& i : t.indexes)
            for (const QString& f : qs(i.fields).split(QLatin1Char(';')))
                EXPECT_TRUE(fields.contains(f.toUpper())) << table.toStdString() << " index " << i.name;
    }
}

TEST(Catalogue, FindsTablesInAnyLetterCaseAndWithExtension)
{
    ASSERT_NE(findTable(Db::RedoRazuSpider, QStringLiteral("naklad.db")), nullptr);
    // Both spellings must return the very same definition pointer.
    EXPECT_EQ(findTable(Db::RedoRazuSpider, QStringLiteral("NAKLAD")), findTable(Db::RedoRazuSpider, QStringLiteral("Naklad.DB")));
    EXPECT_NE(findTable(Db::BuhOVR, QStringLiteral("S_ DOCUM")), nullptr);
    // The lookup is per database: S_STATUS gives two distinct definitions, and NAKLAD isn't found
    // in Db::Basa.
    EXPECT_NE(findTable(Db::Basa, QStringLiteral("s_status")), findTable(Db::BuhOVR, QStringLiteral("S_STATUS")));
    EXPECT_EQ(findTable(Db::Basa, QStringLiteral("NAKLAD")), nullptr);
}

TEST(Catalogue, ConsigneeOfAnInvoiceHoldsAClientCode)
{
    const TableDef* n = findTable(Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
    ASSERT_NE(n, nullptr);
    // The field is matched by its exact name, then must be F::Long.
    const auto f = std::find_if(n->fields.begin(), n->fields.end(), [](const FieldDef& d) { return d.name == "Kod_GruzPol"; });
    ASSERT_NE(f, n->fields.end());
    EXPECT_EQ(f->type, F::Long);
}

TEST(Catalogue, PasswordsHaveHashFields)
{
    // has is false when the table or field is missing; a found field must be Alpha and at least
    // 100 wide.
    auto has = [](Db db, const char* table, const char* field) {
        const TableDef* t = findTable(db, QString::fromLatin1(table));
        if (!t) return false;
        for (const FieldDef& f : t->fields)
            if (f.name == field) return f.type == F::Alpha && f.width >= 100;
        return false;
    };
    EXPECT_TRUE(has(Db::Account, "USER", "KodModuleHash"));
    EXPECT_TRUE(has(Db::Basa, "SYSTEM", "ParolHash"));
}
