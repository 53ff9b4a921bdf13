#pragma once
// The cash-desk tools attached to the window that hosts them.

#include <functional>
#include <memory>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {
class BanknoteWindow;
}

namespace lv::app {

class CommandHost;

class MoneyCommands {
public:
    // `askSupervisor` asks for the system password (the payment list's "Открыть").
    MoneyCommands(CommandHost& host, store::rules::RuleContext& rules, std::function<bool()> askSupervisor);
    ~MoneyCommands();

    // "Купюры", made on first use and kept, so its counts stay while the program runs.
    money::BanknoteWindow& banknotes();

private:
    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    std::function<bool()> m_askSupervisor;
    std::unique_ptr<money::BanknoteWindow> m_banknotes;
};

} // namespace lv::app
