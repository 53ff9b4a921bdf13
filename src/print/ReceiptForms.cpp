/*
 * Prints the lists kept for one receipt document and the journal of all receipts. Each ReceiptList
 * kind has a ListDef with titles and columns, and a layout built from it once. rowsOf reads the
 * kind's rows in column order; receiptList adds a running number, appends the remaining quantity
 * for the sales list and fills the heading from the receipt and its supplier. Each entry point
 * first checks its list's module right. receiptJournal reads every receipt, with supplier, payment
 * method and note names looked up in bulk.
 */
#include "print/ReceiptForms.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "forms/Parties.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordByCode.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QHash>

namespace lv::print {

namespace {

using namespace report;
using namespace store::keys;
using store::Db;
using store::where::Compare;

// One list: its columns; its rows are read by rowsOf().
struct ListDef {
    // Given to listLayout as the layout's name.
    const char* name;
    // Report parameter Heading; receiptList replaces it with "Приложение N" for OnePoint.
    const char* heading;
    // Report parameter Subheading, printed as given; empty for two kinds.
    const char* subheading;
    // Field names in print order; rowsOf must deliver values in this order, after the running
    // number.
    std::vector<Column> columns;
};

const ListDef& listDef(ReceiptList kind)
{
    // Indexed by the kind's integer value, so the five entries must stay in the enum's order.
    static const ListDef defs[] = {
        {"Контрольный лист Агента", "Контрольный лист Агента", "",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 20, .title = "Кол-во", .field = "Kol", .align = Align::Left, .wrap = true},
          {.x = 138, .w = 24, .title = "Цена завода", .field = "Cena", .decimals = 2},
          {.x = 162, .w = 28, .title = "Сумма завода", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}}},
        {"Приложение: приход по ценам продажи", "Приложение", "\"Приход товара на склад №____\"",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 20, .title = "Кол-во", .field = "Kol", .align = Align::Left, .wrap = true},
          {.x = 138, .w = 24, .title = "Цена продажи", .field = "Cena", .decimals = 2},
          {.x = 162, .w = 28, .title = "Сумма продажи", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}}},
        {"Приложение: разноска по складам", "Приложение", "\"Приход товара на склад №____\"",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 70, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 80, .w = 14, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 94, .w = 18, .title = "Кол-во в документе", .field = "KolAll", .align = Align::Left, .wrap = true},
          {.x = 112, .w = 14, .title = "Склад", .field = "Point", .align = Align::Left, .wrap = true},
          {.x = 126, .w = 18, .title = "Кол-во на склад", .field = "Kol", .summed = true, .blankZero = true},
          {.x = 144, .w = 22, .title = "Цена", .field = "Cena", .decimals = 2},
          {.x = 166, .w = 24, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}}},
        {"Приложение: распределение по складу", "", "\"Приход товара на склад №____\"",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 20, .title = "Кол-во", .field = "Kol", .summed = true, .blankZero = true},
          {.x = 138, .w = 24, .title = "Цена", .field = "Cena", .decimals = 2},
          {.x = 162, .w = 28, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}}},
        {"Расход товара с документа", "Расход товара с документа", "",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 24, .title = "Приход", .field = "Kol", .summed = true, .blankZero = true},
          {.x = 142, .w = 24, .title = "Продано", .field = "Sold", .summed = true, .blankZero = true},
          {.x = 166, .w = 24, .title = "Остаток", .field = "Left", .summed = true, .blankZero = true}}},
    };
    return defs[int(kind)];
}

const ReportDef& layoutOf(ReceiptList kind)
{
    // Built once on first use for values 0 through Sales and indexed the same way, matching
    // listDef's order.
    static const std::vector<ReportDef> layouts = [] {
        std::vector<ReportDef> out;
        for (int k = 0; k <= int(ReceiptList::Sales); ++k) {
            const ListDef& d = listDef(ReceiptList(k));
            out.push_back(listLayout(QString::fromUtf8(d.name), Orientation::Portrait, d.columns));
        }
        return out;
    }();
    return layouts[size_t(kind)];
}

// "Alias.Field"
QString of(const char* alias, store::FieldKey field)
{
    return QLatin1String(alias) + QLatin1Char('.') + field.name();
}

// The quantity of a distribution row times its price; empty when either is.
QVariant product(const QVariant& quantity, const QVariant& price)
{
    // A null on either side gives a null QVariant, so the Sum cell stays empty instead of showing
    // 0; e.g. 4 at 2.50 gives 10.
    if (quantity.isNull() || price.isNull()) return {};
    return store::toDouble(quantity) * store::toDouble(price);
}

// The rows of a list, after the running number, in the order of its columns.
std::vector<QVariantList> rowsOf(store::Store& s, ReceiptList kind, qint64 receipt, int point)
{
    std::vector<QVariantList> out;
    // The receipt's lines are found by the index on their receipt.
    const store::TableInfo& detail = s.table(Detail::table.db, Detail::table);
    // Appends each line of the receipt, ordered by line code, with the given fields in that order.
    const auto lines = [&](const store::Names& fields) {
        for (const store::RecordRow& r : store::readRecords(s, {Detail::table.db, Detail::table, fields,
                                                                {store::where::keyEquals(detail, Detail::Nakladnaj, receipt)},
                                                                {Detail::Kod}}))
            out.push_back(QVariantList(r.begin(), r.end()));
    };
    // The receipt's lines with their distribution rows of a positive quantity.
    const auto distributed = [&](const store::Names& fields, std::vector<store::SqlCondition> where, const store::Names& order) {
        where.insert(where.begin(), {store::where::keyEquals(detail, Detail::Nakladnaj, receipt, QStringLiteral("D")),
                                     store::where::compare(of("S", SkladRow::Kol), Compare::Greater, 0)});
        // The two conditions go ahead of the caller's: only this receipt's lines, joined to
        // SkladRow rows whose KodPrihoda equals the line code, and only rows with S.Kol above 0; a
        // line with no such row is absent from the result.
        return store::readRecords(s, {Detail::table.db, Detail::table, fields, where, order, QStringLiteral("D"),
                                      {{SkladRow::table.db, SkladRow::table, QStringLiteral("S"), SkladRow::KodPrihoda, Detail::Kod}}});
    };
    switch (kind) {
    case ReceiptList::ControlList:
        lines({Detail::NAME, Detail::Ci, Detail::Kol_All, Detail::Rashod_Sum_SkladN1, Detail::Sum_SkladN2});
        break;
    case ReceiptList::BySale:
        lines({Detail::NAME, Detail::Ci, Detail::Kol_All, Detail::Cena_Prodag, Detail::Sum_SkladN1});
        break;
    case ReceiptList::AllPoints:
        // One row per line and warehouse: quantity in the document, warehouse, quantity put there,
        // its sale price and their product, ordered by line then warehouse.
        for (const store::RecordRow& r : distributed({Detail::NAME, Detail::Ci, Detail::Kol_All, of("S", SkladRow::Sklad),
                                                      of("S", SkladRow::Kol), of("S", SkladRow::CenaProdag)},
                                                     {}, {Detail::Kod, of("S", SkladRow::Sklad)}))
            out.push_back({r[0], r[1], r[2], r[3], r[4], r[5], product(r[4], r[5])});
        break;
    case ReceiptList::OnePoint:
        // Only the distribution rows of warehouse `point`; the line's total quantity is not read
        // here.
        for (const store::RecordRow& r : distributed({Detail::NAME, Detail::Ci, of("S", SkladRow::Kol), of("S", SkladRow::CenaProdag)},
                                                     {store::where::compare(of("S", SkladRow::Sklad), Compare::Equal, point)},
                                                     {Detail::Kod}))
            out.push_back({r[0], r[1], r[2], r[3], product(r[2], r[3])});
        break;
    case ReceiptList::Sales: {
        // The sales of a line are those of the lots its distributions made.
        QHash<qint64, double> sold;
        // Sums Rashod.Kol over sales lines R whose KodPrihoda names a distribution row S, whose
        // own KodPrihoda names a line D of this receipt; grouping by S.KodPrihoda gives one total
        // per receipt line code.
        const store::FiguresRead read{Rashod::table.db, Rashod::table,
                                      {{store::Figure::Of::Sum, {Rashod::Kol}}},
                                      {store::where::keyEquals(detail, Detail::Nakladnaj, receipt, QStringLiteral("D"))},
                                      {of("S", SkladRow::KodPrihoda)},
                                      {},
                                      QStringLiteral("R"),
                                      {{SkladRow::table.db, SkladRow::table, QStringLiteral("S"), SkladRow::Kod, Rashod::KodPrihoda},
                                       {Detail::table.db, Detail::table, QStringLiteral("D"), Detail::Kod, of("S", SkladRow::KodPrihoda)}}};
        for (const store::FigureRow& f : store::readFigures(s, read)) sold.insert(store::toInt(f.group.front()), f.values.front());
        // Kod is read last only to be swapped for the line's sold total below.
        lines({Detail::NAME, Detail::Ci, Detail::Kol_All, Detail::Kod});
        // A line with no sales finds no key and gets 0.0 from QHash::value; receiptList then
        // appends Left = Kol - Sold, e.g. 10 - 5 = 5.
        for (QVariantList& row : out) row.back() = sold.value(store::toInt(row.back()));
        break;
    }
    }
    return out;
}

} // namespace

int receiptListRight(ReceiptList kind)
{
    // The module right number of each list; a value outside the five kinds gets 0.
    switch (kind) {
    case ReceiptList::ControlList: return 100;
    case ReceiptList::BySale: return 101;
    case ReceiptList::AllPoints: return 102;
    case ReceiptList::OnePoint: return 103;
    case ReceiptList::Sales: return 104;
    }
    return 0;
}

bool admitReceiptList(store::rules::RuleContext& ctx, ReceiptList kind)
{
    return ctx.checkModule(receiptListRight(kind));
}

std::optional<PreparedForm> receiptList(store::rules::RuleContext& ctx, qint64 receipt, ReceiptList kind, int point)
{
    // The right is checked first, before the point and the document.
    if (!admitReceiptList(ctx, kind)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    // Only the one-warehouse list uses the point, and it must be positive; other kinds ignore it.
    if (kind == ReceiptList::OnePoint && point <= 0) {
        ctx.prompt.warn(QStringLiteral("Сообщение"), QStringLiteral("Код склада должен быть >0!"));
        return std::nullopt;
    }
    store::RecordByCode document(s, store::keys::Dok::table, receipt);
    if (!document.found()) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Приходный документ с кодом %1 не найден").arg(receipt));
        return std::nullopt;
    }
    store::View& dok = document.view;
    const ListDef& def = listDef(kind);
    const QStringList columns = fieldsOf(def.columns);
    std::vector<QVariantList> rows;
    for (QVariantList& read : rowsOf(s, kind, receipt, point)) {
        // Row numbers count from 1 in the order rowsOf returned the rows.
        QVariantList row{qint64(rows.size() + 1)};
        row << read;
        // The sales list computes what is left.
        if (kind == ReceiptList::Sales) row << store::toDouble(row[3]) - store::toDouble(row[4]);
        rows.push_back(std::move(row));
    }
    PreparedForm form;
    Report r{.def = &layoutOf(kind)};
    r.source = form.keep(std::make_unique<VectorSource>(columns, std::move(rows)));
    // The supplier is the receipt's Kod_Klienta, resolved by client() into a Party whose typedName
    // goes into the details.
    const Party supplier = client(s, dok.asInt(Dok::Kod_Klienta));
    // The three-argument arg fills %1 to %3 at once, and the following arg fills %4 with the
    // receipt code.
    r.params = {
        {"Heading", kind == ReceiptList::OnePoint ? QStringLiteral("Приложение %1").arg(point) : QString::fromUtf8(def.heading)},
        {"Subheading", QString::fromUtf8(def.subheading)},
        {"Details", QStringLiteral("Поставщик: %1\nДокумент № %2 от %3 (код прихода %4)")
                        .arg(supplier.typedName, store::toText(dok.value(Dok::N_nakladnoi)),
                             dok.value(Dok::Data).toDate().toString(QStringLiteral("dd.MM.yyyy")))
                        .arg(receipt)},
    };
    form.reports.push_back(std::move(r));
    return form;
}

std::optional<PreparedForm> receiptJournal(store::rules::RuleContext& ctx)
{
    // Its right is checked before any table is read.
    if (!ctx.checkModule(kReceiptJournalRight)) return std::nullopt;
    static const Column columns[] = {
        {.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
        {.x = 10, .w = 62, .title = "Поставщик", .field = "Supplier", .align = Align::Left, .wrap = true},
        {.x = 72, .w = 14, .title = "Код", .field = "Kod", .align = Align::Left, .wrap = true},
        {.x = 86, .w = 20, .title = "№ накладной", .field = "Number", .align = Align::Left, .wrap = true},
        {.x = 106, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left, .wrap = true},
        {.x = 126, .w = 26, .title = "Сумма поставщику", .field = "Paid", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 152, .w = 26, .title = "Сумма продажи", .field = "Sales", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 178, .w = 26, .title = "Доход", .field = "Income", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 204, .w = 24, .title = "Тип оплаты", .field = "Method", .align = Align::Left, .wrap = true},
        {.x = 228, .w = 49, .title = "Примечание", .field = "Note", .align = Align::Left, .wrap = true},
    };
    // Landscape, since the ten columns span 277 (228 + 49).
    static const ReportDef layout = listLayout(QStringLiteral("Журнал прихода товара и оплаты"), Orientation::Landscape, columns);
    store::Store& s = ctx.dm.store();
    // Names by code, read once: the journal runs over every receipt.
    auto names = [&s](store::TableKey table, store::FieldKey key, store::FieldKey name) {
        // Reads the whole table once into a code-to-name map with trimmed names; a code missing
        // from it later gives an empty string.
        QHash<qint64, QString> out;
        for (const store::RecordRow& r : store::readRecords(s, {table.db, table, {key, name}}))
            out.insert(store::toInt(r[0]), store::toText(r[1]).trimmed());
        return out;
    };
    const QHash<qint64, QString> methods = names(Met::table, Met::Kod, Met::Name);
    // Notes are keyed by PsDok.kod_shet and matched to the receipt's Kod below.
    const QHash<qint64, QString> notes = names(PsDok::table, PsDok::kod_shet, PsDok::ps);
    // Every receipt, with no condition, ordered by date and code; c[0]..c[6] are supplier code,
    // Kod, number, date, sum paid, sales sum and method code.
    const std::vector<store::RecordRow> receipts =
        store::readRecords(s, {Dok::table.db, Dok::table,
                               {Dok::Kod_Klienta, Dok::Kod, Dok::N_nakladnoi, Dok::Data, Dok::SUM_Sertifikat, Dok::Sum_Prodagi, Dok::Met},
                               {},
                               {Dok::Data, Dok::Kod}});
    // Only the suppliers the receipts name, however many clients the shop has.
    QSet<qint64> supplierCodes;
    for (const store::RecordRow& c : receipts) supplierCodes.insert(store::toInt(c[0]));
    const QHash<qint64, QString> suppliers = store::namesOfCodes(s, Klient::table, Klient::Kod, {Klient::NAME}, supplierCodes);
    std::vector<QVariantList> rows;
    for (const store::RecordRow& c : receipts) {
        // Income is sales less paid, e.g. 1000 - 800 = 200.
        const double paid = store::toDouble(c[4]), sales = store::toDouble(c[5]);
        const qint64 kod = store::toInt(c[1]);
        rows.push_back({qint64(rows.size() + 1), suppliers.value(store::toInt(c[0])), kod, store::toText(c[2]),
                        store::toDate(c[3]).toString(QStringLiteral("dd.MM.yyyy")), paid, sales, sales - paid,
                        methods.value(store::toInt(c[6])), notes.value(kod)});
    }
    PreparedForm form;
    Report r{.def = &layout};
    r.source = form.keep(std::make_unique<VectorSource>(fieldsOf(columns), std::move(rows)));
    r.params = {{"Heading", QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД")}};
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
