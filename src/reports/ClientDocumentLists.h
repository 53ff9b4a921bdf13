#pragma once
// The documents of one client over a period: "Оборот в приходе" (the
// receipts taken from the client) and "Оборот в расходе" (the invoices to
// the client), each with its sum, what was paid and what is still owed.

#include "reports/ReportCatalogue.h"

namespace lv::reports {

inline constexpr int kClientReceiptsRight = 244;
inline constexpr int kClientInvoicesRight = 245;

namespace clientDocumentList {
inline constexpr const char* kReceipts = "client-receipts";
inline constexpr const char* kInvoices = "client-invoices";
} // namespace clientDocumentList

std::span<const ReportEntry> clientDocumentReports();

} // namespace lv::reports
