// The typed keys: every declared table and field is the catalogue's, spelt
// as it spells them (so lookups take the exact-name path), and a key reads
// and writes a view as its literal name does.

#include "TestSupport.h"

#include "store/View.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace lv::store;

namespace {

TEST(KeysTest, EveryDeclaredKeyIsATableOfItsDatabaseAndAFieldOfThatTable)
{
    const std::vector<keys::DeclaredTable> declared = keys::declaredKeys();
    ASSERT_FALSE(declared.empty());
    for (const keys::DeclaredTable& t : declared) {
        const QString table = t.table.name();
        SCOPED_TRACE(table.toStdString());
        const TableDef* def = findTable(t.table.db, table);
        ASSERT_NE(def, nullptr) << "no such table in " << dbName(t.table.db).toStdString();
        EXPECT_EQ(QString::fromUtf8(def->name.data(), qsizetype(def->name.size())), table);
        ASSERT_FALSE(t.fields.empty());
        for (const FieldKey& f : t.fields) {
            const QString field = f.name();
            const bool found = std::any_of(def->fields.begin(), def->fields.end(), [&](const FieldDef& d) {
                return QString::fromUtf8(d.name.data(), qsizetype(d.name.size())) == field;
            });
            EXPECT_TRUE(found) << "no field " << field.toStdString();
        }
    }
}

TEST(KeysTest, KeyReadsWritesAndFindsAsItsName)
{
    lv::test::TempStore ts;
    ts.bindAll();
    ts.store->createTable(keys::Tovar::table.db, *findTable(keys::Tovar::table.db, keys::Tovar::table));
    View tovar(*ts.store, keys::Tovar::table.db, keys::Tovar::table);
    tovar.open();
    tovar.append();
    tovar.setValue(keys::Tovar::Name, QStringLiteral("Чай"));
    tovar.post();
    const qint64 code = tovar.asInt(keys::Tovar::Kod);
    ASSERT_GT(code, 0);
    tovar.first();
    ASSERT_TRUE(tovar.locate(keys::Tovar::Kod, code));
    // Twice: the second read takes the remembered place of the key's characters.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tovar.asString(keys::Tovar::Name), QStringLiteral("Чай"));
        EXPECT_EQ(tovar.fieldIndex(keys::Tovar::Name), tovar.fieldIndex(QStringLiteral("Name")));
    }
}

} // namespace
