/*
 * Keeps table definitions in four fixed tables and rebuilds real tables from them. connect must
 * succeed before the reading and writing methods can be used: it sets the schema that
 * requireSchema hands to each View, and it throws unless all four tables exist. Reads scan whole
 * tables and filter by master code in memory. record and removeTable write under one Transaction
 * each. createScratchTable ties it together: it builds and fills the store on first use from the
 * trading point's tables, then finds a table by name and creates it empty in the temp directory.
 */
#include "maintenance/StructureStore.h"

#include "platform/PathMapper.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <string>

namespace lv::maintenance {

using store::F;
using store::FieldType;
using store::View;

namespace {

// Each table is keyed by an AutoInc Kod, and the detail tables carry an index on their master code
// field.
const store::TableDef kTDb{"T_Db", store::Db::Fixed, "Kod",
                           {{"Kod", F::AutoInc}, {"Name", F::Alpha, 25}, {"PS", F::Alpha, 255}},
                           {}};
const store::TableDef kTTable{"T_Table", store::Db::Fixed, "Kod",
                              {{"Kod", F::AutoInc}, {"KodBd", F::Long}, {"Name", F::Alpha, 255}, {"TableType", F::Alpha, 25},
                               {"Config", F::Long}, {"Add", F::Logical}, {"Date", F::Timestamp}, {"PS", F::Alpha, 255}},
                              {{"KodBd_", "KodBd"}}};
const store::TableDef kTStru{"T_Stru", store::Db::Fixed, "Kod",
                             {{"Kod", F::AutoInc}, {"KodTable", F::Long}, {"FieldNo", F::Long}, {"Name", F::Alpha, 25},
                              {"Type", F::Alpha, 25}, {"Size", F::Number}, {"Add", F::Logical}, {"Default", F::Logical},
                              {"Date", F::Timestamp}, {"PS", F::Alpha, 255}},
                             {{"KodTable_", "KodTable"}}};
const store::TableDef kTIndex{"T_Index", store::Db::Fixed, "Kod",
                              {{"Kod", F::AutoInc}, {"KodTable", F::Long}, {"Name", F::Alpha, 25}, {"Fields", F::Alpha, 255},
                               {"Expression", F::Alpha, 255}, {"Options", F::Alpha, 255}, {"Add", F::Logical},
                               {"Date", F::Timestamp}, {"PS", F::Alpha, 255}},
                              {{"KodTable_", "KodTable"}, {"Name_", "Name"}}};
// create hands the tables to replaceTables in this order, and connect checks them in this order.
const store::TableDef* const kAll[] = {&kTDb, &kTTable, &kTStru, &kTIndex};

QString nameOf(const store::TableDef& t)
{
    // TableDef names are string views, so the length is passed explicitly rather than relying on a
    // terminator.
    return QString::fromUtf8(t.name.data(), qsizetype(t.name.size()));
}

// The codes of the rows of `table` whose `field` holds `master`, in code order.
std::vector<qint64> detailRows(View& v, const QString& field, qint64 master)
{
    std::vector<qint64> out;
    for (v.first(); !v.eof(); v.next())
        if (v.asInt(field) == master) out.push_back(v.asInt(QStringLiteral("Kod")));
    return out;
}

void removeRows(View& v, const std::vector<qint64>& codes)
{
    // A code that is no longer found is skipped, so a list with duplicates removes each row at
    // most once.
    for (qint64 kod : codes)
        if (v.locate(QStringLiteral("Kod"), kod)) v.remove();
}

} // namespace

StructureStore::StructureStore(store::Store& store) : m_store(store) {}

void StructureStore::create(const QString& directory)
{
    QDir().mkpath(directory);
    // Any tables of these names already in the directory are replaced, data and all, before
    // connecting.
    m_store.replaceTables(directory, std::vector<const store::TableDef*>(std::begin(kAll), std::end(kAll)));
    connect(directory);
}

void StructureStore::connect(const QString& directory)
{
    QString schema;
    // A failed schema lookup and a missing table both land in the same catch. It leaves the store
    // disconnected and reports one message naming the directory.
    try {
        schema = m_store.schemaForDirectory(directory);
        for (const store::TableDef* t : kAll)
            if (!m_store.tableExistsInSchema(schema, nameOf(*t))) throw store::StoreError(QString());
    } catch (const platform::Error&) {
        m_schema.clear();
        throw store::StoreError(QStringLiteral("В директории ") + directory + QStringLiteral(" структуры БД нет!"));
    }
    // The directory and schema are set only after every check has passed.
    m_directory = directory;
    m_schema = schema;
}

QString StructureStore::requireSchema() const
{
    // An empty schema is the disconnected state, and every method that reads or writes the four
    // tables passes through here first.
    if (m_schema.isEmpty()) throw store::StoreError(QStringLiteral("Структура БД не подключена"));
    return m_schema;
}

qint64 StructureStore::addDatabase(const QString& name)
{
    View v(m_store, requireSchema(), QStringLiteral("T_Db"), 0);
    v.open();
    v.append();
    v.setValue(QStringLiteral("Name"), name);
    v.post();
    // postedId gives the AutoInc code of the new row, which callers pass on as the database code
    // of the tables they record.
    return v.postedId();
}

std::vector<StructureStore::Row> StructureStore::databases()
{
    View v(m_store, requireSchema(), QStringLiteral("T_Db"), 0);
    v.open();
    std::vector<Row> out;
    for (v.first(); !v.eof(); v.next()) out.push_back({v.asInt(QStringLiteral("Kod")), v.asString(QStringLiteral("Name"))});
    return out;
}

std::vector<StructureStore::Row> StructureStore::tables(qint64 database)
{
    View v(m_store, requireSchema(), QStringLiteral("T_Table"), 0);
    v.open();
    std::vector<Row> out;
    for (v.first(); !v.eof(); v.next())
        if (v.asInt(QStringLiteral("KodBd")) == database)
            out.push_back({v.asInt(QStringLiteral("Kod")), v.asString(QStringLiteral("Name"))});
    return out;
}

TableDescription StructureStore::table(qint64 table)
{
    const QString schema = requireSchema();
    TableDescription d;
    View t(m_store, schema, QStringLiteral("T_Table"), 0);
    t.open();
    // A missing T_Table record throws instead of returning an empty description.
    if (!t.locate(QStringLiteral("Kod"), table)) throw store::StoreError(QStringLiteral("Нет записи таблицы с кодом %1").arg(table));
    // Names and types are trimmed before use, so later comparisons and type lookups see no
    // surrounding spaces.
    d.name = t.asString(QStringLiteral("Name")).trimmed();
    d.tableType = t.asString(QStringLiteral("TableType")).trimmed();
    View s(m_store, schema, QStringLiteral("T_Stru"), 0);
    s.open();
    for (s.first(); !s.eof(); s.next())
        if (s.asInt(QStringLiteral("KodTable")) == table)
            d.fields.push_back({s.asString(QStringLiteral("Name")).trimmed(), s.asString(QStringLiteral("Type")).trimmed(),
                                int(s.asInt(QStringLiteral("Size")))});
    View i(m_store, schema, QStringLiteral("T_Index"), 0);
    i.open();
    for (i.first(); !i.eof(); i.next())
        if (i.asInt(QStringLiteral("KodTable")) == table)
            d.indexes.push_back({i.asString(QStringLiteral("Name")).trimmed(), i.asString(QStringLiteral("Fields")).trimmed(),
                                 i.asString(QStringLiteral("Options")).trimmed()});
    return d;
}

qint64 StructureStore::record(qint64 database, const TableDescription& table)
{
    const QString schema = requireSchema();
    // The table record, its fields and its indexes are all written under this one Transaction,
    // which is committed only at the end.
    store::Transaction tx(m_store);
    View t(m_store, schema, QStringLiteral("T_Table"), 0);
    t.open();
    t.append();
    t.setValue(QStringLiteral("KodBd"), database);
    // The table name is stored upper-cased, while field and index names are stored as given.
    t.setValue(QStringLiteral("Name"), table.name.toUpper());
    t.post();
    const qint64 kod = t.postedId();
    View s(m_store, schema, QStringLiteral("T_Stru"), 0);
    s.open();
    for (size_t n = 0; n < table.fields.size(); ++n) {
        s.append();
        s.setValue(QStringLiteral("KodTable"), kod);
        // FieldNo counts from 1 in the description's order, so the third field gets 3.
        s.setValue(QStringLiteral("FieldNo"), qint64(n + 1));
        s.setValue(QStringLiteral("Name"), table.fields[n].name);
        s.setValue(QStringLiteral("Type"), table.fields[n].type);
        s.setValue(QStringLiteral("Size"), table.fields[n].size);
        s.post();
    }
    View i(m_store, schema, QStringLiteral("T_Index"), 0);
    i.open();
    for (const store::legacy::LegacyIndex& index : table.indexes) {
        i.append();
        i.setValue(QStringLiteral("KodTable"), kod);
        i.setValue(QStringLiteral("Name"), index.name);
        i.setValue(QStringLiteral("Fields"), index.fields);
        i.setValue(QStringLiteral("Options"), index.options);
        i.post();
    }
    tx.commit();
    return kod;
}

void StructureStore::createTable(qint64 kod, const QString& targetDirectory)
{
    const TableDescription d = table(kod);
    // A TableDef refers to its names: they live here while it is used.
    std::deque<std::string> names;
    auto keep = [&names](const QString& s) {
        names.push_back(s.toStdString());
        return std::string_view(names.back());
    };
    // The table name goes through stripTableExtension. The key, fields and indexes start empty and
    // are filled below.
    store::TableDef def{keep(store::stripTableExtension(d.name)), store::Db::Fixed, {}, {}, {}};
    FieldType previous = FieldType::Alpha;
    for (const store::legacy::LegacyField& f : d.fields) {
        // An unknown type keeps the type of the field before it; none means text.
        const FieldType type = f.type.isEmpty() ? FieldType::Alpha : fieldTypeFromName(f.type).value_or(previous);
        previous = type;
        // Only Alpha fields keep their recorded size; every other type gets size 0.
        def.fields.push_back({keep(f.name), type, type == FieldType::Alpha ? f.size : 0});
    }
    for (const store::legacy::LegacyIndex& i : d.indexes) {
        // Index field lists are semicolon-separated with empty parts dropped, so "A;;B;" names A
        // and B.
        const QStringList fields = i.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A primary index over a single AutoInc field becomes the table key and is not added as an
        // index. Any other primary index stays a named index.
        if (i.options.contains(QLatin1String("ixPrimary")) && fields.size() == 1) {
            auto it = std::find_if(def.fields.begin(), def.fields.end(), [&](const store::FieldDef& f) {
                // Field names are matched ignoring case.
                return QString::fromUtf8(f.name.data(), qsizetype(f.name.size())).compare(fields[0], Qt::CaseInsensitive) == 0;
            });
            if (it != def.fields.end() && it->type == FieldType::AutoInc) {
                def.key = it->name;
                continue;
            }
        }
        def.indexes.push_back({keep(i.name), keep(fields.join(QLatin1Char(';')))});
    }
    // This is checked only after the description is built, so a table with no fields writes
    // nothing to the target directory.
    if (def.fields.empty()) throw store::StoreError(QStringLiteral("У таблицы %1 нет описания полей").arg(d.name));

    QDir().mkpath(targetDirectory);
    m_store.replaceTables(targetDirectory, {&def});
}

void StructureStore::removeTable(qint64 table)
{
    const QString schema = requireSchema();
    store::Transaction tx(m_store);
    for (const char* detail : {"T_Stru", "T_Index"}) {
        View v(m_store, schema, QLatin1String(detail), 0);
        v.open();
        // The codes are gathered in one full pass and then removed by locate, so the scan never
        // runs over rows being deleted.
        removeRows(v, detailRows(v, QStringLiteral("KodTable"), table));
    }
    View t(m_store, schema, QStringLiteral("T_Table"), 0);
    t.open();
    removeRows(t, {table});
    tx.commit();
}

void StructureStore::removeDatabase(qint64 database)
{
    // Each table is removed in its own transaction, and the T_Db record itself stays.
    for (const Row& t : tables(database)) removeTable(t.kod);
}

std::optional<qint64> StructureStore::findTable(const QString& name)
{
    View v(m_store, requireSchema(), QStringLiteral("T_Table"), 0);
    v.open();
    // The wanted name is trimmed, and a stored name counts only when it equals that name ignoring
    // case. The first such record in scan order wins.
    const QString wanted = name.trimmed().toUpper();
    for (v.first(); !v.eof(); v.next()) {
        const QString n = v.asString(QStringLiteral("Name")).trimmed();
        if (n.startsWith(wanted, Qt::CaseInsensitive)) {
            if (n.compare(wanted, Qt::CaseInsensitive) == 0) return v.asInt(QStringLiteral("Kod"));
        }
    }
    return std::nullopt;
}

QString scratchDirectory(const platform::PathMapper& paths)
{
    // The PathMapper maps the fixed Windows path into the data folder.
    return paths.map(QStringLiteral("c:\\Ziviz.Db\\DB\\temp"));
}

QString scratchStoreDirectory(const platform::PathMapper& paths)
{
    return paths.map(QStringLiteral("c:\\Ziviz.Db\\DB\\DateBase"));
}

QString createStoreQuestion(const QString& directory)
{
    return QStringLiteral("Создать БД(ВНИМАНИЕ - если в текущей директории ") + directory +
           QStringLiteral(" будут находится одноименные файлы они будут переписаны и информация из них будет обнулена!!!)?");
}

bool createScratchTable(store::Store& store, const platform::PathMapper& paths, const QString& pointDirectory,
                        const QString& name, const std::function<bool(const QString& question)>& confirm)
{
    const QString temp = scratchDirectory(paths);
    // The temp directory is made first, and failing to make it throws before anything else
    // happens.
    if (!QDir().mkpath(temp)) throw store::StoreError(QStringLiteral("Не могу открыть директорию c:\\Ziviz.Db\\DB\\temp"));
    const QString storeDir = scratchStoreDirectory(paths);
    StructureStore structures(store);
    // The store is built only when its directory does not exist yet. Once the directory exists,
    // later calls go straight to connect, which throws if the four tables are not all there.
    if (!QFileInfo(storeDir).isDir()) {
        if (!QDir().mkpath(storeDir))
            throw store::StoreError(QStringLiteral("Не могу открыть директорию c:\\Ziviz.Db\\DB\\DateBase"));
        // A refusal removes the freshly made directory, so the next request asks again. An empty
        // confirm means no question is asked.
        if (confirm && !confirm(createStoreQuestion(paths.toWindows(storeDir)))) {
            QDir(storeDir).removeRecursively();
            return false;
        }
        structures.create(storeDir);
        // This adds one database named after the trading point's directory, then one record per
        // installation table. A failure to describe or record a table throws out and leaves the
        // store directory in place.
        const qint64 db = structures.addDatabase(paths.toWindows(pointDirectory));
        for (const QString& t : installationTables(store, pointDirectory))
            structures.record(db, describeInstallationTable(store, pointDirectory, t));
    }
    structures.connect(storeDir);
    const std::optional<qint64> found = structures.findTable(name);
    if (!found) return false;
    // The table is created again in temp on every call, replacing the previous one.
    structures.createTable(*found, temp);
    return true;
}

} // namespace lv::maintenance
