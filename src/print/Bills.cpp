/*
 * Builds the two bill layouts and fills them from one sales invoice. Each layout is made once by
 * makeBill or makeStateBill and kept in a function-local static, so a Report's def pointer stays
 * valid for every form. readInvoice supplies the invoice. invoiceLines supplies its lines, which
 * become rows whose value order must match kBillRowColumns. The header texts, payer, amount in
 * words and signer names go in as named params that the layouts' param() values look up. A missing
 * invoice yields an empty optional and no form.
 */
#include "print/Bills.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/LinedTable.h"
#include "print/InvoiceData.h"
#include "print/InvoiceLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kBillSmall{.size = 7};
const Font kBillNormal{.size = 8};
const Font kBillBold{.size = 8, .bold = true};
// Printable width of the bill; each column table below adds up to it (8+98+14+20+24+26 = 190).
constexpr double W = 190;

// Column names of the rows rowsOf builds, in the same order as its values; every field a layout
// shows must be among them. Both bills share this list and differ only in which fields their
// columns pick.
const QStringList kBillRowColumns{"No", "Name", "Ci", "Kol", "Cena", "Sum", "SumNds", "SumL"};

std::vector<Element> signatures(double y)
{
    return {
        {.y = y, .w = 120, .h = 5, .text = "Руководитель  ______________  / %1 /", .values = {param("Boss")}, .font = kBillNormal},
        {.y = y + 6, .w = 120, .h = 5, .text = "Главный бухгалтер  ______________  / %1 /", .values = {param("Accountant")},
         .font = kBillNormal},
        {.y = y + 13, .w = 40, .h = 5, .text = "М.П.", .font = kBillNormal},
    };
}

// ---- The firm's bill: prices without VAT, the VAT added under them.

const std::vector<Column> kBillColumns{
    {.w = 8, .title = "№", .field = "No"},
    {.x = 8, .w = 98, .title = "Наименование товара", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 106, .w = 14, .title = "Ед. изм.", .field = "Ci", .align = Align::Left, .wrap = true},
    {.x = 120, .w = 20, .title = "Кол-во", .field = "Kol", .decimals = 3, .blankZero = true},
    {.x = 140, .w = 24, .title = "Цена без НДС", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 164, .w = 26, .title = "Сумма без НДС", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
};

ReportDef makeBill()
{
    ReportDef d{.name = QStringLiteral("Счет"), .page = {}};
    d.bands.push_back({.kind = BandKind::Title, .height = 30, .elements = {
        {.w = W, .h = 12, .values = {param("Supplier")}, .font = kBillNormal, .wrap = true},
        {.y = 13, .w = W, .h = 7, .text = "С Ч Е Т  № %1 от %2", .values = {param("Number"), param("Date")},
         .font = {.size = 12, .bold = true}, .align = Align::Center},
        {.y = 21, .w = W, .h = 8, .values = {param("Payer")}, .font = kBillNormal, .wrap = true},
    }});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 6, .elements = columnTitles(kBillColumns, 6, false, kBillBold)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = lineCells(kBillColumns, 5, kBillNormal)});
    // The totals row comes from the columns marked summed, here Sum. The extra cells below are
    // added to the same band under it.
    std::vector<Element> s = totalCells(kBillColumns, Scope::Report, QStringLiteral("Итого:"), 5, kBillBold);
    // Each element is copied into s. The VAT and total boxes sit at x 164 with width 26, so they
    // line up with the Sum column above.
    for (Element e : std::vector<Element>{
             {.x = 100, .y = 5, .w = 63, .h = 5, .text = "НДС:", .font = kBillBold, .align = Align::Right},
             {.x = 164, .y = 5, .w = 26, .h = 5, .values = {sum("SumNds", Scope::Report)}, .decimals = 2, .blankZero = true, .font = kBillBold,
              .align = Align::Right, .frame = kBox},
             {.x = 100, .y = 10, .w = 63, .h = 5, .text = "Всего к оплате:", .font = kBillBold, .align = Align::Right},
             {.x = 164, .y = 10, .w = 26, .h = 5, .values = {sum("SumL", Scope::Report)}, .decimals = 2, .blankZero = true, .font = kBillBold,
              .align = Align::Right, .frame = kBox},
             {.y = 17, .w = W, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kBillBold, .wrap = true},
         })
        s.push_back(e);
    for (const Element& e : signatures(28)) s.push_back(e);
    // Height 47 covers the lowest element: the signatures at 28 end with the stamp mark at 41 + 5
    // = 46.
    d.bands.push_back({.kind = BandKind::Summary, .height = 47, .elements = s});
    return d;
}

// ---- The bill for a state institution: the receiving firm's accounts first.

const std::vector<Column> kStateColumns{
    {.w = 8, .title = "№", .field = "No"},
    {.x = 8, .w = 98, .title = "Наименование товара", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 106, .w = 14, .title = "Ед. изм.", .field = "Ci", .align = Align::Left, .wrap = true},
    {.x = 120, .w = 20, .title = "Кол-во", .field = "Kol", .decimals = 3, .blankZero = true},
    {.x = 140, .w = 24, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 164, .w = 26, .title = "Сумма", .field = "SumL", .decimals = 2, .summed = true, .blankZero = true},
};

ReportDef makeStateBill()
{
    ReportDef d{.name = QStringLiteral("Счет для гос. организации"), .page = {}};
    // The framed box at the top holds the multi-line Receiver text that stateBill builds.
    d.bands.push_back({.kind = BandKind::Title, .height = 52, .elements = {
        {.w = W, .h = 22, .values = {param("Receiver")}, .font = kBillNormal, .frame = kBox, .wrap = true},
        {.y = 25, .w = W, .h = 7, .text = "Счёт №: %1 от %2", .values = {param("Number"), param("Date")},
         .font = {.size = 12, .bold = true}, .align = Align::Center},
        {.y = 34, .w = W, .h = 16, .values = {param("Payer")}, .font = kBillNormal, .wrap = true},
    }});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 6, .elements = columnTitles(kStateColumns, 6, false, kBillBold)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = lineCells(kStateColumns, 5, kBillNormal)});
    // Here the summed column is SumL rather than Sum, and no separate grand-total line follows the
    // VAT line.
    std::vector<Element> s = totalCells(kStateColumns, Scope::Report, QStringLiteral("Итого:"), 5, kBillBold);
    for (Element e : std::vector<Element>{
             {.x = 100, .y = 5, .w = 63, .h = 5, .text = "В том числе НДС:", .font = kBillBold, .align = Align::Right},
             {.x = 164, .y = 5, .w = 26, .h = 5, .values = {sum("SumNds", Scope::Report)}, .decimals = 2, .blankZero = true, .font = kBillBold,
              .align = Align::Right, .frame = kBox},
             {.y = 12, .w = W, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kBillBold, .wrap = true},
         })
        s.push_back(e);
    for (const Element& e : signatures(23)) s.push_back(e);
    // 42 covers the signatures placed at 23, which end at 36 + 5 = 41.
    d.bands.push_back({.kind = BandKind::Summary, .height = 42, .elements = s});
    return d;
}

// Numbers the lines from 1 in the order invoiceLines returns them. noVatPrice picks the price
// without VAT; the state bill gets l.price. bySum follows the invoice's oneColumn flag, and sales
// tax goes into prices unless the invoice is paid later.
std::vector<QVariantList> rowsOf(store::rules::RuleContext& ctx, qint64 invoice, const InvoiceData& d, bool noVatPrice)
{
    std::vector<QVariantList> rows;
    int no = 0;
    for (const InvoiceLine& l : invoiceLines(ctx.dm.store(), invoice, {.bySum = d.oneColumn, .salesTaxInPrice = !d.paidLater}))
        rows.push_back({++no, l.name, l.unit, l.quantity, noVatPrice ? l.priceNoVat : l.price, l.sumNoVat, l.vat, l.lineSum});
    return rows;
}

// Drops parts that are empty or only spaces and joins the rest with newlines: {"A", " ", "B"}
// gives "A\nB", so a missing address leaves no blank line. Kept parts are not trimmed.
QString joined(const QStringList& parts)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p;
    return kept.join(QLatin1Char('\n'));
}

} // namespace

std::optional<PreparedForm> bill(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    // Built on the first call only; the Report keeps a pointer to it, so it must outlive every
    // form.
    static const ReportDef layout = makeBill();
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    const Party& f = d->seller;
    const Party& b = d->buyer;
    PreparedForm form;
    Report r{.def = &layout};
    // The rows go into a VectorSource handed to form.keep, and r.source takes what keep returns.
    r.source = form.keep(std::make_unique<VectorSource>(kBillRowColumns, rowsOf(ctx, invoice, *d, true)));
    r.params = {
        {"Supplier", joined({QStringLiteral("Поставщик: ") + f.name + (f.inn.isEmpty() ? QString() : QStringLiteral("   ИНН: ") + f.inn),
                             QStringLiteral("Адрес: ") + f.address,
                             QStringLiteral("Р/С: %1   К/С: %2   БИК: %3   %4").arg(f.account, f.correspondent, f.bik, f.bank)})},
        {"Number", d->billNumber.trimmed().isEmpty() ? d->number : d->billNumber},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Payer", joined({QStringLiteral("Плательщик: ") + b.typedName + QStringLiteral("   ИНН: ") + b.inn,
                          b.address.isEmpty() ? QString() : QStringLiteral("Адрес: ") + b.address})},
        {"Words", d->words},
        {"Boss", f.boss},
        {"Accountant", f.accountant},
    };
    form.reports.push_back(std::move(r));
    return form;
}

std::optional<PreparedForm> stateBill(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    static const ReportDef layout = makeStateBill();
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    const Party& f = d->seller;
    PreparedForm form;
    Report r{.def = &layout};
    r.source = form.keep(std::make_unique<VectorSource>(kBillRowColumns, rowsOf(ctx, invoice, *d, false)));
    r.params = {
        {"Receiver", QStringLiteral("Получатель: %1\nИНН: %2   КПП: %3\nР/С: %4\nЛ/С №: \nБИК: %5\nБанк получателя: %6")
                         .arg(f.name, f.inn, f.kpp, f.account, f.bik, f.bank)},
        {"Number", d->billNumber.trimmed().isEmpty() ? d->number : d->billNumber},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Payer", joined({QStringLiteral("Плательщик: ") + d->buyer.typedName,
                          d->buyer.inn.isEmpty() ? QString() : QStringLiteral("ИНН: ") + d->buyer.inn,
                          d->buyer.address.isEmpty() ? QString() : QStringLiteral("Адрес: ") + d->buyer.address})},
        {"Words", d->words},
        {"Boss", f.boss},
        {"Accountant", f.accountant},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
