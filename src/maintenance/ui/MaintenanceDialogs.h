#pragma once
// The program's answers to the maintenance operations' questions.

#include "maintenance/MaintenanceQuestions.h"

namespace lv::access {
class Access;
}

namespace lv::app {

class MaintenanceDialogs : public maintenance::MaintenanceQuestions {
public:
    explicit MaintenanceDialogs(access::Access& access) : m_access(access) {}
    bool supervisorPassword() override;

private:
    access::Access& m_access;
};

} // namespace lv::app
