#pragma once
// Catalogue names the goods catalogue logic uses beyond store/schema/Keys.h,
// declared as typed keys in the same style (StockKeysTest resolves each one
// against the catalogue).

#include "store/schema/FieldKey.h"

#include <vector>

#define LV_STOCK_KEYS(TABLE, FIELD)                                                                                   \
    TABLE(Goods, Basa, "TOVAR", FIELD(Kod) FIELD(Name) FIELD(Kateg_Tovara) FIELD(NDS) FIELD(Ed_Izm) FIELD(In_Pack)    \
          FIELD(In_Pack2) FIELD(Artikul) FIELD(Artikul1C) FIELD(Min) FIELD(Ci) FIELD(ProcPlus) FIELD(Knz)             \
          FIELD(Cena1) FIELD(Cena2) FIELD(Cena3) FIELD(Cena4) FIELD(Cena5) FIELD(Cena6) FIELD(Cena7) FIELD(Cena8)     \
          FIELD(Cena9) FIELD(Cena10) FIELD(Cena11) FIELD(CenaGosReestr) FIELD(Fab) FIELD(MinMet) FIELD(Check)         \
          FIELD(Country) FIELD(DateReg) FIELD(KolOut) FIELD(KolPut) FIELD(Cross))                                     \
    TABLE(Unit, Basa, "CI", FIELD(Kod) FIELD(Name))                                                                   \
    TABLE(Point, Fixed, "BOX", FIELD(Kod) FIELD(Name))                                                                \
    TABLE(Trait, Basa, "S_SOSTAV", FIELD(Kod) FIELD(Name) FIELD(Tip))                                                 \
    TABLE(GoodsTrait, RedoRazuSpider, "SOSTAV", FIELD(Kod) FIELD(Kod_Tovara) FIELD(Kod_Sostav) FIELD(Kol) FIELD(YN))

namespace lv::stock::keys {

using store::FieldKey;
using store::TableKey;
using store::Db;

#define LV_KEY_FIELD(field) static constexpr FieldKey field{u"" #field};
#define LV_KEY_TABLE(type, database, tableName, fields)                                                               \
    struct type {                                                                                                     \
        static constexpr TableKey table{Db::database, u"" tableName};                                                 \
        fields                                                                                                        \
    };
LV_STOCK_KEYS(LV_KEY_TABLE, LV_KEY_FIELD)
#undef LV_KEY_TABLE
#undef LV_KEY_FIELD

struct DeclaredTable {
    TableKey table;
    std::vector<FieldKey> fields;
};
// Every key above, table by table.
inline std::vector<DeclaredTable> declaredKeys()
{
    std::vector<DeclaredTable> out;
#define LV_KEY_FIELD(field) FieldKey{u"" #field},
#define LV_KEY_TABLE(type, database, tableName, fields) out.push_back({TableKey{Db::database, u"" tableName}, {fields}});
    LV_STOCK_KEYS(LV_KEY_TABLE, LV_KEY_FIELD)
#undef LV_KEY_TABLE
#undef LV_KEY_FIELD
    return out;
}

} // namespace lv::stock::keys
