/*
 * Answers the maintenance operations' supervisor-password question by asking the program's access
 * control.
 */
#include "maintenance/ui/MaintenanceDialogs.h"

#include "access/Access.h"

namespace lv::app {

bool MaintenanceDialogs::supervisorPassword()
{
    return m_access.askSupervisor();
}

} // namespace lv::app
