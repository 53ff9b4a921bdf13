/*
 * Rebuilds at run time, from the same AllTables.inc list as Keys.h, one entry per declared table
 * holding its table key and its field keys in declaration order. Index lines expand to nothing,
 * and each copied table is cloned from its source's entry already in the vector, taking only the
 * copy's own key.
 */
#include "store/schema/Keys.h"

#include <algorithm>
#include <cassert>

namespace lv::store::keys {

namespace {

DeclaredTable copyOf(const std::vector<DeclaredTable>& tables, TableKey source, TableKey copy)
{
    const auto it = std::find_if(tables.begin(), tables.end(), [&](const DeclaredTable& t) {
        return t.table.db == source.db && t.table.chars == source.chars;
    });
    // The source must come earlier in AllTables.inc, since only entries already pushed are
    // searched, matching both database and name.
    assert(it != tables.end() && "a table is copied after its source");
    DeclaredTable t = *it;
    t.table = copy;
    return t;
}

} // namespace

std::vector<DeclaredTable> declaredKeys()
{
    std::vector<DeclaredTable> v;
#define LV_TABLE(type, tableName, database, key)                                                                      \
    {                                                                                                                 \
        using T = type;                                                                                               \
        DeclaredTable& d = v.emplace_back(DeclaredTable{T::table, {}});
#define LV_FIELD(field, fieldType, width, label) d.fields.push_back(T::field);
#define LV_FIELD_AS(keyName, field, fieldType, width, label) d.fields.push_back(T::keyName);
#define LV_INDEX(name, fields)
#define LV_UNIQUE_INDEX(name, fields)
#define LV_TABLE_END() }
#define LV_TABLE_COPY(type, source, database) v.push_back(copyOf(v, source::table, type::table));
#include "store/schema/AllTables.inc"
#undef LV_TABLE
#undef LV_FIELD
#undef LV_FIELD_AS
#undef LV_INDEX
#undef LV_UNIQUE_INDEX
#undef LV_TABLE_END
#undef LV_TABLE_COPY
    return v;
}

} // namespace lv::store::keys
