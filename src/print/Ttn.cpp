/*
 * Builds the road consignment note as two reports in one PreparedForm. The goods sheet holds the
 * invoice's lines and totals; the transport sheet follows it, a fixed ruled page to fill in by
 * hand. Both use the landscape kPage setup and the 277 mm width, and goodsSheet and transportSheet
 * each build their definition once in a static. ttn reads the invoice, sums amounts and packages
 * while it turns lines into rows, and gives both reports the same number and date.
 */
#include "print/Ttn.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/AmountInWords.h"
#include "forms/FormTable.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "print/InvoiceLines.h"
#include "forms/PartyLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kTtnSmall{.size = 6.5};
const Font kTtnNormal{.size = 8};
const Font kTtnBold{.size = 8, .bold = true};

// 297 mm of landscape A4 less the 10 mm side margins of kPage.
constexpr double kTtnWidth = 277;
constexpr double kTtnCodes = 250;
// Shared by both sheets, so the goods and transport pages print with the same margins.
const PageSetup kPage{.orientation = Orientation::Landscape, .left = 10, .top = 8, .right = 10, .bottom = 8};

// The x positions run without gaps to 242 + 35 = 277. Pak, the count of places, has two decimals
// and is summed along with Kol and Sum. Name is the fourth column here, so ttn puts the name
// fourth in each row as well.
constexpr Column kTtnColumns[] = {
    {.w = 22, .title = "Номенклатурный номер", .field = "Kod", .blankZero = true},
    {.x = 22, .w = 20, .title = "Количество", .field = "Kol", .summed = true, .blankZero = true},
    {.x = 42, .w = 22, .title = "Цена, руб. коп.", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 64, .w = 86, .title = "Наименование продукции, товара (груза), ТУ, марка, размер, сорт", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 150, .w = 16, .title = "Единица измерения", .field = "Ci", .align = Align::Left, .wrap = true},
    {.x = 166, .w = 16, .title = "Вид упаковки"},
    {.x = 182, .w = 18, .title = "Количество мест", .field = "Pak", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 200, .w = 16, .title = "Масса, т"},
    {.x = 216, .w = 26, .title = "Сумма, руб. коп.", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 242, .w = 35, .title = "Порядковый номер записи по складской картотеке (грузоотправителю, грузополучателю)"},
};

// A captioned line with a bottom rule. When value is given, the element binds that parameter to
// the %1 in the caption. With nullptr the caption prints alone and the ruled line stays blank.
// Height is 4.5 by default; the party lines pass 7 so that a wrapped second line fits.
Element labelled(double x, double y, double w, const char* caption, const char* value, double h = 4.5)
{
    Element e{.x = x, .y = y, .w = w, .h = h, .text = caption, .font = kTtnSmall, .frame = {.bottom = true}, .wrap = true};
    if (value) e.values = {param(QLatin1String(value))};
    return e;
}

const ReportDef& goodsSheet()
{
    // Built once, on the first call; the goods Report in ttn keeps a pointer to this static.
    static const ReportDef d = [] {
        ReportDef def{.name = QStringLiteral("Товарно-транспортная накладная"), .page = kPage};
        // Lines stack in steps. The two-up rows stand at 21 and 26, 5 mm apart for 4.5 mm lines,
        // and the party rows at 31, 38.5 and 46, 7.5 mm apart for 7 mm lines. Then come 54 and 59,
        // and the section heading at 66 ends at 72, inside the 73 mm band.
        def.bands.push_back({.kind = BandKind::Title, .height = 73, .elements = {
            {.x = 150, .w = 127, .h = 7, .text = "Типовая межотраслевая форма № 1-Т\nУтверждена постановлением Госкомстата России от 28.11.97 № 78",
             .font = kTtnSmall, .align = Align::Right, .wrap = true},
            {.x = kTtnCodes, .y = 8, .w = 27, .h = 4, .text = "Коды", .font = kTtnSmall, .align = Align::Center, .frame = kBox},
            {.x = 200, .y = 12, .w = 50, .h = 4, .text = "Форма по ОКУД", .font = kTtnSmall, .align = Align::Right},
            {.x = kTtnCodes, .y = 12, .w = 27, .h = 4, .text = "1102001", .font = kTtnSmall, .align = Align::Center, .frame = kBox},
            {.x = 20, .y = 9, .w = 170, .h = 6, .text = "ТОВАРНО-ТРАНСПОРТНАЯ НАКЛАДНАЯ № %1", .values = {param("Number")},
             .font = {.size = 11, .bold = true}, .align = Align::Center},
            {.x = 200, .y = 16, .w = 50, .h = 4, .text = "Дата", .font = kTtnSmall, .align = Align::Right},
            {.x = kTtnCodes, .y = 16, .w = 27, .h = 4, .values = {param("Date")}, .font = kTtnSmall, .align = Align::Center, .frame = kBox},
            {.x = 60, .y = 15, .w = 90, .h = 4, .values = {param("DateWords")}, .font = kTtnNormal, .align = Align::Center},
            labelled(0, 21, 120, "Автомобиль  ", nullptr),
            labelled(125, 21, 120, "Путевой лист №  ", nullptr),
            labelled(0, 26, 120, "Водитель  ", nullptr),
            labelled(125, 26, 120, "Вид перевозки  ", nullptr),
            labelled(0, 31, 245, "Заказчик (плательщик)  %1", "Payer", 7),
            labelled(0, 38.5, 245, "Грузоотправитель  %1", "Consignor", 7),
            labelled(0, 46, 245, "Грузополучатель  %1", "Consignee", 7),
            labelled(0, 54, 120, "Пункт погрузки  ", nullptr),
            labelled(125, 54, 120, "Пункт разгрузки  ", nullptr),
            labelled(0, 59, 120, "Переадресовка  ", nullptr),
            labelled(125, 59, 120, "Прицеп  ", nullptr),
            {.y = 66, .w = kTtnWidth, .h = 6, .text = "ТОВАРНЫЙ РАЗДЕЛ (заполняется грузоотправителем)", .font = {.size = 9, .bold = true},
             .align = Align::Center},
        }});
        def.bands.push_back({.kind = BandKind::ColumnHeader, .height = 18, .elements = formHeaderCells(kTtnColumns, 14)});
        def.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = formRowCells(kTtnColumns)});
        // The footer carries the page totals row and the sheet label, which sits at y 5 in the 10
        // mm band.
        std::vector<Element> footer = formTotalCells(kTtnColumns, Scope::Page, "Итого");
        footer.push_back({.x = 177, .y = 5, .w = 100, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()},
                          .font = kTtnSmall, .align = Align::Right});
        def.bands.push_back({.kind = BandKind::PageFooter, .height = 10, .elements = footer});
        std::vector<Element> summary = formTotalCells(kTtnColumns, Scope::Report, "Всего");
        // CountWords fills both the record count and the count of names, since each grouped line
        // is one record. Places is the summed packages and Words the summed amount, both worked
        // out in ttn.
        for (Element e : std::vector<Element>{
                 {.y = 6, .w = kTtnWidth, .h = 4.5,
                  .text = "Товарная накладная имеет продолжение на ____ листах, на бланках за № ________ и содержит %1 порядковых номеров записей",
                  .values = {param("CountWords")}, .font = kTtnNormal},
                 {.y = 11, .w = 135, .h = 4.5, .text = "Всего наименований  %1", .values = {param("CountWords")}, .font = kTtnNormal},
                 {.x = 142, .y = 11, .w = 135, .h = 4.5, .text = "Масса груза (нетто)  ________   Масса груза (брутто)  ________",
                  .font = kTtnNormal},
                 {.y = 16, .w = 135, .h = 4.5, .text = "Всего мест  %1", .values = {param("Places")}, .font = kTtnNormal},
                 {.x = 142, .y = 16, .w = 135, .h = 4.5, .text = "Приложение (паспорта, сертификаты и т.п.) на ____ листах",
                  .font = kTtnNormal},
                 {.y = 21, .w = kTtnWidth, .h = 8, .text = "Всего отпущено на сумму  %1", .values = {param("Words")}, .font = kTtnBold,
                  .wrap = true},
                 {.y = 30, .w = 135, .h = 5, .text = "Отпуск разрешил  ____________  ____________  / %1 /", .values = {param("Boss")},
                  .font = kTtnSmall},
                 {.y = 36, .w = 135, .h = 5, .text = "Главный (старший) бухгалтер  ____________  / %1 /", .values = {param("Accountant")},
                  .font = kTtnSmall},
                 {.y = 42, .w = 135, .h = 5, .text = "Отпуск груза произвел  ____________  ____________", .font = kTtnSmall},
                 {.x = 142, .y = 30, .w = 135, .h = 5, .text = "По доверенности № ________ от \"____\" ____________ 20___ г.",
                  .font = kTtnSmall},
                 {.x = 142, .y = 36, .w = 135, .h = 5, .text = "Груз к перевозке сдал  ____________  ____________", .font = kTtnSmall},
                 {.x = 142, .y = 42, .w = 135, .h = 5, .text = "Принял водитель-экспедитор  ____________  ____________",
                  .font = kTtnSmall},
                 {.y = 48, .w = 40, .h = 5, .text = "М.П.", .font = kTtnNormal},
             })
            summary.push_back(e);
        // 54 mm covers the stamp mark at y 48 and its 5 mm height.
        def.bands.push_back({.kind = BandKind::Summary, .height = 54, .elements = summary});
        return def;
    }();
    return d;
}

// A ruled table of the transport sheet: its title, its column titles and
// one empty line to fill in by hand, `top` mm from the band's top.
std::vector<Element> handTable(double top, const char* title, std::initializer_list<const char*> columns)
{
    // Each table has a 5 mm title at top, 14 mm column titles at top + 5, 3.5 mm column numbers at
    // top + 19 and a 6 mm blank row at top + 22.5. It ends at top + 28.5.
    std::vector<Element> out{{.y = top, .w = kTtnWidth, .h = 5, .text = title, .font = kTtnBold, .align = Align::Center}};
    // The columns share the width evenly: with nine titles each is 277 / 9, about 30.8 mm. The
    // list must not be empty, because its size divides the width.
    const double w = kTtnWidth / double(columns.size());
    double x = 0;
    int n = 0;
    for (const char* c : columns) {
        out.push_back({.x = x, .y = top + 5, .w = w, .h = 14, .text = c, .font = kTtnSmall, .align = Align::Center, .frame = kBox,
                       .wrap = true});
        // n numbers the columns from 1, under their titles.
        out.push_back({.x = x, .y = top + 19, .w = w, .h = 3.5, .text = QString::number(++n), .font = kTtnSmall, .align = Align::Center,
                       .frame = kBox});
        out.push_back({.x = x, .y = top + 22.5, .w = w, .h = 6, .frame = kBox});
        // x accumulates the equal widths, so the last column ends at the full width, give or take
        // floating-point rounding.
        x += w;
    }
    return out;
}

const ReportDef& transportSheet()
{
    // Built once, on the first call; the transport Report in ttn points at this static.
    static const ReportDef d = [] {
        ReportDef def{.name = QStringLiteral("Товарно-транспортная накладная, транспортный раздел"), .page = kPage};
        std::vector<Element> e{
            {.x = 150, .w = 127, .h = 4, .text = "Оборотная сторона формы № 1-Т", .font = kTtnSmall, .align = Align::Right},
            {.y = 5, .w = kTtnWidth, .h = 6, .text = "ТРАНСПОРТНЫЙ РАЗДЕЛ", .font = {.size = 11, .bold = true}, .align = Align::Center},
            {.y = 11, .w = kTtnWidth, .h = 5, .text = "к товарно-транспортной накладной № %1 от %2", .values = {param("Number"), param("Date")},
             .font = kTtnNormal, .align = Align::Center},
        };
        // add appends a whole list of cells after those already in e.
        auto add = [&e](std::vector<Element> more) { e.insert(e.end(), more.begin(), more.end()); };
        // The tables start 31.5 mm apart, at 18, 49.5, 81 and 112.5. Each is 28.5 mm tall, which
        // leaves 3 mm before the next. The last ends at 141, above the signature lines at 146 and
        // 153.
        add(handTable(18, "СВЕДЕНИЯ О ГРУЗЕ",
                      {"Краткое наименование груза", "С грузом следуют документы", "Вид упаковки", "Количество мест",
                       "Способ определения массы", "Код груза", "Номер контейнера", "Класс груза", "Масса брутто, т"}));
        add(handTable(49.5, "ПОГРУЗОЧНО-РАЗГРУЗОЧНЫЕ ОПЕРАЦИИ",
                      {"Операция", "Исполнитель (автовладелец, получатель, отправитель)", "Дополнительные операции (время, мин., наименование, количество)",
                       "Способ (ручной, механизированный, наливом, самосвалом)", "Код", "Прибытие (дата, время, ч. мин.)",
                       "Убытие (дата, время, ч. мин.)", "Время простоя, ч. мин.", "Подпись"}));
        add(handTable(81, "ПРОЧИЕ СВЕДЕНИЯ (заполняется организацией, владельцем автотранспорта)",
                      {"Расстояние перевозки по группам дорог, км", "Код экспедирования груза", "За транспортные услуги",
                       "Сумма штрафа за неправильное оформление документов", "Поправочный коэффициент", "Норма расхода топлива",
                       "Время работы, ч. мин.", "Количество поездок", "Отметки о составленных актах"}));
        add(handTable(112.5, "РАСЧЕТ СТОИМОСТИ",
                      {"За тонны", "За тонно-км", "Погрузочно-разгрузочные работы, тонн", "Недогрузка автомобиля и прицепа",
                       "Экспедирование", "За время", "Дополнительные услуги", "Прочие доплаты", "Всего к оплате"}));
        add({
            {.y = 146, .w = 135, .h = 5, .text = "Сдал  ____________  ____________  ____________", .font = kTtnSmall},
            {.x = 142, .y = 146, .w = 135, .h = 5, .text = "Принял  ____________  ____________  ____________", .font = kTtnSmall},
            {.y = 153, .w = 135, .h = 5, .text = "Отметки о составленных актах  ________________________________", .font = kTtnSmall},
            {.x = 142, .y = 153, .w = 135, .h = 5, .text = "Транспортные услуги  ________________________________", .font = kTtnSmall},
        });
        // The whole sheet is a single 160 mm Title band with no data bands. It prints once and
        // reads no rows.
        def.bands.push_back({.kind = BandKind::Title, .height = 160, .elements = e});
        return def;
    }();
    return d;
}

} // namespace

std::optional<PreparedForm> ttn(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    // The same line options as the TORG-12 prints: grouped by sum for one-column invoices, with
    // sales tax inside prices unless paid later.
    const std::vector<InvoiceLine> lines =
        invoiceLines(ctx.dm.store(), invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater});
    std::vector<QVariantList> rows;
    double total = 0, places = 0;
    // Row values follow the field list Kod, Kol, Cena, Name, Ci, Pak, Sum. total and places build
    // up in the same pass; two lines with 3 and 2 packages, for example, give Places 5.
    for (const InvoiceLine& l : lines) {
        rows.push_back({l.goods, l.quantity, l.price, l.article.isEmpty() ? l.name : l.nameWithArticle, l.unit, l.packages, l.lineSum});
        total += l.lineSum;
        places += l.packages;
    }
    // The same digit date heads both sheets; the goods sheet also shows it in words under
    // DateWords.
    const QString date = d->date.toString(QStringLiteral("dd.MM.yyyy"));
    PreparedForm form;
    Report goods{.def = &goodsSheet()};
    // form.keep owns the source for as long as the form exists.
    goods.source = form.keep(std::make_unique<VectorSource>(QStringList{"Kod", "Kol", "Cena", "Name", "Ci", "Pak", "Sum"}, std::move(rows)));
    goods.params = {
        {"Number", d->number},
        {"Date", date},
        {"DateWords", quotedDateInWords(d->date)},
        {"Payer", nameAddressAndBank(d->buyer)},
        {"Consignor", nameAddressAndBank(d->consignor)},
        {"Consignee", nameAddressAndBank(d->consignee)},
        {"CountWords", countInWords(d->country, int(lines.size()))},
        {"Places", amountCell(places)},
        {"Words", amountInWords(d->country, total)},
        {"Boss", d->seller.boss},
        {"Accountant", d->seller.accountant},
    };
    // Report order sets print order: the goods sheet first, then the transport sheet.
    form.reports.push_back(std::move(goods));

    // The transport sheet has no source and gets only Number and Date, the two parameters its
    // heading uses.
    Report transport{.def = &transportSheet()};
    transport.params = {
        {"Number", d->number},
        {"Date", date},
    };
    form.reports.push_back(std::move(transport));
    return form;
}

} // namespace lv::print
