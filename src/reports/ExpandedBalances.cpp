// The expanded balances: each client's line as in the collapsed list, with
// its documents of the period under it in four columns side by side. Over
// every trading point, each point's tables are read where its directory
// lies, and the clients' sums and documents are merged in memory.

#include "reports/ClientBalances.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "platform/PathMapper.h"
#include "reports/BalanceLayout.h"
#include "reports/DocumentColumnsLayout.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

namespace lv::reports {

namespace {

using namespace report;
using store::rules::RuleContext;
namespace keys = store::keys;

// The x positions chain the widths: 12 + 46 = 58, then six 22 mm columns end at 190, the page
// width. The summed columns get a total cell in the summary.
constexpr print::Column kClientColumns[] = {
    {.w = 12, .title = "Код", .field = "Kod", .align = Align::Left},
    {.x = 12, .w = 46, .title = "Наименование клиента", .field = "NAME", .align = Align::Left, .wrap = true},
    {.x = 58, .w = 22, .title = "Остаток на начало", .field = "OstOpen", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 80, .w = 22, .title = "Приход товара", .field = "Prihod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 102, .w = 22, .title = "Оплата клиенту", .field = "PayPrihod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 124, .w = 22, .title = "Расход товара", .field = "Rashod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 146, .w = 22, .title = "Оплата клиента", .field = "PayRashod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 168, .w = 22, .title = "Остаток на конец", .field = "OstClose", .decimals = 2, .summed = true, .blankZero = true},
};

// The same key names the sub-detail band's source and its entry in subSources, so it ties the band
// to ClientLinesSource.
const QString kDocuments = QStringLiteral("Documents");
// The document columns' totals, by the order of DocumentColumn.
const char* const kDocumentTotals[] = {"DocPrihod", "DocPayPrihod", "DocRashod", "DocPayRashod"};

const ReportDef& expandedLayout()
{
    // The layout is built on the first call and shared by every later report.
    static const ReportDef layout = [] {
        ReportDef d{.name = QStringLiteral("Общий расчет по клиентам"),
                    .page = {.orientation = Orientation::Portrait, .left = 10, .top = 10, .right = 10, .bottom = 10}};
        const Font small{.size = 7}, bold{.size = 8, .bold = true};
        d.bands.push_back({.kind = BandKind::Title,
                           .height = 14,
                           .elements = {{.w = 190, .h = 6, .values = {param("Heading")}, .font = {.size = 11, .bold = true},
                                         .align = Align::Center, .wrap = true},
                                        {.y = 7, .w = 190, .h = 5, .values = {param("Subheading")}, .font = {.size = 9},
                                         .align = Align::Center, .wrap = true}}});
        std::vector<Element> header, client, totals;
        for (const print::Column& c : kClientColumns) {
            header.push_back({.x = c.x, .w = c.w, .h = 8, .text = c.title, .font = small, .align = Align::Center, .frame = kBox, .wrap = true});
            // The client row reads each column's field by name from the clients source, whose
            // columns come from the same array.
            client.push_back(print::lineCell(c, field(QLatin1String(c.field)), 5, bold));
            if (c.summed) totals.push_back(print::totalCell(c, Scope::Report, 5, bold));
        }
        // The ИТОГО cell covers the code and name columns; the 58 mm width is the x of the first
        // summed column.
        totals.push_back({.w = kClientColumns[2].x, .h = 5, .text = "ИТОГО", .font = bold, .align = Align::Right, .frame = kBox});
        // The document heading starts at 8 mm, under the 8 mm client header, and ends at 8 + 12 =
        // 20 mm, the header band's height.
        const std::vector<Element> heading = documentColumnsHeading(8);
        header.insert(header.end(), heading.begin(), heading.end());
        // The documents' totals under their columns.
        for (int g = 0; g < 4; ++g)
            totals.push_back({.x = g * 190.0 / 4, .y = 6, .w = 190.0 / 4, .h = 5, .text = "%1", .values = {param(kDocumentTotals[g])},
                              .decimals = 2, .blankZero = true, .font = bold, .align = Align::Right, .frame = kBox});
        d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 20, .elements = header});
        d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = client});
        d.bands.push_back(documentLineBand(BandKind::SubDetail, kDocuments));
        d.bands.push_back({.kind = BandKind::Summary, .height = 12, .elements = totals});
        d.bands.push_back(balancePageFooter(190));
        return d;
    }();
    return layout;
}

// The tables of every trading point of BOX whose Adres is not "1", each
// where its directory lies; none, said, when a point's tables cannot be
// opened (a report missing a point would show wrong balances).
std::optional<std::vector<PointTables>> everyPointTables(RuleContext& ctx, const platform::PathMapper& paths, bool withDocuments)
{
    store::Store& s = ctx.dm.store();
    std::vector<PointTables> out;
    store::RecordsRead read;
    read.db = keys::Box::table.db;
    read.table = keys::Box::table;
    // box[0] to box[3] follow this order: name, Adres, directory, accounts directory.
    read.fields = {keys::Box::Name, keys::Box::Adres, keys::Box::Dir, keys::Box::Account};
    // Ordering by code keeps the points in a fixed order from run to run.
    read.orderBy = {keys::Box::Kod};
    for (const store::RecordRow& box : store::readRecords(s, read)) {
        // A point whose Adres is "1" is left out of the list.
        if (store::toText(box[1]).trimmed() == QLatin1String("1")) continue;
        const QString pointName = store::toText(box[0]).trimmed();
        const QString dir = store::toText(box[2]).trimmed();
        const QString accounts = store::toText(box[3]).trimmed();
        try {
            // The directory is mapped through `paths` before the store looks up its schema, so
            // that directories seen from another machine resolve here.
            const QString schema = s.schemaForDirectory(paths.map(dir));
            PointTables t{
                .receipts = &s.tableInSchema(schema, keys::Dok::table.name()),
                .invoices = &s.tableInSchema(schema, keys::Naklad::table.name()),
                .paidToClients = &s.tableInSchema(schema, keys::History::table.name()),
                .paidByClients = &s.tableInSchema(schema, keys::HistoryP::table.name()),
                .receiptNotes = &s.tableInSchema(schema, keys::PsDok::table.name()),
                .invoiceNotes = &s.tableInSchema(schema, keys::Ps::table.name()),
            };
            // A point's documents table comes from its accounts directory, and only when document
            // settlements are switched on and that directory is given. Otherwise t.documents keeps
            // its default.
            if (withDocuments && !accounts.isEmpty())
                t.documents = &s.tableInSchema(s.schemaForDirectory(paths.map(accounts)), keys::Document::table.name());
            out.push_back(t);
        } catch (const platform::Error& e) {
            ctx.prompt.error(QStringLiteral("Ошибка"),
                             QStringLiteral("Не удалось прочитать таблицы торговой точки \"%1\" (%2): %3").arg(pointName, dir, e.message()));
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<print::PreparedForm> expandedBalances(RuleContext& ctx, BalanceKind kind, bool allPoints, const ReportChoices& choices,
                                                    const ReportProgress& progress)
{
    if (!ctx.checkModule(kExpandedBalancesRight)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    // This setting decides whether each point's documents table is opened and read at all.
    const bool withDocuments = ctx.settings.checked(QStringLiteral("CheckBoxAvansKXODocument"));
    std::vector<PointTables> points;
    if (allPoints) {
        progress.step(QStringLiteral("Торговые точки"), 5);
        // The default mapper is used when the choices bring no path mapping.
        const platform::PathMapper programPaths;
        const std::optional<std::vector<PointTables>> every = everyPointTables(ctx, choices.paths ? *choices.paths : programPaths, withDocuments);
        if (!every) return std::nullopt;
        points = *every;
    } else {
        points = {currentPointTables(s, withDocuments)};
    }
    // The user can cancel between steps; nothing is built after a cancel.
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Обороты клиентов"), 20);
    std::vector<ClientTurnover> turnovers = clientTurnovers(s, points, choices.from, choices.to);
    // Which clients are listed depends on `kind` and each client's closing balance; the rest are
    // dropped before their documents are matched.
    std::erase_if(turnovers, [kind](const ClientTurnover& t) { return !listed(kind, t.closing()); });
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Документы клиентов"), 50);
    // Documents are read for every client of the period; only those of listed clients are kept
    // below.
    std::unordered_map<qint64, ClientDocuments> documents = clientDocuments(s, points, choices.from, choices.to);
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Отчёт"), 90);

    // Each row's values follow kClientColumns, whose field names label the columns of the clients
    // source.
    std::vector<QVariantList> rows;
    double docTotals[4] = {};
    std::unordered_map<qint64, ClientDocuments> shown;
    for (const ClientTurnover& t : turnovers) {
        rows.push_back({t.code, t.name, t.opening(), platform::roundMoney(t.prihod), platform::roundMoney(t.payPrihod),
                        platform::roundMoney(t.rashod), platform::roundMoney(t.payRashod), t.closing()});
        const auto it = documents.find(t.code);
        if (it == documents.end()) continue;
        // The document totals add up only the clients that are listed, so they match the printed
        // lines. For example, sums of 100 and 50 in one client's receipts column put 150 under
        // "Приход товара".
        for (size_t c = 0; c < 4; ++c)
            for (const DocumentEntry& e : it->second.columns[c]) docTotals[c] += e.sum;
        // The listed clients' documents move into `shown`, which alone feeds the sub-detail
        // source.
        shown.insert(std::move(*it));
    }
    print::PreparedForm form;
    Report r{.def = &expandedLayout()};
    // The form keeps both sources, so they live as long as the report that points at them.
    auto* clients = form.keep(std::make_unique<VectorSource>(print::fieldsOf(kClientColumns), std::move(rows)));
    r.source = clients;
    // The lines source gets the clients source, so each rewind follows the client row now being
    // printed.
    r.subSources.insert(kDocuments, form.keep(std::make_unique<ClientLinesSource>(clients, shown)));
    r.params = printedParam();
    r.params.insert(QStringLiteral("Heading"), QStringLiteral("Общий расчет по клиентам"));
    // The words about every point are added only when all points were counted.
    r.params.insert(QStringLiteral("Subheading"), periodTitle(QStringLiteral("Оборот по клиентам за период с "), choices) +
                                                      (allPoints ? QStringLiteral(" по всем подразделениям.") : QString()));
    // Each total is rounded once, after the addition, and not line by line.
    for (int c = 0; c < 4; ++c) r.params.insert(QLatin1String(kDocumentTotals[c]), platform::roundMoney(docTotals[c]));
    form.reports.push_back(std::move(r));
    progress.step(QString(), 100);
    return form;
}

} // namespace lv::reports
