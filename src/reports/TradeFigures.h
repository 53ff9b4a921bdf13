#pragma once
// The figures of the trade report over a period: the stock value at its
// start and end (from the day records, or worked out from the documents),
// the period's receipts and invoices by payment method, the sales, the
// discounts and the revaluations of stock.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::reports {

// The value of the stock at sale prices and at purchase prices.
struct StockWorth {
    double sale = 0;
    double purchase = 0;
};

// The day record's opening value of `day`; none when the day was not opened.
std::optional<StockWorth> dayOpening(store::Store& store, const QDate& day);
// The day record's closing value of `day`; none when the day has no record
// or was not closed.
std::optional<StockWorth> dayClosing(store::Store& store, const QDate& day);

// The stock value the documents dated before `day` leave (through `day`
// itself when `through`): receipts at their sale and supplier sums, less
// the invoices at their list sums and their purchase value (SumSkid less
// the income), plus the write-ups and less the write-downs of sale prices.
StockWorth stockFromDocuments(store::Store& store, const QDate& day, bool through);

// One document of the period with its payment method. Receipts: the
// supplier's sum and the sale sum; invoices: the list sum, the discounted
// sum, the discount and the purchase value.
struct TradeDocument {
    qint64 method = 0;
    QString methodName;
    qint64 code = 0;
    QString number;
    QDate date;
    QString party;
    std::vector<double> sums;
};

// Ordered by payment method, date and code.
std::vector<TradeDocument> periodReceipts(store::Store& store, const QDate& from, const QDate& to);
std::vector<TradeDocument> periodInvoices(store::Store& store, const QDate& from, const QDate& to);

// The four sums of the invoices added up (all, or those of method 1 only).
struct SalesSums {
    double list = 0;
    double discounted = 0;
    double discount = 0;
    double purchase = 0;
};
SalesSums salesSums(const std::vector<TradeDocument>& invoices, bool cashOnly);

// The stock value `opening` becomes through the period's receipts (their
// sale and supplier sums), invoices (their list sums and purchase value)
// and write-ups and write-downs: what stockFromDocuments(to, through) gives
// when `opening` is stockFromDocuments(from), without reading the documents
// before the period again.
StockWorth stockAfter(const StockWorth& opening, const std::vector<TradeDocument>& receipts, const std::vector<TradeDocument>& invoices,
                      double up, double down);

enum class Revaluation { Up, Down };
// The sum of the period's write-ups (KPLUS) or write-downs (KMINUS).
double revaluations(store::Store& store, Revaluation kind, const QDate& from, const QDate& to);

} // namespace lv::reports
