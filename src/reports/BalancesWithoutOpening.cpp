// "ДТ-КТ без вх.остатков": what the period's invoices and receipts of each
// client still owe by their own Payment, without anything before the
// period; a client whose balance is within one rouble is left out.

#include "reports/ClientBalances.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "reports/BalanceLayout.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lv::reports {

namespace {

using namespace report;
using store::where::Compare;
namespace keys = store::keys;

// Each column starts where the previous one ends (57, 76, … 171 + 19 = 190), which fills the 190
// mm portrait width; the row values built below must follow this field order.
constexpr print::Column kOwingColumns[] = {
    {.w = 57, .title = "Клиент", .field = "NAME", .align = Align::Left, .wrap = true},
    {.x = 57, .w = 19, .title = "Расход", .field = "BalansRashod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 76, .w = 19, .title = "Продано", .field = "RashodRashod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 95, .w = 19, .title = "Оплата", .field = "RashodPayment", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 114, .w = 19, .title = "Приход", .field = "BalansPrihod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 133, .w = 19, .title = "Закупка", .field = "PrihodPrihod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 152, .w = 19, .title = "Оплата", .field = "PrihodPayment", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 171, .w = 19, .title = "Баланс", .field = "Balans", .decimals = 2, .summed = true, .blankZero = true},
};

// The amounts of one client: sold and soldPaid come from invoices, bought and boughtPaid come from
// receipts.
struct DocumentsOwing {
    QString name;
    double sold = 0, soldPaid = 0, bought = 0, boughtPaid = 0;
    double salesBalance() const { return platform::roundMoney(sold - soldPaid); }
    double receiptsBalance() const { return platform::roundMoney(bought - boughtPaid); }
    // Each side is rounded before they are subtracted; for example sold 1000 with 400 paid gives
    // 600, bought 300 with 100 paid gives 200, and the balance is 400.
    double balance() const { return platform::roundMoney(salesBalance() - receiptsBalance()); }
};

// The period's documents of `table` per client: their sum and their Payment.
std::vector<store::FigureRow> owingOf(store::Store& s, store::TableKey table, store::FieldKey sum, store::FieldKey paid,
                                      store::FieldKey date, store::FieldKey client, const QDate& from, const QDate& to)
{
    // The prefix matches read.alias "D", while the client columns come from the join named "K".
    const QString own = QStringLiteral("D.");
    store::FiguresRead read;
    read.db = table.db;
    read.table = table;
    // values[0] is the documents' sum and values[1] is their Payment; the loops below read them in
    // that order.
    read.figures = {{store::Figure::Of::Sum, {own + sum.name()}}, {store::Figure::Of::Sum, {own + paid.name()}}};
    // Both ends of the period are included.
    read.where = {store::where::compare(own + date.name(), Compare::AtLeast, from),
                  store::where::compare(own + date.name(), Compare::AtMost, to)};
    // group[0] is the client's code and group[1] is its name.
    read.groupBy = {QStringLiteral("K.") + keys::Klient::Kod.name(), QStringLiteral("K.") + keys::Klient::NAME.name()};
    read.alias = QStringLiteral("D");
    read.joins = {{keys::Klient::table.db, keys::Klient::table, QStringLiteral("K"), keys::Klient::Kod, own + client.name()}};
    return store::readFigures(s, read);
}

} // namespace

std::optional<print::PreparedForm> balancesWithoutOpening(store::rules::RuleContext& ctx, const ReportChoices& choices,
                                                          const ReportProgress& progress)
{
    // Without the right, no report is made and the caller gets nothing to print.
    if (!ctx.checkModule(kBalancesWithoutOpeningRight)) return std::nullopt;
    // Static because each Report keeps a pointer to its description, which must outlive the
    // returned form and any preview of it.
    static const ReportDef layout = balanceListLayout(QStringLiteral("Дебиторы-Кредиторы"), Orientation::Portrait, kOwingColumns);
    store::Store& s = ctx.dm.store();
    std::map<qint64, DocumentsOwing> byClient;
    progress.step(QStringLiteral("Расходные накладные"), 20);
    for (const store::FigureRow& r : owingOf(s, keys::Naklad::table, keys::Naklad::SumSkid, keys::Naklad::Payment, keys::Naklad::Data,
                                             keys::Naklad::Kod_Klienta, choices.from, choices.to)) {
        DocumentsOwing o{.name = store::toText(r.group[1]).trimmed(), .sold = r.values[0], .soldPaid = r.values[1]};
        // A client enters the map here only when its invoices still owe something.
        if (wholeKopecks(o.salesBalance()) != 0) byClient.emplace(store::toInt(r.group[0]), o);
    }
    // A stop between the steps discards everything read so far.
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Приходные документы"), 50);
    for (const store::FigureRow& r : owingOf(s, keys::Dok::table, keys::Dok::SUM_Sertifikat, keys::Dok::Payment, keys::Dok::Data,
                                             keys::Dok::Kod_Klienta, choices.from, choices.to)) {
        // Receipts that are paid in full are skipped; any other receipt row creates the client if
        // its invoices were settled, leaving sold and soldPaid at 0.
        if (wholeKopecks(r.values[0] - r.values[1]) == 0) continue;
        DocumentsOwing& o = byClient[store::toInt(r.group[0])];
        o.name = store::toText(r.group[1]).trimmed();
        o.bought = r.values[0];
        o.boughtPaid = r.values[1];
    }
    if (progress.stop()) return std::nullopt;
    std::vector<std::pair<qint64, DocumentsOwing>> shown;
    for (const auto& [code, o] : byClient)
        if (std::abs(wholeKopecks(o.balance())) > 100) shown.emplace_back(code, o);
    // Clients are sorted by name without regard to case; clients with equal names keep the code
    // order of the map because the sort is stable.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.second.name.compare(b.second.name, Qt::CaseInsensitive) < 0; });
    std::vector<QVariantList> rows;
    for (const auto& [code, o] : shown)
        rows.push_back({o.name, o.salesBalance(), platform::roundMoney(o.sold), platform::roundMoney(o.soldPaid), o.receiptsBalance(),
                        platform::roundMoney(o.bought), platform::roundMoney(o.boughtPaid), o.balance()});
    print::PreparedForm form;
    Report r{.def = &layout};
    // The form owns the source, and the report only points at it, so the source lives as long as
    // the form.
    r.source = form.keep(std::make_unique<VectorSource>(print::fieldsOf(kOwingColumns), std::move(rows)));
    r.params = printedParam();
    // Only the heading is set; no subheading is given here, so its line gets no value.
    r.params.insert(QStringLiteral("Heading"), periodTitle(QStringLiteral("Дебиторы-Кредиторы с "), choices));
    form.reports.push_back(std::move(r));
    // The last step moves the progress to 100 once the form is ready.
    progress.step(QString(), 100);
    return form;
}

} // namespace lv::reports
