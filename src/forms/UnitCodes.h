#pragma once
// The code of a unit of measure by the all-Russian classifier (ОКЕИ), as
// the unified forms print it beside the unit's name.

#include <QString>

namespace lv::print {

// "796" for "шт"; empty for a unit the table does not know. Letter case,
// spaces and a closing dot do not matter ("Шт." is "шт").
QString okeiCode(const QString& unit);

} // namespace lv::print
