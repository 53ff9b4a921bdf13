/*
 * Builds the printed cash reports from the figures in CashFigures and registers the catalogue
 * entries that run them. The reports are the balance summary page, the per-side lists of cash
 * payments against documents of another method, and the simpler summary without balances. Each
 * preparer returns a PreparedForm whose reports own their row sources. The composite preparers
 * append one part after another, stepping progress before each part and returning nothing once
 * progress.stop() asks. An operator code chosen in plainCash flows down to every figure and list
 * it reads, and 0 means every operator.
 */
#include "reports/CashReport.h"

#include "reports/CashFigures.h"
#include "reports/ReportGroups.h"
#include "reports/ReportParts.h"
#include "reports/StatementLayout.h"
#include "reports/TradingPoint.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "money/CashLists.h"

namespace lv::reports {

namespace {

using namespace report;

// Each column starts where the one before ends (60, 60+20=80, 80+20=100, 100+14=114, 114+28=142),
// so the page is 142+48=190 wide. The fields follow the order of the values in each row that
// cashPaymentRows returns: name, document code, date, time, sum, note. Reorder the two together.
constexpr print::Column kClientPaymentColumns[] = {
    {.w = 60, .title = "Клиент", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 60, .w = 20, .title = "Накладная", .field = "Document", .align = Align::Left},
    {.x = 80, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left},
    {.x = 100, .w = 14, .title = "Время", .field = "Time", .align = Align::Left},
    {.x = 114, .w = 28, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true},
    {.x = 142, .w = 48, .title = "Примечание", .field = "Note", .align = Align::Left, .wrap = true},
};
// Same geometry and fields as the client columns, with only the titles naming the supplier and the
// receipt, so one row shape from cashPaymentRows serves both sides.
constexpr print::Column kSupplierPaymentColumns[] = {
    {.w = 60, .title = "Поставщик", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 60, .w = 20, .title = "Приход", .field = "Document", .align = Align::Left},
    {.x = 80, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left},
    {.x = 100, .w = 14, .title = "Время", .field = "Time", .align = Align::Left},
    {.x = 114, .w = 28, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true},
    {.x = 142, .w = 48, .title = "Примечание", .field = "Note", .align = Align::Left, .wrap = true},
};

// Who the simpler summary is for: one operator (their code) or all (0).
enum class CashOperators { Current, All };

// The cash payments of one side as a list form of its own.
print::PreparedForm cashPaymentList(store::rules::RuleContext& ctx, PaymentSide side, const ReportChoices& c, qint64 operatorCode = 0)
{
    // Function-local statics: each side's layout is built on the first call and reused by every
    // later list of that side.
    static const ReportDef clients =
        print::listLayout(QStringLiteral("Приход в кассу за товар"), Orientation::Portrait, kClientPaymentColumns);
    static const ReportDef suppliers =
        print::listLayout(QStringLiteral("Расход из кассы за товар"), Orientation::Portrait, kSupplierPaymentColumns);
    const bool ofClients = side == PaymentSide::Clients;
    print::PreparedForm form;
    Report r{.def = ofClients ? &clients : &suppliers};
    // The form takes ownership of the source, so the rows live as long as the form. With
    // operatorCode 0 the payments of every operator are read; above 0, only those that operator
    // made.
    r.source = form.keep(std::make_unique<VectorSource>(print::fieldsOf(ofClients ? kClientPaymentColumns : kSupplierPaymentColumns),
                                                        cashPaymentRows(ctx.dm.store(), side, c.from, c.to, operatorCode)));
    r.params = {{QStringLiteral("Heading"), ofClients ? periodTitle(QStringLiteral("Приход в кассу за товар с "), c,
                                                                    QStringLiteral("Приход в кассу за товар на "))
                                                      : periodTitle(QStringLiteral("Расход из кассы за товар с "), c,
                                                                    QStringLiteral("Расход из кассы за товар за "))},
                {QStringLiteral("Subheading"), tradingPointName(ctx)}};
    form.reports.push_back(std::move(r));
    return form;
}

// The summary page with the balances.
print::PreparedForm cashSummaryPage(store::rules::RuleContext& ctx, const ReportChoices& c)
{
    // The figures are read once, and the totals and closing balance are derived from them, so the
    // page's lines agree. With opening 100, inflows 50+20+30 and outflows 40+0+10, the two ВСЕГО
    // lines print 100 and 50 and the closing balance is 100+100-50=150.
    const CashSummary s = cashSummary(ctx.dm.store(), c.from, c.to);
    print::PreparedForm form;
    form.reports.push_back(statementReport(form, periodTitle(QStringLiteral("Касса с "), c, QStringLiteral("Касса за ")),
                                           tradingPointName(ctx),
                                           {
                                               {QStringLiteral("Входящий остаток"), amountText(s.opening)},
                                               {QStringLiteral("I.ПРИХОД в кассу"), {}},
                                               {QStringLiteral("1.За товар по накладным в расходе"), amountText(s.inCashInvoices)},
                                               {QStringLiteral("2.Оплата за реализацию в расходе"), amountText(s.inOtherInvoices)},
                                               {QStringLiteral("3.Приходные ордера"), amountText(s.inOrders)},
                                               {QStringLiteral("ВСЕГО"), amountText(s.totalIn())},
                                               {QStringLiteral("II.РАСХОД из кассы"), {}},
                                               {QStringLiteral("1.За товар по накладным в приходе"), amountText(s.outCashReceipts)},
                                               {QStringLiteral("2.Оплата за реализацию в приходе"), amountText(s.outOtherReceipts)},
                                               {QStringLiteral("3.Расходные ордера"), amountText(s.outOrders)},
                                               {QStringLiteral("ВСЕГО"), amountText(s.totalOut())},
                                               {QStringLiteral("Исходящий остаток"), amountText(s.closing())},
                                           },
                                           {QStringLiteral("Кассир __________"), QStringLiteral("Гл.бухгалтер __________")}));
    return form;
}

// The parts go in a fixed order: summary, client payments, supplier payments, accountable persons.
// A stop between parts discards everything built so far by returning nullopt. The last list has no
// stop check after it, so once it starts the report completes.
std::optional<print::PreparedForm> prepareCashReport(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& progress)
{
    print::PreparedForm form;
    progress.step(QStringLiteral("Остатки и обороты кассы"), 10);
    appendParts(form, cashSummaryPage(ctx, c));
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Приход в кассу за товар"), 40);
    // No operator code is passed to any part here, so the lists cover every operator, like the
    // balances on the summary page.
    appendParts(form, cashPaymentList(ctx, PaymentSide::Clients, c), true);
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Расход из кассы за товар"), 60);
    appendParts(form, cashPaymentList(ctx, PaymentSide::Suppliers, c), true);
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Отчет по подотчетным лицам"), 80);
    appendParts(form, money::cashList(ctx, money::CashList::ByPerson, c.from, c.to), true);
    progress.step({}, 100);
    return form;
}

// The single-part preparers ignore progress and never return nullopt: each builds its one form in
// one step.
std::optional<print::PreparedForm> prepareCashSummary(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress&)
{
    return cashSummaryPage(ctx, c);
}

std::optional<print::PreparedForm> prepareClientPayments(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress&)
{
    return cashPaymentList(ctx, PaymentSide::Clients, c);
}

std::optional<print::PreparedForm> prepareSupplierPayments(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress&)
{
    return cashPaymentList(ctx, PaymentSide::Suppliers, c);
}

// Shared body of the two plain summaries. `who` fixes the operator code once, and that code
// filters the summary figures, both payment lists and the accountable-persons list, so every part
// counts the same records.
std::optional<print::PreparedForm> plainCash(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& progress,
                                             CashOperators who)
{
    // 0 is the value every figure function treats as no operator filter.
    const qint64 operatorCode = who == CashOperators::Current ? ctx.userCode() : 0;
    // The suffix is appended directly to the period title, hence the leading space in both
    // variants; the user's name is trimmed before it is bracketed.
    const QString whose = who == CashOperators::Current ? QStringLiteral(" Оператор [") + ctx.userName().trimmed() + QLatin1Char(']')
                                                    : QStringLiteral(" по всем операторам ");
    progress.step(QStringLiteral("Обороты кассы"), 10);
    const PlainCashSummary s = plainCashSummary(ctx.dm.store(), c.from, c.to, operatorCode);
    print::PreparedForm form;
    form.reports.push_back(statementReport(form, periodTitle(QStringLiteral("Касса с "), c, QStringLiteral("Касса за ")) + whose,
                                           tradingPointName(ctx),
                                           {
                                               {QStringLiteral("Продажа за наличные по накладным"), amountText(s.cashInvoices)},
                                               {QStringLiteral("Оплата клиентов за товар"), amountText(s.clientPayments)},
                                               {QStringLiteral("Закупка за наличные по приходным накладным"), amountText(s.cashReceipts)},
                                               {QStringLiteral("Оплата поставщикам за товар"), amountText(s.supplierPayments)},
                                               {QStringLiteral("Приходные ордера"), amountText(s.inOrders)},
                                               {QStringLiteral("Расходные ордера"), amountText(s.outOrders)},
                                           },
                                           {QStringLiteral("Кассир __________"), QStringLiteral("Гл.бухгалтер __________")}));
    // The summary is built before the first stop check, so a stop here still discards it.
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Расход из кассы за товар"), 40);
    // Here the supplier list comes before the client list, the reverse of the composite report.
    appendParts(form, cashPaymentList(ctx, PaymentSide::Suppliers, c, operatorCode), true);
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Приход в кассу за товар"), 60);
    appendParts(form, cashPaymentList(ctx, PaymentSide::Clients, c, operatorCode), true);
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("Отчет по подотчетным лицам"), 80);
    appendParts(form, money::cashList(ctx, money::CashList::ByPerson, c.from, c.to, operatorCode), true);
    progress.step({}, 100);
    return form;
}

std::optional<print::PreparedForm> preparePlainCashOfOperator(store::rules::RuleContext& ctx, const ReportChoices& c,
                                                              const ReportProgress& progress)
{
    return plainCash(ctx, c, progress, CashOperators::Current);
}

std::optional<print::PreparedForm> preparePlainCashOfAll(store::rules::RuleContext& ctx, const ReportChoices& c,
                                                         const ReportProgress& progress)
{
    return plainCash(ctx, c, progress, CashOperators::All);
}

// The names are the keys reportByName looks entries up by. choosePlainCashReport depends on the
// two cash-plain names, so renaming one means renaming it there too. Both plain variants share one
// right.
const ReportEntry kCashEntries[] = {
    {"cash", "Кассовый отчет", kCashReportRight, prepareCashReport},
    {"cash-summary", "Суммарный", kCashSummaryRight, prepareCashSummary},
    {"cash-supplier-payments", "Оплата поставщику", kSupplierPaymentsRight, prepareSupplierPayments},
    {"cash-client-payments", "Оплата клиентов", kClientPaymentsRight, prepareClientPayments},
    {"cash-plain-operator", "Касса без входящего остатка (по текущему оператору)", kPlainCashRight, preparePlainCashOfOperator},
    {"cash-plain-all", "Касса без входящего остатка (по всем операторам)", kPlainCashRight, preparePlainCashOfAll},
};

} // namespace

// The span views a namespace-scope array, so it stays valid for the whole run.
std::span<const ReportEntry> cashReports() { return kCashEntries; }

const ReportEntry* choosePlainCashReport(store::rules::RuleContext& ctx)
{
    // When the right is refused, nullptr comes back before any question is asked.
    if (!ctx.checkModule(kPlainCashRight)) return nullptr;
    const bool current =
        ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("По текущему оператору [Да] - по всем операторам [Нет]?"));
    // Yes picks the entry filtered to the current user; No picks the one over all operators.
    return reportByName(QString::fromUtf8(current ? "cash-plain-operator" : "cash-plain-all"));
}

} // namespace lv::reports
