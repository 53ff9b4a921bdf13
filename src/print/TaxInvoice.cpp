/*
 * Prints the tax invoice in three ways: the lines as entered (taxInvoice), grouped lines on a
 * portrait page (taxInvoiceSummary) and grouped lines on a landscape page (taxInvoiceWide).
 * columns builds the table, signature adds the signing blocks, makeLayout assembles the whole
 * ReportDef, and layout keeps four of these as statics that each Report points at. Every path
 * reads the invoice first and turns its lines into twelve cells in kRowColumns order. Each path
 * then fills the head through headParams and sets its own VatLabel.
 */
#include "print/TaxInvoice.h"

#include "print/RashodLines.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/CalcFormulas.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "forms/LinedTable.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"
#include "print/InvoiceLines.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

namespace lv::print {

namespace {

using namespace report;

// Simple is portrait, with the sales tax column shown or hidden. Summary is portrait and always
// drops that column. Wide is landscape and always keeps it.
enum class Kind { Simple, Summary, Wide };

const Font kTaxSmall{.size = 6};
const Font kTaxNormal{.size = 7.5};
const Font kTaxBold{.size = 8, .bold = true};

// These are the twelve cells each row pushes, in this order. Both paths give Excise an empty
// value.
const QStringList kRowColumns{"Name", "Ci", "Kol", "Cena", "SumNoNds", "Excise", "Nds", "SumNds", "Sum", "SumNo", "Country", "Gtd"};

// The columns of the unified form, numbered 1 to 11; the sales tax column
// stands beside the total with VAT and carries no number of its own.
std::vector<Column> columns(Kind kind, bool salesTaxShown, double width)
{
    std::vector<Column> c{
        {.w = 40, .title = "Наименование товара (описание выполненных работ, оказанных услуг)", .field = "Name", .align = Align::Left, .wrap = true},
        {.x = 40, .w = 10, .title = "Еди\u00ADница изме\u00ADрения", .field = "Ci", .align = Align::Left, .wrap = true},
        {.x = 50, .w = 13, .title = "Коли\u00ADчество", .field = "Kol", .decimals = 3, .blankZero = true},
        {.x = 63, .w = 15, .title = "Цена (тариф) за единицу измерения", .field = "Cena", .decimals = 2, .blankZero = true},
        {.x = 78, .w = 18, .title = "Стоимость товаров (работ, услуг), всего без налога", .field = "SumNoNds", .decimals = 2, .blankZero = true},
        {.x = 96, .w = 10, .title = "В том числе акциз", .field = "Excise", .decimals = 2, .blankZero = true},
        {.x = 106, .w = 10, .title = "Нало\u00ADговая ставка", .field = "Nds"},
        {.x = 116, .w = 15, .title = "Сумма налога", .field = "SumNds", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 131, .w = 18, .title = "Стоимость товаров (работ, услуг), всего с учетом налога", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 149, .w = 13, .title = "В том числе налог с продаж", .field = "SumNo", .decimals = 2, .summed = true, .blankZero = true, .hidden = !salesTaxShown, .number = ""},
        {.x = 162, .w = 12, .title = "Страна проис\u00ADхождения", .field = "Country", .align = Align::Left, .wrap = true, .number = "10"},
        {.x = 174, .w = 16, .title = "Номер грузовой таможенной декларации", .field = "Gtd", .align = Align::Left, .wrap = true, .number = "11"},
    };
    // The sales tax column at index 9 (x 149, w 13) is removed. Name widens from 40 to 53, and
    // each column starting before 149 moves right by 13, so Sum now spans 144 to 162 where Country
    // begins. Country and Gtd keep their places.
    if (kind == Kind::Summary) {
        // No sales tax column: the names take its room.
        const Column gone = c[9];
        c.erase(c.begin() + 9);
        c[0].w += gone.w;
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i].x < gone.x) c[i].x += gone.w;
    }
    // The positions above are laid out across 190. scaledTo receives the target width, which is
    // 190 or 277.
    return scaledTo(std::move(c), width);
}

// A signature: the post, a line to sign on and the name, with their hints under them.
void signature(std::vector<Element>& out, double x, double y, double w, const char* post, const Value& name)
{
    const double postW = 28, signW = 18;
    out.push_back({.x = x, .y = y, .w = postW, .h = 4, .text = post, .font = kTaxNormal, .wrap = true});
    out.push_back({.x = x + postW, .y = y + 3, .w = signW, .h = 4, .frame = {.bottom = true}});
    out.push_back({.x = x + postW, .y = y + 7, .w = signW, .h = 3, .text = "(подпись)", .font = kTaxSmall, .align = Align::Center});
    out.push_back({.x = x + postW + signW + 2, .y = y + 3, .w = w - postW - signW - 2, .h = 4, .values = {name}, .font = kTaxNormal,
                   .frame = {.bottom = true}, .wrap = true});
    out.push_back({.x = x + postW + signW + 2, .y = y + 7, .w = w - postW - signW - 2, .h = 3, .text = "(ф.и.о.)", .font = kTaxSmall,
                   .align = Align::Center});
}

ReportDef makeLayout(Kind kind, bool salesTaxShown)
{
    const bool wide = kind == Kind::Wide;
    // 190 and 277 are the table widths for portrait and landscape, with a margin of 10 on every
    // side.
    const double W = wide ? 277 : 190;
    ReportDef d{.name = QStringLiteral("Счет-фактура"),
                .page = {.orientation = wide ? Orientation::Landscape : Orientation::Portrait, .left = 10, .top = 10, .right = 10,
                         .bottom = 10}};
    const std::vector<Column> cols = columns(kind, salesTaxShown, W);

    d.bands.push_back({.kind = BandKind::Title, .height = 30, .elements = {
        {.x = W - 100, .w = 100, .h = 12,
         .text = "Приложение № 1\nк Правилам ведения журналов учета полученных и выставленных счетов-фактур при расчетах по налогу "
                 "на добавленную стоимость, утвержденным постановлением Правительства Российской Федерации от 2 декабря 2000 г. № 914",
         .font = kTaxSmall, .wrap = true},
        {.y = 13, .w = W, .h = 7, .text = "СЧЕТ - ФАКТУРА № %1 от %2", .values = {param("Number"), param("Date")},
         .font = {.size = 11, .bold = true}, .align = Align::Center},
        // One block, so a long name or address pushes the table down
        // instead of running into the next line.
        {.y = 21, .w = W, .h = 9, .values = {param("Parties")}, .font = {.size = 8}, .wrap = true},
    }});
    // The header band is 22 high and its title cells 18.
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 22, .elements = columnTitles(cols, 18, true, kTaxSmall)});
    d.bands.push_back({.kind = BandKind::Detail, .height = 4.5, .elements = lineCells(cols, 4.5, kTaxNormal)});
    d.bands.push_back({.kind = BandKind::PageFooter, .height = 5, .elements = {
        {.x = W - 60, .w = 60, .h = 4, .text = "Лист %1 из %2", .values = {pageNumber(), pageCount()}, .font = kTaxSmall,
         .align = Align::Right}}});

    // The summary band, 47 high, stacks these parts top to bottom: the total row, the VAT label at
    // 6, the words at 10.5, two rows of signatures at 21 and 31, and the note at 43.
    std::vector<Element> summary = totalCells(cols, Scope::Report, QStringLiteral("Всего к оплате"), 5, kTaxBold);
    for (Element e : std::vector<Element>{
             {.y = 6, .w = W, .h = 4, .values = {param("VatLabel")}, .font = kTaxNormal},
             {.y = 10.5, .w = W, .h = 8, .text = "Сумма прописью: %1", .values = {param("Words")}, .font = kTaxBold, .wrap = true},
             {.y = 43, .w = W, .h = 4, .text = "ПРИМЕЧАНИЕ. Первый экземпляр - покупателю, второй экземпляр - продавцу", .font = kTaxSmall},
         })
        summary.push_back(e);
    // On the 190 layout half is 95. The left signatures get 91, which leaves a gap of 4 before the
    // right column.
    const double half = W / 2;
    signature(summary, 0, 21, half - 4, "Руководитель организации", param("Boss"));
    signature(summary, half, 21, half, "Главный бухгалтер", param("Accountant"));
    // The entrepreneur's name is given as empty text, so its name line prints blank. Beside it
    // sits an underline with the registration hint below.
    signature(summary, 0, 31, half - 4, "Индивидуальный предприниматель", text(QString()));
    summary.push_back({.x = half, .y = 31, .w = half, .h = 4, .frame = {.bottom = true}});
    summary.push_back({.x = half, .y = 35, .w = half, .h = 6,
                       .text = "(реквизиты свидетельства о государственной регистрации индивидуального предпринимателя)", .font = kTaxSmall,
                       .align = Align::Center, .wrap = true});
    d.bands.push_back({.kind = BandKind::Summary, .height = 47, .elements = summary});
    return d;
}

const ReportDef& layout(Kind kind, bool salesTaxShown)
{
    // The four layouts are built on first use. Summary has only one variant because columns drops
    // the sales tax column whatever the flag is.
    static const ReportDef simple = makeLayout(Kind::Simple, true);
    static const ReportDef simpleNoSalesTax = makeLayout(Kind::Simple, false);
    static const ReportDef summary = makeLayout(Kind::Summary, false);
    static const ReportDef wide = makeLayout(Kind::Wide, true);
    switch (kind) {
    case Kind::Simple: return salesTaxShown ? simple : simpleNoSalesTax;
    case Kind::Summary: return summary;
    case Kind::Wide: return wide;
    }
    // This return is reached only for a value outside the three enumerators, which then falls back
    // to the Simple layout with the sales tax column.
    return simple;
}

QString innKpp(const Party& p)
{
    // The INN prints alone when the KPP is empty. Otherwise the two are joined with a slash.
    return p.kpp.isEmpty() ? p.inn : p.inn + QLatin1Char('/') + p.kpp;
}

QString countryName(store::Store& s, qint64 code)
{
    // Code 0 means no country and returns an empty name without opening the reference.
    if (code == 0) return {};
    // The country reference is opened on every call, which means once per printed line. A code
    // that is not found gives an empty name.
    store::View countries(s, store::Db::BuhOVR, QStringLiteral("S_COUNTR"));
    countries.open();
    return countries.locate(QStringLiteral("Kod"), code) ? countries.asString(QStringLiteral("Name")).trimmed() : QString();
}

QString money(double v)
{
    // The value is rounded by platform::roundMoney first and then formatted with exactly two
    // decimals.
    return QString::number(platform::roundMoney(v), 'f', 2);
}

// The VAT rate as the rate cell prints it; an empty rate prints "Без НДС"
// when the desk asks for it.
QString rateText(double rate, bool noVatText)
{
    // A rate of 18 prints "18%". A fractional rate prints in QString::number's shortest form, so
    // 9.5 prints "9.5%".
    if (rate != 0) return QString::number(rate) + QLatin1Char('%');
    return noVatText ? QStringLiteral("Без НДС") : QString();
}

// The head of the form: the tax invoice's own number (N_SHET), its date and the
// payment document line.
struct Texts {
    QString number, date, payDocument;
};

QVariantHash headParams(const InvoiceData& d, const Texts& t)
{
    // The consignee is the typed name alone when the address is empty, and otherwise the name, a
    // space and the address.
    const QString consignee =
        d.consignee.address.isEmpty() ? d.consignee.typedName : d.consignee.typedName + QLatin1Char(' ') + d.consignee.address;
    // "Он же." is printed when the invoice has no separate consignor.
    const QString consignor = d.hasConsignor ? d.consignor.name + QStringLiteral("  адрес: ") + d.consignor.address : QStringLiteral("Он же.");
    // The nine lines are joined with newlines into one Parties value, which fills the single
    // wrapping block in the title.
    const QStringList parties{
        QStringLiteral("Продавец: ") + d.seller.name,
        QStringLiteral("Адрес: ") + d.seller.address,
        QStringLiteral("ИНН/КПП продавца: ") + innKpp(d.seller),
        QStringLiteral("Грузоотправитель и его адрес: ") + consignor,
        QStringLiteral("Грузополучатель и его адрес: ") + consignee,
        QStringLiteral("К платежно-расчетному документу ") + t.payDocument,
        QStringLiteral("Покупатель: ") + d.buyer.typedName,
        QStringLiteral("Адрес: ") + d.buyer.address,
        QStringLiteral("ИНН/КПП покупателя: ") + innKpp(d.buyer),
    };
    // VatLabel is not set here. Each caller inserts its own after this call.
    return {
        {"Number", t.number},
        {"Date", t.date},
        {"Parties", parties.join(QLatin1Char('\n'))},
        {"Words", d.words},
        {"Boss", d.seller.boss},
        {"Accountant", d.seller.accountant},
    };
}

// The VAT of the summary layouts, for the rates the invoice has.
QString vatByRate(const InvoiceData& d)
{
    QStringList parts;
    // A rate's part appears only when amountCell gives non-empty text for its sum. With neither
    // part present the label is empty, and two parts are separated by two spaces.
    if (!amountCell(d.vat10, true).isEmpty()) parts << QStringLiteral("НДС10%=") + money(d.vat10);
    if (!amountCell(d.vat20, true).isEmpty()) parts << QStringLiteral("НДС18=") + money(d.vat20);
    return parts.join(QStringLiteral("  "));
}

std::optional<PreparedForm> grouped(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options, Kind kind)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    store::Store& s = ctx.dm.store();
    std::vector<QVariantList> rows;
    // The rate text follows options.noVatText, so a zero rate can print "Без НДС" on these two
    // layouts.
    for (const InvoiceLine& l : invoiceLines(s, invoice, {.bySum = d->oneColumn, .salesTaxInPrice = !d->paidLater}))
        rows.push_back({l.name, l.unit, l.quantity, l.priceNoVat, l.sumNoVat, QVariant(), rateText(l.vatRate, options.noVatText),
                        l.vat, l.sum, l.salesTax, countryName(s, l.country), l.customsCode});

    PreparedForm form;
    // The flag passed here is true, but for Summary it is ignored and the layout has no sales tax
    // column. The rows still carry SumNo.
    Report r{.def = &layout(kind, true)};
    r.source = form.keep(std::make_unique<VectorSource>(kRowColumns, std::move(rows)));
    const bool wide = kind == Kind::Wide;
    // The wide layout prints the date in words with quotes, and the summary prints it in words
    // without them.
    const QString date = wide ? quotedDateInWords(d->date) : dateInWords(d->date);
    // The payment document line is filled with the bill number and the same date only on the wide
    // layout with this setting checked. Otherwise it keeps blank underscores.
    const bool payDocument = wide && ctx.settings.checked(QStringLiteral("CheckBoxQRSFLargRschPlatDok"));
    r.params = headParams(*d, {d->billNumber, date,
                               payDocument ? QStringLiteral("№ %1 от %2").arg(d->billNumber, date) : QStringLiteral("№ ______ от ______")});
    // The VAT line is printed only when CheckBoxPrintNDS1018SFQuery is checked.
    r.params.insert(QStringLiteral("VatLabel"),
                    ctx.settings.checked(QStringLiteral("CheckBoxPrintNDS1018SFQuery")) ? vatByRate(*d) : QString());
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace

std::optional<PreparedForm> taxInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    store::Store& s = ctx.dm.store();
    // The lines as entered, each with its VAT split as the desk shows it.
    std::vector<QVariantList> rows;
    // The lines come from rashodLines and are not grouped. false is passed for the rate text, so a
    // zero rate always prints an empty cell here.
    for (const RashodLine& l : rashodLines(s, invoice, d->paidLater))
        rows.push_back({l.name, l.unit, l.quantity, l.priceNoVat, l.sumNoVat, QVariant(), rateText(l.vatRate, false), l.vat, l.sum,
                        l.salesTax, countryName(s, l.country), l.customsCode});

    PreparedForm form;
    // The sales tax column is shown only when the invoice's method equals 1.
    Report r{.def = &layout(Kind::Simple, d->method == 1)};
    r.source = form.keep(std::make_unique<VectorSource>(kRowColumns, std::move(rows)));
    // Only this path applies the margins from options. The grouped layouts keep their own margins
    // of 10.
    r.page = marginsFor(r.def->page, options);
    r.params = headParams(*d, {d->billNumber, dateInWords(d->date), QStringLiteral("№ ______ от ______")});
    // The VAT line appears whenever the two VAT sums add up to more than 0. It then prints both
    // rates, even if one of them is zero.
    r.params.insert(QStringLiteral("VatLabel"), d->vat10 + d->vat20 > 0
                                                    ? QStringLiteral("НДС10% %1  НДС18% %2").arg(money(d->vat10), money(d->vat20))
                                                    : QString());
    form.reports.push_back(std::move(r));
    return form;
}

std::optional<PreparedForm> taxInvoiceSummary(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return grouped(ctx, invoice, options, Kind::Summary);
}

std::optional<PreparedForm> taxInvoiceWide(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return grouped(ctx, invoice, options, Kind::Wide);
}

} // namespace lv::print
