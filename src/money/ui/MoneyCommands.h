#pragma once
// The cash-desk tools attached to the window that hosts them.

#include "money/ui/CashDeskQuestions.h"

#include <memory>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::access {
class Access;
}

namespace lv::money {
class BanknoteWindow;
}

namespace lv::app {

class ClientTab;

class CommandHost;

class MoneyCommands {
public:
    // `access` checks the system password the operations ask for.
    MoneyCommands(CommandHost& host, store::rules::RuleContext& rules, access::Access& access);
    ~MoneyCommands();

    // "Купюры", made on first use and kept, so its counts stay while the program runs.
    money::BanknoteWindow& banknotes();
    CashDeskQuestions& questions() { return m_questions; }
    // The client tab's "Новая оплата", "Список оплат", "Оплачено" and "В С Е".
    void attachClientTab(ClientTab& tab);
    // "Новая оплата" and "Список оплат" of a sales invoice.
    void newPayment(qint64 invoice);
    void paymentList(qint64 invoice);

private:
    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
    CashDeskQuestions m_questions;
    std::unique_ptr<money::BanknoteWindow> m_banknotes;
};

} // namespace lv::app
