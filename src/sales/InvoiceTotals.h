#pragma once
// The stored totals of sales invoices kept in step with their lines, and the
// client's sales total (KLIENT_.Rashod) kept in step with the invoices.
//
// Every operation here:
//  - runs as one store transaction covering the invoice header, its lines
//    and the client's total (nested in the caller's transaction when there
//    is one): it either happens whole or not at all;
//  - works on private views opened by key, so the desk's views do not move,
//    and refreshes every open view of the tables it changed afterwards;
//  - works on the records as stored: a window that holds one in edit posts
//    it first (that is the window's job), so an operation sees what the
//    operator sees;
//  - journals the header change under its operation text when the journal
//    flag of Naklad is raised, as the data module's journal rules do;
//  - reads the settings live from RuleContext::settings.
// Refusals (another operator's invoice, production, goods already sent to
// other trading points) show their message and return false with nothing
// changed. A failure of the store throws StoreError with nothing changed.

#include "datamodule/rules/RuleContext.h"
#include "sales/InvoiceMath.h"
#include "store/schema/FieldKey.h"
#include "store/schema/Keys.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace lv::store {
class RecordUpdate;
}

namespace lv::sales {

// The header's total fields (NAKLAD) and the member of Totals each holds.
struct TotalField {
    store::FieldKey name;
    double Totals::*member;
};
std::span<const TotalField> totalFields();

// The fields of a sales line the totals read, from a view standing on the
// line or a record read or written without one.
template <typename Record>
LineFigures lineFigures(Record& line)
{
    namespace keys = store::keys;
    LineFigures l;
    l.kol = line.asDouble(keys::Rashod::Kol.name());
    l.cenaSkid = line.asDouble(keys::Rashod::CenaSkid.name());
    l.cena = line.asDouble(keys::Rashod::Cena.name());
    l.nds = line.asDouble(keys::Rashod::Nds.name());
    l.no = line.asDouble(keys::Rashod::No.name());
    l.met = int(line.asInt(keys::Rashod::Met.name()));
    l.sumSkid = line.asDouble(keys::Rashod::SumSkid.name());
    l.sumNo = line.asDouble(keys::Rashod::SumNo.name());
    l.sumPokup = line.asDouble(keys::Rashod::SUM_Pokup.name());
    l.sumProdag = line.asDouble(keys::Rashod::SUM_Prodag.name());
    return l;
}

// What a new sales line does to its invoice's totals and its client's sales
// total, as moveLineContribution(+1) does, for a line the caller has just
// written and whose figures it gives. The header is read once, whole, and it
// and the client are rewritten without views (store::RecordUpdate) inside
// the caller's transaction; the header change is journalled "Добавление
// товара" as postHeader journals it. Made once, used for many sales.
class SaleTotals {
public:
    explicit SaleTotals(store::rules::RuleContext& ctx);
    ~SaleTotals();
    // Invoice `invoice`'s header as stored now; false when there is none.
    bool readHeader(qint64 invoice);
    // The header read last (every field).
    const store::RecordUpdate& header() const;
    // Adds the line's contribution to the header read last and its sum to
    // the client's sales total (CheckBoxNakladSumKlient, a client found).
    void add(const LineFigures& line);

private:
    struct Writers;
    store::rules::RuleContext& m_ctx;
    std::unique_ptr<Writers> m_writers;
};

// Adds (+1) or removes (-1) a stored line's contribution to its invoice's
// totals, journalled as "Добавление товара" / "Удаление товара", and moves
// the line sum into or out of the client's sales total. Called after a line
// is stored (adding) and before it is deleted (returning).
void applyLineContribution(store::rules::RuleContext& ctx, qint64 lineCode, int sign);
// The same inside the caller's transaction, without re-reading any view.
void moveLineContribution(store::rules::RuleContext& ctx, qint64 lineCode, int sign);
// "$": re-derives the line's sums at `newPrice` (the stored price when none)
// and moves the difference into the invoice and the client's totals.
bool repriceLine(store::rules::RuleContext& ctx, qint64 lineCode, std::optional<double> newPrice = {});
// "$" on the line the desk holds, as the desk passes its line list: the
// price typed into it is the new price, its other typed fields are stored
// as typed.
bool repriceEditedLine(store::rules::RuleContext& ctx, store::View& line);

// "Изменение цены в %": CenaSkid = roundMoney(Cena_Prodagi × (1 ± p/100)),
// then "$". A negative percent changes nothing.
bool changePriceByPercent(store::rules::RuleContext& ctx, qint64 lineCode, double percent, bool increase);

// A new price for one line of an invoice re-priced as a whole: CenaSkid,
// and the price-list price Cena_Prodagi when given.
struct LinePrice {
    double price = 0;
    std::optional<double> listPrice;
};
// The new price of the line a view stands on; none: the line stays as it is.
using LinePricing = std::function<std::optional<LinePrice>(store::View& line)>;

// Every line `pricing` prices is re-priced as "$" does (without the
// low-price warning), journalled under `journalText`, all in one
// transaction: a failure or a stop part way leaves the invoice, its lines
// and its client as they were. With `listSum` the header's Sum_Prodagi
// becomes the sum of every line's Cena_Prodagi × Kol. Refused with its
// message and nothing changed for another operator's invoice or an invoice
// whose production is posted. `progress` gets the line's number and the
// line count after each line.
bool repriceInvoice(store::rules::RuleContext& ctx, qint64 invoiceCode, const LinePricing& pricing, const QString& journalText,
                    bool listSum = false, const std::function<void(int line, int count)>& progress = {});

enum class Recalc {
    Switch,       // "в/+" clicked: the sales tax mode is inverted
    BeforePrint,  // a printing command: the mode stays, the production lock applies
    Keep,         // on behalf of another operation ("Убрать НДС"): the mode stays
};
// The full recalculation of an invoice from its lines.
bool recalculateInvoice(store::rules::RuleContext& ctx, qint64 invoiceCode, Recalc how);

// "Убрать НДС": every line's VAT to 0, then the full recalculation.
// Refused silently for a locked invoice (a commission or the manual lock).
bool removeVat(store::rules::RuleContext& ctx, qint64 invoiceCode);

// "Пересчет расхода": every line of every invoice of `invoices` (those the
// desk's invoice list shows, in its order, as the desk passes them) is
// re-priced at its own price and takes its invoice's date. `progress` gets
// the invoice's number in the list and the list's count after each invoice.
// Returns the number of invoices walked.
int recalculateAllInvoices(store::rules::RuleContext& ctx, std::span<const qint64> invoices,
                           const std::function<void(int recordNumber, int count)>& progress = {});

// KlientRashod_Edit: the client's sales total moves by `amount` ("-"
// subtracts, any other sign adds), only when CheckBoxNakladSumKlient is set
// and `clientCode` is not 0. Posted at once, inside the caller's transaction.
void klientRashodEdit(store::rules::RuleContext& ctx, qint64 clientCode, double amount, const QString& sign);

} // namespace lv::sales
