/*
 * Builds the table catalogue once, from constant list lines expanded out of AllTables.inc, and
 * answers lookups against it. A table line opens a TableDef, field and index lines attach to the
 * latest one, and a copy line duplicates an earlier table under another logical database.
 * catalogue() keeps the result in a function-local static, so the pointers findTable returns stay
 * valid for the rest of the run. The file also maps Db values to their names and install
 * directories, and recognises password fields by table and field name.
 */
#include "store/schema/Catalogue.h"

#include "store/schema/Keys.h"

#include <algorithm>
#include <cassert>

namespace lv::store {

namespace {

// One line of the table lists, as constant data: the lists compile to a
// table the catalogue is built from when first asked for.
enum class Line : std::uint8_t { Table, Field, Index, UniqueIndex, Copy };

// Every kind of list line shares this one record, and members a kind does not use keep their
// defaults: a Field line leaves source empty, and a Table line leaves type and width unset.
struct ListLine {
    Line line;
    std::string_view name;   // table, field or index name
    std::string_view text;   // key field, label or index fields
    Db db = Db::Fixed;       // Table, Copy
    FieldType type = F::AutoInc;
    int width = 0;
    TableKey source{};       // Copy: the table copied
};

// Each macro turns one list entry into a ListLine. LV_FIELD stringizes the field identifier,
// LV_FIELD_AS drops its key name, and LV_TABLE_END emits nothing because the next Table line
// starts a new table anyway.
constexpr ListLine kLines[] = {
#define LV_TABLE(type, tableName, database, key) {Line::Table, tableName, key, Db::database},
#define LV_FIELD(field, fieldType, width, label) {Line::Field, #field, label, Db::Fixed, F::fieldType, width},
#define LV_FIELD_AS(keyName, field, fieldType, width, label) LV_FIELD(field, fieldType, width, label)
#define LV_INDEX(name, fields) {Line::Index, name, fields},
#define LV_UNIQUE_INDEX(name, fields) {Line::UniqueIndex, name, fields},
#define LV_TABLE_END()
#define LV_TABLE_COPY(type, source, database) {Line::Copy, {}, {}, Db::database, F::AutoInc, 0, keys::source::table},
#include "store/schema/AllTables.inc"
#undef LV_TABLE
#undef LV_FIELD
#undef LV_FIELD_AS
#undef LV_INDEX
#undef LV_UNIQUE_INDEX
#undef LV_TABLE_END
#undef LV_TABLE_COPY
};

// Finds the source by logical database and name with a linear scan over the tables built so far.
// It returns a copy whose only change is the database, so the copy's fields and indexes match the
// source's.
TableDef copyOf(const std::vector<TableDef>& tables, TableKey source, Db db)
{
    const auto it = std::find_if(tables.begin(), tables.end(), [&](const TableDef& t) {
        return t.db == source.db && QString::fromUtf8(t.name.data(), qsizetype(t.name.size())) == source.name();
    });
    assert(it != tables.end() && "a table is copied after its source");
    TableDef t = *it;
    t.db = db;
    return t;
}

std::vector<TableDef> buildCatalogue()
{
    std::vector<TableDef> v;
    for (const ListLine& l : kLines) {
        assert((l.line == Line::Table || l.line == Line::Copy || !v.empty()) && "a field or index belongs to a table");
        switch (l.line) {
        case Line::Table: v.push_back(TableDef{l.name, l.db, l.text, {}, {}}); break;
        case Line::Field: v.back().fields.push_back(FieldDef{l.name, l.type, l.width, l.text}); break;
        case Line::Index: v.back().indexes.push_back(IndexDef{l.name, l.text}); break;
        case Line::UniqueIndex: v.back().indexes.push_back(IndexDef{l.name, l.text, true}); break;
        // A Field or Index line that follows a Copy attaches to the copy, since the copy is now
        // v.back().
        case Line::Copy: v.push_back(copyOf(v, l.source, l.db)); break;
        }
    }
    return v;
}

} // namespace

const std::vector<TableDef>& catalogue()
{
    static const std::vector<TableDef> all = buildCatalogue();
    return all;
}

QString stripTableExtension(const QString& name)
{
    QString n = name.trimmed();
    // Only one trailing extension is cut, case-insensitively and after trimming: "  Rashod.DB "
    // gives "Rashod", and "a.db.db" gives "a.db".
    if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) n.chop(3);
    return n;
}

const TableDef* findTable(Db db, const QString& name)
{
    const QString n = stripTableExtension(name);
    for (const TableDef& t : catalogue())
        if (t.db == db && QString::fromUtf8(t.name.data(), qsizetype(t.name.size())).compare(n, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

// The users' numeric passwords and the supervisor password, with the salted
// hashes that replaced them (the plain columns stay in older files).
const struct {
    const char* table;
    const char* field;
} kSecretFields[] = {
    {"USER", "KodModule"},
    {"USER", "KodModuleHash"},
    {"SYSTEM", "Parol"},
    {"SYSTEM", "ParolHash"},
};

} // namespace

bool isSecretField(const QString& table, const QString& field)
{
    const QString t = stripTableExtension(table);
    for (const auto& s : kSecretFields)
        if (t.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0 &&
            field.compare(QLatin1String(s.field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

struct DbName {
    Db db;
    const char* name;
    const char* directory;
};

// Design-time bindings of a fresh installation.
constexpr DbName kDbNames[] = {
    {Db::Fixed, "Box", "c:\\super.db\\db"},
    {Db::Basa, "Basa", "C:\\Ziviz.Db\\Db"},
    {Db::RedoRazuSpider, "RedoRazuSpider", "C:\\Ziviz.Db\\Db"},
    {Db::BuhOVR, "BuhOVR", "C:\\Ziviz.Db\\BuhOVR"},
    {Db::Account, "Account", "C:\\Ziviz.Db\\Account"},
};

} // namespace

QString dbName(Db db)
{
    for (const DbName& d : kDbNames)
        if (d.db == db) return QString::fromLatin1(d.name);
    return {};
}

std::optional<Db> dbFromName(const QString& name)
{
    for (const DbName& d : kDbNames)
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0) return d.db;
    // Report components name the trading point directory by its alias.
    if (name.compare(QLatin1String("RedoRazu"), Qt::CaseInsensitive) == 0) return Db::RedoRazuSpider;
    return std::nullopt;
}

QString defaultDirectory(Db db)
{
    for (const DbName& d : kDbNames)
        if (d.db == db) return QString::fromLatin1(d.directory);
    return {};
}

} // namespace lv::store
