/*
 * Fills three state-institution forms from one invoice along a shared path. stateForm reads the
 * invoice and its grouped lines into rows. textOf supplies each form's name, code block, title
 * template, signature line and columns, which makeLayout turns into a portrait ReportDef. The
 * three layouts are built once into a static array indexed by the StateKind value. Every form
 * receives the same nine row values, and each layout prints only the columns it lists, so the
 * card, for example, never shows No.
 */
#include "print/StateForms.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/LinedTable.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "print/InvoiceLines.h"

namespace lv::print {

namespace {

using namespace report;

const Font kStateSmall{.size = 6.5};
const Font kStateNormal{.size = 8};
const Font kStateBold{.size = 8, .bold = true};

// The enumerator order is the index into the layouts array in layout(). A new kind must take the
// same position in both places.
enum class StateKind { HandOutList, DrawingCard, Requisition };

// These are the nine values each row pushes in stateForm, in this order. Blank is always an empty
// cell, left for the receipt or signature column.
const QStringList kStateRowColumns{"No", "Name", "Kod", "Ci", "Kol", "Cena", "Sum", "Date", "Blank"};

struct StateFormText {
    const char* name;
    const char* code;      // the form's number and its OKUD code
    const char* title;     // %1: the number, %2: the date label
    const char* signatures;
    // This is the height of the column title cells. The header band is 4 taller than it.
    double titleHeight;
    std::vector<Column> columns;
};

const StateFormText& textOf(StateKind kind)
{
    static const StateFormText handOut{
        "Ведомость выдачи материалов. Форма 410", "Форма № 410\nКод по ОКУД 0504210",
        "ВЕДОМОСТЬ № %1\nВЫДАЧИ МАТЕРИАЛОВ НА НУЖДЫ УЧРЕЖДЕНИЯ\nза %2",
        "Материально ответственное лицо  ______________  ______________          Получил  ______________  ______________",
        10,
        {{.w = 8, .title = "№ п/п", .field = "No"},
         {.x = 8, .w = 58, .title = "Наименование материала", .field = "Name", .align = Align::Left, .wrap = true},
         {.x = 66, .w = 18, .title = "Номенкла\u00ADтурный номер", .field = "Kod"},
         {.x = 84, .w = 12, .title = "Еди\u00ADница изме\u00ADрения", .field = "Ci", .align = Align::Left, .wrap = true},
         {.x = 96, .w = 18, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
         {.x = 114, .w = 18, .title = "Количество", .field = "Kol", .decimals = 3, .summed = true, .blankZero = true},
         {.x = 132, .w = 20, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
         {.x = 152, .w = 17, .title = "Дата выдачи", .field = "Date"},
         {.x = 169, .w = 21, .title = "Расписка в получении", .field = "Blank"}}};
    static const StateFormText card{
        "Заборная карта. Форма 431", "Форма № 431\nКод по ОКУД 0504431", "ЗАБОРНАЯ КАРТА № %1\nна %2",
        "Выдал  ______________  ______________          Получил  ______________  ______________",
        10,
        {{.w = 17, .title = "Дата", .field = "Date"},
         {.x = 17, .w = 57, .title = "Наименование материала", .field = "Name", .align = Align::Left, .wrap = true},
         {.x = 74, .w = 18, .title = "Номенкла\u00ADтурный номер", .field = "Kod"},
         {.x = 92, .w = 12, .title = "Еди\u00ADница изме\u00ADрения", .field = "Ci", .align = Align::Left, .wrap = true},
         {.x = 104, .w = 18, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
         {.x = 122, .w = 18, .title = "Отпущено, количество", .field = "Kol", .decimals = 3, .summed = true, .blankZero = true},
         {.x = 140, .w = 22, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
         {.x = 162, .w = 28, .title = "Подпись получателя", .field = "Blank"}}};
    // The requisition fills both "Затребовано" and "Отпущено" from Kol, so requested and released
    // always print equal. Only the released column is summed.
    static const StateFormText requisition{
        "Накладная (требование). Форма 434", "Форма № 434\nКод по ОКУД 0504204", "НАКЛАДНАЯ (ТРЕБОВАНИЕ) № %1\nот %2",
        "Разрешил  ______________     Отпустил  ______________     Получил  ______________",
        10,
        {{.w = 8, .title = "№ п/п", .field = "No"},
         {.x = 8, .w = 20, .title = "Номенкла\u00ADтурный номер", .field = "Kod"},
         {.x = 28, .w = 62, .title = "Наименование материала", .field = "Name", .align = Align::Left, .wrap = true},
         {.x = 90, .w = 14, .title = "Еди\u00ADница изме\u00ADрения", .field = "Ci", .align = Align::Left, .wrap = true},
         {.x = 104, .w = 20, .title = "Затребовано", .field = "Kol", .decimals = 3, .blankZero = true},
         {.x = 124, .w = 20, .title = "Отпущено", .field = "Kol", .decimals = 3, .summed = true, .blankZero = true},
         {.x = 144, .w = 20, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
         {.x = 164, .w = 26, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}}};
    switch (kind) {
    case StateKind::HandOutList: return handOut;
    case StateKind::DrawingCard: return card;
    case StateKind::Requisition: return requisition;
    }
    // This return is reached only for a value outside the three enumerators, which then falls back
    // to the hand-out list.
    return handOut;
}

ReportDef makeLayout(StateKind kind)
{
    const StateFormText& t = textOf(kind);
    constexpr double W = 190;
    ReportDef d{.name = QString::fromUtf8(t.name), .page = {}};
    // The form code block is right-aligned in the last 50 of the width. Under it come the title
    // template, then three underlined lines: institution, supplier and a structural unit that
    // nothing fills.
    d.bands.push_back({.kind = BandKind::Title, .height = 38, .elements = {
        {.x = W - 50, .w = 50, .h = 7, .text = t.code, .font = kStateSmall, .align = Align::Right, .wrap = true},
        {.y = 8, .w = W, .h = 13, .text = t.title, .values = {param("Number"), param("DateLabel")}, .font = {.size = 10, .bold = true},
         .align = Align::Center, .wrap = true},
        {.y = 22, .w = W, .h = 4, .text = "Учреждение  %1", .values = {param("Institution")}, .font = kStateNormal, .frame = {.bottom = true}},
        {.y = 27, .w = W, .h = 4, .text = "Поставщик  %1", .values = {param("Supplier")}, .font = kStateNormal, .frame = {.bottom = true}},
        {.y = 32, .w = W, .h = 4, .text = "Структурное подразделение", .font = kStateNormal, .frame = {.bottom = true}},
    }});
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = t.titleHeight + 4, .elements = columnTitles(t.columns, t.titleHeight, true, kStateSmall)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = lineCells(t.columns, 4.5, kStateNormal)});
    std::vector<Element> s = totalCells(t.columns, Scope::Report, QStringLiteral("Итого"), 4.5, kStateBold);
    s.push_back({.y = 10, .w = W, .h = 5, .text = t.signatures, .font = kStateNormal});
    d.bands.push_back({.kind = BandKind::Summary, .height = 20, .elements = s});
    d.bands.push_back({.kind = BandKind::PageFooter, .height = 5, .elements = {
        {.x = W - 60, .w = 60, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kStateSmall,
         .align = Align::Right}}});
    return d;
}

const ReportDef& layout(StateKind kind)
{
    // The array is built on the first call and indexed by int(kind), so its order must follow the
    // StateKind enumerators. Being static, it outlives every Report that points into it.
    static const ReportDef layouts[] = {makeLayout(StateKind::HandOutList), makeLayout(StateKind::DrawingCard), makeLayout(StateKind::Requisition)};
    return layouts[int(kind)];
}

QString monthNominative(int month)
{
    static const char* const names[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                        "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    // A month outside 1..12 gives an empty name instead of reading past the table. Month 3, for
    // example, gives "март".
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

std::optional<PreparedForm> stateForm(store::rules::RuleContext& ctx, qint64 invoice, StateKind kind)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    // Every row gets the invoice's realization date as its hand-out date, so all lines print the
    // same date.
    const QString handedOut = d->dateReal.toString(QStringLiteral("dd.MM.yyyy"));
    std::vector<QVariantList> rows;
    int no = 0;
    // Kod takes the line's goods code and Sum takes its lineSum. Row numbers start at 1.
    for (const InvoiceLine& l : invoiceLines(ctx.dm.store(), invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater}))
        rows.push_back({++no, l.name, l.goods, l.unit, l.quantity, l.price, l.lineSum, handedOut, QString()});

    PreparedForm form;
    Report r{.def = &layout(kind)};
    r.source = form.keep(std::make_unique<VectorSource>(kStateRowColumns, std::move(rows)));
    // The hand-out list and the card cover the invoice's month; the requisition its day.
    const QString period = QStringLiteral("%1 %2 г.").arg(monthNominative(d->date.month())).arg(d->date.year());
    // The requisition labels its date with the full date in words, and the other two forms use the
    // period. Institution is the buyer's typed name and Supplier is the seller's name.
    r.params = {
        {"Number", d->number},
        {"DateLabel", kind == StateKind::Requisition ? dateInWords(d->date) : period},
        {"Institution", d->buyer.typedName},
        {"Supplier", d->seller.name},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace

std::optional<PreparedForm> form410(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    return stateForm(ctx, invoice, StateKind::HandOutList);
}

std::optional<PreparedForm> form431(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    return stateForm(ctx, invoice, StateKind::DrawingCard);
}

std::optional<PreparedForm> form434(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    return stateForm(ctx, invoice, StateKind::Requisition);
}

} // namespace lv::print
