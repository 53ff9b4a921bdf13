#pragma once
// The database maintenance commands attached to the window that hosts them:
// "Архив", "Регламент БД", "Пересчет в приходе" and the archive at exit.

#include <functional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;

class MaintenanceCommands {
public:
    // `askSupervisor` asks for the system password (the document sums'
    // recalculation is behind it, as in the receipts window).
    MaintenanceCommands(CommandHost& host, store::rules::RuleContext& rules, std::function<bool()> askSupervisor);

private:
    QString pointDirectory() const;

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    std::function<bool()> m_askSupervisor;
};

} // namespace lv::app
