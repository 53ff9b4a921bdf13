#include "store/schema/Catalogue.h"

namespace lv::store {

const std::vector<TableDef>& catalogue()
{
    static const std::vector<TableDef> all = [] {
        std::vector<TableDef> v;
        appendReferenceTables(v);
        appendStockTables(v);
        appendDictionaryTables(v);
        appendProductionTables(v);
        appendOrderTables(v);
        return v;
    }();
    return all;
}

QString stripTableExtension(const QString& name)
{
    QString n = name.trimmed();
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
