#pragma once
// Reports printed one after another as one job: the parts one report
// gathers from others, and whether a part has anything to print.

#include "forms/PreparedForm.h"

namespace lv::reports {

// True when the report's rows hold at least one row.
bool hasRows(const report::Report& part);

// Moves the reports of `part`, with the rows they read, to the end of `into`;
// with `onlyWithRows` a part without rows is left out.
void appendParts(print::PreparedForm& into, print::PreparedForm&& part, bool onlyWithRows = false);

} // namespace lv::reports
