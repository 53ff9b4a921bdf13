#pragma once
// The table and field names code uses, as typed keys made from the lists the
// catalogue is built from (AllTables.inc): keys::Naklad::table,
// keys::Naklad::Kod. Every table of the catalogue has its struct and every
// field its key, spelt as the catalogue spells it, so a misspelt name fails
// to compile instead of failing at a customer's desk.

#include "store/schema/FieldKey.h"

#include <vector>

namespace lv::store::keys {

#define LV_TABLE(type, tableName, database, key)                                                                      \
    struct type {                                                                                                     \
        static constexpr TableKey table{Db::database, u"" tableName};
#define LV_FIELD(field, fieldType, width, label) static constexpr FieldKey field{u"" #field};
#define LV_FIELD_AS(keyName, field, fieldType, width, label) static constexpr FieldKey keyName{u"" #field};
#define LV_INDEX(name, fields)
#define LV_UNIQUE_INDEX(name, fields)
#define LV_TABLE_END() };
#define LV_TABLE_COPY(type, source, database)                                                                         \
    struct type : source {                                                                                            \
        static constexpr TableKey table{Db::database, source::table.chars};                                           \
    };
#include "store/schema/AllTables.inc"
#undef LV_TABLE
#undef LV_FIELD
#undef LV_FIELD_AS
#undef LV_INDEX
#undef LV_UNIQUE_INDEX
#undef LV_TABLE_END
#undef LV_TABLE_COPY

// Every key above, table by table, in the catalogue's order.
struct DeclaredTable {
    TableKey table;
    std::vector<FieldKey> fields;
};
std::vector<DeclaredTable> declaredKeys();

} // namespace lv::store::keys
