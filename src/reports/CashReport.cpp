#include "reports/ReportGroups.h"

namespace lv::reports {

std::span<const ReportEntry> cashReports()
{
    return {};
}

} // namespace lv::reports
