#pragma once
// The printed lists of the structure store: its databases, the tables of a
// database, the fields and the indexes of a table, and fields with indexes
// of a run of tables as one print.

#include "maintenance/StructureStore.h"
#include "forms/PreparedForm.h"

#include <vector>

namespace lv::maintenance {

print::PreparedForm databasesList(StructureStore& structures);
print::PreparedForm tablesList(StructureStore& structures, qint64 database);
print::PreparedForm fieldsList(const TableDescription& table);
print::PreparedForm indexesList(const TableDescription& table);
// "Структура+Индексы": for each table its fields, then its indexes.
print::PreparedForm structureAndIndexes(const std::vector<TableDescription>& tables);

// The size column of a printed field list, from the field's type ("ftString"
// its declared size, "ftMemo" 11, "ftBlob" the word "Blob" ...); empty for
// an unknown type or a size of 0.
QString printedSize(const QString& type, int size);

} // namespace lv::maintenance
