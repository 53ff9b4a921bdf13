/*
 * Describes tables in the old table engine's terms: field type names, declared sizes and index
 * options. It handles both the installation's own tables, read from the store's schema, and
 * Paradox or dBASE files, opened through LegacyTable. It also lists a folder's files by suffix and
 * runs index regeneration or packing one table at a time. kTypeNames serves both directions of the
 * type translation; kMoreTypeNames is consulted only when reading an old name. forEach collects
 * each table's outcome, so one table's platform::Error is reported and the remaining tables still
 * run.
 */
#include "maintenance/DbUtil.h"

#include "platform/Error.h"
#include "store/Maintenance.h"
#include "store/Store.h"
#include "store/schema/Catalogue.h"

#include <QDir>

namespace lv::maintenance {

using store::FieldType;

namespace {

// Each store type paired with its old-engine name. Both lookups scan in order and stop at the
// first match.
const struct {
    FieldType type;
    const char* name;
} kTypeNames[] = {
    {FieldType::AutoInc, "ftAutoInc"}, {FieldType::Alpha, "ftString"},     {FieldType::Number, "ftFloat"},
    {FieldType::Money, "ftCurrency"},  {FieldType::Short, "ftSmallint"},   {FieldType::Long, "ftInteger"},
    {FieldType::Logical, "ftBoolean"}, {FieldType::Date, "ftDate"},        {FieldType::Time, "ftTime"},
    {FieldType::Timestamp, "ftDateTime"}, {FieldType::Memo, "ftMemo"},    {FieldType::FmtMemo, "ftFmtMemo"},
    {FieldType::Graphic, "ftGraphic"}, {FieldType::Binary, "ftBlob"},
};

// Names of the old engine that map onto one of this store's types.
const struct {
    const char* name;
    FieldType type;
} kMoreTypeNames[] = {
    {"ftWord", FieldType::Long}, {"ftBCD", FieldType::Number},   {"ftBytes", FieldType::Binary},
    {"ftVarBytes", FieldType::Binary}, {"ftTypedBinary", FieldType::Binary}, {"ftParadoxOle", FieldType::Binary},
    {"ftDBaseOle", FieldType::Binary},
};

// Runs work on each table in turn. A table that finishes goes into done by name; one that throws
// platform::Error adds its message to refused. Any other exception leaves the loop and propagates.
template <typename Work>
Outcome forEach(const QStringList& tables, Work work)
{
    Outcome out;
    for (const QString& t : tables) {
        try {
            work(t);
            out.done << t;
        } catch (const platform::Error& e) {
            out.refused << e.message();
        }
    }
    return out;
}

} // namespace

// A type with no entry in kTypeNames is named "ftUnknown".
QString fieldTypeName(FieldType type)
{
    for (const auto& t : kTypeNames)
        if (t.type == type) return QString::fromLatin1(t.name);
    return QStringLiteral("ftUnknown");
}

// Matching ignores case, and kTypeNames is tried first. "FTWORD" yields Long, which fieldTypeName
// names "ftInteger", so the extra names do not survive a round trip. An unknown name yields
// nullopt.
std::optional<FieldType> fieldTypeFromName(const QString& ftName)
{
    for (const auto& t : kTypeNames)
        if (ftName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.type;
    for (const auto& t : kMoreTypeNames)
        if (ftName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.type;
    return std::nullopt;
}

// Alpha reports the width the store actually uses, through effectiveWidth. Memo, FmtMemo, Graphic
// and Binary report 1, and every other type reports 0, so a Long field shows size 0.
int declaredSize(FieldType type, int width)
{
    switch (type) {
    case FieldType::Alpha: return store::effectiveWidth(type, width);
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Graphic:
    case FieldType::Binary: return 1;
    default: return 0;
    }
}

TableDescription describeInstallationTable(store::Store& store, const QString& directory, const QString& table)
{
    // The table name is looked up without its extension in the schema of the directory. The name
    // is then shown upper-cased with ".DB", so "tovar" becomes "TOVAR.DB".
    const store::TableInfo& info = store.tableInSchema(store.schemaForDirectory(directory), store::stripTableExtension(table));
    TableDescription d;
    d.name = info.name.toUpper() + QStringLiteral(".DB");
    for (const store::FieldInfo& f : info.fields) d.fields.push_back({f.name, fieldTypeName(f.type), declaredSize(f.type, f.width)});
    // The primary key becomes an unnamed index over the key fields, marked primary and unique. A
    // table without a key gets no such entry.
    if (!info.key.isEmpty()) d.indexes.push_back({QString(), info.key, QStringLiteral("ixPrimary, ixUnique")});
    // Secondary orders compare text without regard to case.
    for (const store::IndexInfo& i : info.indexes) {
        // The order counts as text when any of its fields is a text field. A field name the table
        // does not have (fieldIndex −1) counts as not text.
        bool text = false;
        for (const QString& f : i.fields) {
            const int n = info.fieldIndex(f);
            text = text || (n >= 0 && store::isTextType(info.fields[size_t(n)].type));
        }
        // An order declared by its fields alone is named as the store names it:
        // an empty name is the primary index's.
        const QString name = i.name.isEmpty() ? QStringLiteral("by_") + i.fields.join(QLatin1Char('_')) : i.name;
        QStringList options;
        if (i.unique) options << QStringLiteral("ixUnique");
        if (text) options << QStringLiteral("ixCaseInsensitive");
        // Fields are joined with ';' and options with ", ". A unique order on one text field Name
        // gives fields "Name" and options "ixUnique, ixCaseInsensitive".
        d.indexes.push_back({name, i.fields.join(QLatin1Char(';')), options.join(QStringLiteral(", "))});
    }
    return d;
}

TableDescription describeFile(const QString& path)
{
    // A file that cannot be opened throws from here; listFolder turns that into the file's error
    // text.
    auto t = store::legacy::LegacyTable::open(path);
    return {t->fileName().toUpper(), t->tableType(), t->fields(), t->indexes()};
}

QStringList structureLines(const TableDescription& table)
{
    QStringList lines;
    // Fields are numbered from 1 in their table order.
    for (size_t i = 0; i < table.fields.size(); ++i) lines << store::legacy::structureLine(int(i) + 1, table.fields[i]);
    return lines;
}

QStringList installationTables(store::Store& store, const QString& directory)
{
    return store.tablesInDirectory(directory);
}

QStringList folderFiles(const QString& folder, const QString& filter)
{
    QStringList out;
    // Name filters compare case-sensitively on this system; the old files' names come in any case.
    const QString suffix = filter.section(QLatin1Char('.'), -1);
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (f.section(QLatin1Char('.'), -1).compare(suffix, Qt::CaseInsensitive) == 0 && f.contains(QLatin1Char('.')))
            out << f;
    return out;
}

QStringList namesForAll(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        if (store::stripTableExtension(n).compare(QLatin1String("BOX"), Qt::CaseInsensitive) != 0) out << n;
    return out;
}

std::vector<ListedFile> listFolder(const QString& folder, const QString& filter)
{
    std::vector<ListedFile> out;
    for (const QString& f : folderFiles(folder, filter)) {
        // Each file gets either a description or an error message, never both, and the listing
        // goes on past a file that fails.
        ListedFile l{f, std::nullopt, {}};
        try {
            l.table = describeFile(QDir(folder).filePath(f));
        } catch (const platform::Error& e) {
            l.error = e.message();
        }
        out.push_back(std::move(l));
    }
    return out;
}

Outcome regenerateIndexes(store::Store& store, const QString& directory, const QStringList& tables)
{
    // Each table's rebuild is a separate call, so tables already rebuilt stay rebuilt when a later
    // one is refused.
    return forEach(tables, [&](const QString& t) { store::maintenance::rebuildIndexes(store, directory, t); });
}

Outcome pack(store::Store& store, const QString& directory, const QStringList& tables)
{
    return forEach(tables, [&](const QString& t) { store::maintenance::pack(store, directory, t); });
}

QString passwordsNotOffered(bool foreignFile)
{
    return foreignFile ? QStringLiteral("Пароли таблиц Paradox и dBASE не устанавливаются: файлы прежней версии здесь только "
                                        "читаются.")
                       : QStringLiteral("У таблиц этой программы нет паролей таблиц: доступ к данным разграничивается "
                                        "паролями пользователей.");
}

QString maintenanceNotOfferedForFiles()
{
    return QStringLiteral("Упаковка и регенерация индексов для файлов Paradox и dBASE не выполняются: файлы прежней "
                          "версии здесь только читаются. Перенесите установку, и ее таблицы можно будет обслуживать.");
}

} // namespace lv::maintenance
