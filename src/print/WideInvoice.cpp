/*
 * Builds the wide landscape invoice: readInvoice supplies the header and totals, rashodLines the
 * goods lines, and each line becomes a row of a VectorSource whose field names match the columns'
 * fields. The layout depends on which totals are shown, so the form picks one variant through
 * shownTotals(...).bits() from a static LayoutVariants. Parameters fill the title, the total rows
 * under the table and the amount line, and the Report joining layout and source goes into the
 * returned PreparedForm.
 */
#include "print/WideInvoice.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "platform/Money.h"
#include "forms/AmountInWords.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "forms/LayoutVariants.h"
#include "print/RashodLines.h"
#include "print/ShownTotals.h"

namespace lv::print {

namespace {

using namespace report;

const Font kWideInvoiceSmall{.size = 7};
const Font kWideInvoiceNormal{.size = 8};
const Font kWideInvoiceBold{.size = 8, .bold = true};

// The last column starts at 249 and is 28 wide, so the table ends exactly at 277; full-width title
// and footer elements use the same value.
constexpr double kWideInvoiceWidth = 277;

// Each x is the previous x plus its width (0+9=9, 9+18=27, 27+88=115 and so on), so widening one
// column means shifting every later x. Each field name must also appear in the VectorSource field
// list in wideInvoice, and summed columns get a report total.
constexpr Column kWideInvoiceColumns[] = {
    {.w = 9, .title = "№", .field = "No", .align = Align::Left},
    {.x = 9, .w = 18, .title = "Код", .field = "Kod", .align = Align::Left},
    {.x = 27, .w = 88, .title = "Наименование товара", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 115, .w = 12, .title = "Ед. изм.", .field = "Ci", .align = Align::Left},
    {.x = 127, .w = 18, .title = "Кол-во", .field = "Kol", .blankZero = true},
    {.x = 145, .w = 20, .title = "Цена без НДС", .field = "CenaNoNds", .decimals = 2, .blankZero = true},
    {.x = 165, .w = 24, .title = "Сумма без НДС", .field = "SumNoNds", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 189, .w = 14, .title = "Ставка НДС, %", .field = "Nds", .blankZero = true},
    {.x = 203, .w = 22, .title = "Сумма НДС", .field = "SumNds", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 225, .w = 24, .title = "Цена с НДС", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 249, .w = 28, .title = "Сумма с НДС", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
};

// The caption spans 165 to 249 and the boxed value stands under the last column; `value` names a
// parameter, not a text. When `shown` is false both cells are flagged white rather than left out,
// so every variant keeps the same positions.
std::vector<Element> wideTotalRow(double y, const char* caption, const char* value, bool shown)
{
    return {
        {.x = 165, .y = y, .w = 84, .h = 4.5, .text = caption, .font = kWideInvoiceNormal, .align = Align::Right, .white = !shown},
        {.x = 249, .y = y, .w = 28, .h = 4.5, .values = {param(QLatin1String(value))}, .font = kWideInvoiceBold, .align = Align::Right,
         .frame = kBox, .white = !shown},
    };
}

ReportDef makeWideInvoiceLayout(unsigned switches)
{
    const ShownTotals shown = ShownTotals::of(switches);
    ReportDef d{.name = QStringLiteral("Накладная в ширину с НДС"),
                .page = {.orientation = Orientation::Landscape, .left = 10, .top = 10, .right = 10, .bottom = 10}};
    // The number is right-aligned to end at 140 and the date label starts at 142, so the two read
    // as one heading.
    d.bands.push_back({.kind = BandKind::Title, .height = 36, .elements = {
        {.w = kWideInvoiceWidth, .h = 8, .text = "Поставщик: %1", .values = {param("Seller")}, .font = kWideInvoiceNormal, .wrap = true},
        {.y = 9, .w = kWideInvoiceWidth, .h = 8, .text = "Покупатель: %1", .values = {param("Buyer")}, .font = kWideInvoiceNormal, .wrap = true},
        {.x = 60, .y = 19, .w = 80, .h = 8, .text = "НАКЛАДНАЯ № %1", .values = {param("Number")}, .font = {.size = 12, .bold = true},
         .align = Align::Right},
        {.x = 142, .y = 19, .w = 80, .h = 8, .values = {param("DateLabel")}, .font = {.size = 12, .bold = true}},
        {.y = 29, .w = 120, .h = 4.5, .text = "Дата реализации: %1", .values = {param("DateReal")}, .font = kWideInvoiceSmall},
        {.x = 157, .y = 29, .w = 120, .h = 4.5, .values = {param("Method")}, .font = kWideInvoiceSmall, .align = Align::Right},
    }});
    // The caption runs from 0 to 165, exactly where the first summed column begins.
    std::vector<Element> header, row, totals{{.x = 0, .w = 165, .h = 4.5, .text = "Итого:", .font = kWideInvoiceBold, .align = Align::Right}};
    for (size_t i = 0; i < std::size(kWideInvoiceColumns); ++i) {
        const Column& c = kWideInvoiceColumns[i];
        // Two header rows: the wrapped title 8 high, then the column's number from 1 to 11 in a
        // 3.5 strip, which gives the band height of 11.5.
        header.push_back({.x = c.x, .w = c.w, .h = 8, .text = c.title, .font = kWideInvoiceSmall, .align = Align::Center, .frame = kBox,
                          .wrap = true});
        header.push_back({.x = c.x, .y = 8, .w = c.w, .h = 3.5, .text = QString::number(i + 1), .font = {.size = 6},
                          .align = Align::Center, .frame = kBox});
        row.push_back(lineCell(c, field(QLatin1String(c.field)), 4.5, kWideInvoiceNormal));
        if (c.summed) totals.push_back(totalCell(c, Scope::Report, 4.5, kWideInvoiceBold));
    }
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 11.5, .elements = header});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = row});

    // Report totals come first at the top; the extra rows follow at steps of 4.5 (5, 9.5, 14,
    // 18.5, 23), each 4.5 high, so they stack without gaps.
    std::vector<Element> summary = totals;
    auto add = [&summary](std::vector<Element> more) { summary.insert(summary.end(), more.begin(), more.end()); };
    add(wideTotalRow(5, "Сумма без скидки", "ListSum", shown.discount));
    add(wideTotalRow(9.5, "Скидка", "Discount", shown.discount));
    add(wideTotalRow(14, "В т.ч. НДС 18%", "Vat20", shown.vat));
    add(wideTotalRow(18.5, "10%", "Vat10", shown.vat));
    // Its caption stops at 225 so that the taxed base can stand under the price-with-VAT column
    // beside the tax itself.
    add({
        {.x = 165, .y = 23, .w = 60, .h = 4.5, .text = "В т.ч. НП 5%", .font = kWideInvoiceNormal, .align = Align::Right, .white = !shown.salesTax},
        {.x = 225, .y = 23, .w = 24, .h = 4.5, .values = {param("SalesTaxBase")}, .font = kWideInvoiceNormal, .align = Align::Right,
         .white = !shown.salesTax},
        {.x = 249, .y = 23, .w = 28, .h = 4.5, .values = {param("SalesTax")}, .font = kWideInvoiceBold, .align = Align::Right, .frame = kBox,
         .white = !shown.salesTax},
    });
    // The amount line sits left of the total rows, from x 0 to 160, with the signatures at 30 and
    // the note at 37; 37 plus its height of 5 gives the band height of 42.
    add({
        {.y = 5, .w = 160, .h = 12, .values = {param("SumLabel")}, .font = kWideInvoiceBold, .wrap = true},
        {.y = 30, .w = 130, .h = 5, .text = "Отпустил  ______________  / %1 /", .values = {param("Boss")}, .font = kWideInvoiceNormal},
        {.x = 147, .y = 30, .w = 130, .h = 5, .text = "Получил  ______________  ______________", .font = kWideInvoiceNormal,
         .align = Align::Right},
        {.y = 37, .w = kWideInvoiceWidth, .h = 5, .values = {param("Info")}, .font = kWideInvoiceSmall, .wrap = true},
    });
    d.bands.push_back({.kind = BandKind::Summary, .height = 42, .elements = summary});
    d.bands.push_back({.kind = BandKind::PageFooter, .height = 5, .elements = {
        {.x = 177, .w = 100, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kWideInvoiceSmall,
         .align = Align::Right}}});
    return d;
}

const ReportDef& wideInvoiceLayoutFor(unsigned switches)
{
    // Created on the first call, it hands out the layout for a switch set built by
    // makeWideInvoiceLayout; the Report keeps only a pointer to it.
    static LayoutVariants variants(&makeWideInvoiceLayout);
    return variants(switches);
}

// Address and INN are added only when present: with an empty address and INN 7701 the line is the
// name followed by ", ИНН 7701".
QString partyLine(const Party& p)
{
    QString text = p.typedName;
    if (!p.address.isEmpty()) text += QStringLiteral(", ") + p.address;
    if (!p.inn.isEmpty()) text += QStringLiteral(", ИНН ") + p.inn;
    return text;
}

} // namespace

QString wideInvoiceDate(const QDate& date)
{
    return QStringLiteral("от ") + dateInWords(date);
}

QString wideInvoiceSum(int country, double due)
{
    // Rounded once, so the figures and the words name the same kopecks.
    const double rounded = platform::roundMoney(due);
    return QStringLiteral("Сумма: ") + QString::number(rounded, 'f', 2) + QStringLiteral("=(") +
           amountInWords(country, rounded).toLower() + QStringLiteral(")");
}

std::optional<PreparedForm> wideInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    std::vector<QVariantList> rows;
    int no = 0;
    // Rows are numbered from 1 in the order rashodLines gives them; the values must follow the
    // order of the field list below.
    for (const RashodLine& l : rashodLines(ctx.dm.store(), invoice, d->paidLater))
        rows.push_back({++no, l.goods, l.name, l.unit, l.quantity, l.priceNoVat, l.sumNoVat, l.vatRate, l.vat, l.price, l.sum});
    PreparedForm form;
    Report r{.def = &wideInvoiceLayoutFor(shownTotals(ctx.settings, *d).bits())};
    // The form owns the source, so the source lives as long as the Report that points to it.
    r.source = form.keep(std::make_unique<VectorSource>(
        QStringList{"No", "Kod", "Name", "Ci", "Kol", "CenaNoNds", "SumNoNds", "Nds", "SumNds", "Cena", "Sum"}, std::move(rows)));
    r.params = {
        {"Seller", partyLine(d->seller)},
        {"Buyer", partyLine(d->buyer)},
        {"Number", d->number},
        {"DateLabel", wideInvoiceDate(d->date)},
        {"DateReal", d->dateReal.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Method", ctx.settings.checked(QStringLiteral("CheckBoxTip")) && !d->methodName.isEmpty()
                       ? QStringLiteral("Тип оплаты: ") + d->methodName
                       : QString()},
        {"ListSum", amountCell(d->listSum)},
        {"Discount", amountCell(d->discount)},
        {"Vat20", amountCell(d->vat20)},
        {"Vat10", amountCell(d->vat10)},
        {"SalesTax", amountCell(d->salesTax)},
        {"SalesTaxBase", amountCell(d->salesTaxBase)},
        {"SumLabel", wideInvoiceSum(d->country, d->due)},
        {"Boss", d->seller.boss},
        {"Info", d->info},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
