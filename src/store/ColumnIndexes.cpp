#include "store/ColumnIndexes.h"

#include "platform/Error.h"
#include "store/engine/Engine.h"

#include <QSet>
#include "platform/Utf8.h"

namespace lv::store {

namespace {

// The dates every period report filters on, and the sales lines by the
// receipt row they came from with their date, quantity and sum: the goods
// turnover by lots sums the sales of every lot before and in the period.
constexpr ColumnIndexDef kColumnIndexes[] = {
    {"RASHOD", "Data"},   {"NAKLAD", "Data"},  {"DOK", "Data"},      {"DETAIL", "Data"},
    {"HISTORY", "DATA"},  {"HISTORYP", "DATA"}, {"DOKKASSA", "Data"},
    {"RASHOD", "KodPrihoda", "Data;Kol;SumSkid"},
};

void createOne(Engine& engine, const QString& schema, const QString& table, const ColumnIndexDef& def)
{
    engine.createIndex(schema, table, columnIndexName(def.column), columnIndexColumns(def));
}

} // namespace

std::span<const ColumnIndexDef> columnIndexes()
{
    return kColumnIndexes;
}

QStringList columnIndexColumns(const ColumnIndexDef& def)
{
    QStringList columns{Engine::quote(platform::utf8Text(def.column))};
    if (!def.carried.empty())
        for (const QString& c : platform::utf8Text(def.carried).split(QLatin1Char(';'))) columns << Engine::quote(c);
    return columns;
}

QString columnIndexName(std::string_view column)
{
    return QStringLiteral("col_") + platform::utf8Text(column);
}

void createColumnIndexes(Engine& engine, const QString& schema, const QString& table)
{
    for (const ColumnIndexDef& def : kColumnIndexes)
        if (table.compare(platform::utf8Text(def.table), Qt::CaseInsensitive) == 0) createOne(engine, schema, table, def);
}

void addMissingColumnIndexes(Engine& engine, const QString& schema)
{
    QSet<QString> present;
    for (const QString& t : engine.tables(schema)) present.insert(t.toUpper());
    for (const ColumnIndexDef& def : kColumnIndexes) {
        const QString table = platform::utf8Text(def.table);
        if (!present.contains(table)) continue;
        try {
            createOne(engine, schema, table, def);
        } catch (const platform::Error&) {
            // The index only speeds up reading: a file it cannot be added to
            // (read-only, busy past the wait, a table of an older layout
            // without the column) works as before and is tried again at the
            // next attach.
        }
    }
}

} // namespace lv::store
