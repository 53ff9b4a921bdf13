#pragma once
// Indexes on stored columns as they are, beside the catalogue's orders.
//
// Views order and seek on order expressions (COALESCE("Data",'')), so the
// catalogue's indexes hold those expressions. Period reports compare the
// column itself (Data >= ? AND Data <= ?), which only an index on the bare
// column serves. Those columns are listed here; their indexes are made with
// the table, and made on attaching a file that lacks them (a file made
// before the list grew). They are not orders a view can choose, so the
// table's structure record does not list them.

#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

namespace lv::store {

class Engine;

struct ColumnIndexDef {
    std::string_view table;
    std::string_view column;
    // Further columns kept in the index after `column` (";" between them),
    // so a read grouped by `column` that needs no others finds everything in
    // the index, in its order, without reading the rows.
    std::string_view carried = {};
};

// The index's columns, quoted: `column`, then those carried.
QStringList columnIndexColumns(const ColumnIndexDef& def);

std::span<const ColumnIndexDef> columnIndexes();
// The name the engine gives the index (it prefixes the table's name).
QString columnIndexName(std::string_view column);

// Makes the column indexes of a table just created in `schema`.
void createColumnIndexes(Engine& engine, const QString& schema, const QString& table);
// Makes the column indexes missing in the file attached as `schema`, for the
// listed tables it holds. An index that exists costs a look-up of the
// file's schema; a missing one is built once from the table's rows, the
// rows themselves untouched.
void addMissingColumnIndexes(Engine& engine, const QString& schema);

} // namespace lv::store
