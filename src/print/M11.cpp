/*
 * Builds the M-11 requisition invoice. m11Layout builds the landscape layout once from the
 * kM11Columns table: title, column header, detail row, page footer and totals. m11 reads the
 * invoice header with readInvoice and takes its lines from rashodLines. It fills a VectorSource
 * whose field names match the columns' .field values, and sets the parameters the layout's param()
 * calls name. A null result from readInvoice yields no form.
 */
#include "print/M11.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/FormTable.h"
#include "print/InvoiceData.h"
#include "forms/PartyLines.h"
#include "print/RashodLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kM11Small{.size = 6.5};
const Font kM11Normal{.size = 8};

// The x of the code boxes. With their width 27 they end at 277, the right edge the title block
// (150 + 127) and the footer (177 + 100) also stop at.
constexpr double kM11Codes = 250;

// Each column starts where the previous one ends, running from 0 to 277. Columns without a field
// print empty cells. The requested and released quantity columns both show Kol.
constexpr Column kM11Columns[] = {
    {.w = 18, .title = "счет, субсчет", .group = "Корреспондирующий счет"},
    {.x = 18, .w = 22, .title = "код аналитического учета", .group = "Корреспондирующий счет"},
    {.x = 40, .w = 72, .title = "наименование", .field = "Name", .align = Align::Left, .wrap = true, .group = "Материальные ценности"},
    {.x = 112, .w = 24, .title = "номенклатурный номер", .field = "Kod", .blankZero = true, .group = "Материальные ценности"},
    {.x = 136, .w = 12, .title = "код", .group = "Единица измерения"},
    {.x = 148, .w = 18, .title = "наименование", .field = "Ci", .align = Align::Left, .wrap = true, .group = "Единица измерения"},
    {.x = 166, .w = 18, .title = "затребовано", .field = "Kol", .summed = true, .blankZero = true, .group = "Количество"},
    {.x = 184, .w = 18, .title = "отпущено", .field = "Kol", .summed = true, .blankZero = true, .group = "Количество"},
    {.x = 202, .w = 22, .title = "Цена, руб. коп.", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 224, .w = 26, .title = "Сумма без учета НДС, руб. коп.", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 250, .w = 27, .title = "Порядковый номер по складской картотеке"},
};

// Built once in a function-local static, so the returned reference stays valid for as long as a
// Report points at it.
const ReportDef& m11Layout()
{
    static const ReportDef d = [] {
        ReportDef def{.name = QStringLiteral("Требование-накладная М-11"),
                      .page = {.orientation = Orientation::Landscape, .left = 10, .top = 8, .right = 10, .bottom = 8}};
        std::vector<Element> title{
            {.x = 150, .w = 127, .h = 7, .text = "Типовая межотраслевая форма № М-11\nУтверждена постановлением Госкомстата России от 30.10.97 № 71а",
             .font = kM11Small, .align = Align::Right, .wrap = true},
            {.x = 40, .y = 9, .w = 120, .h = 6, .text = "ТРЕБОВАНИЕ-НАКЛАДНАЯ № %1", .values = {param("Number")},
             .font = {.size = 11, .bold = true}, .align = Align::Center},
            {.x = kM11Codes, .y = 8, .w = 27, .h = 4, .text = "Коды", .font = kM11Small, .align = Align::Center, .frame = kBox},
            {.x = 200, .y = 12, .w = 50, .h = 4, .text = "Форма по ОКУД", .font = kM11Small, .align = Align::Right},
            {.x = kM11Codes, .y = 12, .w = 27, .h = 4, .text = "0315006", .font = kM11Small, .align = Align::Center, .frame = kBox},
            {.y = 17, .w = 30, .h = 4, .text = "Организация", .font = kM11Small},
            {.x = 30, .y = 17, .w = 168, .h = 4, .values = {param("Firm")}, .font = kM11Normal, .frame = {.bottom = true}, .wrap = true},
            {.x = 200, .y = 16, .w = 50, .h = 4, .text = "по ОКПО", .font = kM11Small, .align = Align::Right},
            {.x = kM11Codes, .y = 16, .w = 27, .h = 4, .values = {param("FirmOkpo")}, .font = kM11Small, .align = Align::Center,
             .frame = kBox},
        };
        // The heading table: date, operation, sender, receiver, account, unit.
        const struct {
            // A heading entry whose value is null gets an empty box under its caption.
            double x, w;
            const char* title;
            const char* value;
        } heading[] = {
            {0, 30, "Дата составления", "Date"},
            {30, 20, "Код вида операции", nullptr},
            {50, 60, "Отправитель (структурное подразделение, вид деятельности)", "Sender"},
            {110, 60, "Получатель (структурное подразделение, вид деятельности)", "Receiver"},
            {170, 54, "Корреспондирующий счет (счет, субсчет; код аналитического учета)", nullptr},
            {224, 53, "Учетная единица выпуска продукции (работ, услуг)", nullptr},
        };
        // Each heading entry gives two stacked boxes of the same width: the caption at y 24, 8
        // high, and the value at y 32, 7 high.
        for (const auto& h : heading) {
            title.push_back({.x = h.x, .y = 24, .w = h.w, .h = 8, .text = h.title, .font = kM11Small, .align = Align::Center,
                             .frame = kBox, .wrap = true});
            Element value{.x = h.x, .y = 32, .w = h.w, .h = 7, .font = kM11Small, .align = Align::Center, .frame = kBox, .wrap = true};
            if (h.value) value.values = {param(QLatin1String(h.value))};
            title.push_back(value);
        }
        // The three signature lines share y 41 and fill the width as 90, 90 and 93.
        for (Element e : std::vector<Element>{
                 {.y = 41, .w = 90, .h = 4.5, .text = "Через  ______________________________", .font = kM11Small},
                 {.x = 92, .y = 41, .w = 90, .h = 4.5, .text = "Затребовал  ______________________________", .font = kM11Small},
                 {.x = 184, .y = 41, .w = 93, .h = 4.5, .text = "Разрешил  ______________________________", .font = kM11Small},
             })
            title.push_back(e);
        def.bands.push_back({.kind = BandKind::Title, .height = 48, .elements = title});
        // The header cells and the detail cells come from the same column table, so they line up.
        def.bands.push_back({.kind = BandKind::ColumnHeader, .height = 22, .elements = formHeaderCells(kM11Columns, 18)});
        def.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = formRowCells(kM11Columns)});
        def.bands.push_back({.kind = BandKind::PageFooter, .height = 6, .elements = {
            {.x = 177, .y = 1, .w = 100, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kM11Small,
             .align = Align::Right}}});
        // Report-scope totals cover every line of the invoice. Only columns marked summed get a
        // total.
        std::vector<Element> summary = formTotalCells(kM11Columns, Scope::Report, "Итого");
        // Boss fills the %1 of the release signature; the receipt line has no values.
        signatureCells(summary, 0, 9, 135, "Отпустил  ______________  ______________  / %1 /", {param("Boss")});
        signatureCells(summary, 142, 9, 135, "Получил  ______________  ______________  ______________");
        def.bands.push_back({.kind = BandKind::Summary, .height = 18, .elements = summary});
        return def;
    }();
    return d;
}

} // namespace

// The print options are not used. No form comes back when readInvoice finds no invoice.
std::optional<PreparedForm> m11(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    std::vector<QVariantList> rows;
    // Each row's order must match the field list below: name, goods code, unit, quantity, price
    // and sum without VAT.
    for (const RashodLine& l : rashodLines(ctx.dm.store(), invoice, d->paidLater))
        rows.push_back({l.name, l.goods, l.unit, l.quantity, l.priceNoVat, l.sumNoVat});
    PreparedForm form;
    Report r{.def = &m11Layout()};
    // The source is handed to form.keep, and the report reads from what keep returns.
    r.source = form.keep(std::make_unique<VectorSource>(QStringList{"Name", "Kod", "Ci", "Kol", "Cena", "Sum"}, std::move(rows)));
    // Each key here is a param() name in the layout. The sender is the seller's bare name; the
    // receiver is the buyer's typed name.
    r.params = {
        {"Firm", nameAndAddress(d->seller)},
        {"FirmOkpo", d->seller.okpo},
        {"Number", d->number},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Sender", d->seller.name},
        {"Receiver", d->buyer.typedName},
        {"Boss", d->seller.boss},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
