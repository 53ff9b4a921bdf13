// "Оборот по клиенту": one client's documents of a period in four columns
// side by side, between its balance on entering the period and on leaving it.

#include "reports/ClientBalances.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "reports/BalanceLayout.h"
#include "reports/DocumentColumnsLayout.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::reports {

namespace {

using namespace report;

// An immediately invoked lambda builds the layout once into a function-local static; every band
// uses a usable width of 190 between the 10 margins.
const ReportDef& clientStatementLayout()
{
    static const ReportDef layout = [] {
        ReportDef d{.name = QStringLiteral("Оборот по клиенту"),
                    .page = {.orientation = Orientation::Portrait, .left = 10, .top = 10, .right = 10, .bottom = 10}};
        const Font normal{.size = 9}, bold{.size = 8, .bold = true};
        d.bands.push_back({.kind = BandKind::Title,
                           .height = 14,
                           .elements = {{.w = 190, .h = 6, .values = {param("Heading")}, .font = {.size = 11, .bold = true},
                                         .align = Align::Center, .wrap = true},
                                        {.y = 8, .w = 190, .h = 5, .values = {param("Opening")}, .font = normal, .wrap = true}}});
        d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 12, .elements = documentColumnsHeading(0)});
        d.bands.push_back(documentLineBand(BandKind::Detail));
        const QStringList fields = documentLineFields();
        std::vector<Element> totals;
        // One boxed total per document column, each a quarter of 190, e.g. column 2 starts at x =
        // 95. Each box sums that column's sum field (fields 2, 6, 10, 14) over the whole report.
        for (int g = 0; g < 4; ++g)
            totals.push_back({.x = g * 190.0 / 4, .w = 190.0 / 4, .h = 5, .values = {sum(fields[g * 4 + 2], Scope::Report)}, .decimals = 2,
                              .blankZero = true, .font = bold, .align = Align::Right, .frame = kBox});
        // The closing balance sits under the totals at y = 7, within the summary band's height of
        // 13.
        totals.push_back({.y = 7, .w = 190, .h = 5, .values = {param("Closing")}, .font = normal, .wrap = true});
        d.bands.push_back({.kind = BandKind::Summary, .height = 13, .elements = totals});
        d.bands.push_back(balancePageFooter(190));
        return d;
    }();
    return layout;
}

} // namespace

std::optional<print::PreparedForm> clientStatement(store::rules::RuleContext& ctx, const ReportChoices& choices,
                                                   const ReportProgress& progress)
{
    // Without the statement right no form is built.
    if (!ctx.checkModule(kClientStatementRight)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    store::RecordByCode client(s, store::keys::Klient::table, choices.client);
    if (!client.found()) {
        ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Клиент с кодом %1 не найден").arg(choices.client));
        return std::nullopt;
    }
    const QString name = client.view.asString(store::keys::Klient::NAME).trimmed();
    // Only the current point is read, and the setting decides whether DOCUMENT records are read at
    // all.
    const PointTables here = currentPointTables(s, ctx.settings.checked(QStringLiteral("CheckBoxAvansKXODocument")));
    progress.step(QStringLiteral("Обороты клиента"), 20);
    const std::vector<ClientTurnover> turnover = clientTurnovers(s, {here}, choices.from, choices.to, choices.client);
    // A client with no turnover row gets a zero-filled ClientTurnover, so its opening and closing
    // balances print as 0.
    const ClientTurnover t = turnover.empty() ? ClientTurnover{.code = choices.client, .name = name} : turnover.front();
    // progress.stop is checked after each long read; stopping yields no form.
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Документы клиента"), 50);
    const std::unordered_map<qint64, ClientDocuments> documents = clientDocuments(s, {here}, choices.from, choices.to, choices.client);
    if (progress.stop()) return std::nullopt;
    std::vector<QVariantList> rows;
    // A client without documents in the range still gets a form with its heading and balances,
    // only without detail lines.
    if (const auto it = documents.find(choices.client); it != documents.end())
        for (size_t i = 0; i < it->second.lines(); ++i) rows.push_back(documentLine(it->second, i));

    print::PreparedForm form;
    Report r{.def = &clientStatementLayout()};
    r.source = form.keep(std::make_unique<VectorSource>(documentLineFields(), std::move(rows)));
    // printedParam gives the base parameters, and Heading, Opening and Closing are added to them.
    r.params = printedParam();
    r.params.insert(QStringLiteral("Heading"), periodTitle(QStringLiteral("Оборот по клиенту ") + name + QStringLiteral(" за период с "), choices));
    r.params.insert(QStringLiteral("Opening"), QStringLiteral("Входящий остаток:  ") + platform::moneyText(t.opening()));
    r.params.insert(QStringLiteral("Closing"), QStringLiteral("Исходящий остаток:  ") + platform::moneyText(t.closing()));
    form.reports.push_back(std::move(r));
    progress.step(QString(), 100);
    return form;
}

} // namespace lv::reports
