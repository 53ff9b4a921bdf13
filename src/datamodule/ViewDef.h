#pragma once
// The views of the shared data module, described once as data: what each
// component opens, in which order, linked to which master, with which filter.

#include "datamodule/DmView.h"
#include "store/schema/TableDef.h"

#include <string_view>
#include <vector>

namespace lv::store {

struct ViewDef {
    DmView key;                     // the typed key code reaches the view by
    std::string_view name;          // component name ("Naklad_K"), spelled here only
    Db db;                          // logical database of its table
    std::string_view table;         // table name as the catalogue spells it
    std::string_view indexName {};  // named index of the order, or empty
    std::string_view indexFields {};// order by a field list ("Kod_Kategorii;NAME"), or empty
    std::string_view master {};     // component name of the master view, or empty
    std::string_view masterFields {}; // master fields matched against the leading order fields
    std::string_view filter {};     // filter expression, or empty
    bool filtered = false;          // filtering switched on when opened
};

// Every view of the data module in the order they are opened: a master
// always comes before its details. Every DmView key is given exactly once.
const std::vector<ViewDef>& dataModuleViews();

} // namespace lv::store
