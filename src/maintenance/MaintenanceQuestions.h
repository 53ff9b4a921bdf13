#pragma once
// What the maintenance operations ask a person beyond the prompt's yes/no
// and messages: the supervisor password in front of the document sums'
// recalculation. The program answers with its password window
// (maintenance/ui/MaintenanceDialogs), the tests with a script.

#include "datamodule/rules/RuleQuestions.h"

namespace lv::maintenance {

class MaintenanceQuestions : public store::rules::SupervisorQuestion {};

} // namespace lv::maintenance
