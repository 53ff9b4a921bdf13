#pragma once
// The trade report: the stock value at the start of the period, the
// receipts, the write-ups, the cash sales, the write-downs, the invoices,
// the discounts, all sales and the stock value at the end, one part after
// another. "Обычный" takes the two stock values from the day records of the
// first and the last day and says so when a record is missing; "Авто" works
// them out from the documents. Both entries are in tradeReports()
// (ReportGroups.h); the window asks "Обычный-[Да],Авто -[Нет]?" and runs one.

namespace lv::reports {

inline constexpr int kTradeReportRight = 94;

inline constexpr const char* kTradeReportByDayRecords = "trade";   // "Обычный"
inline constexpr const char* kTradeReportByDocuments = "trade-auto";   // "Авто"

} // namespace lv::reports
