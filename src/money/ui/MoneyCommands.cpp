#include "money/ui/MoneyCommands.h"

#include "datamodule/rules/RuleContext.h"
#include "money/ui/BanknoteWindow.h"
#include "widgets/CommandHost.h"

namespace lv::app {

namespace {
constexpr int kBanknoteRight = 253;
}

MoneyCommands::MoneyCommands(CommandHost& host, store::rules::RuleContext& rules) : m_host(host), m_rules(rules)
{
    m_host.setCommand(QStringLiteral("Сервис|Купюры"), [this] {
        if (!m_rules.checkModule(kBanknoteRight)) return;
        banknotes().exec();
    });
}

MoneyCommands::~MoneyCommands() = default;

money::BanknoteWindow& MoneyCommands::banknotes()
{
    if (!m_banknotes) m_banknotes = std::make_unique<money::BanknoteWindow>(m_host.commandWindow());
    return *m_banknotes;
}

} // namespace lv::app
