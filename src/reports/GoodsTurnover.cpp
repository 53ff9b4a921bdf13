#include "reports/ReportGroups.h"

namespace lv::reports {

std::span<const ReportEntry> goodsReports()
{
    return {};
}

} // namespace lv::reports
