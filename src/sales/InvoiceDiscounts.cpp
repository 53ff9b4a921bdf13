/*
 * Turns the discount window's, the note window's and the catalogue's requests into per-line
 * pricing callbacks for repriceInvoice, which walks the invoice's lines in one run and applies
 * each LinePrice returned. A callback that returns nullopt leaves its line untouched. Percent
 * changes go through priceByPercent on the line's Cena_Prodagi. Most entries first pass
 * mayChangePrices; priceFromCatalogue goes straight to its settings check and question and leaves
 * the operator and production checks to repriceInvoice. The note (PS record) is found or made by
 * noteOf inside whatever transaction the caller opened.
 */
#include "sales/InvoiceDiscounts.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "sales/DeskHelpers.h"
#include "sales/InvoiceMath.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "store/RecordInsert.h"
#include "store/StoredRow.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <unordered_map>

namespace lv::sales {

namespace {

namespace keys = store::keys;
using store::View;

// The operation text under which every re-pricing run here journals its header changes.
const QString kJournalText = QStringLiteral("Смена цены продажи");

// A number typed in a box, a comma or a point before the fraction.
std::optional<double> typedNumber(const QString& typed)
{
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}


// Whether each goods item allows discounts (TOVAR.Check), read once per item.
class DiscountsAllowed {
public:
    explicit DiscountsAllowed(RuleContext& ctx) : m_ctx(ctx) {}
    // Each goods item is looked up once and the answer is cached, so many lines of one item read
    // TOVAR once; a missing item is cached as not allowing discounts.
    bool operator()(qint64 goods)
    {
        const auto it = m_known.find(goods);
        if (it != m_known.end()) return it->second;
        const store::StoredRow item(m_ctx.dm.store(), keys::Tovar::table.db, keys::Tovar::table, goods);
        return m_known[goods] = item.found() && item.asBool(keys::Tovar::Check);
    }

private:
    RuleContext& m_ctx;
    std::unordered_map<qint64, bool> m_known;
};

// The note of the invoice, inside the caller's transaction; its code.
qint64 noteOf(RuleContext& ctx, qint64 invoice, const std::optional<QString>& text)
{
    // Opens the notes on the KodShet index, ranged to this invoice; the record the view opens on
    // is the one read and edited. With `text` nullopt the note is only found or made, and its text
    // is never changed.
    View notes(ctx.dm.store(), keys::Ps::table.db, keys::Ps::table);
    notes.setIndexName(QStringLiteral("KodShet"));
    notes.setRange({invoice}, {invoice});
    notes.open();
    if (!notes.isEmpty()) {
        // Edited only when the text differs, so saving an unchanged text writes nothing.
        if (text && notes.asString(keys::Ps::ps) != *text) {
            notes.edit();
            notes.setValue(keys::Ps::ps, *text);
            notes.post();
        }
        return notes.asInt(keys::Ps::kod);
    }
    // When no note exists, one is inserted for the invoice (with the text when given), and the
    // insert's result is returned as its code.
    store::RecordInsert insert(ctx.dm.store(), ctx.dm.store().table(keys::Ps::table.db, keys::Ps::table));
    insert.set(keys::Ps::kod_shet, invoice);
    if (text) insert.set(keys::Ps::ps, *text);
    return insert.insert();
}

bool changeByPercent(RuleContext& ctx, qint64 invoice, double percent, bool markup, bool allLines, const LineProgress& progress)
{
    DiscountsAllowed allowed(ctx);
    return repriceInvoice(
        ctx, invoice,
        [&](View& line) -> std::optional<LinePrice> {
            // Only goods whose Check allows discounts are priced. Each priced line gets
            // priceByPercent of its price-list price: Cena_Prodagi 100 at 15 gives 85, or 115 with
            // `markup`.
            if (!allLines && !allowed(line.asInt(keys::Rashod::Kod_Tovar1))) return std::nullopt;
            return LinePrice{priceByPercent(line.asDouble(keys::Rashod::Cena_Prodagi), percent, markup), {}};
        },
        kJournalText, false, progress);
}

} // namespace

bool mayChangePrices(RuleContext& ctx, qint64 invoice)
{
    // Evaluated left to right: without right 11 nothing else is asked. The operator check, which
    // shows its own message, runs before the lock test, so another operator's locked invoice shows
    // the operator message.
    return ctx.checkModule(kPriceChangeRight) && checkOperator(ctx, invoice) && lockOf(ctx, invoice) != InvoiceLock::Commission;
}

bool mayOpenNote(RuleContext& ctx, qint64 invoice)
{
    // No operator check here, so the note window opens on another operator's invoice as long as
    // the right is held and the invoice is not in a commission.
    return ctx.checkModule(kPriceChangeRight) && lockOf(ctx, invoice) != InvoiceLock::Commission;
}

bool applyDiscount(RuleContext& ctx, qint64 invoice, const QString& typed, DiscountBy by, bool markup, const LineProgress& progress)
{
    // A blank entry is refused before any parsing or message.
    if (!mayChangePrices(ctx, invoice) || typed.trimmed().isEmpty()) return false;
    const std::optional<double> value = typedNumber(typed);
    if (by == DiscountBy::Percent) {
        if (!value) {
            ctx.prompt.error(QStringLiteral("Ошибка"), QStringLiteral("«%1» — не число.").arg(typed.trimmed()));
            return false;
        }
        return changeByPercent(ctx, invoice, *value, markup, false, progress);
    }
    // By sum, a text that is not a number is refused silently, unlike the percent branch.
    if (!value) return false;
    const store::StoredRow header(ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
    const double total = header.asDouble(keys::Naklad::Sum_Prodagi);
    if (total <= 0) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QString::fromUtf8(kEmptyInvoiceForSum));
        return false;
    }
    if (*value >= total) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QString::fromUtf8(kSumNotBelowTotal));
        return false;
    }
    // The typed amount becomes a percent of the price-list sum. With Sum_Prodagi 200 and 30 typed,
    // 30 / (200 / 100) = 15, so each allowed line goes 15 % below its price-list price (above with
    // markup).
    return changeByPercent(ctx, invoice, platform::roundMoney(*value / (total / 100)), markup, false, progress);
}

bool priceAtPurchase(RuleContext& ctx, qint64 invoice, const LineProgress& progress)
{
    if (!mayChangePrices(ctx, invoice)) return false;
    // Every line takes its purchase price Cena; no list price is written and no line is skipped.
    return repriceInvoice(
        ctx, invoice, [](View& line) { return std::optional<LinePrice>(LinePrice{line.asDouble(keys::Rashod::Cena), {}}); },
        kJournalText, false, progress);
}

bool priceAtAccounting(RuleContext& ctx, qint64 invoice, const LineProgress& progress)
{
    if (!mayChangePrices(ctx, invoice)) return false;
    // The note and the re-pricing share this transaction, which is committed only after
    // repriceInvoice reports success.
    store::Transaction tx(ctx.dm.store());
    const store::StoredRow header(ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
    // The stored SumSkid from before re-pricing is written with up to 15 significant digits:
    // 1234.5 gives "Сумма по накладной: 1234.5".
    noteOf(ctx, invoice, QStringLiteral("Сумма по накладной: ") + QString::number(header.asDouble(keys::Naklad::SumSkid), 'g', 15));
    const bool done = repriceInvoice(
        ctx, invoice, [](View& line) { return std::optional<LinePrice>(LinePrice{line.asDouble(keys::Rashod::Cena_Pokup), {}}); },
        kJournalText, false, progress);
    if (!done) return false;   // the note goes with the refused run
    tx.commit();
    return true;
}

qint64 ensureNote(RuleContext& ctx, qint64 invoice)
{
    store::Transaction tx(ctx.dm.store());
    const qint64 note = noteOf(ctx, invoice, std::nullopt);
    tx.commit();
    return note;
}

void saveNote(RuleContext& ctx, qint64 invoice, const QString& text)
{
    store::Transaction tx(ctx.dm.store());
    noteOf(ctx, invoice, text);
    tx.commit();
}

bool applyNotePricing(RuleContext& ctx, qint64 invoice, const NotePricing& how, const LineProgress& progress)
{
    if (!mayChangePrices(ctx, invoice)) return false;
    // A code of 0 or below selects every line; otherwise the line's category or goods item must
    // equal the code. The discount flag of the goods item is not consulted.
    auto chosen = [&how](View& line) {
        if (how.code <= 0) return true;
        return line.asInt(how.byCategory ? keys::Rashod::Kod_Kateg : keys::Rashod::Kod_Tovar1) == how.code;
    };
    if (how.byPrice) {
        const std::optional<double> price = typedNumber(how.price);
        // A price that is missing, not a number or not above 0 refuses the run before any line
        // changes.
        if (!price || *price <= 0) return false;
        return repriceInvoice(
            ctx, invoice,
            [&](View& line) { return chosen(line) ? std::optional<LinePrice>(LinePrice{*price, {}}) : std::nullopt; },
            kJournalText, false, progress);
    }
    return repriceInvoice(
        ctx, invoice,
        [&](View& line) -> std::optional<LinePrice> {
            if (!chosen(line)) return std::nullopt;
            return LinePrice{priceByPercent(line.asDouble(keys::Rashod::Cena_Prodagi), how.percent, how.markup), {}};
        },
        kJournalText, false, progress);
}

bool priceFromCatalogue(RuleContext& ctx, qint64 invoice, int priceNumber, const LineProgress& progress)
{
    // A setting of 1 turns catalogue re-pricing off; this check comes before the question.
    if (ctx.settings.number(QStringLiteral("SpinEditCenaProdag")) == 1) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QString::fromUtf8(kCatalogueRepricingOff));
        return false;
    }
    if (!ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Пересчетать документ согласно прайса и N цены?")))
        return false;
    // Numbers outside 1…10 are clamped, so 0 reads Cena1 and 12 reads Cena10.
    const QString priceField = QStringLiteral("Cena%1").arg(std::clamp(priceNumber, 1, 10));
    // The final `true` makes repriceInvoice rewrite the header's Sum_Prodagi from every line's
    // list price times Kol.
    return repriceInvoice(
        ctx, invoice,
        [&](View& line) -> std::optional<LinePrice> {
            // Each line reads its goods item afresh. A missing item or a price not above 0 leaves
            // the line as it is, yet its stored Cena_Prodagi still counts toward the list sum.
            const store::StoredRow item(ctx.dm.store(), keys::Tovar::table.db, keys::Tovar::table, line.asInt(keys::Rashod::Kod_Tovar1));
            const double price = item.found() ? item.asDouble(priceField) : 0;
            if (price <= 0) return std::nullopt;
            // The catalogue price is both the charged and the list price, so Cena_Prodagi is
            // written before the line is re-priced.
            return LinePrice{price, price};
        },
        kJournalText, true, progress);
}

} // namespace lv::sales
