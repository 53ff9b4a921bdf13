/*
 * Prints a sales invoice alongside its purchase prices. purchaseInvoice reads the invoice and its
 * lines, numbers the lines and fills a report whose layout is one of two variants of
 * makePurchaseLayout, chosen by the CheckBoxSkid setting: with or without the discount rows in the
 * summary. Totals, the amount in words and the parties come in as report parameters, not summed
 * from rows.
 */
#include "print/PurchaseInvoice.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "forms/LayoutVariants.h"
#include "print/RashodLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kPurchaseSmall{.size = 7};
const Font kPurchaseNormal{.size = 8};
const Font kPurchaseBold{.size = 8, .bold = true};

// The seven column widths below add up to exactly this: 8+74+18+22+24+20+24 = 190.
constexpr double kPurchaseWidth = 190;

constexpr Column kPurchaseColumns[] = {
    {.w = 8, .title = "№", .field = "No", .blankZero = true},
    {.x = 8, .w = 74, .title = "Наименование", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 82, .w = 18, .title = "Кол-во", .field = "Kol", .blankZero = true},
    {.x = 100, .w = 22, .title = "Цена", .field = "CenaSkid", .decimals = 2, .blankZero = true},
    {.x = 122, .w = 24, .title = "Сумма", .field = "SumSkid", .decimals = 2, .blankZero = true},
    {.x = 146, .w = 20, .title = "Закупка", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 166, .w = 24, .title = "Сумма закупки", .field = "Sum", .decimals = 2, .blankZero = true},
};

// Only zero versus nonzero of showDiscount matters.
ReportDef makePurchaseLayout(unsigned showDiscount)
{
    ReportDef d{.name = QStringLiteral("Накладная с закупкой")};
    // The number is right-aligned in x 20..120 and the date starts at 122, so the two meet near
    // the middle; buyer and seller follow at y 8 and 15.5 inside the 24 high band.
    d.bands.push_back({.kind = BandKind::Title, .height = 24, .elements = {
        {.x = 20, .w = 100, .h = 7, .text = "НАКЛАДНАЯ № %1", .values = {param("Number")}, .font = {.size = 12, .bold = true},
         .align = Align::Right},
        {.x = 122, .w = 68, .h = 7, .text = "от %1", .values = {param("Date")}, .font = {.size = 12, .bold = true}},
        {.y = 8, .w = kPurchaseWidth, .h = 7, .text = "Кому: %1", .values = {param("Buyer")}, .font = kPurchaseNormal, .wrap = true},
        {.y = 15.5, .w = kPurchaseWidth, .h = 7, .text = "От кого: %1", .values = {param("Seller")}, .font = kPurchaseNormal, .wrap = true},
    }});
    std::vector<Element> header, row;
    for (const Column& c : kPurchaseColumns) {
        header.push_back({.x = c.x, .w = c.w, .h = 5, .text = c.title, .font = kPurchaseBold, .align = Align::Center, .frame = kBox});
        row.push_back(lineCell(c, field(QLatin1String(c.field)), 4.5, kPurchaseNormal));
    }
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 5, .elements = header});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = row});
    // Without discount the list-sum and discount elements are marked white but stay in the band,
    // so the 34 high summary keeps its shape. Totals sit under their columns: "Итого:" ends at x
    // 122, Due fills 122..146 under Сумма, and Cost fills 166..190 under Сумма закупки.
    const bool discount = showDiscount != 0;
    d.bands.push_back({.kind = BandKind::Summary, .height = 34, .elements = {
        {.w = 122, .h = 4.5, .text = "Итого:", .font = kPurchaseBold, .align = Align::Right},
        {.x = 122, .w = 24, .h = 4.5, .values = {param("Due")}, .font = kPurchaseBold, .align = Align::Right, .frame = kBox},
        {.x = 166, .w = 24, .h = 4.5, .values = {param("Cost")}, .font = kPurchaseBold, .align = Align::Right, .frame = kBox},
        {.y = 4.5, .w = 122, .h = 4.5, .text = "Сумма без скидки", .font = kPurchaseNormal, .align = Align::Right, .white = !discount},
        {.x = 122, .y = 4.5, .w = 24, .h = 4.5, .values = {param("ListSum")}, .font = kPurchaseNormal, .align = Align::Right,
         .frame = kBox, .white = !discount},
        {.y = 9, .w = 122, .h = 4.5, .text = "Скидка", .font = kPurchaseNormal, .align = Align::Right, .white = !discount},
        {.x = 122, .y = 9, .w = 24, .h = 4.5, .values = {param("Discount")}, .font = kPurchaseNormal, .align = Align::Right,
         .frame = kBox, .white = !discount},
        {.y = 15, .w = kPurchaseWidth, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kPurchaseBold, .wrap = true},
        {.y = 24, .w = 90, .h = 5, .text = "Отпустил ____________", .font = kPurchaseNormal},
        {.x = 100, .y = 24, .w = 90, .h = 5, .text = "Получил ____________", .font = kPurchaseNormal, .align = Align::Right},
        {.y = 29, .w = kPurchaseWidth, .h = 5, .values = {param("Info")}, .font = kPurchaseSmall, .wrap = true},
    }});
    return d;
}

const ReportDef& layoutFor(bool showDiscount)
{
    // Built once around makePurchaseLayout; the bool becomes argument 1 or 0.
    static LayoutVariants variants(&makePurchaseLayout);
    return variants(showDiscount ? 1 : 0);
}

} // namespace

std::optional<PreparedForm> purchaseInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    // When readInvoice yields nothing, no form is made.
    if (!d) return std::nullopt;
    std::vector<QVariantList> rows;
    int no = 0;
    // paidLater is passed as salesTaxOnTop, which rashodLines hands to vatSplit for each line.
    for (const RashodLine& l : rashodLines(ctx.dm.store(), invoice, d->paidLater))
        rows.push_back({++no, l.name, l.quantity, l.price, l.sum, l.cost, l.costSum});
    PreparedForm form;
    // The setting picks the layout variant; the page comes from marginsFor on a default PageSetup
    // and the options.
    Report r{.def = &layoutFor(ctx.settings.checked(QStringLiteral("CheckBoxSkid"))), .page = marginsFor(PageSetup{}, options)};
    // These field names must match kPurchaseColumns' fields, and each row lists its values in the
    // same order, numbered from 1.
    r.source = form.keep(
        std::make_unique<VectorSource>(QStringList{"No", "Name", "Kol", "CenaSkid", "SumSkid", "Cena", "Sum"}, std::move(rows)));
    // The totals come from the invoice data, not from summing rows: no purchase column is marked
    // summed.
    r.params = {
        {"Number", d->number},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Buyer", d->buyer.typedName},
        {"Seller", d->seller.name},
        {"Due", amountCell(d->due)},
        {"Cost", amountCell(d->costSum)},
        {"ListSum", amountCell(d->listSum)},
        {"Discount", amountCell(d->discount)},
        {"Words", d->words},
        {"Info", d->info},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
