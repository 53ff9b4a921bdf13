/*
 * Builds the MX-18 handover invoice on a portrait page. Each line is shown at its purchase cost,
 * and the total is also written out in words. mx18Layout builds the layout once from kMx18Columns.
 * Its page footer carries per-page totals and its summary carries whole-invoice totals. mx18 reads
 * the invoice and its lines and fills a VectorSource whose field names match the columns. It adds
 * the line count and the total in words as parameters.
 */
#include "print/Mx18.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/AmountInWords.h"
#include "forms/FormTable.h"
#include "print/InvoiceData.h"
#include "forms/PartyLines.h"
#include "print/RashodLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kMx18Small{.size = 6.5};
const Font kMx18Normal{.size = 8};
const Font kMx18Bold{.size = 8, .bold = true};

// The full printable width: the last column ends at 174 + 16 = 190, and the code boxes at 165 + 25
// do too.
constexpr double kMx18Width = 190;
constexpr double kMx18Codes = 165;

// Columns run from 0 to 190 without gaps. The columns without a field are left blank for
// handwriting.
constexpr Column kMx18Columns[] = {
    {.w = 44, .title = "наименование", .field = "Name", .align = Align::Left, .wrap = true, .group = "Готовая продукция"},
    {.x = 44, .w = 14, .title = "код", .field = "Kod", .blankZero = true, .group = "Готовая продукция"},
    {.x = 58, .w = 12, .title = "код по ОКЕИ", .group = "Единица измерения"},
    {.x = 70, .w = 18, .title = "наименование", .field = "Ci", .align = Align::Left, .wrap = true, .group = "Единица измерения"},
    {.x = 88, .w = 16, .title = "Количество", .field = "Kol", .summed = true, .blankZero = true},
    {.x = 104, .w = 14, .title = "Номер паспорта"},
    {.x = 118, .w = 18, .title = "Цена, руб. коп.", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 136, .w = 20, .title = "Сумма, руб. коп.", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 156, .w = 18, .title = "Порядковый номер по складской картотеке"},
    {.x = 174, .w = 16, .title = "Примечание"},
};

// Built once in a function-local static, so every report keeps pointing at the same definition.
const ReportDef& mx18Layout()
{
    static const ReportDef d = [] {
        ReportDef def{.name = QStringLiteral("Накладная на передачу MX-18"),
                      .page = {.orientation = Orientation::Portrait, .left = 10, .top = 8, .right = 10, .bottom = 8}};
        std::vector<Element> title = unifiedHeadCells(
            {"Унифицированная форма № MX-18\nУтверждена постановлением Госкомстата России от 09.08.99 № 66",
             "0335018", 90, 100, 120, 45, kMx18Codes, 25});
        // The number and date boxes at x 100 and 130 sit under their captions at y 30, and the
        // title text ends at x 100 beside them.
        for (Element e : std::vector<Element>{
                 {.x = 100, .y = 30, .w = 30, .h = 7, .text = "Номер документа", .font = kMx18Small, .align = Align::Center, .frame = kBox,
                  .wrap = true},
                 {.x = 130, .y = 30, .w = 30, .h = 7, .text = "Дата составления", .font = kMx18Small, .align = Align::Center, .frame = kBox,
                  .wrap = true},
                 {.x = 20, .y = 37, .w = 80, .h = 6, .text = "Н А К Л А Д Н А Я  №", .font = {.size = 10, .bold = true}, .align = Align::Right},
                 {.x = 100, .y = 37, .w = 30, .h = 6, .values = {param("Number")}, .font = kMx18Bold, .align = Align::Center, .frame = kBox},
                 {.x = 130, .y = 37, .w = 30, .h = 6, .values = {param("Date")}, .font = kMx18Bold, .align = Align::Center, .frame = kBox},
                 {.y = 43, .w = kMx18Width, .h = 5, .text = "на передачу готовой продукции в места хранения", .font = kMx18Bold,
                  .align = Align::Center},
                 {.y = 49, .w = 95, .h = 4, .text = "Сдал", .font = kMx18Small, .align = Align::Center, .frame = kBox},
                 {.x = 95, .y = 49, .w = 95, .h = 4, .text = "Принял", .font = kMx18Small, .align = Align::Center, .frame = kBox},
                 {.y = 53, .w = 95, .h = 6.5, .values = {param("Sender")}, .font = kMx18Small, .frame = kBox, .wrap = true},
                 {.x = 95, .y = 53, .w = 95, .h = 6.5, .values = {param("Receiver")}, .font = kMx18Small, .frame = kBox, .wrap = true},
             })
            title.push_back(e);
        def.bands.push_back({.kind = BandKind::Title, .height = 60, .elements = title});
        def.bands.push_back({.kind = BandKind::ColumnHeader, .height = 18, .elements = formHeaderCells(kMx18Columns, 14)});
        def.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = formRowCells(kMx18Columns)});
        // Page-scope totals repeat on each sheet, and the report-scope totals in the summary cover
        // the whole invoice.
        std::vector<Element> footer = formTotalCells(kMx18Columns, Scope::Page, "Итого");
        footer.push_back({.x = 100, .y = 5, .w = 90, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                          .font = kMx18Small, .align = Align::Right});
        def.bands.push_back({.kind = BandKind::PageFooter, .height = 10, .elements = footer});
        std::vector<Element> summary = formTotalCells(kMx18Columns, Scope::Report, "Всего по накладной");
        // CountWords and Words are text prepared in mx18, so the layout only places them.
        for (Element e : std::vector<Element>{
                 {.y = 7, .w = kMx18Width, .h = 4.5, .text = "Накладная содержит %1 порядковых номеров записей",
                  .values = {param("CountWords")}, .font = kMx18Normal},
                 {.y = 12, .w = kMx18Width, .h = 8, .text = "на сумму %1", .values = {param("Words")}, .font = kMx18Bold, .wrap = true},
             })
            summary.push_back(e);
        // Boss fills the %1 of the handover signature; the receipt line has no values.
        signatureCells(summary, 0, 22, 92, "Сдал  ____________  ____________  / %1 /", {param("Boss")});
        signatureCells(summary, 98, 22, 92, "Принял  ____________  ____________  ____________");
        def.bands.push_back({.kind = BandKind::Summary, .height = 30, .elements = summary});
        return def;
    }();
    return d;
}

} // namespace

// The print options are not used. No form comes back when readInvoice finds no invoice.
std::optional<PreparedForm> mx18(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    const std::vector<RashodLine> lines = rashodLines(ctx.dm.store(), invoice, d->paidLater);
    std::vector<QVariantList> rows;
    double total = 0;
    // Prices here are the purchase cost and its sum, not the selling price without VAT the M-11
    // uses.
    for (const RashodLine& l : lines) {
        rows.push_back({l.name, l.goods, l.unit, l.quantity, l.cost, l.costSum});
        // Summed in the same loop that fills the Sum column, so the words match the printed report
        // total.
        total += l.costSum;
    }
    PreparedForm form;
    Report r{.def = &mx18Layout()};
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"Name", "Kod", "Ci", "Kol", "Cena", "Sum"}, std::move(rows)));
    r.params = {
        {"Firm", nameAndAddress(d->seller)},
        {"FirmOkpo", d->seller.okpo},
        {"Number", d->number},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Sender", nameAndAddress(d->seller)},
        {"Receiver", nameAndAddress(d->buyer)},
        {"CountWords", countInWords(d->country, int(lines.size()))},
        // The words read as the printed total does: the purchase sums.
        {"Words", amountInWords(d->country, total)},
        {"Boss", d->seller.boss},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
