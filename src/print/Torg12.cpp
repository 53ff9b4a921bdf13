/*
 * Builds the narrow TORG-12 report definition once and fills it for one invoice. makeLayout lays
 * the form out as bands measured in mm: the title with the parties and code boxes, the goods table
 * heading, one detail row per line, the page totals, the sheet footer and the closing summary with
 * the signatures. torg12Layout keeps that single definition for every print. torg12 reads the
 * invoice and its lines and feeds the lines to the report as rows. It then binds the parties,
 * dates, amount in words and the setting-driven optional texts as named parameters that the
 * layout's elements read, and sets the sheet count in words last, after counting the pages of the
 * otherwise finished report.
 */
#include "print/Torg12.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/AmountInWords.h"
#include "forms/FormTable.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "forms/Parties.h"
#include "print/Torg12Columns.h"
#include "report/Render.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QTime>

namespace lv::print {

namespace {

using namespace report;
using store::keys::Naklad;

const Font kSmall{.size = 6.5};
const Font kNormal{.size = 8};
const Font kBold{.size = 8, .bold = true};

// Printable width in mm: the 210 mm portrait sheet less the 10 mm left and right margins, which is
// also where the code boxes at x 165, 25 wide, end.
constexpr double kWidth = 190;

ReportDef makeLayout()
{
    ReportDef d{.name = QStringLiteral("Товарная накладная ТОРГ-12"),
                .page = {.orientation = Orientation::Portrait, .left = 10, .top = 8, .right = 10, .bottom = 8}};
    // Element coordinates are in mm relative to their band. FirmOkpo fills both the OKPO box and
    // the supplier's box, because the consignor and the supplier are both the seller.
    std::vector<Element> title{
        {.x = 100, .w = 90, .h = 7, .text = "Унифицированная форма № ТОРГ-12\nУтверждена постановлением Госкомстата России от 25.12.98 № 132",
         .font = kSmall, .align = Align::Right, .wrap = true},
        {.x = 165, .y = 8, .w = 25, .h = 4, .text = "Коды", .font = kSmall, .align = Align::Center, .frame = kBox},
        {.x = 130, .y = 12, .w = 35, .h = 4, .text = "Форма по ОКУД", .font = kSmall, .align = Align::Right},
        {.x = 165, .y = 12, .w = 25, .h = 4, .text = "0330212", .font = kSmall, .align = Align::Center, .frame = kBox},
        {.x = 130, .y = 16, .w = 35, .h = 4, .text = "по ОКПО", .font = kSmall, .align = Align::Right},
        {.x = 165, .y = 16, .w = 25, .h = 4, .values = {param("FirmOkpo")}, .font = kSmall, .align = Align::Center, .frame = kBox},
        {.y = 7, .w = 128, .h = 10.5, .text = "%1", .values = {param("Consignor")}, .font = kSmall, .frame = {.bottom = true}, .wrap = true},
        {.y = 17.7, .w = 128, .h = 3, .text = "грузоотправитель, адрес, номер телефона, банковские реквизиты", .font = kSmall,
         .align = Align::Center},
        {.y = 21, .w = 28, .h = 4, .text = "Грузополучатель", .font = kSmall},
        {.x = 28, .y = 21, .w = 135, .h = 10, .values = {param("Consignee")}, .font = kSmall, .frame = {.bottom = true}, .wrap = true},
        {.x = 165, .y = 21, .w = 25, .h = 4, .values = {param("ConsigneeOkpo")}, .font = kSmall, .align = Align::Center, .frame = kBox},
        {.y = 32, .w = 28, .h = 4, .text = "Поставщик", .font = kSmall},
        {.x = 28, .y = 32, .w = 135, .h = 10, .values = {param("Supplier")}, .font = kSmall, .frame = {.bottom = true}, .wrap = true},
        {.x = 165, .y = 32, .w = 25, .h = 4, .values = {param("FirmOkpo")}, .font = kSmall, .align = Align::Center, .frame = kBox},
        {.y = 43, .w = 28, .h = 4, .text = "Плательщик", .font = kSmall},
        {.x = 28, .y = 43, .w = 135, .h = 10, .values = {param("Payer")}, .font = kSmall, .frame = {.bottom = true}, .wrap = true},
        {.x = 165, .y = 43, .w = 25, .h = 4, .values = {param("PayerOkpo")}, .font = kSmall, .align = Align::Center, .frame = kBox},
        {.y = 54, .w = 28, .h = 4, .text = "Основание", .font = kSmall},
        {.x = 28, .y = 54, .w = 135, .h = 4, .values = {param("Ground")}, .font = kNormal, .frame = {.bottom = true}},
        {.x = 100, .y = 60, .w = 30, .h = 8, .text = "Номер документа", .font = kSmall, .align = Align::Center, .frame = kBox, .wrap = true},
        {.x = 130, .y = 60, .w = 30, .h = 8, .text = "Дата составления", .font = kSmall, .align = Align::Center, .frame = kBox, .wrap = true},
        {.x = 40, .y = 68, .w = 60, .h = 6, .text = "ТОВАРНАЯ НАКЛАДНАЯ", .font = {.size = 10, .bold = true}, .align = Align::Right},
        {.x = 100, .y = 68, .w = 30, .h = 6, .values = {param("Number")}, .font = kBold, .align = Align::Center, .frame = kBox},
        {.x = 130, .y = 68, .w = 30, .h = 6, .values = {param("Date")}, .font = kBold, .align = Align::Center, .frame = kBox},
        {.y = 75, .w = 100, .h = 4, .text = "Дата реализации: %1", .values = {param("DateReal")}, .font = kSmall},
        {.x = 100, .y = 75, .w = 90, .h = 4, .values = {param("Method")}, .font = kSmall, .align = Align::Right},
    };
    d.bands.push_back({.kind = BandKind::Title, .height = 81, .elements = title});
    // The 20 mm height holds the 6 mm group headings, the 10 mm titles below them and the 4 mm
    // column numbers that torg12HeaderCells stacks.
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 20, .elements = torg12HeaderCells(Torg12Layout::Narrow)});
    // This band repeats once for each row of the report's source; its 4.5 mm height matches the
    // cells torg12RowCells makes.
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = torg12RowCells(Torg12Layout::Narrow)});
    // The page's totals close its table; the sheet's number stands at its foot.
    d.bands.push_back({.kind = BandKind::PageTotals, .height = 4.5, .elements = torg12TotalCells(Torg12Layout::Narrow, Scope::Page, "Итого")});
    d.bands.push_back({.kind = BandKind::PageFooter, .height = 5, .elements = {
        {.x = 120, .y = 1, .w = 70, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kSmall,
         .align = Align::Right}}});
    // The summary starts with the totals row for the whole invoice at its top. The closing
    // sentences, the power-of-attorney lines and the stamp lines are appended below it, with y as
    // offsets within the 61 mm band.
    std::vector<Element> summary = torg12TotalCells(Torg12Layout::Narrow, Scope::Report, "Всего по накладной");
    for (Element e : std::vector<Element>{
             {.y = 6, .w = kWidth, .h = 4.5, .text = "Товарная накладная имеет приложение на %1 и содержит %2 записей",
              .values = {param("SheetsWords"), param("RecordsWords")}, .font = kNormal, .wrap = true},
             {.y = 11, .w = kWidth, .h = 8, .text = "ВСЕГО отпущено на сумму: %1", .values = {param("Words")}, .font = kBold, .wrap = true},
             {.x = 97, .y = 20, .w = 93, .h = 4, .text = "По доверенности № ____________ от \"____\" ______________ 20___ г.",
              .font = kSmall},
             {.x = 97, .y = 25, .w = 14, .h = 4, .text = "выданной", .font = kSmall},
             {.x = 111, .y = 25, .w = 79, .h = 4, .frame = {.bottom = true}},
             {.x = 111, .y = 29, .w = 79, .h = 2.5, .text = "(кем, кому (организация, должность, фамилия, и. о.))", .font = {.size = 5},
              .align = Align::Center},
             {.y = 52, .w = 10, .h = 4, .text = "М.П.", .font = kNormal},
             {.x = 20, .y = 52, .w = 70, .h = 4, .text = "\"____\" ______________ 20___ года", .font = kNormal},
             {.x = 97, .y = 52, .w = 10, .h = 4, .text = "М.П.", .font = kNormal},
             {.x = 117, .y = 52, .w = 73, .h = 4, .text = "\"____\" ______________ 20___ года", .font = kNormal},
             {.y = 57, .w = kWidth, .h = 4, .values = {param("Info")}, .font = kSmall, .wrap = true},
         })
        summary.push_back(e);
    // The left column of signatures sits at y 20, 29 and 38. Only the first two get a name
    // parameter, and the accountant's line has position switched off.
    signatureBlanks(summary, {.y = 20, .caption = "Отпуск разрешил", .name = param("Boss")});
    signatureBlanks(summary, {.y = 29, .caption = "Главный (старший) бухгалтер", .position = false, .name = param("Accountant")});
    signatureBlanks(summary, {.y = 38, .caption = "Отпуск груза произвел"});
    // The receiving side's signatures sit at x 97, between the power-of-attorney lines above and
    // the stamp line at y 52.
    signatureBlanks(summary, {.x = 97, .y = 34, .caption = "Груз принял"});
    signatureBlanks(summary, {.x = 97, .y = 43, .caption = "Груз получил грузополучатель"});
    d.bands.push_back({.kind = BandKind::Summary, .height = 61, .elements = summary});
    return d;
}

// Adds the address and the phone to the typed name only when they are non-empty, and the bank
// details only when asked and non-empty. For example, a name, an empty address and a phone give
// "name, тел. phone". The bank text follows after two spaces rather than a comma.
QString partyLine(const Party& p, bool withBank)
{
    QString text = p.typedName;
    if (!p.address.isEmpty()) text += QStringLiteral(", ") + p.address;
    if (!p.phone.isEmpty()) text += QStringLiteral(", тел. ") + p.phone;
    if (withBank) {
        const QString bank = bankDetails(p);
        if (!bank.isEmpty()) text += QStringLiteral("  ") + bank;
    }
    return text;
}

} // namespace

// Built on the first call and kept for the rest of the run; every Report stores a pointer to this
// one definition, which relies on that lifetime.
const ReportDef& torg12Layout()
{
    static const ReportDef layout = makeLayout();
    return layout;
}

std::optional<PreparedForm> torg12(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions&)
{
    // An invoice that cannot be read yields no form at all.
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    const config::Settings& settings = ctx.settings;
    // The one-column layout splits the sums, the others the prices.
    const std::vector<InvoiceLine> lines =
        invoiceLines(ctx.dm.store(), invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater});

    // The amount in words comes from the sum of the lines' lineSum, the same value each row
    // carries as SumL.
    double total = 0;
    for (const InvoiceLine& l : lines) total += l.lineSum;
    PreparedForm form;
    Report r{.def = &torg12Layout()};
    // The source is moved into the form through keep, so it lives with the form, and the report
    // holds only the returned pointer. The row columns and rows come from the table definitions,
    // so the detail band's field names resolve against them.
    r.source = form.keep(std::make_unique<VectorSource>(torg12RowColumns(), torg12Rows(lines)));

    // One setting controls the seller's bank details and serves both the consignor and the
    // supplier lines; the consignee and the payer each have their own setting.
    const bool sellerBank = settings.checked(QStringLiteral("CheckBoxSmolTorg12Rekviz"));
    const QString date = d->date.toString(QStringLiteral("dd.MM.yyyy"));
    // Ground falls back to a reference to this invoice's number and date unless
    // CheckBoxPSQNakladSum selects the invoice's note. Method stays empty when its setting is off
    // or the invoice has no method name, and Accountant stays empty when its setting is off.
    r.params = {
        {"Consignor", partyLine(d->seller, sellerBank)},
        {"Consignee", partyLine(d->consignee, settings.checked(QStringLiteral("CheckBoxSmolTorg12RekvizGRuzPoluchatelia")))},
        {"Supplier", partyLine(d->seller, sellerBank)},
        {"Payer", partyLine(d->buyer, settings.checked(QStringLiteral("CheckBoxSmolTorg12RekvizPlatelshika")))},
        {"FirmOkpo", d->seller.okpo},
        {"ConsigneeOkpo", d->consignee.okpo},
        {"PayerOkpo", d->buyer.okpo},
        {"Ground", settings.checked(QStringLiteral("CheckBoxPSQNakladSum"))
                       ? d->note
                       : QStringLiteral("товарной накладной № %1 от %2 г.").arg(d->number, date)},
        {"Number", d->number},
        {"Date", date},
        {"DateReal", d->dateReal.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Method", settings.checked(QStringLiteral("CheckBoxTip")) && !d->methodName.isEmpty()
                       ? QStringLiteral("Тип оплаты: ") + d->methodName
                       : QString()},
        {"RecordsWords", torg12RecordsWords(int(lines.size()))},
        {"Words", amountInWords(d->country, total)},
        {"Boss", d->seller.boss},
        {"Accountant", settings.checked(QStringLiteral("CheckBoxSmolTorg12Podpis")) ? d->seller.accountant : QString()},
        {"Info", d->info},
    };
    // The sheets are counted with the line that names their number in place:
    // its words take one line whatever the number, so the count stands.
    r.params.insert(QStringLiteral("SheetsWords"), torg12SheetsWords(1));
    // countPages lays the report out with the placeholder set above. The insert under the same key
    // then replaces it with the real count; for example, three pages give the words for 3.
    r.params.insert(QStringLiteral("SheetsWords"), torg12SheetsWords(countPages(r)));
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
