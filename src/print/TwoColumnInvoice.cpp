/*
 * Prints an invoice or a sales receipt as two copies side by side, each on its own half of the
 * page. The layout depends on switches: which totals rows show, whether the copy is external and
 * carries the firm's heading, and whether certificate lines follow each goods line. layoutFor
 * keeps one definition per combination. twoColumnInvoice reads the invoice and settings, works out
 * the switches, builds the line source and an optional certificate sub-source, fills the
 * parameters, and may add the packaging report. Four thin wrappers fix the kind and the title.
 */
#include "print/TwoColumnInvoice.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/Column.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "forms/LayoutVariants.h"
#include "print/PackagingReport.h"
#include "print/RashodLines.h"
#include "print/ShownTotals.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::print {

namespace {

using namespace report;

const Font kTwoSmall{.size = 6.5};
const Font kTwoNormal{.size = 7.5};
const Font kTwoBold{.size = 7.5, .bold = true};

// Each copy takes one half of the page and prints its own set of columns.
constexpr double kHalf = 92;
// The right copy starts 98 mm in, so the 92 mm halves leave a 6 mm gap between them and the right
// copy ends at 190.
constexpr double kRightHalf = 98;

// What prints and what stays white (the totals lines' bits, then these);
// one layout is kept per combination.
enum Switch : unsigned {
    // Each switch is a single bit: makeTwoColumnLayout tests it with & and twoColumnInvoice sets
    // it with |=.
    External = 8,
    Certificates = 16,
};

// The widths add up to kHalf: 38 + 10 + 13 + 14 + 17 = 92. No column is summed, because the totals
// come from invoice parameters. The field names must match the list given to the VectorSource in
// twoColumnInvoice.
constexpr Column kColumns[] = {
    {.w = 38, .title = "Наименование", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 38, .w = 10, .title = "Уп-к", .field = "Pak", .blankZero = true},
    {.x = 48, .w = 13, .title = "Кол-во", .field = "Kol", .blankZero = true},
    {.x = 61, .w = 14, .title = "Цена", .field = "Cena", .decimals = 2, .blankZero = true},
    {.x = 75, .w = 17, .title = "Сумма", .field = "Sum", .decimals = 2, .blankZero = true},
};

// One copy's elements, then the same moved into the right half.
std::vector<Element> twice(const std::vector<Element>& half, const std::vector<Element>& rightOnly = {})
{
    // The left copy goes first, then every element again shifted by kRightHalf. rightOnly elements
    // are shifted too, so they appear on the right copy only.
    std::vector<Element> out = half;
    for (Element e : half) {
        e.x += kRightHalf;
        out.push_back(std::move(e));
    }
    for (Element e : rightOnly) {
        e.x += kRightHalf;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<Element> titleCells(bool external, double top)
{
    std::vector<Element> half;
    // The external copy puts 18 mm of firm name, address and tax number above the heading. The
    // caller passes top = 19, so the heading starts just below it.
    if (external) {
        half = {
            {.w = kHalf, .h = 7.5, .values = {param("FirmName")}, .font = kTwoBold, .wrap = true},
            {.y = 7.5, .w = kHalf, .h = 7, .values = {param("FirmAddress")}, .font = kTwoSmall, .wrap = true},
            {.y = 14.5, .w = kHalf, .h = 3.5, .text = "ИНН %1", .values = {param("FirmInn")}, .font = kTwoSmall},
        };
    }
    for (Element e : std::vector<Element>{
             {.w = 62, .h = 6, .text = "%1 %2", .values = {param("Title"), param("Number")}, .font = {.size = 11, .bold = true}},
             {.x = 62, .w = 30, .h = 6, .text = "от %1", .values = {param("Date")}, .font = kTwoBold, .align = Align::Right},
             {.y = 6.5, .w = kHalf, .h = 7, .text = "Кому: %1", .values = {param("Buyer")}, .font = kTwoNormal, .wrap = true},
             {.y = 13.5, .w = kHalf, .h = 7, .text = "От кого: %1", .values = {param("Seller")}, .font = kTwoNormal, .wrap = true},
             {.y = 20.5, .w = 46, .h = 4, .text = "Дата реализации: %1", .values = {param("DateReal")}, .font = kTwoSmall},
             {.x = 46, .y = 20.5, .w = 46, .h = 4, .text = "Тип оплаты: %1", .values = {param("Method")}, .font = kTwoSmall,
              .align = Align::Right},
         }) {
        // Moves each heading line down by top, below the firm block when there is one.
        e.y += top;
        half.push_back(std::move(e));
    }
    return half;
}

std::vector<Element> totalRow(double y, const char* caption, const char* value, bool shown)
{
    // The caption is right-aligned in 0–60 and the boxed amount sits at 62–92. value names the
    // parameter. A hidden row is still added but drawn white, so every row keeps its fixed y.
    return {
        {.y = y, .w = 60, .h = 4.5, .text = caption, .font = kTwoNormal, .align = Align::Right, .white = !shown},
        {.x = 62, .y = y, .w = 30, .h = 4.5, .values = {param(QLatin1String(value))}, .font = kTwoBold, .align = Align::Right,
         .frame = kBox, .white = !shown},
    };
}

ReportDef makeTwoColumnLayout(unsigned s)
{
    const bool external = s & External;
    const ShownTotals shown = ShownTotals::of(s);
    ReportDef d{.name = QStringLiteral("Накладная в две колонки")};

    // The internal copy names no firm, so its heading starts at the top.
    const double top = external ? 19 : 5;
    // The band is top + 26 mm high, since the last heading line at top + 20.5 is 4 mm tall: 45 mm
    // for the external copy, 31 mm for the internal one.
    d.bands.push_back({.kind = BandKind::Title, .height = top + 26,
                       .elements = twice(titleCells(external, top),
                                         external ? std::vector<Element>{}
                                                  : std::vector<Element>{{.w = kHalf, .h = 4, .text = "для склада", .font = kTwoBold,
                                                                          .align = Align::Right}})});
    std::vector<Element> header, row;
    // One loop derives both the header cell and the row cell from each column, so they stay
    // aligned.
    for (const Column& c : kColumns) {
        header.push_back({.x = c.x, .w = c.w, .h = 5, .text = c.title, .font = kTwoBold, .align = Align::Center, .frame = kBox});
        row.push_back(lineCell(c, field(QLatin1String(c.field)), 4.5, kTwoNormal));
    }
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 5, .elements = twice(header)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = twice(row)});
    // With certificates on, a 3.5 mm SubDetail band, indented 3 mm, follows each line. It reads
    // the sub-source that twoColumnInvoice registers under the same name, "Certificates".
    if (s & Certificates)
        d.bands.push_back({.kind = BandKind::SubDetail, .height = 3.5,
                           .elements = twice({{.x = 3, .w = kHalf - 3, .h = 3.5, .text = "Рег.Номер %1  учет.Номер %2",
                                               .values = {field("RegNum"), field("Num")}, .font = {.size = 6, .italic = true}}}),
                           .source = QStringLiteral("Certificates")});

    std::vector<Element> summary;
    auto add = [&summary](std::vector<Element> more) { summary.insert(summary.end(), more.begin(), more.end()); };
    // The Due row always shows; the rows below follow ShownTotals and stand 4.5 mm apart, from 0
    // to 22.5.
    add(totalRow(0, "Итого:", "Due", true));
    add(totalRow(4.5, "Сумма без скидки", "ListSum", shown.discount));
    add(totalRow(9, "Скидка", "Discount", shown.discount));
    add(totalRow(13.5, "В т.ч. НДС 18%", "Vat20", shown.vat));
    add(totalRow(18, "10%", "Vat10", shown.vat));
    // The sales tax with the base it was taken from, between caption and sum.
    const bool salesTax = shown.salesTax;
    // Caption at 0–38, base at 40–60 and boxed sum at 62–92, all turned white together when sales
    // tax is hidden.
    add({
        {.y = 22.5, .w = 38, .h = 4.5, .text = "В т.ч. НП 5%", .font = kTwoNormal, .align = Align::Right, .white = !salesTax},
        {.x = 40, .y = 22.5, .w = 20, .h = 4.5, .values = {param("SalesTaxBase")}, .font = kTwoNormal, .align = Align::Right,
         .white = !salesTax},
        {.x = 62, .y = 22.5, .w = 30, .h = 4.5, .values = {param("SalesTax")}, .font = kTwoBold, .align = Align::Right,
         .frame = kBox, .white = !salesTax},
    });
    for (Element e : std::vector<Element>{
             {.y = 28, .w = kHalf, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kTwoBold, .wrap = true},
             {.y = 37, .w = 46, .h = 5, .text = "Отпустил ____________", .font = kTwoNormal},
             {.x = 46, .y = 37, .w = 46, .h = 5, .text = "Получил ____________", .font = kTwoNormal, .align = Align::Right},
             {.y = 43, .w = kHalf, .h = 5, .values = {param("Info")}, .font = kTwoSmall, .wrap = true},
         })
        summary.push_back(e);
    // 48 mm covers the Info line at y 43 and its 5 mm height.
    d.bands.push_back({.kind = BandKind::Summary, .height = 48, .elements = twice(summary)});
    return d;
}

const ReportDef& layoutFor(unsigned switches)
{
    // Made with makeTwoColumnLayout as its builder; variants(switches) returns the layout kept for
    // that switch value.
    static LayoutVariants variants(&makeTwoColumnLayout);
    return variants(switches);
}

// The certificates of every line, keyed by the line's place: by the goods
// item, or by the receipt line the lot came from when certificates belong
// to lots.
std::vector<QVariantList> certificateRows(store::Store& s, const std::vector<RashodLine>& lines, bool byLot)
{
    using store::keys::Sertif;
    // Certificates are read through an index on Kod_Prihod in lot mode and on Kod_Tovar otherwise,
    // so the range set in the loop selects by that key.
    store::View certs(s, Sertif::table.db, Sertif::table);
    certs.setIndexFieldNames(byLot ? QStringLiteral("Kod_Prihod") : QStringLiteral("Kod_Tovar"));
    certs.open();
    store::View rows(s, store::keys::SkladRow::table.db, store::keys::SkladRow::table);
    // SkladRow is opened only in lot mode, the only mode that looks anything up in it.
    if (byLot) rows.open();
    std::vector<QVariantList> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        qint64 key = lines[i].goods;
        // In lot mode the key is the KodPrihoda of the stock row whose Kod equals the line's lot;
        // a lot that is not found gives 0.
        if (byLot) key = rows.locate(QStringLiteral("Kod"), lines[i].lot) ? rows.asInt(QStringLiteral("KodPrihoda")) : 0;
        // A line with a zero key adds no certificate rows.
        if (key == 0) continue;
        certs.setRange({key}, {key});
        for (certs.first(); !certs.eof(); certs.next())
            out.push_back({qint64(i), certs.asString(QStringLiteral("Reg_Num")).trimmed(), certs.asString(QStringLiteral("Num")).trimmed()});
    }
    return out;
}

} // namespace

std::optional<PreparedForm> twoColumnInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options,
                                             TwoColumnKind kind, TwoColumnTitle title)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    const config::Settings& settings = ctx.settings;
    const bool external = kind == TwoColumnKind::External;
    ShownTotals shown = shownTotals(settings, *d);
    // The external copy states the sales tax only for the cash method that carries it.
    if (external && d->method != 1) shown.salesTax = false;
    // switches joins the totals bits with External and Certificates; this same value picks the
    // cached layout.
    unsigned switches = shown.bits();
    if (external) switches |= External;
    // CheckBoxSertInNakl turns certificate lines on; CheckBoxSertif then chooses lot keys over
    // goods keys.
    const bool certificates = settings.checked(QStringLiteral("CheckBoxSertInNakl"));
    if (certificates) switches |= Certificates;

    const std::vector<RashodLine> lines = rashodLines(ctx.dm.store(), invoice, d->paidLater);
    std::vector<QVariantList> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const RashodLine& l = lines[i];
        // The first value is the index i, the Line field that the certificate filter compares
        // against.
        rows.push_back({qint64(i), l.name, l.packages, l.quantity, l.price, l.sum});
    }
    PreparedForm form;
    // The page starts from a default PageSetup with margins taken from the print options.
    Report r{.def = &layoutFor(switches), .page = marginsFor(PageSetup{}, options)};
    auto* main = form.keep(std::make_unique<VectorSource>(QStringList{"Line", "Name", "Pak", "Kol", "Cena", "Sum"}, std::move(rows)));
    r.source = main;
    if (certificates) {
        auto certs = std::make_unique<VectorSource>(QStringList{"Line", "RegNum", "Num"},
                                                    certificateRows(ctx.dm.store(), lines, settings.checked(QStringLiteral("CheckBoxSertif"))));
        // The filter keeps the certificate rows whose line equals the main source's current Line,
        // so each sub-detail shows only that line's certificates. It holds main as a raw pointer,
        // which stays valid because form owns both sources.
        certs->filter = [main](const QVariantList& row) { return row[0] == main->value(QStringLiteral("Line")); };
        r.subSources.insert(QStringLiteral("Certificates"), form.keep(std::move(certs)));
    }

    // A receipt prints the fixed receipt heading, and an invoice takes its caption from settings
    // in upper case; " №" is appended either way.
    const QString name = title == TwoColumnTitle::Receipt ? QStringLiteral("ТОВАРНЫЙ ЧЕК")
                                                          : settings.caption(QStringLiteral("CheckBoxDokName")).toUpper();
    r.params = {
        {"Title", name + QStringLiteral(" №")},
        {"Number", external ? d->number : QString::number(d->code)},
        {"Date", d->date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"DateReal", d->dateReal.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Method", d->methodName},
        {"Buyer", d->buyer.typedName},
        {"Seller", d->seller.name},
        {"FirmName", d->seller.name},
        {"FirmAddress", d->seller.address},
        {"FirmInn", d->seller.inn},
        {"Due", amountCell(d->due)},
        {"ListSum", amountCell(d->listSum)},
        {"Discount", amountCell(d->discount)},
        {"Vat20", amountCell(d->vat20)},
        {"Vat10", amountCell(d->vat10)},
        {"SalesTax", amountCell(d->salesTax)},
        {"SalesTaxBase", amountCell(d->salesTaxBase)},
        {"Words", d->words},
        {"Info", d->info},
    };
    form.reports.push_back(std::move(r));
    // The packaging report is added only for internal invoices, never for receipts, and only when
    // CheckBoxTara is checked. It follows the main report in the same form.
    if (!external && title == TwoColumnTitle::Invoice && settings.checked(QStringLiteral("CheckBoxTara")))
        addPackagingReport(ctx, invoice, *d, form);
    return form;
}

// Each of these four entry points passes one fixed pair of kind and title to twoColumnInvoice.
std::optional<PreparedForm> twoColumnExternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return twoColumnInvoice(ctx, invoice, options, TwoColumnKind::External, TwoColumnTitle::Invoice);
}

std::optional<PreparedForm> twoColumnInternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return twoColumnInvoice(ctx, invoice, options, TwoColumnKind::Internal, TwoColumnTitle::Invoice);
}

std::optional<PreparedForm> twoColumnReceiptExternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return twoColumnInvoice(ctx, invoice, options, TwoColumnKind::External, TwoColumnTitle::Receipt);
}

std::optional<PreparedForm> twoColumnReceiptInternal(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return twoColumnInvoice(ctx, invoice, options, TwoColumnKind::Internal, TwoColumnTitle::Receipt);
}

} // namespace lv::print
