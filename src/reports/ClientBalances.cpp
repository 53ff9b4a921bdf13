/*
 * Registers the client balance reports and builds the collapsed one. The window asks its yes/no
 * questions through the choose functions, which map each path of answers to a catalogue entry by
 * name, and that entry's function then runs the report. Template adapters bake the balance kind,
 * and for the expanded lists whether all points are summed, into plain functions the catalogue can
 * hold. The collapsed report reads every client's turnover at the current point, keeps those whose
 * closing balance fits the kind, and prints one row each.
 */
#include "reports/ClientBalances.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "platform/Prompt.h"
#include "reports/BalanceLayout.h"
#include "reports/ReportGroups.h"
#include "report/DataSource.h"

namespace lv::reports {

namespace {

using namespace report;
using store::rules::RuleContext;
namespace name = balanceReport;

// Title of every question the choose functions ask.
const QString kConfirm = QStringLiteral("Подтверждение");

// Landscape columns laid end to end from 0 to 247+30=277. Their field order matches the values
// collapsedBalances puts in each row, code first and closing balance last.
constexpr print::Column kCollapsedColumns[] = {
    {.w = 15, .title = "Код", .field = "Kod", .align = Align::Left},
    {.x = 15, .w = 82, .title = "Наименование клиента", .field = "NAME", .align = Align::Left, .wrap = true},
    {.x = 97, .w = 30, .title = "Остаток на начало", .field = "OstOpen", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 127, .w = 30, .title = "Приход товара", .field = "Prihod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 157, .w = 30, .title = "Оплата клиенту", .field = "PayPrihod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 187, .w = 30, .title = "Расход товара", .field = "Rashod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 217, .w = 30, .title = "Оплата клиента", .field = "PayRashod", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 247, .w = 30, .title = "Остаток на конец", .field = "OstClose", .decimals = 2, .summed = true, .blankZero = true},
};

// Each instantiation is a distinct function with the catalogue's preparer signature, so this one
// body backs all four collapsed entries.
template <BalanceKind Kind>
std::optional<print::PreparedForm> collapsed(RuleContext& ctx, const ReportChoices& choices, const ReportProgress& progress)
{
    return collapsedBalances(ctx, Kind, choices, progress);
}

// The six instantiations back the six expanded entries; AllPoints chooses between this point and
// the sum over every point.
template <BalanceKind Kind, bool AllPoints>
std::optional<print::PreparedForm> expanded(RuleContext& ctx, const ReportChoices& choices, const ReportProgress& progress)
{
    return expandedBalances(ctx, Kind, AllPoints, choices, progress);
}

// The names come from balanceReport, the same constants the choose functions look up, so an entry
// and its question path share one spelling.
const ReportEntry kEntries[] = {
    {name::kAll, "Дебиторы-Кредиторы: Полный (ДТ-КД)", kCollapsedBalancesRight, &collapsed<BalanceKind::All>},
    {name::kDebtors, "Дебиторы-Кредиторы: Дебиторы (ДТ)", kCollapsedBalancesRight, &collapsed<BalanceKind::Debtors>},
    {name::kCreditors, "Дебиторы-Кредиторы: Кредиторы (КД)", kCollapsedBalancesRight, &collapsed<BalanceKind::Creditors>},
    {name::kEveryClient, "[ ДТ-КТ свернутый ]: все клиенты с оборотом", kCollapsedBalancesRight, &collapsed<BalanceKind::Unfiltered>},
    {name::kExpandedAll, "] ДТ-КТ развернутый [: дебиторы и кредиторы", kExpandedBalancesRight, &expanded<BalanceKind::All, false>},
    {name::kExpandedDebtors, "] ДТ-КТ развернутый [: дебиторы", kExpandedBalancesRight, &expanded<BalanceKind::Debtors, false>},
    {name::kExpandedCreditors, "] ДТ-КТ развернутый [: кредиторы", kExpandedBalancesRight, &expanded<BalanceKind::Creditors, false>},
    {name::kAllPointsAll, "Свод по складам/торговым точкам: ] ДТ-КТ развернутый [: дебиторы и кредиторы", kExpandedBalancesRight,
     &expanded<BalanceKind::All, true>},
    {name::kAllPointsDebtors, "Свод по складам/торговым точкам: ] ДТ-КТ развернутый [: дебиторы", kExpandedBalancesRight,
     &expanded<BalanceKind::Debtors, true>},
    {name::kAllPointsCreditors, "Свод по складам/торговым точкам: ] ДТ-КТ развернутый [: кредиторы", kExpandedBalancesRight,
     &expanded<BalanceKind::Creditors, true>},
    {name::kClientStatement, "Оборот по клиенту", kClientStatementRight, &clientStatement, true},
    {name::kWithoutOpening, "ДТ-КТ без вх.остатков", kBalancesWithoutOpeningRight, &balancesWithoutOpening},
};

// The catalogue's entry, as the window runs it.
const ReportEntry* entryNamed(const char* wanted)
{
    return reportByName(QString::fromUtf8(wanted));
}

} // namespace

std::span<const ReportEntry> clientBalanceReports()
{
    return kEntries;
}

const ReportEntry* chooseCollapsedBalances(platform::Prompt& prompt)
{
    // The zero-balance question is asked only after a first Yes. Yes then Yes gives kAll, and Yes
    // then No gives kEveryClient, the unfiltered list. A first No goes to the debtor-or-creditor
    // question, so at most two questions are asked.
    if (prompt.askYesNo(kConfirm, QStringLiteral("Дебиторы и Кредиторы вместе?")))
        return entryNamed(prompt.askYesNo(kConfirm, QStringLiteral("Не показывать нулевой баланс?")) ? name::kAll : name::kEveryClient);
    return entryNamed(prompt.askYesNo(kConfirm, QStringLiteral("Дебиторы[Да] - Кредиторы[Нет]?")) ? name::kDebtors : name::kCreditors);
}

const ReportEntry* chooseExpandedBalances(platform::Prompt& prompt, bool allPoints)
{
    // allPoints only switches between the two name families. The expanded variants have no
    // unfiltered choice, so there is no zero-balance question.
    if (prompt.askYesNo(kConfirm, QStringLiteral("Дебиторы и Кредиторы вместе?")))
        return entryNamed(allPoints ? name::kAllPointsAll : name::kExpandedAll);
    if (prompt.askYesNo(kConfirm, QStringLiteral("Дебиторы[Да] - Кредиторы[Нет]?")))
        return entryNamed(allPoints ? name::kAllPointsDebtors : name::kExpandedDebtors);
    return entryNamed(allPoints ? name::kAllPointsCreditors : name::kExpandedCreditors);
}

std::vector<ClientTurnover> collapsedRows(RuleContext& ctx, BalanceKind kind, const ReportChoices& choices)
{
    store::Store& s = ctx.dm.store();
    // The setting is read on every call and decides which of the current point's tables are read.
    const bool documents = ctx.settings.checked(QStringLiteral("CheckBoxAvansKXODocument"));
    std::vector<ClientTurnover> rows = clientTurnovers(s, {currentPointTables(s, documents)}, choices.from, choices.to);
    // Filtering runs after every turnover is read and looks at the closing balance only. erase_if
    // keeps the remaining rows in their order, which is the order the list shows.
    std::erase_if(rows, [kind](const ClientTurnover& t) { return !listed(kind, t.closing()); });
    return rows;
}

std::optional<print::PreparedForm> collapsedBalances(RuleContext& ctx, BalanceKind kind, const ReportChoices& choices,
                                                     const ReportProgress& progress)
{
    // The right is checked before anything is read, so a refusal runs no query and shows nothing.
    if (!ctx.checkModule(kCollapsedBalancesRight)) return std::nullopt;
    // Built once, on the first call.
    static const ReportDef layout = balanceListLayout(QStringLiteral("Оборот по клиентам"), Orientation::Landscape, kCollapsedColumns);
    progress.step(QStringLiteral("Обороты клиентов"), 10);
    const std::vector<ClientTurnover> turnovers = collapsedRows(ctx, kind, choices);
    // A stop after the read discards the turnovers.
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Отчёт"), 90);
    std::vector<QVariantList> rows;
    rows.reserve(turnovers.size());
    // The four movements are rounded here, while opening and closing go in as ClientTurnover
    // computes them.
    for (const ClientTurnover& t : turnovers)
        rows.push_back({t.code, t.name, t.opening(), platform::roundMoney(t.prihod), platform::roundMoney(t.payPrihod),
                        platform::roundMoney(t.rashod), platform::roundMoney(t.payRashod), t.closing()});
    print::PreparedForm form;
    Report r{.def = &layout};
    r.source = form.keep(std::make_unique<VectorSource>(print::fieldsOf(kCollapsedColumns), std::move(rows)));
    // Heading is inserted among the parameters printedParam returns.
    r.params = printedParam();
    r.params.insert(QStringLiteral("Heading"), periodTitle(QStringLiteral("Оборот по клиентам за период с "), choices));
    form.reports.push_back(std::move(r));
    progress.step(QString(), 100);
    return form;
}

} // namespace lv::reports
