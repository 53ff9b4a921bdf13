#pragma once
// The structure of one table as its file records it. Each directory's
// database keeps the field list and the named indexes of its tables in
// "_fields" and "_indexes", so a file describes itself: a table from an
// older installation opens with the fields it really has.

#include "store/engine/Engine.h"
#include "store/schema/TableDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lv::store {

struct FieldInfo {
    QString name;
    FieldType type;
    int width = 0;   // effective width for text; 0 otherwise
    QString label;
    QString quoted;    // the name as an SQL identifier (TableInfo::finish)
    QString ordered;   // tablefile::orderExpression of the field (TableInfo::finish)
};

struct IndexInfo {
    QString name;        // empty for an order declared by field list
    QStringList fields;
    // Holds each value once. The catalogue declares it (IndexDef::unique);
    // a file's structure record names the index, and reading the structure
    // takes the mark from the catalogue's table of that name.
    bool unique = false;
};

// A field as a view lists it: the table's fields, then the view's own.
struct FieldRef {
    QString name;
    FieldType type;
    int width;
};

struct TableInfo {
    QString name;          // as stored
    QString schema;        // engine schema of the directory
    QString directory;     // local directory path
    QString lockPath;      // the table's lock file between program copies (set by the store)
    QString storeKey;      // "schema|TABLE", the store's name for it (set by the store)
    QString key;           // primary key field, or empty
    bool autoKey = false;  // key is an AutoInc field (the record id)
    std::vector<FieldInfo> fields;
    std::vector<IndexInfo> indexes;
    QHash<QString, int> byUpperName;
    // Field numbers by the name as declared, in an open-addressed table of
    // a cheap hash: lookups by name run for every value a rule reads.
    std::vector<int> exactSlots;

    // Texts every statement on the table repeats, made once when the
    // structure is read (see finish()).
    QString qualifiedName;   // "schema"."table"
    QString idColumnName;    // column that identifies a record
    QString selectRow;       // "SELECT id, _ver, every field FROM qualified"
    QString selectById;      // selectRow + " WHERE id = ?"
    QString existsById;      // "SELECT 1 FROM qualified WHERE id = ?"

    int fieldIndex(const QString& name) const;   // -1 when absent
    // `name` is a number field one of the table's indexes begins with, kept
    // there with an empty one as 0 (its order expression); the table's own
    // key is not. An equality on it finds its rows by that index only when
    // written in that form.
    bool leadsNumberIndex(const QString& name) const;
    // `name` holds numbers (the record code included).
    bool holdsNumbers(const QString& name) const;
    // Field lookups by a name spelled as declared, remembered by where the
    // name's characters live: the same literal at the same call site keeps
    // its place, so a hit needs neither hashing nor comparing. The slot
    // holds the name, so its characters cannot move away and another name
    // come to live there. The store is used from one thread.
    struct NameSlot {
        QString name;
        int index = -1;
    };
    mutable std::array<NameSlot, 128> nameSlots{};
    int exactIndex(const QString& name) const;
    const IndexInfo* index(const QString& name) const;
    // The insert of the fields marked in `written` (one byte a field,
    // nonzero: written), and the update of those marked in `changed` that
    // checks and raises the row version; made once for each such set.
    const QString& insertText(const std::string& written) const;
    const QString& updateText(const std::string& changed) const;
    mutable std::unordered_map<std::string, QString> insertTexts, updateTexts;
    // The fields as a view without fields of its own lists them, made once
    // and shared by every such view.
    const std::shared_ptr<const std::vector<FieldRef>>& fieldRefs() const;
    mutable std::shared_ptr<const std::vector<FieldRef>> fieldRefList;
    const QString& qualified() const { return qualifiedName; }
    const QString& idColumn() const { return idColumnName; }
    // Fills the texts above from the name, schema, key and fields.
    void finish();
};

namespace tablefile {

void ensureMetadata(Engine& engine, const QString& schema);
// Creates the table, its indexes and its structure record.
void create(Engine& engine, const QString& schema, const TableDef& def);
void create(Engine& engine, const QString& schema, const QString& table, const QString& key,
            const std::vector<ColumnSpec>& columns);
// Creates a table with the structure `like` records (a table of another
// directory, maybe on another engine): its columns, key, indexes and
// structure record. `fill` writes its rows after the table is made and
// before its indexes are: an index is built faster over rows already there
// than kept up row by row.
void createLike(Engine& engine, const QString& schema, const TableInfo& like, const std::function<void()>& fill);
// Drops the table and its structure record, when it exists.
void drop(Engine& engine, const QString& schema, const QString& table);
// Reads the structure record; false when the table does not exist.
bool load(Engine& engine, const QString& schema, const QString& table, TableInfo& out);
// Order expression of a field: empty values order as 0 or "", text ignores case.
QString orderExpression(const FieldInfo& field);

} // namespace tablefile
} // namespace lv::store
