/*
 * Registers three commands on the host. Each checks its right through the rule context and only
 * then builds its window and runs it modally through show; the chart command also needs its table
 * ensured first. One FirmDialogs object, made over the host's command window, answers the
 * questions of all three. The lambdas read the kept setup when they run.
 */
#include "firm/ui/FirmCommands.h"

#include "datamodule/rules/RuleContext.h"
#include "firm/ChartOfAccounts.h"
#include "firm/FirmDetails.h"
#include "firm/FirmRights.h"
#include "firm/ui/ChartWindow.h"
#include "firm/ui/FirmDetailsWindow.h"
#include "widgets/CommandHost.h"

namespace lv::app {

FirmCommands::FirmCommands(CommandHost& host, FirmSetup setup)
    : m_host(host), m_setup(std::move(setup)), m_questions(m_setup.rules, host.commandWindow())
{
    store::rules::RuleContext& rules = m_setup.rules;
    m_host.setCommand(QStringLiteral("N222Click"), [this, &rules] {
        if (!firm::admitChart(rules)) return;
        if (!firm::ChartOfAccounts(rules, m_questions).ensureTable()) return;
        ChartWindow window(rules, m_questions, {}, false, m_host.commandWindow());
        show(window);
    });
    m_host.setCommand(QStringLiteral("Сервис|Справочники|Реквизиты фирмы"), [this, &rules] {
        if (!firm::admitFirmDetails(rules)) return;
        firm::FirmDetails details(rules, m_questions);
        FirmDetailsWindow window(rules, details, m_setup.pictureFolder, m_host.commandWindow());
        window.beforeShow = [this](QDialog& opened) {
            if (beforeShow) beforeShow(opened);
        };
        show(window);
    });
    m_host.setCommand(QStringLiteral("Сервис|Справочники|Расчетные счета фирмы"), [this, &rules] {
        if (!firm::admitBankAccounts(rules)) return;
        BankAccountsWindow window(rules, m_setup.openBook, m_host.commandWindow());
        show(window);
    });
}

void FirmCommands::show(QDialog& window)
{
    // Questions asked while the window runs open over it. The parent goes back to the command
    // window once exec returns, so later questions open there.
    m_questions.setParent(&window);
    if (beforeShow) beforeShow(window);
    window.exec();
    m_questions.setParent(m_host.commandWindow());
}

} // namespace lv::app
