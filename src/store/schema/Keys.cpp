#include "store/schema/Keys.h"

namespace lv::store::keys {

std::vector<DeclaredTable> declaredKeys()
{
#define LV_KEY_FIELD(field) FieldKey{u"" #field},
#define LV_KEY_TABLE(type, database, tableName, fields) DeclaredTable{type::table, {fields}},
    return {LV_STORE_KEYS(LV_KEY_TABLE, LV_KEY_FIELD)};
#undef LV_KEY_TABLE
#undef LV_KEY_FIELD
}

} // namespace lv::store::keys
