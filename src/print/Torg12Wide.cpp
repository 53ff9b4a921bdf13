/*
 * Builds the landscape TORG-12 goods invoice and fills it from one stored invoice. makeWideLayout
 * describes every band once, and wideLayout keeps that definition in a function-local static, so
 * each Report made by torg12Wide points at the same object. torg12Wide reads the invoice header
 * and its grouped lines. It feeds the lines to the table bands through a VectorSource owned by the
 * PreparedForm, and passes party, number, date and amount-in-words values as named parameters. The
 * sheet count printed in the summary is found last, by laying out the finished report once.
 */
#include "print/Torg12Wide.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/AmountInWords.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "forms/FormTable.h"
#include "forms/PartyLines.h"
#include "print/Torg12Columns.h"
#include "report/Render.h"

namespace lv::print {

namespace {

using namespace report;

const Font kWideSmall{.size = 6.5};
const Font kWideNormal{.size = 8};
const Font kWideBold{.size = 8, .bold = true};

// The width between the margins: 297 mm of landscape A4 less the 10 mm left and right margins set
// below, so an element this wide spans the printable area.
constexpr double kWideWidth = 277;
// Every code box starts here and is 27 mm wide, so it ends at 277, the right edge of the printable
// width.
constexpr double kCodes = 250;   // the column of codes on the right

ReportDef makeWideLayout()
{
    // Element coordinates are millimetres from the top-left corner of their band; the page itself
    // keeps 10 mm side margins and 8 mm at top and bottom.
    ReportDef d{.name = QStringLiteral("Товарная накладная ТОРГ-12 (широкая)"),
                .page = {.orientation = Orientation::Landscape, .left = 10, .top = 8, .right = 10, .bottom = 8}};
    // A party takes up to three lines of name, address and bank details.
    auto party = [](double y, const char* caption, const char* value, const char* okpo) {
        // Caption at x 0, then the wrapped value under a bottom rule from 30 to 220, the
        // right-aligned "по ОКПО" label ending at 250, and the boxed code from kCodes to 277.
        // value and okpo are parameter names, so one lambda serves every party.
        return std::vector<Element>{
            {.y = y, .w = 30, .h = 4, .text = caption, .font = kWideSmall},
            {.x = 30, .y = y, .w = 190, .h = 9.5, .values = {param(QLatin1String(value))}, .font = kWideSmall, .frame = {.bottom = true},
             .wrap = true},
            {.x = 222, .y = y, .w = 28, .h = 4, .text = "по ОКПО", .font = kWideSmall, .align = Align::Right},
            {.x = kCodes, .y = y, .w = 27, .h = 4, .values = {param(QLatin1String(okpo))}, .font = kWideSmall, .align = Align::Center,
             .frame = kBox},
        };
    };
    // The heading: the form's caption at the top right, code boxes stacked 4 mm apart down the
    // kCodes column, the consignor block 9.5 mm high from y 7.5, and the number and date boxes
    // under their headings between y 62 and 75.
    std::vector<Element> title{
        {.x = 150, .w = 127, .h = 7, .text = "Унифицированная форма № ТОРГ-12\nУтверждена постановлением Госкомстата России от 25.12.98 № 132",
         .font = kWideSmall, .align = Align::Right, .wrap = true},
        {.x = kCodes, .y = 8, .w = 27, .h = 4, .text = "Коды", .font = kWideSmall, .align = Align::Center, .frame = kBox},
        {.x = 200, .y = 12, .w = 50, .h = 4, .text = "Форма по ОКУД", .font = kWideSmall, .align = Align::Right},
        {.x = kCodes, .y = 12, .w = 27, .h = 4, .text = "0330212", .font = kWideSmall, .align = Align::Center, .frame = kBox},
        {.y = 7.5, .w = 195, .h = 9.5, .values = {param("Consignor")}, .font = kWideSmall, .frame = {.bottom = true}, .wrap = true},
        {.y = 17, .w = 195, .h = 3, .text = "грузоотправитель, адрес, номер телефона, банковские реквизиты", .font = kWideSmall,
         .align = Align::Center},
        {.x = 200, .y = 16, .w = 50, .h = 4, .text = "по ОКПО", .font = kWideSmall, .align = Align::Right},
        {.x = kCodes, .y = 16, .w = 27, .h = 4, .values = {param("ConsignorOkpo")}, .font = kWideSmall, .align = Align::Center,
         .frame = kBox},
        {.x = 200, .y = 20, .w = 50, .h = 4, .text = "Вид деятельности по ОКДП", .font = kWideSmall, .align = Align::Right},
        {.x = kCodes, .y = 20, .w = 27, .h = 4, .font = kWideSmall, .frame = kBox},
        {.x = 200, .y = 60, .w = 50, .h = 4, .text = "Вид операции", .font = kWideSmall, .align = Align::Right},
        {.x = kCodes, .y = 60, .w = 27, .h = 4, .font = kWideSmall, .frame = kBox},
        {.x = 120, .y = 62, .w = 30, .h = 7, .text = "Номер документа", .font = kWideSmall, .align = Align::Center, .frame = kBox,
         .wrap = true},
        {.x = 150, .y = 62, .w = 40, .h = 7, .text = "Дата составления", .font = kWideSmall, .align = Align::Center, .frame = kBox,
         .wrap = true},
        {.x = 30, .y = 69, .w = 90, .h = 6, .text = "ТОВАРНАЯ НАКЛАДНАЯ", .font = {.size = 10, .bold = true}, .align = Align::Right},
        {.x = 120, .y = 69, .w = 30, .h = 6, .values = {param("Number")}, .font = kWideBold, .align = Align::Center, .frame = kBox},
        {.x = 150, .y = 69, .w = 40, .h = 6, .values = {param("Date")}, .font = kWideBold, .align = Align::Center, .frame = kBox},
    };
    // Parties stand at y 25, 35 and 45: each value is 9.5 mm high, so 10 mm steps leave 0.5 mm
    // between them and the last ends at 54.5, just above the ground line at 55. The supplier's
    // code comes from FirmOkpo, which torg12Wide fills from the seller.
    for (const auto& [y, caption, value, okpo] : {std::tuple{25.0, "Грузополучатель", "Consignee", "ConsigneeOkpo"},
                                                  std::tuple{35.0, "Поставщик", "Supplier", "FirmOkpo"},
                                                  std::tuple{45.0, "Плательщик", "Payer", "PayerOkpo"}})
        for (Element& e : party(y, caption, value, okpo)) title.push_back(e);
    for (Element e : std::vector<Element>{
             {.y = 55, .w = 30, .h = 4, .text = "Основание", .font = kWideSmall},
             {.x = 30, .y = 55, .w = 190, .h = 4, .values = {param("Ground")}, .font = kWideNormal, .frame = {.bottom = true}},
         })
        title.push_back(e);
    // 77 mm takes in the lowest title elements, the number and date boxes that end at 69 + 6 = 75.
    d.bands.push_back({.kind = BandKind::Title, .height = 77, .elements = title});
    // From the second page on the sheet names its document.
    d.bands.push_back({.kind = BandKind::PageHeader, .height = 8, .elements = {
        {.w = kWideWidth, .h = 6, .text = "ТОВАРНАЯ НАКЛАДНАЯ № %1 от %2", .values = {param("ShetNumber"), param("Date")},
         .font = kWideBold, .align = Align::Center}},
        .firstPage = false});
    // Header and row cells both come from the shared TORG-12 helpers in their Wide form. The rows
    // come from torg12Rows with field names from torg12RowColumns, so all of these must agree on
    // one column set.
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 20, .elements = torg12HeaderCells(Torg12Layout::Wide)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = torg12RowCells(Torg12Layout::Wide)});
    // The page's totals close its table; the sheet's number stands at its foot.
    d.bands.push_back({.kind = BandKind::PageTotals, .height = 4.5, .elements = torg12TotalCells(Torg12Layout::Wide, Scope::Page, "Итого")});
    d.bands.push_back({.kind = BandKind::PageFooter, .height = 5, .elements = {
        {.x = 177, .y = 1, .w = 100, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kWideSmall,
         .align = Align::Right}}});
    // The summary opens with the report-wide totals row; the text lines below start at y 6, under
    // it.
    std::vector<Element> summary = torg12TotalCells(Torg12Layout::Wide, Scope::Report, "Всего по накладной");
    // PagesWords and CountWords fill the appendix sentence, and Words holds the total in words.
    // The underscored lines stay blank to be filled in by hand.
    for (Element e : std::vector<Element>{
             {.y = 6, .w = kWideWidth, .h = 4.5, .text = "Товарная накладная имеет приложение на %1 и содержит %2 записей",
              .values = {param("PagesWords"), param("CountWords")}, .font = kWideNormal, .wrap = true},
             {.y = 11, .w = kWideWidth, .h = 8, .text = "ВСЕГО отпущено на сумму: %1", .values = {param("Words")}, .font = kWideBold,
              .wrap = true},
             {.x = 140, .y = 20, .w = 137, .h = 4, .text = "По доверенности № ____________ от \"____\" ______________ 20___ г.",
              .font = kWideSmall},
             {.x = 140, .y = 25, .w = 14, .h = 4, .text = "выданной", .font = kWideSmall},
             {.x = 154, .y = 25, .w = 123, .h = 4, .frame = {.bottom = true}},
             {.x = 154, .y = 29, .w = 123, .h = 2.5, .text = "(кем, кому (организация, должность, фамилия, и. о.))", .font = {.size = 5},
              .align = Align::Center},
             {.y = 48, .w = 10, .h = 4, .text = "М.П.", .font = kWideNormal},
             {.x = 20, .y = 48, .w = 70, .h = 4, .text = "\"____\" ______________ 20___ года", .font = kWideNormal},
             {.x = 140, .y = 52, .w = 10, .h = 4, .text = "М.П.", .font = kWideNormal},
             {.x = 160, .y = 52, .w = 73, .h = 4, .text = "\"____\" ______________ 20___ года", .font = kWideNormal},
             {.y = 57, .w = kWideWidth, .h = 4, .values = {param("Info")}, .font = kWideSmall, .wrap = true},
         })
        summary.push_back(e);
    // The left column holds three signatures at y 20, 29 and 38, and the accountant's has no
    // position blank. The right column at x 140 holds the receivers at 34 and 43, below the
    // power-of-attorney lines at 20–31.
    signatureBlanks(summary, {.y = 20, .caption = "Отпуск разрешил", .name = param("Boss")});
    signatureBlanks(summary, {.y = 29, .caption = "Главный (старший) бухгалтер", .position = false, .name = param("Accountant")});
    signatureBlanks(summary, {.y = 38, .caption = "Отпуск груза произвел"});
    signatureBlanks(summary, {.x = 140, .y = 34, .caption = "Груз принял"});
    signatureBlanks(summary, {.x = 140, .y = 43, .caption = "Груз получил грузополучатель"});
    // 61 mm reaches the foot of the Info line, which starts at y 57 and is 4 mm high.
    d.bands.push_back({.kind = BandKind::Summary, .height = 61, .elements = summary});
    return d;
}

// Built on the first call, then shared. Each Report stores this address, so the definition must
// outlive every PreparedForm, which a static does.
const ReportDef& wideLayout()
{
    static const ReportDef d = makeWideLayout();
    return d;
}

// The name, two spaces, the address, and the bank details when there are any.
QString widePartyLine(const Party& p)
{
    return nameAddressAndBank(p, QStringLiteral("  "));
}

} // namespace

std::optional<PreparedForm> torg12Wide(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    // An invoice that cannot be read yields no form at all, not an empty one.
    if (!d) return std::nullopt;
    // bySum follows the invoice's one-column flag, and the sales tax stays inside prices unless
    // the invoice is paid later. The loop below adds each line's lineSum into the total that is
    // spelled out as Words.
    const std::vector<InvoiceLine> lines =
        invoiceLines(ctx.dm.store(), invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater});
    double total = 0;
    for (const InvoiceLine& l : lines) total += l.lineSum;

    PreparedForm form;
    Report r{.def = &wideLayout()};
    // form.keep takes ownership of the source and returns a pointer for the report, so the rows
    // live as long as the PreparedForm does.
    r.source = form.keep(std::make_unique<VectorSource>(torg12RowColumns(), torg12Rows(lines)));
    // One date in words serves both the Ground sentence and the Date box, so the two always match.
    const QString date = quotedDateInWords(d->date);
    r.params = {
        {"Consignor", widePartyLine(d->consignor)},
        {"ConsignorOkpo", d->consignor.okpo},
        {"Consignee", widePartyLine(d->consignee)},
        {"ConsigneeOkpo", d->consignee.okpo},
        {"Supplier", widePartyLine(d->seller)},
        {"FirmOkpo", d->seller.okpo},
        {"Payer", widePartyLine(d->buyer)},
        {"PayerOkpo", d->buyer.okpo},
        {"Ground", QStringLiteral("товарной накладной № %1 от %2").arg(d->number, date)},
        {"Number", d->number},
        {"ShetNumber", d->billNumber},
        {"Date", date},
        {"CountWords", torg12RecordsWords(int(lines.size()))},
        {"Words", amountInWords(d->country, total)},
        {"Boss", d->seller.boss},
        {"Accountant", d->seller.accountant},
        {"Info", d->info},
    };
    // The sheets are counted with the line that names their number in place:
    // it takes one line whatever the number, so the count stands.
    r.params.insert(QStringLiteral("PagesWords"), torg12SheetsWords(1));
    // countPages(r) lays the report out with the one-sheet text in place. The second insert under
    // the same key then replaces it; a three-page layout, for example, ends with
    // torg12SheetsWords(3).
    r.params.insert(QStringLiteral("PagesWords"), torg12SheetsWords(countPages(r)));
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
