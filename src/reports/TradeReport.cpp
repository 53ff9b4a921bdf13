/*
 * Prepares the trade report over the chosen period as one form of several reports. The order is:
 * opening stock, receipts list, write-ups, cash sales, write-downs, invoices list, discounts, all
 * sales, closing stock. The short parts gather in a TradeStatements and print as one statement
 * page before a document list that has documents, and once more at the end. The two catalogue
 * entries differ only in where the stock values come from: the day records, or the documents
 * through stockFromDocuments and stockAfter. Each step reports progress and may be stopped, which
 * yields no form.
 */
#include "reports/TradeReport.h"

#include "reports/ReportGroups.h"
#include "reports/ReportParts.h"
#include "reports/StatementLayout.h"
#include "reports/TradeFigures.h"
#include "reports/TradingPoint.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "platform/Prompt.h"

namespace lv::reports {

namespace {

using namespace report;

enum class StockFrom { DayRecords, Documents };

// The widths add up to 277, as do the invoice columns'. The fields must follow tradeDocumentList's
// row order after MethodKey and Method: code, date, number, party, then the sums. Here Sum1 and
// Sum2 are the supplier and sale sums.
constexpr print::Column kReceiptColumns[] = {
    {.w = 20, .title = "Код", .field = "Code", .align = Align::Left},
    {.x = 20, .w = 24, .title = "Дата", .field = "Date", .align = Align::Left},
    {.x = 44, .w = 24, .title = "№ документа", .field = "Number", .align = Align::Left},
    {.x = 68, .w = 129, .title = "Поставщик", .field = "Party", .align = Align::Left, .wrap = true},
    {.x = 197, .w = 40, .title = "Сумма поставщика", .field = "Sum1", .decimals = 2, .summed = true},
    {.x = 237, .w = 40, .title = "Сумма продажи", .field = "Sum2", .decimals = 2, .summed = true},
};
// Sum1 to Sum4 take the invoice's list, discounted, discount and purchase sums in that order.
constexpr print::Column kInvoiceColumns[] = {
    {.w = 18, .title = "Код", .field = "Code", .align = Align::Left},
    {.x = 18, .w = 22, .title = "Дата", .field = "Date", .align = Align::Left},
    {.x = 40, .w = 20, .title = "№ накладной", .field = "Number", .align = Align::Left},
    {.x = 60, .w = 97, .title = "Клиент", .field = "Party", .align = Align::Left, .wrap = true},
    {.x = 157, .w = 30, .title = "Сумма по прайсу", .field = "Sum1", .decimals = 2, .summed = true},
    {.x = 187, .w = 30, .title = "Сумма со скидкой", .field = "Sum2", .decimals = 2, .summed = true},
    {.x = 217, .w = 30, .title = "Скидка", .field = "Sum3", .decimals = 2, .summed = true},
    {.x = 247, .w = 30, .title = "Сумма закупки", .field = "Sum4", .decimals = 2, .summed = true},
};

// The list layout with the documents of each payment method under its name
// and their sums under them.
ReportDef byMethodLayout(const QString& name, std::span<const print::Column> columns)
{
    ReportDef d = print::listLayout(name, Orientation::Landscape, columns);
    const Font bold{.size = 8, .bold = true};
    // The grouping is on the method code. The rows arrive ordered by method, so each method's
    // documents form one run under its name.
    Band header{.kind = BandKind::GroupHeader,
                .height = 6,
                .elements = {{.y = 1, .w = 200, .h = 5, .text = QStringLiteral("Вид оплаты: %1"), .values = {field(QStringLiteral("Method"))},
                              .font = bold}},
                .groupKey = QStringLiteral("MethodKey")};
    Band footer{.kind = BandKind::GroupFooter, .height = 5, .groupKey = QStringLiteral("MethodKey")};
    bool captioned = false;
    for (const print::Column& c : columns) {
        if (!c.summed) continue;
        // The caption fills the width up to the first summed column, right-aligned against it;
        // every summed column then gets its total over the group.
        if (!captioned) footer.elements.push_back({.w = c.x, .h = 4.5, .text = QStringLiteral("Итого по виду оплаты:"), .font = bold, .align = Align::Right});
        captioned = true;
        footer.elements.push_back(print::totalCell(c, Scope::Group, 4.5, bold));
    }
    const auto detail = std::find_if(d.bands.begin(), d.bands.end(), [](const Band& b) { return b.kind == BandKind::Detail; });
    // The header goes before the detail band and the footer right after it. at + 2 counts from the
    // iterator insert returns, since the insert may invalidate `detail`.
    const auto at = d.bands.insert(detail, std::move(header));
    d.bands.insert(at + 2, std::move(footer));
    return d;
}

// The documents as the rows of a list by method.
print::PreparedForm tradeDocumentList(const ReportDef& layout, std::span<const print::Column> columns, const std::vector<TradeDocument>& docs,
                                 const QString& heading, const QString& subheading)
{
    std::vector<QVariantList> rows;
    for (const TradeDocument& d : docs) {
        // Both lists print the code, the date, the number and the party before the sums.
        QVariantList row{d.method, d.methodName, d.code, d.date.toString(QStringLiteral("dd.MM.yyyy")), d.number, d.party};
        // The sums follow the order periodReceipts or periodInvoices gives, which the Sum columns
        // match.
        for (double s : d.sums) row << s;
        rows.push_back(std::move(row));
    }
    print::PreparedForm form;
    Report r{.def = &layout};
    r.source = form.keep(
        std::make_unique<VectorSource>(QStringList{QStringLiteral("MethodKey"), QStringLiteral("Method")} + print::fieldsOf(columns), std::move(rows)));
    r.params = {{QStringLiteral("Heading"), heading}, {QStringLiteral("Subheading"), subheading}};
    // Each list is a form of its own; tradeReport adds it to the report's form with appendParts.
    form.reports.push_back(std::move(r));
    return form;
}

// The short parts standing between two lists share a page: each part's
// title becomes a caption over its lines, under the report's own heading.
class TradeStatements {
public:
    TradeStatements(print::PreparedForm& form, QString heading, QString point)
        : m_form(form), m_heading(std::move(heading)), m_point(std::move(point))
    {
    }
    void add(const QString& title, const std::vector<StatementLine>& lines)
    {
        m_lines.push_back({title.toUpper(), QString()});   // a caption stands out from the lines under it
        m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    }
    // Prints the parts gathered so far, before a list or at the end.
    void flush()
    {
        if (m_lines.empty()) return;
        // std::exchange hands over the gathered lines and leaves m_lines empty, so later parts
        // start a new statement and a second flush prints nothing.
        m_form.reports.push_back(statementReport(m_form, m_heading, m_point, std::exchange(m_lines, {})));
    }

private:
    // Held by reference, so the form must outlive this object, as it does in tradeReport.
    print::PreparedForm& m_form;
    QString m_heading, m_point;
    std::vector<StatementLine> m_lines;
};

std::vector<StatementLine> tradeSalesLines(const SalesSums& s)
{
    return {{QStringLiteral("Сумма по прайсу"), amountText(s.list)},
            {QStringLiteral("Сумма со скидкой"), amountText(s.discounted)},
            {QStringLiteral("Скидка"), amountText(s.discount)},
            {QStringLiteral("Сумма закупки"), amountText(s.purchase)}};
}

std::vector<StatementLine> tradeStockLines(const QString& what, const StockWorth& v)
{
    // `what` already names the value's source, e.g. "Остаток на начало по документам".
    return {{what + QStringLiteral(" в ценах продажи"), amountText(v.sale)}, {what + QStringLiteral(" в ценах закупки"), amountText(v.purchase)}};
}

std::optional<print::PreparedForm> tradeReport(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& progress,
                                               StockFrom stockFrom)
{
    // Built on the first call and shared afterwards. The lists' Reports point at them, so they
    // must outlive every form.
    static const ReportDef receiptsLayout = byMethodLayout(QStringLiteral("Приход товара"), kReceiptColumns);
    static const ReportDef invoicesLayout = byMethodLayout(QStringLiteral("Расход товара"), kInvoiceColumns);
    store::Store& s = ctx.dm.store();
    const QString period = QStringLiteral("с ") + shortDate(c.from) + QStringLiteral(" по ") + shortDate(c.to);
    const QString point = tradingPointName(ctx);

    progress.step(QStringLiteral("Остаток на начало"), 5);
    StockWorth opening, closing;
    QString openingWhat = QStringLiteral("Остаток на начало"), closingWhat = QStringLiteral("Остаток на конец");
    if (stockFrom == StockFrom::DayRecords) {
        // Without its day records the report would print a stock value nobody recorded.
        const std::optional<StockWorth> open = dayOpening(s, c.from);
        // Either missing record stops the report after a message that points to the document-based
        // report.
        if (!open) {
            ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Нет записи открытия дня на ") + shortDate(c.from) +
                                                             QStringLiteral(": остаток на начало неизвестен. Отчёт \"Авто\" считает его по документам."));
            return std::nullopt;
        }
        const std::optional<StockWorth> close = dayClosing(s, c.to);
        if (!close) {
            ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Нет записи закрытия дня на ") + shortDate(c.to) +
                                                             QStringLiteral(": остаток на конец неизвестен. Отчёт \"Авто\" считает его по документам."));
            return std::nullopt;
        }
        opening = *open;
        closing = *close;
        openingWhat += QStringLiteral(" дня ") + shortDate(c.from);
        closingWhat += QStringLiteral(" дня ") + shortDate(c.to);
    } else {
        // The closing value follows from the period's documents (below).
        opening = stockFromDocuments(s, c.from, false);
        openingWhat += QStringLiteral(" по документам");
        closingWhat += QStringLiteral(" по документам");
    }
    print::PreparedForm form;
    // Every statement page takes the point, the title and the period as heading and the point as
    // subheading.
    TradeStatements parts(form, point + QStringLiteral("  ТОВАРНЫЙ ОТЧЁТ ") + period, point);
    parts.add(QStringLiteral("Остаток на начало периода"), tradeStockLines(openingWhat, opening));
    if (progress.stop()) return std::nullopt;

    progress.step(QStringLiteral("Приход товара"), 20);
    const std::vector<TradeDocument> receipts = periodReceipts(s, c.from, c.to);
    // With no receipts nothing is flushed, so the opening part stays gathered and prints together
    // with the parts after it.
    if (!receipts.empty()) parts.flush();
    appendParts(form, tradeDocumentList(receiptsLayout, kReceiptColumns, receipts, QStringLiteral("Приход товара ") + period, point), true);
    if (progress.stop()) return std::nullopt;

    progress.step(QStringLiteral("Дооценка"), 35);
    const double up = revaluations(s, Revaluation::Up, c.from, c.to);
    parts.add(QStringLiteral("Дооценка"), {{QStringLiteral("Сумма дооценки"), amountText(up)}});
    if (progress.stop()) return std::nullopt;

    progress.step(QStringLiteral("Расход товара"), 50);
    const std::vector<TradeDocument> invoices = periodInvoices(s, c.from, c.to);
    // Only invoices of method kCashSaleMethod count here; the totals over all methods come after
    // the invoice list.
    parts.add(QStringLiteral("Продажа за наличные"), tradeSalesLines(salesSums(invoices, true)));
    if (progress.stop()) return std::nullopt;

    progress.step(QStringLiteral("Уценка"), 65);
    const double down = revaluations(s, Revaluation::Down, c.from, c.to);
    parts.add(QStringLiteral("Уценка"), {{QStringLiteral("Сумма уценки"), amountText(down)}});
    if (progress.stop()) return std::nullopt;

    progress.step(QStringLiteral("Накладные расхода"), 80);
    // As with receipts, the gathered parts print before the invoice list only when it has
    // documents.
    if (!invoices.empty()) parts.flush();
    appendParts(form, tradeDocumentList(invoicesLayout, kInvoiceColumns, invoices, QStringLiteral("Расход товара ") + period, point), true);
    const SalesSums all = salesSums(invoices, false);
    parts.add(QStringLiteral("Скидки"), {{QStringLiteral("Сумма скидок"), amountText(all.discount)}});
    parts.add(QStringLiteral("Продажа всего"), tradeSalesLines(all));
    if (progress.stop()) return std::nullopt;

    progress.step(QStringLiteral("Остаток на конец"), 95);
    // This starts from the opening and the same receipts, invoices and revaluations the report
    // printed, so the period's documents are not read again.
    if (stockFrom == StockFrom::Documents) closing = stockAfter(opening, receipts, invoices, up, down);
    parts.add(QStringLiteral("Остаток на конец периода"), tradeStockLines(closingWhat, closing));
    // The last flush prints whatever is still gathered, the closing stock at least.
    parts.flush();
    progress.step({}, 100);
    return form;
}

std::optional<print::PreparedForm> prepareByDayRecords(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& p)
{
    return tradeReport(ctx, c, p, StockFrom::DayRecords);
}

std::optional<print::PreparedForm> prepareByDocuments(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& p)
{
    return tradeReport(ctx, c, p, StockFrom::Documents);
}

// Both entries share kTradeReportRight and differ only in the StockFrom they pass.
const ReportEntry kTradeEntries[] = {
    {kTradeReportByDayRecords, "Отчёт по торговле (Обычный)", kTradeReportRight, prepareByDayRecords},
    {kTradeReportByDocuments, "Отчёт по торговле (Авто)", kTradeReportRight, prepareByDocuments},
};

} // namespace

// A span over the static array, valid for the whole run.
std::span<const ReportEntry> tradeReports() { return kTradeEntries; }

} // namespace lv::reports
