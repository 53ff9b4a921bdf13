#include "reports/ReportGroups.h"

namespace lv::reports {

std::span<const ReportEntry> clientBalanceReports()
{
    return {};
}

} // namespace lv::reports
