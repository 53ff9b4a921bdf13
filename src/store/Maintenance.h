#pragma once
// Table maintenance with exclusive access: refused, naming the table,
// while another program copy has the table open.

#include "store/Store.h"

namespace lv::store::maintenance {

void rebuildIndexes(Store& store, const QString& directory, const QString& table);
// Removes the space of deleted records and rebuilds the indexes.
void pack(Store& store, const QString& directory, const QString& table);

} // namespace lv::store::maintenance
