#pragma once
// The database maintenance commands attached to the window that hosts them:
// "Архив", "Регламент БД", "Пересчет в приходе" and the archive at exit.

namespace lv::store::rules {
class RuleContext;
}
namespace lv::maintenance {
class MaintenanceQuestions;
}

namespace lv::app {

class CommandHost;

class MaintenanceCommands {
public:
    // `questions` answers the supervisor password (the document sums'
    // recalculation is behind it, as in the receipts window).
    MaintenanceCommands(CommandHost& host, store::rules::RuleContext& rules, maintenance::MaintenanceQuestions& questions);

private:
    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    maintenance::MaintenanceQuestions& m_questions;
};

} // namespace lv::app
