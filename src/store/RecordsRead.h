#pragma once
// Chosen fields of the records of a table that meet conditions
// (store/Conditions.h), in a chosen order, described as data; other tables
// may be joined to it (store/Join.h). The store writes the statement, which
// the engine keeps prepared for the next time.

#include "store/Join.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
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
// The same over a table whose structure the caller holds (a table of
// another trading point's directory); `read.db` and `read.table` are not used.
std::vector<RecordRow> readRecords(Store& store, const TableInfo& table, const RecordsRead& read);
// The same, each record handed to `visit` as it is read and not kept: for a
// long read whose rows the caller turns into rows of its own.
void forEachRecord(Store& store, const RecordsRead& read, const std::function<void(const RecordRow&)>& visit);

// The records of `table` whose `code` is among `codes`: `code` → the texts
// of `columns` joined by spaces (a surname, a name and a patronymic give a
// person's full name). Read by their codes, a few hundred at a time, so a
// list reads as many names as it shows, however many the directory holds;
// empty when the table is missing.
QHash<qint64, QString> namesOfCodes(Store& store, TableKey table, FieldKey code, std::initializer_list<FieldKey> columns,
                                    const QSet<qint64>& codes);

} // namespace lv::store
