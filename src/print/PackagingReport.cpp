/*
 * Builds the packaging turnover of one client on one day. Two grouped SQL queries, over receipt
 * lines and over invoice lines, each run once before the day and once on it, are added by addUp
 * into one map of rows keyed by trimmed goods name. packagingTurnover flattens that map in name
 * order. addPackagingReport finds the invoice's client, turns the rows into a table source and
 * attaches it, with a title, to the form under a layout that prints every row twice, side by side.
 */
#include "print/PackagingReport.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "print/InvoiceData.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"

#include <functional>
#include <map>

namespace lv::print {

namespace {

using namespace report;

// Packaging goods received from the client (receipts) and sold to it
// (invoices), summed by name before the day or on it.
const char* const kReceived =
    "SELECT SUM( Detail.Kol_All ) Kol, Tovar.Name FROM \"DOK.DB\" Dok "
    "INNER JOIN \"DETAIL.DB\" Detail ON (Dok.Kod = Detail.Nakladnaj) "
    "INNER JOIN \":BASA:TOVAR.DB\" Tovar ON (Detail.Kod_Tovar = Tovar.Kod) "
    "WHERE (Tovar.\"Min\" = 1) and %1 and (Dok.Kod_Klienta=:Klient) GROUP BY Tovar.Name ORDER BY Tovar.Name";
// Same shape as kReceived, over invoice lines; its %1 date condition must name the Naklad alias,
// which is why packagingTurnover passes "Naklad" with it.
const char* const kSold =
    "SELECT SUM( Rashod.Kol ) Kol, Tovar.Name FROM \"NAKLAD.DB\" Naklad "
    "INNER JOIN \"Rashod.DB\" Rashod ON (Naklad.Kod = Rashod.Kod_Nakladnoi) "
    "INNER JOIN \":BASA:TOVAR.DB\" Tovar ON (Rashod.Kod_Tovar1 = Tovar.Kod) "
    "WHERE (Tovar.\"Min\" = 1) and %1 and (Naklad.Kod_Klienta=:Klient) GROUP BY Tovar.Name ORDER BY Tovar.Name";

// Runs one query and adds each result row's quantity into `rows` through `into`, so the caller
// decides which field a query feeds and with which sign.
void addUp(store::Store& s, const char* sql, const char* alias, bool onDay, qint64 client, const QDate& day,
           const std::function<void(PackagingRow&, double)>& into, std::map<QString, PackagingRow>& rows)
{
    // On the day it picks Data equal to :Day, otherwise strictly before it, so a day's documents
    // count only in the day's columns and never in the opening; with alias "Dok" this gives
    // "(Dok.Data<:Day)".
    const QString period = onDay ? QStringLiteral("(%1.Data=:Day)").arg(QLatin1String(alias))
                                 : QStringLiteral("(%1.Data<:Day)").arg(QLatin1String(alias));
    store::Query q(s, store::Db::RedoRazuSpider, QString::fromLatin1(sql).arg(period));
    q.setParam(QStringLiteral("Klient"), client);
    q.setParam(QStringLiteral("Day"), day);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.asString(QStringLiteral("Name")).trimmed();
        // operator[] creates a zeroed row the first time a name is seen; names are trimmed first,
        // so goods whose names differ only by surrounding spaces share one row.
        PackagingRow& row = rows[name];
        row.name = name;
        into(row, q.asDouble(QStringLiteral("Kol")));
    }
}

const Font kPackNormal{.size = 7.5};
const Font kPackBold{.size = 7.5, .bold = true};

constexpr Column kPackColumns[] = {
    {.w = 36, .title = "Наименование", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 36, .w = 14, .title = "Остаток", .field = "Opening"},
    {.x = 50, .w = 14, .title = "Приход", .field = "In"},
    {.x = 64, .w = 14, .title = "Расход", .field = "Out"},
    {.x = 78, .w = 14, .title = "Остаток", .field = "Closing"},
};
// Offset of the second copy: each copy is 92 wide (36 plus four columns of 14), leaving a gap of
// 6.
constexpr double kPackRightHalf = 98;

const ReportDef& layout()
{
    static const ReportDef d = [] {
        ReportDef def{.name = QStringLiteral("Оборот тары")};
        std::vector<Element> title, header, row;
        // Every element is added twice, at x 0 and at x 98, so each data row prints the same
        // fields in both halves of the page.
        for (double ox : {0.0, kPackRightHalf}) {
            title.push_back({.x = ox, .w = 92, .h = 10, .values = {param("Title")}, .font = {.size = 9, .bold = true}, .wrap = true});
            for (const Column& c : kPackColumns) {
                header.push_back({.x = ox + c.x, .w = c.w, .h = 5, .text = c.title, .font = kPackBold, .align = Align::Center,
                                  .frame = kBox});
                Element cell = lineCell(c, field(QLatin1String(c.field)), 4.5, kPackNormal);
                cell.x += ox;
                row.push_back(cell);
            }
        }
        def.bands.push_back({.kind = BandKind::Title, .height = 11, .elements = title});
        def.bands.push_back({.kind = BandKind::ColumnHeader, .height = 5, .elements = header});
        def.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = row});
        return def;
    }();
    return d;
}

} // namespace

std::vector<PackagingRow> packagingTurnover(store::Store& s, qint64 client, const QDate& day)
{
    std::map<QString, PackagingRow> rows;
    // Opening balance: receipts before the day count up and sales before it count down; e.g. 10
    // received and 4 sold earlier give opening 6, and 2 received and 3 sold on the day then give
    // closing 6 + 2 - 3 = 5.
    addUp(s, kReceived, "Dok", false, client, day, [](PackagingRow& r, double k) { r.opening += k; }, rows);
    addUp(s, kSold, "Naklad", false, client, day, [](PackagingRow& r, double k) { r.opening -= k; }, rows);
    addUp(s, kReceived, "Dok", true, client, day, [](PackagingRow& r, double k) { r.received += k; }, rows);
    addUp(s, kSold, "Naklad", true, client, day, [](PackagingRow& r, double k) { r.sold += k; }, rows);
    std::vector<PackagingRow> out;
    // std::map iterates by key, so rows come out sorted by name.
    for (auto& [name, row] : rows) out.push_back(row);
    return out;
}

void addPackagingReport(store::rules::RuleContext& ctx, qint64 invoice, const InvoiceData& data, PreparedForm& form)
{
    store::Store& s = ctx.dm.store();
    store::RecordByCode n(s, store::keys::Naklad::table, invoice);
    const qint64 client = n.found() ? n.view.asInt(store::keys::Naklad::Kod_Klienta) : 0;
    std::vector<QVariantList> rows;
    for (const PackagingRow& r : packagingTurnover(s, client, data.date))
        rows.push_back({r.name, r.opening, r.received, r.sold, r.closing()});
    Report r{.def = &layout()};
    // The form takes ownership of the source, so it outlives this function while the report points
    // at it; the field names must match those the layout's cells read.
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"Name", "Opening", "In", "Out", "Closing"}, std::move(rows)));
    r.params = {{"Title", QStringLiteral("Оборот тары по клиенту %1 на %2")
                              .arg(data.buyer.name, data.date.toString(QStringLiteral("dd.MM.yyyy")))}};
    form.reports.push_back(std::move(r));
}

} // namespace lv::print
