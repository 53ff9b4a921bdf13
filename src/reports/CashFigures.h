#pragma once
// The money that went through the cash desk over a period: the cash summary
// with its balances, the simpler summary without them, and the lists of the
// payments behind it. Only payments of method (`TipPlat`) 1 or less are cash.

#include <QDate>
#include <QVariant>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::reports {

// Every amount rounded to kopecks, halves away from zero.
struct CashSummary {
    double opening = 0;          // "Входящий остаток"
    double inCashInvoices = 0;   // client payments against invoices of method 1
    double inOtherInvoices = 0;  // client payments against any other invoice
    double inOrders = 0;         // incoming cash orders
    double outCashReceipts = 0;  // payments to suppliers against receipts of method 1
    double outOtherReceipts = 0; // payments to suppliers against any other receipt
    double outOrders = 0;        // outgoing cash orders

    double totalIn() const;
    double totalOut() const;
    double closing() const;      // "Исходящий остаток"
};

CashSummary cashSummary(store::Store& store, const QDate& from, const QDate& to);

// The summary without balances; `operatorCode` above 0 keeps only the
// records that user made (a cash order: its cashier).
struct PlainCashSummary {
    double cashInvoices = 0;      // invoices of method 1 (SumSkid)
    double clientPayments = 0;    // cash client payments
    double cashReceipts = 0;      // receipts of method 1 (SUM_Sertifikat)
    double supplierPayments = 0;  // cash payments to suppliers
    double inOrders = 0;
    double outOrders = 0;
};

PlainCashSummary plainCashSummary(store::Store& store, const QDate& from, const QDate& to, qint64 operatorCode = 0);

enum class PaymentSide { Clients, Suppliers };

// The cash payments of the period against the documents of a method other
// than 1 (client payments against invoices, or payments to suppliers
// against receipts), by date, time and document. Each row: the payer's or
// payee's name, the document's code, the date and time as text, the sum and
// the note. `operatorCode` as above.
std::vector<QVariantList> cashPaymentRows(store::Store& store, PaymentSide side, const QDate& from, const QDate& to,
                                          qint64 operatorCode = 0);

} // namespace lv::reports
