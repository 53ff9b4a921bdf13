#pragma once
// What each client bought, sold, paid and was paid, before a period and in
// it, and the balance that follows: receipts from the client − payments to
// the client − invoices to the client + payments by the client. A positive
// balance is owed to the client (a creditor), a negative one by the client
// (a debtor).
//
// Invariants:
//  1. The sums are the store's, in grouped reads per client; only the
//     merging per client happens here, in memory (nothing is written).
//  2. Without a chosen client only clients whose OstOpen is 0 or less (or
//     empty) are read; a chosen client is read whatever its OstOpen.
//  3. Balances are money-rounded; a kind's threshold is compared in whole
//     kopecks, so a balance of exactly ±0.01 is in no filtered kind.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace lv::store {
class Store;
struct TableInfo;
}

namespace lv::reports {

// The tables of one trading point that the balances read.
struct PointTables {
    const store::TableInfo* receipts = nullptr;        // DOK
    const store::TableInfo* invoices = nullptr;        // NAKLAD
    const store::TableInfo* paidToClients = nullptr;   // HISTORY
    const store::TableInfo* paidByClients = nullptr;   // HISTORYP
    const store::TableInfo* receiptNotes = nullptr;    // PSDOK
    const store::TableInfo* invoiceNotes = nullptr;    // PS
    // DOCUMENT of the point's accounting books, counted as payments when the
    // setting CheckBoxAvansKXODocument is on; none: not counted.
    const store::TableInfo* documents = nullptr;
};

// The current trading point's tables; `withDocuments`: DOCUMENT too.
PointTables currentPointTables(store::Store& store, bool withDocuments);

struct ClientTurnover {
    qint64 code = 0;
    QString name;
    // Before the period.
    double openPrihod = 0, openRashod = 0, openPayPrihod = 0, openPayRashod = 0;
    // In the period, both ends included.
    double prihod = 0, rashod = 0, payPrihod = 0, payRashod = 0;

    double opening() const;
    double closing() const;
};

// Which clients a balance report lists, by their closing balance.
enum class BalanceKind {
    All,          // debtors and creditors: the balance is not within ±0.01
    Debtors,      // below −0.01
    Creditors,    // above 0.01
    Unfiltered,   // every client with a row, a zero balance too
};

bool listed(BalanceKind kind, double closing);

// Whole kopecks of a money-rounded amount: thresholds compare these, never
// the binary doubles.
qint64 wholeKopecks(double amount);

// The turnover of every client with a document or payment up to `to` at
// any of `points`, summed over them, ordered by name; `client`: that
// client alone (a statement).
std::vector<ClientTurnover> clientTurnovers(store::Store& store, const std::vector<PointTables>& points, const QDate& from,
                                            const QDate& to, std::optional<qint64> client = std::nullopt);

} // namespace lv::reports
