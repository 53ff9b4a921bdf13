#pragma once
// The text columns people search by a part of the text ("name contains"),
// and the making of what the engine keeps to answer those searches at every
// keystroke. It is made before the first search: when an installation is
// made, when one is filled from an older installation, and when one is
// opened (a file from before the structure existed gets it then, the start
// saying what it prepares). A search never waits for it.

#include "store/schema/FieldKey.h"

#include <QString>
#include <functional>
#include <span>

namespace lv::store {

class Store;

struct SearchedText {
    TableKey table;
    FieldKey field;
};

std::span<const SearchedText> searchedTexts();

// Makes what is missing for every searched column of the bound databases,
// telling `making` the table and field before each one it makes. The number
// of columns made now. A file it cannot be made in (read-only, busy past the
// wait) is left as it is: its searches work as before and the next opening
// tries again.
int prepareSearchedTexts(Store& store, const std::function<void(const QString& table, const QString& field)>& making = {});

} // namespace lv::store
