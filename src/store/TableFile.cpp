/*
 * Keeps each table's structure twice: in the engine itself and as rows of the metadata tables
 * _tables, _fields and _indexes in the same schema. create, createLike and drop change a table
 * together with those rows. load reads the rows back into a TableInfo, takes index uniqueness from
 * the catalogue, and calls finish() to precompute quoted names, the exact-name lookup table and
 * the SELECT texts. TableInfo then resolves field names through a per-call-site cache with a
 * case-insensitive fallback, and builds INSERT and UPDATE texts on demand, keeping one per set of
 * marked fields. Index creation and finish() both use orderExpression, so index expressions and
 * field order expressions are written identically.
 */
#include "store/TableFile.h"

#include "store/ColumnIndexes.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/schema/Catalogue.h"
#include "platform/Utf8.h"

namespace lv::store {

namespace {
// Xor-then-multiply hash over the UTF-16 code units. It is case-sensitive, so "Sum" and "SUM"
// usually land in different slots.
size_t nameHash(const QString& name)
{
    size_t h = 2166136261u;
    for (QChar c : name) h = (h ^ c.unicode()) * 16777619u;
    return h;
}
} // namespace

int TableInfo::exactIndex(const QString& name) const
{
    // The slot table is empty until finish() builds it.
    if (exactSlots.empty()) return -1;
    // finish() keeps the table size a power of two, so masking with size minus one wraps the
    // probe.
    const size_t mask = exactSlots.size() - 1;
    // Linear probing that stops at the first free slot. finish() makes the table at least twice
    // the field count and no smaller than 8, so a free slot always exists and the loop ends.
    for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
        const int f = exactSlots[i];
        if (f < 0) return -1;
        if (fields[size_t(f)].name == name) return f;
    }
}

bool TableInfo::leadsNumberIndex(const QString& name) const
{
    // The table's own key never counts, even when an index begins with it.
    if (name.compare(key, Qt::CaseInsensitive) == 0) return false;
    const int at = fieldIndex(name);
    if (at < 0) return false;
    const FieldInfo& f = fields[size_t(at)];
    // Only numeric fields count. AutoInc is excluded explicitly because isNumericType includes it.
    if (f.type == FieldType::AutoInc || !isNumericType(f.type)) return false;
    // Only the first field of an index counts. A field that appears later in an index does not
    // make the index usable for an equality on it alone.
    for (const IndexInfo& index : indexes)
        if (!index.fields.isEmpty() && index.fields.first().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TableInfo::holdsNumbers(const QString& name) const
{
    const int at = fieldIndex(name);
    return at >= 0 && (fields[size_t(at)].type == FieldType::AutoInc || isNumericType(fields[size_t(at)].type));
}

int TableInfo::fieldIndex(const QString& name) const
{
    // The slot is chosen from the address of the name's characters: 128 slots, address shifted
    // right by 3. A hit needs the same character pointer and length and a filled slot (index at
    // least 0).
    NameSlot& slot = nameSlots[(reinterpret_cast<quintptr>(name.constData()) >> 3) % nameSlots.size()];
    if (slot.index >= 0 && slot.name.constData() == name.constData() && slot.name.size() == name.size()) return slot.index;
    // Most callers spell the name as declared: that lookup needs no case folding.
    const int exact = exactIndex(name);
    if (exact >= 0) {
        // The slot is overwritten, so two call sites whose names hash to the same slot evict each
        // other.
        slot = {name, exact};
        return exact;
    }
    // Only names that differ in case reach this fallback, and its results are not cached. For
    // example, "sum" for a field declared "SUM" misses the exact table and is found under "SUM" in
    // byUpperName.
    return byUpperName.value(name.toUpper(), -1);
}

const std::shared_ptr<const std::vector<FieldRef>>& TableInfo::fieldRefs() const
{
    // Built on first use and shared afterwards. load() resets it, so a reloaded structure gets a
    // fresh list.
    if (!fieldRefList) {
        auto list = std::make_shared<std::vector<FieldRef>>();
        list->reserve(fields.size());
        for (const FieldInfo& f : fields) list->push_back({f.name, f.type, f.width});
        fieldRefList = std::move(list);
    }
    return fieldRefList;
}

const IndexInfo* TableInfo::index(const QString& name) const
{
    for (const IndexInfo& i : indexes)
        if (!i.name.isEmpty() && i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const QString& TableInfo::insertText(const std::string& written) const
{
    // Each distinct mark string gets its own cached statement. References returned earlier stay
    // valid because unordered_map never moves its elements.
    auto it = insertTexts.find(written);
    if (it != insertTexts.end()) return it->second;
    QStringList cols, marks;
    // Marks beyond the field count are ignored, and fields beyond the mark string count as not
    // written.
    for (size_t i = 0; i < fields.size() && i < written.size(); ++i)
        if (written[i]) {
            cols << fields[i].quoted;
            marks << QStringLiteral("?");
        }
    // Example: with fields A, B, C and marks 1,0,1 the text is INSERT INTO qualifiedName (quoted
    // A, quoted C) VALUES (?,?). With no marks set it inserts a row of defaults.
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualifiedName)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qualifiedName, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return insertTexts.emplace(written, sql).first->second;
}

const QString& TableInfo::updateText(const std::string& changed) const
{
    auto it = updateTexts.find(changed);
    if (it != updateTexts.end()) return it->second;
    QStringList sets;
    // The SET items follow field order, so the changed values are bound in field order, then the
    // id, then the expected version.
    for (size_t i = 0; i < fields.size() && i < changed.size(); ++i)
        if (changed[i]) sets << fields[i].quoted + QStringLiteral(" = ?");
    // The version is raised even when no field is marked. If the stored version differs from the
    // bound one, the WHERE clause matches no row and nothing changes.
    sets << QStringLiteral("\"_ver\" = \"_ver\" + 1");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND \"_ver\" = ?")
                            .arg(qualifiedName, sets.join(QStringLiteral(", ")), idColumnName);
    return updateTexts.emplace(changed, sql).first->second;
}

void TableInfo::finish()
{
    // Needs name, schema, key, autoKey and fields already set. load() sets all five before calling
    // this.
    qualifiedName = Engine::quote(schema) + QLatin1Char('.') + Engine::quote(name);
    // With an AutoInc key, that column identifies the record. Otherwise the engine's rowid does.
    idColumnName = autoKey ? Engine::quote(key) : QStringLiteral("rowid");
    QStringList cols{idColumnName, QStringLiteral("\"_ver\"")};
    // Example: 5 fields need 10 slots, so the size goes from 8 to 16. 3 fields stay at 8.
    size_t tableSize = 8;
    while (tableSize < fields.size() * 2) tableSize *= 2;
    exactSlots.assign(tableSize, -1);
    for (size_t i = 0; i < fields.size(); ++i) {
        size_t h = nameHash(fields[i].name) & (tableSize - 1);
        while (exactSlots[h] >= 0) h = (h + 1) & (tableSize - 1);
        exactSlots[h] = int(i);
    }
    for (FieldInfo& f : fields) {
        f.quoted = Engine::quote(f.name);
        f.ordered = tablefile::orderExpression(f);
        cols << f.quoted;
    }
    // Columns come in the order id, _ver, then the fields in table order. This matches
    // StoredRecord's id, version and values.
    selectRow = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + qualifiedName;
    selectById = selectRow + QStringLiteral(" WHERE ") + idColumnName + QStringLiteral(" = ?");
    existsById = QStringLiteral("SELECT 1 FROM ") + qualifiedName + QStringLiteral(" WHERE ") + idColumnName + QStringLiteral(" = ?");
}

namespace tablefile {

namespace {

// True when a catalogue table of this name declares this index (its name
// and fields) as unique: the one place that says so.
bool declaredUnique(const QString& table, const IndexInfo& index)
{
    // Matching is case-insensitive on the table name, the index name, and the field list as
    // ';'-joined text. A table missing from the catalogue gets no unique indexes.
    for (const TableDef& def : catalogue()) {
        if (platform::utf8Text(def.name).compare(table, Qt::CaseInsensitive) != 0) continue;
        for (const IndexDef& i : def.indexes)
            if (i.unique && platform::utf8Text(i.name).compare(index.name, Qt::CaseInsensitive) == 0 &&
                platform::utf8Text(i.fields).compare(index.fields.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

QString autoIndexName(const QStringList& fields)
{
    // Example: fields Date and Sum give "by_Date_Sum".
    return QStringLiteral("by_") + fields.join(QLatin1Char('_'));
}

void createIndexes(Engine& engine, const QString& schema, const QString& table,
                   const std::vector<FieldInfo>& fields, const std::vector<IndexInfo>& indexes)
{
    QList<QStringList> made;
    for (const IndexInfo& idx : indexes) {
        QStringList exprs;
        for (const QString& f : idx.fields) {
            auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const FieldInfo& fi) { return fi.name.compare(f, Qt::CaseInsensitive) == 0; });
            // An index naming a field the table lacks aborts the creation. Indexes already made
            // before it stay.
            if (it == fields.end())
                throw StoreError(QStringLiteral("Индекс %1 таблицы %2: нет поля %3").arg(idx.name, table, f));
            // Indexes use each field's order expression, so queries ordering or seeking by the
            // same expression can use them.
            exprs << orderExpression(*it);
        }
        // Two names for one order share one index.
        if (made.contains(exprs)) continue;
        made << exprs;
        engine.createIndex(schema, table, idx.name.isEmpty() ? autoIndexName(idx.fields) : idx.name, exprs, idx.unique);
    }
}

void record(Engine& engine, const QString& schema, const QString& table, const QString& key,
            const std::vector<FieldInfo>& fields, const std::vector<IndexInfo>& indexes)
{
    const QString s = Engine::quote(schema);
    {
        // Replaced by a delete and an insert: both engines speak that.
        auto del = engine.prepare(QStringLiteral("DELETE FROM %1._tables WHERE tbl = ?").arg(s));
        del->bind(1, table);
        del->step();
        auto st = engine.prepare(QStringLiteral("INSERT INTO %1._tables(tbl, key) VALUES(?, ?)").arg(s));
        st->bind(1, table);
        st->bind(2, key);
        st->step();
    }
    auto fst = engine.prepare(QStringLiteral("INSERT INTO %1._fields(tbl, pos, name, type, width, label) VALUES(?,?,?,?,?,?)").arg(s));
    // Positions count from 0 in the vector's order. load() reads fields back ordered by pos.
    int pos = 0;
    for (const FieldInfo& f : fields) {
        // Resetting before each bind lets one prepared statement insert every row.
        fst->reset();
        fst->bind(1, table);
        fst->bind(2, pos++);
        fst->bind(3, f.name);
        fst->bind(4, static_cast<int>(f.type));
        fst->bind(5, f.width);
        fst->bind(6, f.label);
        fst->step();
    }
    auto ist = engine.prepare(QStringLiteral("INSERT INTO %1._indexes(tbl, name, fields) VALUES(?,?,?)").arg(s));
    for (const IndexInfo& i : indexes) {
        ist->reset();
        ist->bind(1, table);
        ist->bind(2, i.name);
        // Fields are joined with ';', which load() splits back. The unique flag is not recorded
        // here; load() derives it from the catalogue.
        ist->bind(3, i.fields.join(QLatin1Char(';')));
        ist->step();
    }
}

} // namespace

QString orderExpression(const FieldInfo& field)
{
    const QString q = Engine::quote(field.name);
    // The record code is the row's own key and never empty: ordering and
    // seeking on the bare column go straight to the table's key.
    if (field.type == FieldType::AutoInc) return q;
    // Text sorts with an empty value as '' and with the RU_NOCASE collation. NULL and '' therefore
    // compare equal.
    if (isTextType(field.type)) return QStringLiteral("COALESCE(%1,'') COLLATE RU_NOCASE").arg(q);
    // An empty number sorts and seeks as 0.
    if (isNumericType(field.type)) return QStringLiteral("COALESCE(%1,0)").arg(q);
    // Pictures and binary data are used bare, without COALESCE.
    if (field.type == FieldType::Graphic || field.type == FieldType::Binary) return q;
    // Any remaining type, such as dates, times and stamps, sorts with an empty value as ''.
    return QStringLiteral("COALESCE(%1,'')").arg(q);
}

void ensureMetadata(Engine& engine, const QString& schema)
{
    const QString s = Engine::quote(schema);
    // IF NOT EXISTS lets this run on every open. tbl uses NOCASE, so lookups by table name ignore
    // case.
    engine.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1._tables(tbl TEXT PRIMARY KEY COLLATE NOCASE, key TEXT)").arg(s));
    engine.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1._fields(tbl TEXT COLLATE NOCASE, pos INTEGER, name TEXT, "
                               "type INTEGER, width INTEGER, label TEXT, PRIMARY KEY(tbl, pos))").arg(s));
    engine.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1._indexes(tbl TEXT COLLATE NOCASE, name TEXT, fields TEXT)").arg(s));
}

void create(Engine& engine, const QString& schema, const TableDef& def)
{
    std::vector<ColumnSpec> cols;
    std::vector<FieldInfo> fields;
    for (const FieldDef& f : def.fields) {
        // The engine column gets the declared width, while FieldInfo gets the effective one: an
        // Alpha field declared without a width gets 20.
        cols.push_back({platform::utf8Text(f.name), f.type, f.width});
        fields.push_back({platform::utf8Text(f.name), f.type, effectiveWidth(f.type, f.width), platform::utf8Text(f.label), {}, {}});
    }
    std::vector<IndexInfo> indexes;
    for (const IndexDef& i : def.indexes)
        indexes.push_back({platform::utf8Text(i.name), platform::utf8Text(i.fields).split(QLatin1Char(';'), Qt::SkipEmptyParts), i.unique});
    const QString table = platform::utf8Text(def.name);
    // Order: the table, then its declared indexes, then the column indexes, then the metadata
    // rows.
    engine.createTable(schema, table, platform::utf8Text(def.key), cols);
    createIndexes(engine, schema, table, fields, indexes);
    createColumnIndexes(engine, schema, table);
    record(engine, schema, table, platform::utf8Text(def.key), fields, indexes);
}

void create(Engine& engine, const QString& schema, const QString& table, const QString& key,
            const std::vector<ColumnSpec>& columns)
{
    std::vector<FieldInfo> fields;
    // Tables made from bare columns get no indexes and no labels.
    for (const ColumnSpec& c : columns) fields.push_back({c.name, c.type, effectiveWidth(c.type, c.width), {}, {}, {}});
    engine.createTable(schema, table, key, columns);
    record(engine, schema, table, key, fields, {});
}

void createLike(Engine& engine, const QString& schema, const TableInfo& like, const std::function<void()>& fill)
{
    std::vector<ColumnSpec> cols;
    // The widths in like.fields are already effective widths, so the new columns get those.
    for (const FieldInfo& f : like.fields) cols.push_back({f.name, f.type, f.width});
    engine.createTable(schema, like.name, like.key, cols);
    if (fill) fill();
    createIndexes(engine, schema, like.name, like.fields, like.indexes);
    createColumnIndexes(engine, schema, like.name);
    // The structure is recorded under like's name and key, now in this schema.
    record(engine, schema, like.name, like.key, like.fields, like.indexes);
}

void drop(Engine& engine, const QString& schema, const QString& table)
{
    const QString s = Engine::quote(schema);
    // The metadata rows are deleted even when the table itself did not exist.
    engine.exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(s, Engine::quote(table)));
    for (const char* meta : {"_tables", "_fields", "_indexes"}) {
        auto st = engine.prepare(QStringLiteral("DELETE FROM %1.%2 WHERE tbl = ?").arg(s, QLatin1String(meta)));
        st->bind(1, table);
        st->step();
    }
}

bool load(Engine& engine, const QString& schema, const QString& table, TableInfo& out)
{
    const QString s = Engine::quote(schema);
    // The statements are cached by the engine, so each one is reset on every path to leave it free
    // for the next bind.
    Statement& t = engine.cached(QStringLiteral("SELECT tbl, key FROM %1._tables WHERE tbl = ?").arg(s));
    t.bind(1, table);
    if (!t.step()) {
        t.reset();
        // On false, out is left as it was.
        return false;
    }
    // The name is taken in its stored spelling, which may differ in case from the one asked for.
    out.name = t.column(0).toString();
    out.key = t.column(1).toString();
    t.reset();
    out.schema = schema;
    out.fields.clear();
    out.indexes.clear();
    out.byUpperName.clear();
    // Cached slots point to field numbers of the previous structure, so they are cleared before
    // new fields are read.
    out.nameSlots = {};
    out.fieldRefList.reset();

    Statement& f = engine.cached(QStringLiteral("SELECT name, type, width, label FROM %1._fields WHERE tbl = ? ORDER BY pos").arg(s));
    f.bind(1, table);
    while (f.step()) {
        FieldInfo fi{f.column(0).toString(), static_cast<FieldType>(f.column(1).toInt()), f.column(2).toInt(),
                     f.column(3).toString(), {}, {}};
        // If two fields differ only in case, the later one replaces the earlier in this map.
        out.byUpperName.insert(fi.name.toUpper(), int(out.fields.size()));
        out.fields.push_back(std::move(fi));
    }
    f.reset();
    Statement& i = engine.cached(QStringLiteral("SELECT name, fields FROM %1._indexes WHERE tbl = ?").arg(s));
    i.bind(1, table);
    while (i.step())
        out.indexes.push_back({i.column(0).toString(), i.column(1).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    i.reset();
    // Uniqueness comes from the catalogue only. Indexes of tables the catalogue does not declare
    // read as not unique.
    for (IndexInfo& index : out.indexes) index.unique = declaredUnique(out.name, index);

    // The key is resolved through fieldIndex, which accepts it in any case.
    const int k = out.key.isEmpty() ? -1 : out.fieldIndex(out.key);
    out.autoKey = k >= 0 && out.fields[k].type == FieldType::AutoInc;
    // The key takes the field's declared spelling, so the quoted key column in finish() matches
    // the real column.
    if (k >= 0) out.key = out.fields[k].name;
    out.finish();
    return true;
}

} // namespace tablefile
} // namespace lv::store
