#pragma once
// One record of a table by its code, on a view of its own that holds only
// that record: the read seeks on the code, and a post re-reads that record
// alone rather than a page of its neighbours.

#include "store/View.h"
#include "store/schema/FieldKey.h"

#include <QString>

namespace lv::sales {

class KeyedRecord {
public:
    KeyedRecord(store::Store& s, store::TableKey table, qint64 code) : view(s, table.db, table)
    {
        view.setIndexFieldNames(QStringLiteral("Kod"));
        view.setRange({code}, {code});
        view.open();
    }
    bool found() { return !view.isEmpty(); }

    store::View view;
};

} // namespace lv::sales
