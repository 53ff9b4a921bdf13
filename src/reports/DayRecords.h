#pragma once
// The day records: opening the business day writes today's stock value
// (at sale and purchase prices and in quantity) into its record, closing it
// writes the same figures at the close, and with "блокировать накладные за
// текущий день при закрытии дня" locks the day's invoices.
//
// Invariants:
//  1. One record per date: opening a day that has a record changes nothing,
//     also when two desks open it at once (the check and the write are one
//     write transaction, and writers of the store take turns).
//  2. Closing writes the close into today's record, made when the day was
//     never opened, so a close is never lost; the figures and the lock of
//     the day's invoices are one transaction.
//  3. The day's lock is the invoices' own lock flag (the manual lock), set
//     only on the invoices that are free; a commission's key is kept.

#include <QDate>
#include <QDateTime>
#include <optional>

namespace lv::store {
class Store;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports {

inline constexpr int kOpenDayRight = 78;
inline constexpr int kCloseDayRight = 79;

// Stock value of every lot: remaining quantity (both stores) times the sale
// price, times the purchase price, and the quantity itself.
struct StockValue {
    double sale = 0;
    double purchase = 0;
    double quantity = 0;
    bool anyLot = false;
};
StockValue stockValue(store::Store& store);

// The record of day `day`, as stored.
struct DayRecord {
    qint64 code = 0;
    QDate date;
    QDateTime opened;   // invalid when not opened
    double openSale = 0, openPurchase = 0, openQuantity = 0;
    QDateTime closed;   // invalid when not closed
    double closeSale = 0, closePurchase = 0, closeQuantity = 0;
};
std::optional<DayRecord> dayRecord(store::Store& store, const QDate& day);

enum class DayResult { Done, AlreadyOpen, Declined, Refused, Failed };

// "&Открыть день": right 78, then nothing when today is open, else asks
// "Открыть день? Операция делается в начале дня!" and writes the opening.
DayResult openDay(store::rules::RuleContext& ctx);
// "&Закрыть день": right 79, asks "Закрыть день? Операция делается в конце
// дня!", writes the close and, with CheckBoxBlok, locks today's invoices.
DayResult closeDay(store::rules::RuleContext& ctx);

// The labels of the reports window: "Остаток на начало", "Остаток на
// конец", "Текущая дата" of today's record (empty texts when there is none).
struct DayLabels {
    QString open, close, date;
};
DayLabels todayLabels(store::Store& store);

} // namespace lv::reports
