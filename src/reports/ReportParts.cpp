#include "reports/ReportParts.h"

namespace lv::reports {

bool hasRows(const report::Report& part)
{
    if (!part.source) return false;
    part.source->first();
    return !part.source->eof();
}

void appendParts(print::PreparedForm& into, print::PreparedForm&& part, bool onlyWithRows)
{
    for (report::Report& r : part.reports)
        if (!onlyWithRows || hasRows(r)) into.reports.push_back(std::move(r));
    // The rows stay alive with the reports that read them (the ones left out are kept too: cheap, and never drawn).
    for (auto& rows : part.rows) into.rows.push_back(std::move(rows));
    part.reports.clear();
    part.rows.clear();
}

} // namespace lv::reports
