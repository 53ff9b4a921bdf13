/*
 * Builds the one-column invoice in two versions that share one layout builder. makeLayout adds the
 * seller's name, address and tax number only for the external version, and moves the rest of the
 * title down to fit them. oneColumnLayout builds both versions on first use and keeps them.
 * oneColumn reads the invoice and its lines into a VectorSource named by kOneColumns' fields. It
 * fills the parameters from the invoice and from checkbox settings, which decide which summary
 * lines show.
 */
#include "print/OneColumnInvoice.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "print/InvoiceData.h"
#include "print/RashodLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kOneSmall{.size = 7};
const Font kOneNormal{.size = 8};
const Font kOneBold{.size = 8, .bold = true};

// "No" is the running number; the other fields are RASHOD's.
constexpr Column kOneColumns[] = {
    {.w = 8, .title = "№", .field = "No", .align = Align::Left},
    {.x = 8, .w = 16, .title = "Код", .field = "Kod_Tovar1", .align = Align::Left},
    {.x = 24, .w = 70, .title = "Наименование", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 94, .w = 12, .title = "Упак.", .field = "PAK", .summed = true, .blankZero = true},
    {.x = 106, .w = 12, .title = "Ед.", .field = "Ci", .align = Align::Left},
    {.x = 118, .w = 16, .title = "Кол-во", .field = "Kol"},
    {.x = 134, .w = 18, .title = "Цена", .field = "CenaSkid", .decimals = 2, .blankZero = true},
    {.x = 152, .w = 20, .title = "Сумма", .field = "SumSkid", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 172, .w = 18, .title = "Прайс", .field = "Cena_Prodagi", .decimals = 2, .blankZero = true, .shownBy = "ListPrice"},
};
// The columns end at 172 + 18 = 190, the width every full-width title and summary element uses.
constexpr double kOneWidth = 190;

ReportDef makeLayout(bool external)
{
    ReportDef d{.name = external ? QStringLiteral("Накладная (внешняя)") : QStringLiteral("Накладная (внутренняя)"),
                .page = {.orientation = Orientation::Portrait, .left = 10, .top = 10, .right = 10, .bottom = 10}};
    std::vector<Element> title;
    // The external seller block is 11 high, so the title band is 39 high for the external version
    // and 28 for the internal one.
    double y = 0;
    if (external) {
        title.push_back({.y = 0, .w = kOneWidth, .h = 5, .values = {param("SellerName")}, .font = {.size = 10, .bold = true}});
        title.push_back({.y = 5, .w = 130, .h = 4, .text = "Адрес: %1", .values = {param("SellerAddress")}, .font = kOneSmall, .wrap = true});
        title.push_back({.x = 130, .y = 5, .w = 60, .h = 4, .text = "ИНН %1", .values = {param("SellerInn")}, .font = kOneSmall,
                         .align = Align::Right});
        y = 11;
    }
    title.push_back({.y = y, .w = 20, .h = 4.5, .text = "Кому:", .font = kOneNormal});
    title.push_back({.x = 20, .y = y, .w = 170, .h = 4.5, .values = {param("Buyer")}, .font = kOneBold, .frame = {.bottom = true}, .wrap = true});
    title.push_back({.y = y + 6, .w = 20, .h = 4.5, .text = "От кого:", .font = kOneNormal});
    title.push_back({.x = 20, .y = y + 6, .w = 170, .h = 4.5, .values = {param("Seller")}, .font = kOneNormal, .frame = {.bottom = true},
                     .wrap = true});
    // DocName already ends with " №", so the heading reads as the document name, its number and
    // "от" with the date.
    title.push_back({.y = y + 14, .w = kOneWidth, .h = 7, .text = "%1 %2 от %3", .values = {param("DocName"), param("Number"), param("Date")},
                     .font = {.size = 12, .bold = true}, .align = Align::Center});
    title.push_back({.y = y + 22, .w = 95, .h = 4, .text = "Дата реализации: %1", .values = {param("DateReal")}, .font = kOneSmall});
    title.push_back({.x = 95, .y = y + 22, .w = 95, .h = 4, .values = {param("Method")}, .font = kOneSmall, .align = Align::Right});
    d.bands.push_back({.kind = BandKind::Title, .height = y + 28, .elements = title});

    std::vector<Element> header, row;
    // The header and the row cells are built in one loop over the same columns, so each heading
    // sits over its values.
    for (const Column& c : kOneColumns) {
        Element head{.x = c.x, .w = c.w, .h = 6, .text = c.title, .font = kOneBold, .align = Align::Center, .frame = kBox};
        // A column with an empty shownBy string gets no condition; the price-list column's header
        // shows only when ListPrice is set.
        if (*c.shownBy) head.shownBy = QLatin1String(c.shownBy);
        header.push_back(head);
        row.push_back(lineCell(c, field(QLatin1String(c.field)), 4.5, kOneNormal));
    }
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 6, .elements = header});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = row});

    // The caption spans 0 to 94 and stops where PAK, the first summed column, begins.
    std::vector<Element> summary{{.x = 0, .w = 94, .h = 4.5, .text = "Итого:", .font = kOneBold, .align = Align::Right}};
    for (const Column& c : kOneColumns)
        if (c.summed) summary.push_back(lineCell(c, sum(QLatin1String(c.field), Scope::Report), 4.5, kOneBold));
    // Every line but the words, info and signatures carries a shownBy flag that oneColumn sets
    // from a setting.
    const std::vector<Element> lines{
        {.x = 60, .y = 6, .w = 130, .h = 4, .text = "Сумма без скидки: %1    Скидка: %2", .values = {param("ListSum"), param("Discount")},
         .font = kOneNormal, .align = Align::Right, .shownBy = "ShowDiscount"},
        {.x = 60, .y = 10.5, .w = 130, .h = 4, .text = "В т.ч. НП 5%: %1    с суммы: %2", .values = {param("SalesTax"), param("SalesTaxBase")},
         .font = kOneNormal, .align = Align::Right, .shownBy = "ShowSalesTax"},
        {.x = 60, .y = 15, .w = 130, .h = 4, .text = "10%: %1    В т.ч. НДС 18%: %2", .values = {param("Vat10"), param("Vat20")},
         .font = kOneNormal, .align = Align::Right, .shownBy = "ShowVat"},
        {.y = 20, .w = kOneWidth, .h = 5, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kOneBold, .wrap = true},
        {.y = 27, .w = kOneWidth, .h = 4, .values = {param("Info")}, .font = kOneSmall, .wrap = true},
        {.y = 34, .w = 95, .h = 5, .text = "Отпустил  ______________", .font = kOneNormal},
        {.x = 95, .y = 34, .w = 95, .h = 5, .text = "Получил  ______________", .font = kOneNormal},
    };
    summary.insert(summary.end(), lines.begin(), lines.end());
    d.bands.push_back({.kind = BandKind::Summary, .height = 40, .elements = summary});
    // The page footer prints the sheet number and count on every page.
    d.bands.push_back({.kind = BandKind::PageFooter,
                       .height = 5,
                       .elements = {{.x = 120, .y = 1, .w = 70, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                                     .font = kOneSmall, .align = Align::Right}}});
    return d;
}

// Without an address only the typed name prints, with no trailing comma.
QString partyText(const Party& p)
{
    return p.address.isEmpty() ? p.typedName : p.typedName + QStringLiteral(", ") + p.address;
}

// No form comes back when readInvoice finds no invoice. Otherwise the external flag picks the
// layout, the number shown and how much of the seller prints.
std::optional<PreparedForm> oneColumn(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options, bool external)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    const config::Settings& settings = ctx.settings;
    PreparedForm form;
    Report r{.def = &oneColumnLayout(external)};
    std::vector<QVariantList> rows;
    for (const RashodLine& l : rashodLines(ctx.dm.store(), invoice, d->paidLater))
        rows.push_back({qint64(rows.size() + 1), l.goods, l.name, l.packages, l.unit, l.quantity, l.price, l.sum, l.listPrice});
    r.source = form.keep(std::make_unique<VectorSource>(fieldsOf(kOneColumns), std::move(rows)));
    // The caption is upper-cased. An empty caption falls back to the default heading.
    QString docName = settings.caption(QStringLiteral("CheckBoxLargDok")).toUpper();
    if (docName.isEmpty()) docName = QStringLiteral("НАКЛАДНАЯ");
    // Two decimals with a dot and no digit grouping: 1234.5 prints as 1234.50.
    auto money = [](double v) { return QString::number(v, 'f', 2); };
    r.params = {
        {"SellerName", d->seller.name},
        {"SellerAddress", d->seller.address},
        {"SellerInn", d->seller.inn},
        {"Buyer", partyText(d->buyer)},
        {"Seller", external ? partyText(d->seller) : d->seller.name},
        {"DocName", docName + QStringLiteral(" №")},
        {"Number", external ? d->number : QString::number(d->code)},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"DateReal", d->dateReal.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Method", settings.checked(QStringLiteral("CheckBoxTip")) && !d->methodName.isEmpty()
                       ? QStringLiteral("Тип оплаты: ") + d->methodName
                       : QString()},
        {"ListPrice", options.listPrice},
        {"ListSum", money(d->listSum)},
        {"Discount", money(d->discount)},
        // A negative discount is a mark-up: it is never printed as a discount.
        {"ShowDiscount", settings.checked(QStringLiteral("CheckBoxSkid")) && d->discount >= 0},
        {"SalesTax", money(d->salesTax)},
        {"SalesTaxBase", money(d->salesTaxBase)},
        {"ShowSalesTax", settings.checked(QStringLiteral("CheckBoxNSP"))},
        {"Vat10", money(d->vat10)},
        {"Vat20", money(d->vat20)},
        {"ShowVat", settings.checked(QStringLiteral("CheckBoxNDS"))},
        {"Words", d->words},
        {"Info", d->info},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace

// Both versions are built on the first call and reused after that, so the Report may keep the
// returned address.
const ReportDef& oneColumnLayout(bool external)
{
    static const ReportDef outer = makeLayout(true);
    static const ReportDef inner = makeLayout(false);
    return external ? outer : inner;
}

// Prints the seller's details and the invoice's own number.
std::optional<PreparedForm> oneColumnExternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return oneColumn(ctx, invoice, options, true);
}

// Prints only the seller's name and numbers the invoice by its code.
std::optional<PreparedForm> oneColumnInternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return oneColumn(ctx, invoice, options, false);
}

} // namespace lv::print
