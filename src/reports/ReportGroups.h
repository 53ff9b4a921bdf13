#pragma once
// The reports of each kind, gathered by ReportCatalogue. Each group lives
// beside the reports it names.

#include "reports/ReportCatalogue.h"

namespace lv::reports {

std::span<const ReportEntry> clientBalanceReports();   // ClientBalances.cpp
std::span<const ReportEntry> cashReports();            // CashReport.cpp
std::span<const ReportEntry> tradeReports();           // TradeReport.cpp
std::span<const ReportEntry> goodsReports();           // GoodsTurnover.cpp, SalesByCategory.cpp

} // namespace lv::reports
