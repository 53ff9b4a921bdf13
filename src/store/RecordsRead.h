#pragma once
// Chosen fields of the records of a table that meet conditions
// (store/Conditions.h), in a chosen order, described as data; other tables
// may be joined to it (store/Join.h). The store writes the statement, which
// the engine keeps prepared for the next time.

#include "store/Join.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace lv::store {

struct RecordsRead {
    Db db;
    Name table;
    Names fields;                      // read, in this order
    std::vector<SqlCondition> where;   // all must hold
    Names orderBy;                     // fields, ascending as stored (an empty value first)
    QString alias;                     // the table's own name in a read with joins
    std::vector<Join> joins;
};

// Each record read: the storage forms of `fields`, in their order.
using RecordRow = std::vector<QVariant>;

std::vector<RecordRow> readRecords(Store& store, const RecordsRead& read);

} // namespace lv::store
