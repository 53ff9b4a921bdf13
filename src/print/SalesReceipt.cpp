/*
 * Builds the sales receipt of an invoice in two layouts, each made once into a static ReportDef
 * that the returned form points at. salesReceipt turns the invoice's grouped lines into numbered
 * rows for one portrait receipt. salesReceiptTwice sums the invoice's expense lines itself and
 * lays two identical copies across a landscape page. Both read the invoice header first and return
 * none when readInvoice gives none, before any rows are built. The order of values pushed into
 * each row must match the column names handed to VectorSource, because the layouts' columns find
 * their cells by those names.
 */
#include "print/SalesReceipt.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/LinedTable.h"
#include "print/InvoiceData.h"
#include "print/InvoiceLines.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

namespace lv::print {

namespace {

using namespace report;

const Font kReceiptSmall{.size = 7};
const Font kReceiptNormal{.size = 8};
const Font kReceiptBold{.size = 8, .bold = true};

// ---- One receipt on a portrait page

const std::vector<Column> kReceiptColumns{
    {.w = 8, .title = "№", .field = "No"},
    {.x = 8, .w = 90, .title = "Наименование товара", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 98, .w = 14, .title = "Ед. изм.", .field = "Ci", .align = Align::Left, .wrap = true},
    {.x = 112, .w = 18, .title = "Кол-во", .field = "Kol", .decimals = 3, .blankZero = true},
    {.x = 130, .w = 14, .title = "Мест", .field = "Pak", .decimals = 2, .blankZero = true},
    {.x = 144, .w = 22, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 166, .w = 24, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
};

// The portrait layout stacks these bands: a title with the seller and number, a column header, one
// detail band per row, a summary and a page footer that prints "sheet N of M".
ReportDef makeReceipt()
{
    ReportDef d{.name = QStringLiteral("Товарный чек"), .page = {}};
    d.bands.push_back({.kind = BandKind::Title, .height = 22, .elements = {
        {.w = 190, .h = 4, .values = {param("Seller")}, .font = kReceiptNormal},
        {.y = 4, .w = 190, .h = 4, .values = {param("SellerAddress")}, .font = kReceiptNormal, .wrap = true},
        {.y = 11, .w = 190, .h = 7, .text = "Т О В А Р Н Ы Й   Ч Е К  № %1 от %2", .values = {param("Number"), param("Date")},
         .font = {.size = 12, .bold = true}, .align = Align::Center},
    }});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 6, .elements = columnTitles(kReceiptColumns, 6, false, kReceiptBold)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = lineCells(kReceiptColumns, 5, kReceiptNormal)});
    // totalCells puts "Итого:" beside the report-wide total of each column marked summed. In
    // kReceiptColumns only Sum is marked, so quantities and packages get no total.
    std::vector<Element> summary = totalCells(kReceiptColumns, Scope::Report, QStringLiteral("Итого:"), 5, kReceiptBold);
    // The y offsets 7 and 18 keep the amount in words and the signature line below the total row,
    // which is 5 high, and inside the summary band's height of 24.
    summary.push_back({.y = 7, .w = 190, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kReceiptBold, .wrap = true});
    summary.push_back({.y = 18, .w = 120, .h = 5, .text = "Продавец  ____________________  (подпись)", .font = kReceiptNormal});
    d.bands.push_back({.kind = BandKind::Summary, .height = 24, .elements = summary});
    d.bands.push_back({.kind = BandKind::PageFooter, .height = 5, .elements = {
        {.x = 130, .w = 60, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kReceiptSmall,
         .align = Align::Right}}});
    return d;
}

// The layout is built on the first call and kept for the program's life. A Report stores only a
// pointer to its definition, so the definition must outlive every form built from it.
const ReportDef& receiptLayout()
{
    static const ReportDef layout = makeReceipt();
    return layout;
}

// The number a receipt carries: the invoice's own for a legal entity,
// else the invoice's code.
QString receiptNumber(const InvoiceData& d)
{
    // For example, a legal invoice with number "A-17" and code 342 prints "A-17". A non-legal
    // invoice with the same values prints "342".
    return d.legal ? d.number : QString::number(d.code);
}

// ---- Two receipts across a landscape page

constexpr double kReceiptHalf = 133;
// The second copy starts at 144, which leaves 11 between the two halves of 133. The pair therefore
// spans 277.
constexpr double kSecondHalf = 144;

// The widths 63+12+16+20+22 add up to 133, so these columns fill exactly one half. Unlike the
// portrait receipt, this table has no row number and no packages column.
const std::vector<Column> kHalfColumns{
    {.w = 63, .title = "Наименование товара", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 63, .w = 12, .title = "Ед. изм.", .field = "Ci", .align = Align::Left, .wrap = true},
    {.x = 75, .w = 16, .title = "Кол-во", .field = "Kol", .decimals = 3, .blankZero = true},
    {.x = 91, .w = 20, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 111, .w = 22, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
};

// The same elements once for each half.
std::vector<Element> receiptTwice(const std::vector<Element>& half)
{
    // out starts with the first half as given. The loop takes each element by value, so shifting
    // the copy leaves the first half where it was. A cell at x 63, for example, gets a twin at
    // 207.
    std::vector<Element> out = half;
    for (Element e : half) {
        e.x += kSecondHalf;
        out.push_back(e);
    }
    return out;
}

ReportDef makeTwoReceipts()
{
    ReportDef d{.name = QStringLiteral("Товарный чек, 2-ой в ширину"), .page = {.orientation = Orientation::Landscape}};
    d.bands.push_back({.kind = BandKind::Title, .height = 24, .elements = receiptTwice({
        {.w = kReceiptHalf, .h = 4, .values = {param("Seller")}, .font = kReceiptNormal},
        {.y = 5, .w = kReceiptHalf, .h = 7, .text = "%1 № %2 от %3", .values = {param("Title"), param("Number"), param("Date")},
         .font = {.size = 11, .bold = true}, .align = Align::Center},
        {.y = 13, .w = kReceiptHalf, .h = 4, .values = {param("Method")}, .font = kReceiptNormal},
        {.y = 17, .w = kReceiptHalf, .h = 4, .values = {param("DateReal")}, .font = kReceiptNormal},
    })});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 6, .elements = receiptTwice(columnTitles(kHalfColumns, 6, false, kReceiptBold))});
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = receiptTwice(lineCells(kHalfColumns, 5, kReceiptNormal))});
    // The total cells are built for one half and then doubled along with the rest of the summary,
    // so each copy prints its own identical total.
    std::vector<Element> summary = totalCells(kHalfColumns, Scope::Report, QStringLiteral("Итого:"), 5, kReceiptBold);
    summary.push_back({.y = 6, .w = kReceiptHalf, .h = 4, .values = {param("ByUnit")}, .font = kReceiptNormal});
    summary.push_back({.y = 11, .w = kReceiptHalf, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kReceiptBold, .wrap = true});
    summary.push_back({.y = 21, .w = kReceiptHalf, .h = 5, .text = "Отпустил  ______________     Получил  ______________", .font = kReceiptNormal});
    d.bands.push_back({.kind = BandKind::Summary, .height = 27, .elements = receiptTwice(summary)});
    return d;
}

const ReportDef& twoReceiptsLayout()
{
    static const ReportDef layout = makeTwoReceipts();
    return layout;
}

} // namespace

// Rows come from invoiceLines. bySum follows the invoice's oneColumn flag, and salesTaxInPrice is
// off for an invoice paid later. Row numbers start at 1 and follow the order in which invoiceLines
// yields the lines.
std::optional<PreparedForm> salesReceipt(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    // When CheckBoxTradeChek is checked, each line's name is printed with its article instead of
    // the bare name.
    const bool withArticle = ctx.settings.checked(QStringLiteral("CheckBoxTradeChek"));
    std::vector<QVariantList> rows;
    int no = 0;
    for (const InvoiceLine& l : invoiceLines(ctx.dm.store(), invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater}))
        rows.push_back({++no, withArticle ? l.nameWithArticle : l.name, l.unit, l.quantity, l.packages, l.price, l.sum});

    PreparedForm form;
    Report r{.def = &receiptLayout()};
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"No", "Name", "Ci", "Kol", "Pak", "Cena", "Sum"}, std::move(rows)));
    // The seller line and the address line are filled only for a legal entity. An empty address
    // prints nothing at all rather than a bare "Адрес: " label.
    r.params = {
        {"Seller", d->legal ? QStringLiteral("Продавец: %1   ИНН %2").arg(d->seller.name, d->seller.inn) : QString()},
        {"SellerAddress", d->legal && !d->seller.address.isEmpty() ? QStringLiteral("Адрес: ") + d->seller.address : QString()},
        {"Number", receiptNumber(*d)},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Words", d->words},
    };
    form.reports.push_back(std::move(r));
    return form;
}

std::optional<PreparedForm> salesReceiptTwice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    // The question comes before any lines are read. Yes keeps the receipt title and leaves the
    // payment method and realization date blank. No titles both copies "НАКЛАДНАЯ" and fills those
    // two lines.
    const bool receipt = ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Товарный чек [Да] - Накладная [нет]?"));

    store::Store& s = ctx.dm.store();
    // Lines of one name, unit and price read as one, by category and name.
    using store::keys::Rashod;
    // Only lines whose Kod_Nakladnoi equals the invoice are read. Kod_Kateg is part of the
    // grouping too, so a line with the same name, unit and discounted price but in another
    // category stays a separate row. The two figures are the sums of Kol and SumSkid over each
    // group.
    const store::FiguresRead read{Rashod::table.db, Rashod::table,
                                  {{store::Figure::Of::Sum, {Rashod::Kol}}, {store::Figure::Of::Sum, {Rashod::SumSkid}}},
                                  {store::where::keyEquals(s.table(Rashod::table.db, Rashod::table), Rashod::Kod_Nakladnoi, invoice)},
                                  {Rashod::Name, Rashod::Ci, Rashod::CenaSkid, Rashod::Kod_Kateg},
                                  {Rashod::Kod_Kateg, Rashod::Name}};
    const QString unit = ctx.settings.text(QStringLiteral("EditEI"));
    double ofUnit = 0;
    std::vector<QVariantList> rows;
    // group holds Name, Ci, CenaSkid and Kod_Kateg in the order listed above, and values holds the
    // Kol and SumSkid sums. The indices used below rely on that order.
    for (const store::FigureRow& line : store::readFigures(s, read)) {
        const QString ci = store::toText(line.group[1]);
        const double quantity = line.values[0];
        // ofUnit adds up the quantities of the rows whose unit text equals the EditEI setting
        // exactly. For example, with EditEI set to "кг", rows of 2.5 кг, 1 кг and 3 шт give 3.5.
        if (ci == unit) ofUnit += quantity;
        rows.push_back({store::toText(line.group[0]), ci, quantity, store::toDouble(line.group[2]), line.values[1]});
    }

    PreparedForm form;
    Report r{.def = &twoReceiptsLayout()};
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"Name", "Ci", "Kol", "Cena", "Sum"}, std::move(rows)));
    // ByUnit is filled only when CheckBoxEI is checked, and then prints for example "в т.ч. кг:
    // 3.5". QString::number gives the shortest form, so a whole quantity prints without decimals.
    r.params = {
        {"Seller", d->seller.name},
        {"Title", receipt ? QStringLiteral("ТОВАРНЫЙ ЧЕК") : QStringLiteral("НАКЛАДНАЯ")},
        {"Number", receiptNumber(*d)},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Method", receipt ? QString() : QStringLiteral("тип оплаты: ") + d->methodName},
        {"DateReal", receipt ? QString() : QStringLiteral("Дата реализации: ") + d->dateReal.toString(QStringLiteral("dd.MM.yyyy"))},
        {"ByUnit", ctx.settings.checked(QStringLiteral("CheckBoxEI"))
                       ? QStringLiteral("в т.ч. %1: %2").arg(unit, QString::number(ofUnit))
                       : QString()},
        {"Words", d->words},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
