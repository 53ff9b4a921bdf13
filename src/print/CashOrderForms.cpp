/*
 * Lays out the cash receipt order with its tear-off receipt and the cash payment order, and fills
 * either one from an invoice or from a CashOrderText. Each layout is one Title band, built on
 * first use by incomingLayout or outgoingLayout and kept static so reports can point at it.
 * orderHead, captioned and the two signature helpers append positioned elements to a vector, and
 * every variable text comes from named params. Those params come from incoming, cashOrderOut or
 * cashOrderForm. amountParams supplies the shared ones: firm, date, the amount split into roubles
 * and kopecks, and the signers. A missing invoice gives an empty optional.
 */
#include "print/CashOrderForms.h"

#include "forms/AmountInWords.h"

#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "forms/FormText.h"
#include "print/InvoiceData.h"

#include <cmath>

namespace lv::print {

namespace {

using namespace report;

const Font kTiny{.size = 5.5};
const Font kOrderSmall{.size = 7};
const Font kOrderBold{.size = 8, .bold = true};
const Font kTitle{.size = 9, .bold = true};

// A frame with only the bottom edge, which draws the line a value is written on.
constexpr Frame kUnder{.bottom = true};

// The head of both orders: form and OKUD code, the organisation with its
// OKPO, the title with the number and date cells, and the table of
// accounts with the amount. `debitFirst` puts the three account columns
// under "Дебет" (the outgoing order) instead of under "Кредит".
std::vector<Element> orderHead(const char* form, const char* okud, bool debitFirst, double W)
{
    // The head is drawn on a grid 126 wide, and k scales every x and width. W = 126 gives k = 1
    // and W = 190 gives k ≈ 1.508; in both cases the table's last column ends at 126·k = W.
    const double k = W / 126;   // the table stretches with the part it stands in
    std::vector<Element> out{
        {.x = W - 80, .w = 80, .h = 6, .text = QString::fromUtf8(form) + "\nУтверждена постановлением Госкомстата России от 18.08.98 № 88",
         .font = kTiny, .align = Align::Right, .wrap = true},
        {.x = W - 22, .y = 7, .w = 22, .h = 4, .text = "Код", .font = kOrderSmall, .align = Align::Center, .frame = kBox},
        {.x = W - 56, .y = 11, .w = 34, .h = 4, .text = "Форма по ОКУД", .font = kOrderSmall, .align = Align::Right},
        {.x = W - 22, .y = 11, .w = 22, .h = 4, .text = okud, .font = kOrderSmall, .align = Align::Center, .frame = kBox},
        {.y = 15, .w = W - 42, .h = 4, .values = {param("Firm")}, .font = kOrderSmall, .frame = kUnder, .wrap = true},
        {.x = W - 41, .y = 15, .w = 19, .h = 4, .text = "по ОКПО", .font = kOrderSmall, .align = Align::Right},
        {.x = W - 22, .y = 15, .w = 22, .h = 4, .values = {param("Okpo")}, .font = kOrderSmall, .align = Align::Center, .frame = kBox},
        {.y = 19, .w = W - 42, .h = 3, .text = "(организация)", .font = kTiny, .align = Align::Center},
        {.y = 23, .w = W - 42, .h = 4, .font = kOrderSmall, .frame = kUnder},
        {.y = 27, .w = W - 42, .h = 3, .text = "(структурное подразделение)", .font = kTiny, .align = Align::Center},
        {.x = W - 54, .y = 31, .w = 27, .h = 7, .text = "Номер документа", .font = kTiny, .align = Align::Center, .frame = kBox,
         .wrap = true},
        {.x = W - 27, .y = 31, .w = 27, .h = 7, .text = "Дата составления", .font = kTiny, .align = Align::Center, .frame = kBox,
         .wrap = true},
        {.y = 38, .w = W - 56, .h = 6, .values = {param("Title")}, .font = kTitle, .align = Align::Right},
        {.x = W - 54, .y = 38, .w = 27, .h = 6, .values = {param("Number")}, .font = kOrderBold, .align = Align::Center, .frame = kBox},
        {.x = W - 27, .y = 38, .w = 27, .h = 6, .values = {param("Date")}, .font = kOrderBold, .align = Align::Center, .frame = kBox},
    };
    // The table starts at y 44, where the title row ends (38 + 6).
    const double y = 44;
    // Left edge of the three-column account group: at 0 when debit comes first, otherwise after
    // the single 16k-wide column on the left.
    const double accounts = debitFirst ? 0 : 16 * k;
    // The single tall column sits on the other side of the group: at 48k when debitFirst, at 0
    // otherwise. Together the two span 0 to 64k.
    out.push_back({.x = debitFirst ? 48 * k : 0, .y = y, .w = 16 * k, .h = 14, .text = debitFirst ? "Кредит" : "Дебет", .font = kTiny,
                   .align = Align::Center, .frame = kBox});
    out.push_back({.x = accounts, .y = y, .w = 48 * k, .h = 4, .text = debitFirst ? "Дебет" : "Кредит", .font = kTiny,
                   .align = Align::Center, .frame = kBox});
    // Soft hyphens (U+00AD) mark where these long words may break inside the narrow wrapping
    // cells.
    const char* const under[] = {"код структур\u00ADного подразде\u00ADления", "корреспон\u00ADдирующий счет, субсчет",
                                 "код аналити\u00ADческого учета"};
    for (int i = 0; i < 3; ++i)
        out.push_back({.x = accounts + 16 * k * i, .y = y + 4, .w = 16 * k, .h = 10, .text = under[i], .font = kTiny,
                       .align = Align::Center, .frame = kBox, .wrap = true});
    const struct {
        double x, w;
        const char* title;
    } rest[] = {{64, 22, "Сумма, руб. коп."}, {86, 20, "Код целевого назна\u00ADчения"}, {106, 20, ""}};
    for (const auto& c : rest)
        out.push_back({.x = c.x * k, .y = y, .w = c.w * k, .h = 14, .text = c.title, .font = kTiny, .align = Align::Center,
                       .frame = kBox, .wrap = true});
    // Empty value-row boxes under every column except the amount; 86 and 106 are the 20-wide
    // columns, the rest are 16 wide.
    for (double x : {0.0, 16.0, 32.0, 48.0, 86.0, 106.0})
        out.push_back({.x = x * k, .y = y + 14, .w = (x == 86 || x == 106 ? 20 : 16) * k, .h = 5, .frame = kBox});
    // The amount cell fills the 22-wide column at 64k and shows Amount with two decimals.
    out.push_back({.x = 64 * k, .y = y + 14, .w = 22 * k, .h = 5, .values = {param("Amount")}, .decimals = 2, .font = kOrderBold,
                   .align = Align::Right, .frame = kBox});
    return out;
}

// A caption, and the filled line after it with its hint under it.
void captioned(std::vector<Element>& out, double x, double y, double w, double captionW, const char* caption, const Value& value,
               const char* hint = nullptr, double h = 4)
{
    // The caption is always 4 high; only the value cell takes h, and the hint goes below the value
    // at y + h.
    out.push_back({.x = x, .y = y, .w = captionW, .h = 4, .text = caption, .font = kOrderSmall});
    // A long value wraps under itself and moves what follows down.
    out.push_back({.x = x + captionW, .y = y, .w = w - captionW, .h = h, .values = {value}, .font = kOrderSmall, .frame = kUnder,
                   .wrap = true});
    // With no hint, only the caption and its line are added.
    if (hint)
        out.push_back({.x = x + captionW, .y = y + h, .w = w - captionW, .h = 3, .text = hint, .font = kTiny, .align = Align::Center});
}

// A signature line: the post, the signature and its transcript.
void orderSignature(std::vector<Element>& out, double x, double y, double w, const char* post, const Value& name)
{
    // Example for w = 126: postW = min(30, 44.1) = 30 and signW = 96·0.35 = 33.6. The signature
    // line is then 31.6 wide, and the name starts at 63.6 and takes 62.4. The 2 units cut from the
    // line leave a gap before the name.
    const double postW = std::min(30.0, w * 0.35);
    const double signW = (w - postW) * 0.35;
    out.push_back({.x = x, .y = y, .w = postW, .h = 4, .text = post, .font = kOrderSmall, .wrap = true});
    out.push_back({.x = x + postW, .y = y, .w = signW - 2, .h = 4, .frame = kUnder});
    out.push_back({.x = x + postW, .y = y + 4, .w = signW - 2, .h = 3, .text = "(подпись)", .font = kTiny, .align = Align::Center});
    out.push_back({.x = x + postW + signW, .y = y, .w = w - postW - signW, .h = 4, .values = {name}, .font = kOrderSmall, .frame = kUnder,
                   .wrap = true});
    out.push_back({.x = x + postW + signW, .y = y + 4, .w = w - postW - signW, .h = 3, .text = "(расшифровка подписи)", .font = kTiny,
                   .align = Align::Center});
}

// The same on a narrow part: the post above, the signature and name under it.
void stackedSignature(std::vector<Element>& out, double x, double y, double w, const char* post, const Value& name)
{
    // Example for the 57-wide receipt: signW = 17.1, so the line takes 15.1 and the name 39.9.
    // Both sit 4 below the post, with their hints 8 below it.
    const double signW = w * 0.3;
    out.push_back({.x = x, .y = y, .w = w, .h = 4, .text = post, .font = kOrderSmall});
    out.push_back({.x = x, .y = y + 4, .w = signW - 2, .h = 4, .frame = kUnder});
    out.push_back({.x = x, .y = y + 8, .w = signW - 2, .h = 3, .text = "(подпись)", .font = kTiny, .align = Align::Center});
    out.push_back({.x = x + signW, .y = y + 4, .w = w - signW, .h = 4, .values = {name}, .font = kOrderSmall, .frame = kUnder});
    out.push_back({.x = x + signW, .y = y + 8, .w = w - signW, .h = 3, .text = "(расшифровка подписи)", .font = kTiny,
                   .align = Align::Center});
}

// ---- КО-1 and its receipt

constexpr double kOrder = 126;      // the order's width
// The receipt starts 7 past the order's right edge at 126; the cut line at 129.25, 0.5 wide, falls
// in that gap.
constexpr double kReceiptX = 133;   // the receipt's left edge past the cut
// Receipt width: 133 + 57 = 190, the same full width the outgoing order uses.
constexpr double kReceipt = 57;

ReportDef makeIncoming()
{
    ReportDef d{.name = QStringLiteral("Приходный кассовый ордер"), .page = {}};
    std::vector<Element> e = orderHead("Унифицированная форма № КО-1", "0310001", false, kOrder);
    // A caption width of 20 starts each filled line at x 20, where the SalesTax line at y 97 also
    // starts.
    captioned(e, 0, 65, kOrder, 20, "Принято от", param("Payer"));
    e.push_back({.y = 71, .w = kOrder, .h = 8, .text = "Основание: %1", .values = {param("Ground")}, .font = kOrderSmall, .frame = kUnder,
                 .wrap = true});
    captioned(e, 0, 81, kOrder, 20, "Сумма", param("Words"), "(прописью)", 8);
    captioned(e, 0, 93, kOrder, 20, "В том числе", param("Including"));
    e.push_back({.x = 20, .y = 97, .w = kOrder - 20, .h = 4, .values = {param("SalesTax")}, .font = kOrderSmall});
    // text(QString()) leaves an empty line to be filled in by hand.
    captioned(e, 0, 102, kOrder, 20, "Приложение", text(QString()));
    orderSignature(e, 0, 109, kOrder, "Главный бухгалтер", param("Accountant"));
    orderSignature(e, 0, 119, kOrder, "Получил кассир", text(QString()));

    // The cut between the order and the receipt.
    e.push_back({.kind = ElementKind::Line, .x = 129.25, .w = 0.5, .h = 131, .lineWidth = 0.1});
    const double x = kReceiptX, w = kReceipt;
    // Receipt elements are written with x relative to the receipt. Each is taken by value and its
    // x shifted by kReceiptX before it is added.
    for (Element r : std::vector<Element>{
             {.y = 7, .w = w, .h = 8, .values = {param("Firm")}, .font = kOrderSmall, .frame = kUnder, .wrap = true},
             {.y = 15, .w = w, .h = 3, .text = "(организация)", .font = kTiny, .align = Align::Center},
             {.y = 20, .w = w, .h = 6, .text = "КВИТАНЦИЯ", .font = {.size = 10, .bold = true}, .align = Align::Center},
             {.y = 26, .w = w, .h = 4, .text = "к приходному кассовому ордеру № %1", .values = {param("Number")}, .font = kOrderSmall},
             {.y = 31, .w = w, .h = 4, .text = "от %1", .values = {param("Date")}, .font = kOrderSmall},
             {.y = 37, .w = w, .h = 8, .text = "Принято от %1", .values = {param("Payer")}, .font = kOrderSmall, .frame = kUnder, .wrap = true},
             {.y = 47, .w = w, .h = 12, .text = "Основание: %1", .values = {param("Ground")}, .font = kOrderSmall, .frame = kUnder,
              .wrap = true},
             {.y = 61, .w = w, .h = 4, .text = "Сумма  %1  руб.  %2  коп.", .values = {param("Roubles"), param("Kopecks")},
              .font = kOrderBold},
             {.y = 66, .w = w, .h = 12, .values = {param("Words")}, .font = kOrderSmall, .frame = kUnder, .wrap = true},
             {.y = 78, .w = w, .h = 3, .text = "(прописью)", .font = kTiny, .align = Align::Center},
             {.y = 83, .w = w, .h = 4, .text = "В том числе %1", .values = {param("Including")}, .font = kOrderSmall, .wrap = true},
             {.y = 88, .w = w, .h = 4, .values = {param("SalesTax")}, .font = kOrderSmall},
             {.y = 93, .w = w, .h = 4, .values = {param("DateInWords")}, .font = kOrderSmall},
             {.y = 99, .w = w, .h = 4, .text = "М. П. (штампа)", .font = kTiny},
         }) {
        r.x += x;
        e.push_back(r);
    }
    stackedSignature(e, x, 105, w, "Главный бухгалтер", param("Accountant"));
    // The cashier's name is left blank in both the order and the receipt.
    stackedSignature(e, x, 118, w, "Кассир", text(QString()));
    // Band height 131 covers the lowest element, the cashier's hint at 118 + 8 + 3 = 129.
    d.bands.push_back({.kind = BandKind::Title, .height = 131, .elements = e});
    return d;
}

const ReportDef& incomingLayout()
{
    static const ReportDef layout = makeIncoming();
    return layout;
}

// ---- КО-2

ReportDef makeOutgoing()
{
    // The outgoing order uses the full width, so orderHead gets k ≈ 1.508 here.
    constexpr double W = 190;
    ReportDef d{.name = QStringLiteral("Расходный кассовый ордер"), .page = {}};
    std::vector<Element> e = orderHead("Унифицированная форма № КО-2", "0310002", true, W);
    captioned(e, 0, 65, W, 25, "Выдать", param("Payee"));
    e.push_back({.y = 71, .w = W, .h = 8, .text = "Основание: %1", .values = {param("Ground")}, .font = kOrderSmall, .frame = kUnder,
                 .wrap = true});
    captioned(e, 0, 81, W, 25, "Сумма", param("Words"), "(прописью)", 8);
    e.push_back({.x = W - 45, .y = 92, .w = 45, .h = 4, .text = "%1 руб. %2 коп.", .values = {param("Roubles"), param("Kopecks")},
                 .font = kOrderBold, .align = Align::Right});
    captioned(e, 0, 97, W, 25, "Приложение", text(QString()));
    // Two signatures side by side, each 92 wide: one from 0 to 92, the other from 98 to 190.
    orderSignature(e, 0, 104, W / 2 - 3, "Руководитель организации", param("Boss"));
    orderSignature(e, W / 2 + 3, 104, W / 2 - 3, "Главный бухгалтер", param("Accountant"));
    // The received amount reuses the Words param, so it prints the same words as the amount line
    // above.
    captioned(e, 0, 114, W, 25, "Получил", param("Words"), "(прописью)", 8);
    e.push_back({.y = 127, .w = 80, .h = 4, .text = "\"____\" ______________ 20___ г.", .font = kOrderSmall});
    e.push_back({.x = W - 80, .y = 127, .w = 80, .h = 4, .text = "Подпись  ____________________", .font = kOrderSmall, .align = Align::Right});
    captioned(e, 0, 134, W, 10, "По", text(QString()),
              "(наименование, номер, дата и место выдачи документа, удостоверяющего личность получателя)");
    orderSignature(e, 0, 144, W / 2, "Выдал кассир", text(QString()));
    // 152 covers the last signature: 144 + 4 + 3 = 151.
    d.bands.push_back({.kind = BandKind::Title, .height = 152, .elements = e});
    return d;
}

const ReportDef& outgoingLayout()
{
    static const ReportDef layout = makeOutgoing();
    return layout;
}

// The VAT the amount contains, by the rates the invoice has.
QString vatIncluded(const InvoiceData& d)
{
    QStringList parts;
    // A rate appears only when amountCell gives text for its amount; when neither does, the no-VAT
    // phrase is used. Parts are joined by two spaces on one line.
    if (!amountCell(d.vat10).isEmpty()) parts << QStringLiteral("НДС 10% %1").arg(platform::moneyText(d.vat10));
    if (!amountCell(d.vat20).isEmpty()) parts << QStringLiteral("НДС 18% %1").arg(platform::moneyText(d.vat20));
    return parts.isEmpty() ? QStringLiteral("без налога (НДС)") : parts.join(QStringLiteral("  "));
}

enum class Incoming { External, Internal, Certificate };

QVariantHash amountParams(const InvoiceData& d)
{
    // Rounded first so that roubles and kopecks come from the same value Amount shows. Kopecks are
    // counted from the absolute value, and the sign goes back on the rouble part only: -12.05
    // gives 1205, Roubles "-12" and Kopecks "05".
    const double due = platform::roundMoney(d.due);
    const qint64 kopecks = std::llround(std::abs(due) * 100);
    return {
        {"Firm", d.seller.name},
        {"Okpo", d.seller.okpo},
        {"Date", d.date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Amount", due},
        {"Roubles", QString::number(due < 0 ? -(kopecks / 100) : kopecks / 100)},
        {"Kopecks", QStringLiteral("%1").arg(kopecks % 100, 2, 10, QLatin1Char('0'))},
        {"Words", d.words},
        {"Boss", d.seller.boss},
        {"Accountant", d.seller.accountant},
    };
}

// Takes the invoice already read, so callers can choose kind after reading it. A missing invoice
// gives an empty optional before anything else is done.
std::optional<PreparedForm> incoming(store::rules::RuleContext& ctx, const std::optional<InvoiceData>& d, const PrintOptions& options,
                                     Incoming kind)
{
    if (!d) return std::nullopt;
    const bool external = kind == Incoming::External;
    // The external order carries the invoice's own number, the others its code.
    const QString number = external ? d->number : QString::number(d->code);
    QString ground;
    switch (kind) {
    case Incoming::External:
        // The external ground is the EditOsnov setting, with the invoice number appended when
        // CheckBoxOsnovAddNumDokPO is checked.
        ground = ctx.settings.text(QStringLiteral("EditOsnov"));
        if (ctx.settings.checked(QStringLiteral("CheckBoxOsnovAddNumDokPO"))) ground += QLatin1Char(' ') + d->number;
        break;
    // The internal ground names the invoice code, the same number shown in the head.
    case Incoming::Internal: ground = QStringLiteral("выручка за товар по накладной № ") + number; break;
    case Incoming::Certificate: ground = QStringLiteral("оплата за сертификат"); break;
    }
    PreparedForm form;
    Report r{.def = &incomingLayout()};
    // The page comes from marginsFor, applied to the layout's page and the print options.
    r.page = marginsFor(r.def->page, options);
    r.params = amountParams(*d);
    // Adds the order's own params to the shared ones; none of these keys is among those
    // amountParams sets. SalesTax is filled only when the invoice has a positive sales tax and
    // method is at most 1; otherwise it is empty and its line stays blank.
    r.params.insert({
        {"Title", external ? QStringLiteral("Приходный кассовый ордер") : QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №")},
        {"Number", number},
        {"Payer", d->buyer.typedName},
        {"Ground", ground},
        {"Including", vatIncluded(*d)},
        {"SalesTax", d->salesTax > 0 && d->method <= 1 ? QStringLiteral("НСП 5% %1").arg(platform::moneyText(d->salesTax)) : QString()},
        {"DateInWords", quotedDateInWords(d->date)},
    });
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace

std::optional<PreparedForm> cashOrderIn(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    // A legal buyer gets the external order. With no invoice the kind does not matter, since
    // incoming returns nothing.
    return incoming(ctx, d, options, d && d->legal ? Incoming::External : Incoming::Internal);
}

std::optional<PreparedForm> cashOrderInSimple(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    // Always the internal order, whatever the buyer.
    return incoming(ctx, readInvoice(ctx, invoice), options, Incoming::Internal);
}

std::optional<PreparedForm> cashOrderInCertificate(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    return incoming(ctx, readInvoice(ctx, invoice), options, Incoming::Certificate);
}

std::optional<PreparedForm> cashOrderOut(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options)
{
    const std::optional<InvoiceData> d = readInvoice(ctx, invoice);
    if (!d) return std::nullopt;
    PreparedForm form;
    Report r{.def = &outgoingLayout()};
    r.page = marginsFor(r.def->page, options);
    r.params = amountParams(*d);
    // Number is the invoice code, the payee is the buyer, and the ground is left empty.
    r.params.insert({
        {"Title", QStringLiteral("РАСХОДНЫЙ КАССОВЫЙ ОРДЕР")},
        {"Number", QString::number(d->code)},
        {"Payee", d->buyer.typedName},
        {"Ground", QString()},
    });
    form.reports.push_back(std::move(r));
    return form;
}

// Fills a layout from given texts instead of an invoice. The kopeck split is the same as in
// amountParams, and the words come from amountInWords for o.country and the rounded amount.
PreparedForm cashOrderForm(const CashOrderText& o)
{
    const double amount = platform::roundMoney(o.amount);
    const qint64 kopecks = std::llround(std::abs(amount) * 100);
    PreparedForm form;
    // o.incoming picks the layout, the title, and whether the party goes in as Payer or Payee.
    Report r{.def = o.incoming ? &incomingLayout() : &outgoingLayout()};
    r.params = {
        {"Firm", o.firm},
        {"Okpo", o.okpo},
        {"Date", o.date.toString(QStringLiteral("dd.MM.yyyy"))},
        {"Amount", amount},
        {"Roubles", QString::number(amount < 0 ? -(kopecks / 100) : kopecks / 100)},
        {"Kopecks", QStringLiteral("%1").arg(kopecks % 100, 2, 10, QLatin1Char('0'))},
        {"Words", amountInWords(o.country, amount)},
        {"Boss", o.boss},
        {"Accountant", o.accountant},
        {"Number", o.number},
        {"Ground", o.ground},
        {"Including", o.including},
        {"DateInWords", quotedDateInWords(o.date)},
        {"Title", o.incoming ? QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР") : QStringLiteral("РАСХОДНЫЙ КАССОВЫЙ ОРДЕР")},
        {o.incoming ? "Payer" : "Payee", o.party},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
