#include "reports/ReportGroups.h"

namespace lv::reports {

std::span<const ReportEntry> tradeReports()
{
    return {};
}

} // namespace lv::reports
