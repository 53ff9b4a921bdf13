// The typed keys: every table and field of the catalogue has one, spelt as
// the catalogue spells it (so lookups take the exact-name path), a key reads
// and writes a view as its literal name does, and it never turns into a
// string unasked.

#include "TestSupport.h"

#include "store/View.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <gtest/gtest.h>
#include <type_traits>

using namespace lv::store;

// A key is a name only where code asks for it (name()): an implicit
// conversion would let a key pass wherever any string is taken.
static_assert(!std::is_convertible_v<FieldKey, QString>);
static_assert(!std::is_convertible_v<TableKey, QString>);

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The keys and the catalogue read the same lists through different macros:
// table by table and field by field they must name the same things, the
// copied table and the fields whose key is not their name included.
TEST(KeysTest, EveryTableAndFieldOfTheCatalogueHasItsKeyInOrder)
{
    const std::vector<keys::DeclaredTable> declared = keys::declaredKeys();
    const std::vector<TableDef>& tables = catalogue();
    ASSERT_EQ(declared.size(), tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const TableDef& def = tables[i];
        const keys::DeclaredTable& t = declared[i];
        SCOPED_TRACE(text(def.name).toStdString());
        EXPECT_EQ(t.table.db, def.db);
        EXPECT_EQ(t.table.name(), text(def.name));
        ASSERT_EQ(t.fields.size(), def.fields.size());
        for (size_t f = 0; f < def.fields.size(); ++f) EXPECT_EQ(t.fields[f].name(), text(def.fields[f].name));
    }
}

TEST(KeysTest, NamesThatAreNotIdentifiersKeepTheirSpelling)
{
    EXPECT_EQ(keys::SDocum::table.name(), QStringLiteral("S_ DOCUM"));
    EXPECT_EQ(keys::SStatus::table.db, Db::Basa);
    EXPECT_EQ(keys::SStatusBuhOVR::table.db, Db::BuhOVR);
    EXPECT_EQ(keys::SStatusBuhOVR::table.name(), keys::SStatus::table.name());
    EXPECT_EQ(keys::System::SystemField.name(), QStringLiteral("System"));
    EXPECT_EQ(keys::KlientAtPoint::table.db, Db::RedoRazuSpider);
    EXPECT_EQ(keys::KlientAtPoint::NAME.name(), QStringLiteral("NAME"));
    EXPECT_NE(findTable(keys::KlientAtPoint::table.db, keys::KlientAtPoint::table.name()), nullptr);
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
