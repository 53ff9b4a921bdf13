/*
 * Builds the TORG-13 transfer note as one landscape report whose table lists the invoice's grouped
 * lines. The kTorg13Columns table drives the header, row and total cells alike, and torg13Layout
 * builds the band definition from it once. torg13 numbers the lines and puts them into a
 * VectorSource whose field names match the columns' fields. It then fills the sender, receiver,
 * number and date parameters.
 */
#include "print/Torg13.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/FormTable.h"
#include "print/InvoiceData.h"
#include "forms/PartyLines.h"
#include "print/InvoiceLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kTorg13Small{.size = 6.5};
const Font kTorg13Normal{.size = 8};
const Font kTorg13Bold{.size = 8, .bold = true};

constexpr double kTorg13Codes = 250;

// The x positions run without gaps, each the previous x plus its width, and end at 256 + 21 = 277,
// the full printable width. Entries without a field take no value from the rows. Kol and Sum are
// the only columns marked summed.
constexpr Column kTorg13Columns[] = {
    {.w = 10, .title = "Номер по порядку", .field = "No", .blankZero = true},
    {.x = 10, .w = 66, .title = "наименование, характеристика, сорт, артикул", .field = "Name", .align = Align::Left, .wrap = true, .group = "Товар"},
    {.x = 76, .w = 16, .title = "код", .field = "Kod", .blankZero = true, .group = "Товар"},
    {.x = 92, .w = 18, .title = "наименование", .field = "Ci", .align = Align::Left, .wrap = true, .group = "Единица измерения"},
    {.x = 110, .w = 12, .title = "код по ОКЕИ", .group = "Единица измерения"},
    {.x = 122, .w = 14, .title = "Вид упаковки"},
    {.x = 136, .w = 14, .title = "в одном месте", .field = "Pack", .blankZero = true, .group = "Количество"},
    {.x = 150, .w = 14, .title = "мест, штук", .group = "Количество"},
    {.x = 164, .w = 14, .title = "Масса брутто"},
    {.x = 178, .w = 18, .title = "Количество (масса нетто)", .field = "Kol", .summed = true, .blankZero = true},
    {.x = 196, .w = 18, .title = "Цена, руб. коп.", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 214, .w = 22, .title = "Сумма, руб. коп.", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 236, .w = 20, .title = "отправителя", .group = "Порядковый номер записи по складской картотеке"},
    {.x = 256, .w = 21, .title = "получателя", .group = "Порядковый номер записи по складской картотеке"},
};

const ReportDef& torg13Layout()
{
    // The lambda runs once, on the first call, and the static keeps its definition for every
    // report that points at it.
    static const ReportDef d = [] {
        ReportDef def{.name = QStringLiteral("Накладная на внутреннее перемещение ТОРГ-13"),
                      .page = {.orientation = Orientation::Landscape, .left = 10, .top = 8, .right = 10, .bottom = 8}};
        // These numbers match those used for the same heading cells in the wide TORG-12 title: the
        // caption at x 150 over 127 mm, labels at 200 over 50, and code boxes 27 wide at the codes
        // column.
        std::vector<Element> title = unifiedHeadCells(
            {"Унифицированная форма № ТОРГ-13\nУтверждена постановлением Госкомстата России от 25.12.98 № 132",
             "0330213", 150, 127, 200, 50, kTorg13Codes, 27});
        // Number and date sit under their headings at y 37. The sender and receiver boxes below
        // split the width as 138 + 139 = 277, and end at y 61 inside the 62 mm band.
        for (Element e : std::vector<Element>{
                 {.x = 120, .y = 30, .w = 30, .h = 7, .text = "Номер документа", .font = kTorg13Small, .align = Align::Center, .frame = kBox,
                  .wrap = true},
                 {.x = 150, .y = 30, .w = 30, .h = 7, .text = "Дата составления", .font = kTorg13Small, .align = Align::Center, .frame = kBox,
                  .wrap = true},
                 {.x = 40, .y = 37, .w = 80, .h = 6, .text = "НАКЛАДНАЯ", .font = {.size = 10, .bold = true}, .align = Align::Right},
                 {.x = 120, .y = 37, .w = 30, .h = 6, .values = {param("Number")}, .font = kTorg13Bold, .align = Align::Center, .frame = kBox},
                 {.x = 150, .y = 37, .w = 30, .h = 6, .values = {param("Date")}, .font = kTorg13Bold, .align = Align::Center, .frame = kBox},
                 {.x = 20, .y = 43, .w = 180, .h = 5, .text = "НА ВНУТРЕННЕЕ ПЕРЕМЕЩЕНИЕ, ПЕРЕДАЧУ ТОВАРОВ, ТАРЫ",
             .font = {.size = 9, .bold = true}, .align = Align::Center},
                 {.y = 50, .w = 138, .h = 4, .text = "Отправитель", .font = kTorg13Small, .align = Align::Center, .frame = kBox},
                 {.x = 138, .y = 50, .w = 139, .h = 4, .text = "Получатель", .font = kTorg13Small, .align = Align::Center, .frame = kBox},
                 {.y = 54, .w = 138, .h = 7, .values = {param("Sender")}, .font = kTorg13Small, .frame = kBox, .wrap = true},
                 {.x = 138, .y = 54, .w = 139, .h = 7, .values = {param("Receiver")}, .font = kTorg13Small, .frame = kBox, .wrap = true},
             })
            title.push_back(e);
        def.bands.push_back({.kind = BandKind::Title, .height = 62, .elements = title});
        def.bands.push_back({.kind = BandKind::ColumnHeader, .height = 20, .elements = formHeaderCells(kTorg13Columns, 16)});
        def.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = formRowCells(kTorg13Columns)});
        // The footer carries both the page totals row and the sheet label, which sits at y 5 in
        // the 10 mm band.
        std::vector<Element> footer = formTotalCells(kTorg13Columns, Scope::Page, "Итого");
        footer.push_back({.x = 177, .y = 5, .w = 100, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                          .font = kTorg13Small, .align = Align::Right});
        def.bands.push_back({.kind = BandKind::PageFooter, .height = 10, .elements = footer});
        std::vector<Element> summary = formTotalCells(kTorg13Columns, Scope::Report, "Всего");
        // Two signature lines at y 9, each 135 mm wide, the second starting at x 142. Only the
        // sender's line takes a name, the seller's head through Boss.
        signatureCells(summary, 0, 9, 135, "Отпустил  ______________  ______________  / %1 /", {param("Boss")});
        signatureCells(summary, 142, 9, 135, "Получил  ______________  ______________  ______________");
        def.bands.push_back({.kind = BandKind::Summary, .height = 18, .elements = summary});
        return def;
    }();
    return d;
}

} // namespace

std::optional<PreparedForm> torg13(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    // Values go into each row in the order of the field list given to VectorSource: No, Name, Kod,
    // Ci, Pack, Kol, Cena, Sum. Adding or moving a value means changing both.
    std::vector<QVariantList> rows;
    // The pre-increment makes the first line print as 1.
    int no = 0;
    for (const InvoiceLine& l : invoiceLines(ctx.dm.store(), invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater}))
        rows.push_back({++no, l.article.isEmpty() ? l.name : l.nameWithArticle, l.goods, l.unit, l.packSize, l.quantity, l.price, l.sum});
    PreparedForm form;
    Report r{.def = &torg13Layout()};
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"No", "Name", "Kod", "Ci", "Pack", "Kol", "Cena", "Sum"}, std::move(rows)));
    r.params = {
        {"Firm", nameAndAddress(d->seller)},
        {"FirmOkpo", d->seller.okpo},
        {"Number", d->number},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Sender", nameAndAddress(d->seller)},
        {"Receiver", nameAndAddress(d->buyer)},
        {"Boss", d->seller.boss},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
