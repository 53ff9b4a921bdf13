/*
 * Reads and works out the trade report's figures from the store. periodDocuments fetches a
 * period's documents: method, code, number, date and party, then the sums asked for. documentsOf
 * turns those rows into TradeDocuments and looks up all method and party names in one read each.
 * stockFromDocuments sums whole tables up to a day, and stockAfter reaches the same value from an
 * opening value and the period's documents. Returned totals and stock values are rounded to money;
 * single documents' sums are not.
 */
#include "reports/TradeFigures.h"

#include "reports/DayRecords.h"

#include "platform/Money.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QSet>
#include <functional>

namespace lv::reports {

namespace {

using namespace store::keys;
using store::SqlCondition;
using store::where::Compare;
using Of = store::Figure::Of;

// salesSums with `cashOnly` counts only invoices of this payment method code.
constexpr qint64 kCashSaleMethod = 1;

// Gives the sums in the order of `fields`. With no row read, it gives a zero per field, so callers
// may index the result at once.
std::vector<double> documentSums(store::Store& s, store::TableKey table, store::Names fields, const SqlCondition& when)
{
    std::vector<store::Figure> figures;
    for (const QString& f : fields) figures.push_back({Of::Sum, {f}});
    const std::vector<store::FigureRow> rows = store::readFigures(s, {table.db, table, std::move(figures), {when}});
    return rows.empty() ? std::vector<double>(size_t(fields.size()), 0.0) : rows.front().values;
}

template <class Doc>
std::vector<store::RecordRow> periodDocuments(store::Store& s, store::Names sums, const QDate& from, const QDate& to)
{
    // These five come first, so the sums start at index 5 of each row, which the sum lambdas rely
    // on. Both dates are inclusive, and ordering by method first lets the lists group by method.
    store::Names fields{Doc::Met, Doc::Kod, Doc::N_nakladnoi, Doc::Data, Doc::Kod_Klienta};
    fields.append(sums);
    return store::readRecords(s, {Doc::table.db, Doc::table, fields,
                                  {store::where::compare(Doc::Data, Compare::AtLeast, from), store::where::compare(Doc::Data, Compare::AtMost, to)},
                                  {Doc::Met, Doc::Data, Doc::Kod}});
}

std::vector<TradeDocument> documentsOf(store::Store& s, const std::vector<store::RecordRow>& rows,
                                       const std::function<std::vector<double>(const store::RecordRow&)>& sums)
{
    std::vector<TradeDocument> docs;
    std::vector<qint64> partyOf;
    QSet<qint64> methods, parties;
    // partyOf runs parallel to docs; the distinct codes allow one name lookup per table instead of
    // one per document.
    for (const store::RecordRow& r : rows) {
        docs.push_back({.method = store::toInt(r[0]), .code = store::toInt(r[1]), .number = QString::number(store::toInt(r[2])),
                        .date = store::toDate(r[3]), .sums = sums(r)});
        partyOf.push_back(store::toInt(r[4]));
        methods.insert(docs.back().method);
        parties.insert(partyOf.back());
    }
    const QHash<qint64, QString> methodNames = store::namesOfCodes(s, Met::table, Met::Kod, {Met::Name}, methods);
    const QHash<qint64, QString> partyNames = store::namesOfCodes(s, Klient::table, Klient::Kod, {Klient::NAME}, parties);
    for (size_t i = 0; i < docs.size(); ++i) {
        // A method with no name in Met prints as its code; a party not found gets an empty name.
        docs[i].methodName = methodNames.value(docs[i].method, QStringLiteral("Вид оплаты %1").arg(docs[i].method));
        docs[i].party = partyNames.value(partyOf[i]);
    }
    return docs;
}

} // namespace

std::optional<StockWorth> dayOpening(store::Store& s, const QDate& day)
{
    const std::optional<DayRecord> r = dayRecord(s, day);
    if (!r || !r->opened.isValid()) return std::nullopt;
    return StockWorth{platform::roundMoney(r->openSale), platform::roundMoney(r->openPurchase)};
}

std::optional<StockWorth> dayClosing(store::Store& s, const QDate& day)
{
    // A day still open has no closing value yet.
    const std::optional<DayRecord> r = dayRecord(s, day);
    if (!r || !r->closed.isValid()) return std::nullopt;
    return StockWorth{platform::roundMoney(r->closeSale), platform::roundMoney(r->closePurchase)};
}

StockWorth stockFromDocuments(store::Store& s, const QDate& day, bool through)
{
    // Less counts only earlier days; AtMost adds `day` itself.
    const Compare op = through ? Compare::AtMost : Compare::Less;
    const std::vector<double> received =
        documentSums(s, Dok::table, {Dok::Sum_Prodagi, Dok::SUM_Sertifikat}, store::where::compare(Dok::Data, op, day));
    const std::vector<double> sold =
        documentSums(s, Naklad::table, {Naklad::Sum_Prodagi, Naklad::SumSkid, Naklad::Dohod}, store::where::compare(Naklad::Data, op, day));
    const double up = documentSums(s, Kplus::table, {Kplus::Sum}, store::where::compare(Kplus::Data, op, day)).front();
    const double down = documentSums(s, KMinus::table, {KMinus::Sum}, store::where::compare(KMinus::Data, op, day)).front();
    // received[1] is SUM_Sertifikat, the supplier sum. E.g. receipts at sale 1000 and supplier
    // 700, invoices at list 400 with SumSkid 380 and Dohod 80, write-ups 50 and write-downs 20
    // give sale 1000 − 400 + 50 − 20 = 630 and purchase 700 − (380 − 80) = 400.
    return {platform::roundMoney(received[0] - sold[0] + up - down), platform::roundMoney(received[1] - (sold[1] - sold[2]))};
}

StockWorth stockAfter(const StockWorth& opening, const std::vector<TradeDocument>& receipts, const std::vector<TradeDocument>& invoices,
                      double up, double down)
{
    // Receipts' sums are {supplier, sale} and invoices' {list, discounted, discount, purchase},
    // hence the indexes below. Rounding happens once, at the end.
    double sale = opening.sale + up - down, purchase = opening.purchase;
    for (const TradeDocument& d : receipts) {
        sale += d.sums[1];
        purchase += d.sums[0];
    }
    for (const TradeDocument& d : invoices) {
        sale -= d.sums[0];
        purchase -= d.sums[3];
    }
    return {platform::roundMoney(sale), platform::roundMoney(purchase)};
}

std::vector<TradeDocument> periodReceipts(store::Store& s, const QDate& from, const QDate& to)
{
    return documentsOf(s, periodDocuments<Dok>(s, {Dok::SUM_Sertifikat, Dok::Sum_Prodagi}, from, to), [](const store::RecordRow& r) {
        // The sums come in the order asked for, so r[5] is SUM_Sertifikat and r[6] Sum_Prodagi.
        return std::vector<double>{store::toDouble(r[5]), store::toDouble(r[6])};
    });
}

std::vector<TradeDocument> periodInvoices(store::Store& s, const QDate& from, const QDate& to)
{
    return documentsOf(s, periodDocuments<Naklad>(s, {Naklad::Sum_Prodagi, Naklad::SumSkid, Naklad::Dohod}, from, to),
                       [](const store::RecordRow& r) {
                           const double list = store::toDouble(r[5]), discounted = store::toDouble(r[6]), income = store::toDouble(r[7]);
                           // E.g. list 120, discounted 100 and income 30 give {120, 100, 20, 70}.
                           return std::vector<double>{list, discounted, list - discounted, discounted - income};
                       });
}

SalesSums salesSums(const std::vector<TradeDocument>& invoices, bool cashOnly)
{
    SalesSums s;
    for (const TradeDocument& d : invoices) {
        if (cashOnly && d.method != kCashSaleMethod) continue;
        s.list += d.sums[0];
        s.discounted += d.sums[1];
        s.discount += d.sums[2];
        s.purchase += d.sums[3];
    }
    // Each total is rounded once, after the adding.
    for (double* v : {&s.list, &s.discounted, &s.discount, &s.purchase}) *v = platform::roundMoney(*v);
    return s;
}

double revaluations(store::Store& s, Revaluation kind, const QDate& from, const QDate& to)
{
    // The two tables are laid out alike.
    const store::TableKey table = kind == Revaluation::Up ? Kplus::table : KMinus::table;
    // The Kplus field keys serve for either table; both dates are inclusive.
    return platform::roundMoney(store::sumOf(s, table.db, table, Kplus::Sum,
                                             {store::where::compare(Kplus::Data, Compare::AtLeast, from),
                                              store::where::compare(Kplus::Data, Compare::AtMost, to)}));
}

} // namespace lv::reports
