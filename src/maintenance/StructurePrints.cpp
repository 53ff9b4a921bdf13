/*
 * Builds print forms for the structure store. Each list turns its rows into a vector of value
 * lists and wraps them in a VectorSource that the form keeps. It then adds one report using a
 * layout that each column table shares. The fields named in a column table must follow the order
 * of the values in every row. structureAndIndexes puts two reports per table into one form.
 */
#include "maintenance/StructurePrints.h"

#include "forms/ListForm.h"

#include <QHash>
#include <span>

namespace lv::maintenance {

namespace {

using namespace report;
using print::Column;
using print::PreparedForm;

// In every column table the last column's x plus w comes to 190, so each list spans the same
// printed width.
constexpr Column kDatabaseColumns[] = {
    {.w = 20, .title = "Код", .field = "Kod", .align = Align::Left, .wrap = true},
    {.x = 20, .w = 170, .title = "База данных", .field = "Name", .align = Align::Left, .wrap = true},
};
constexpr Column kTableColumns[] = {
    {.w = 20, .title = "Код", .field = "Kod", .align = Align::Left, .wrap = true},
    {.x = 20, .w = 170, .title = "Таблица", .field = "Name", .align = Align::Left, .wrap = true},
};
constexpr Column kFieldColumns[] = {
    {.w = 14, .title = "№", .field = "FieldNo", .align = Align::Left, .wrap = true},
    {.x = 14, .w = 76, .title = "Поле", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 90, .w = 60, .title = "Тип", .field = "Type", .align = Align::Left, .wrap = true},
    {.x = 150, .w = 40, .title = "Размер", .field = "Size", .align = Align::Left, .wrap = true},
};
// addIndexes always fills the Expression column with an empty string.
constexpr Column kIndexColumns[] = {
    {.w = 40, .title = "Name", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 40, .w = 60, .title = "Fields", .field = "Fields", .align = Align::Left, .wrap = true},
    {.x = 100, .w = 40, .title = "Expression", .field = "Expression", .align = Align::Left, .wrap = true},
    {.x = 140, .w = 50, .title = "Options", .field = "Options", .align = Align::Left, .wrap = true},
};

// One layout for each column table, made on its first print.
template <const auto& Columns> const ReportDef& layoutOf(const char* name)
{
    // There is one function-local static per Columns array. The name given on the first call
    // titles the layout, and names passed on later calls for the same array are not used.
    static const ReportDef layout = print::listLayout(QString::fromUtf8(name), Orientation::Portrait, std::span<const Column>(Columns));
    return layout;
}

template <size_t N>
void addList(PreparedForm& form, const ReportDef& layout, const Column (&columns)[N], std::vector<QVariantList> rows,
             const QString& heading)
{
    Report r{.def = &layout};
    // The source is handed to the form to keep, and the report refers to it. fieldsOf takes the
    // columns' field names in their order.
    r.source = form.keep(std::make_unique<VectorSource>(print::fieldsOf(columns), std::move(rows)));
    r.params = {{"Heading", heading}};
    form.reports.push_back(std::move(r));
}

void addFields(PreparedForm& form, const TableDescription& table)
{
    std::vector<QVariantList> rows;
    int n = 0;
    for (const store::legacy::LegacyField& f : table.fields)
        rows.push_back({++n, f.name, f.type.mid(2), printedSize(f.type, f.size)});
    addList(form, layoutOf<kFieldColumns>("Структура таблицы"), kFieldColumns, std::move(rows),
            QStringLiteral("Структура таблицы ") + table.name);
}

void addIndexes(PreparedForm& form, const TableDescription& table)
{
    std::vector<QVariantList> rows;
    for (const store::legacy::LegacyIndex& i : table.indexes) rows.push_back({i.name, i.fields, QString(), i.options});
    addList(form, layoutOf<kIndexColumns>("Индексы таблицы"), kIndexColumns, std::move(rows),
            QStringLiteral("Индексы таблицы ") + table.name);
}

} // namespace

QString printedSize(const QString& type, int size)
{
    // The sizes the old engine printed for each type.
    static const QHash<QString, QString> fixed{
        {"ftSmallint", "2"}, {"ftInteger", "8"},  {"ftWord", "4"},     {"ftBoolean", "1"},  {"ftFloat", "8"},
        {"ftCurrency", "8"}, {"ftBCD", "8"},      {"ftDate", "4"},     {"ftTime", "4"},     {"ftDateTime", "4"},
        {"ftBytes", "1"},    {"ftVarBytes", "1"}, {"ftBlob", "Blob"},  {"ftMemo", "11"},    {"ftGraphic", "11"},
        {"ftAutoInc", "4"},  {"ftFmtMemo", "FmtMemo"}, {"ftParadoxOle", "ParadoxOle"}, {"ftDBaseOle", "DBaseOle"},
        {"ftTypedBinary", "TypedBinary"}, {"ftCursor", "Cursor"},
    };
    // A string field prints its declared size: ftString with 40 gives "40", and with 0 gives an
    // empty string. A type absent from the table also gives an empty string through value().
    if (type == QLatin1String("ftString")) return size > 0 ? QString::number(size) : QString();
    return fixed.value(type);
}

PreparedForm databasesList(StructureStore& structures)
{
    std::vector<QVariantList> rows;
    for (const StructureStore::Row& d : structures.databases()) rows.push_back({d.kod, d.name});
    PreparedForm form;
    addList(form, layoutOf<kDatabaseColumns>("Базы данных"), kDatabaseColumns, std::move(rows),
            QStringLiteral("Базы данных структуры ") + structures.directory());
    return form;
}

PreparedForm tablesList(StructureStore& structures, qint64 database)
{
    std::vector<QVariantList> rows;
    for (const StructureStore::Row& t : structures.tables(database)) rows.push_back({t.kod, t.name});
    PreparedForm form;
    addList(form, layoutOf<kTableColumns>("Таблицы"), kTableColumns, std::move(rows), QStringLiteral("Таблицы базы данных"));
    return form;
}

PreparedForm fieldsList(const TableDescription& table)
{
    PreparedForm form;
    addFields(form, table);
    return form;
}

PreparedForm indexesList(const TableDescription& table)
{
    PreparedForm form;
    addIndexes(form, table);
    return form;
}

PreparedForm structureAndIndexes(const std::vector<TableDescription>& tables)
{
    PreparedForm form;
    // Each table adds its fields report and then its indexes report, so n tables give 2n reports
    // in that order.
    for (const TableDescription& t : tables) {
        addFields(form, t);
        addIndexes(form, t);
    }
    return form;
}

} // namespace lv::maintenance
