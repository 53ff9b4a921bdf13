#pragma once
// The money operations' questions answered over a window: each opens its
// chooser, calendar or password window.

#include "money/MoneyQuestions.h"

#include "widgets/Choosers.h"

#include <functional>

class QWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CashDeskQuestions : public money::MoneyQuestions {
public:
    // `checkSupervisor` asks for the system password and checks it (the
    // access subsystem's), as the program composes it.
    CashDeskQuestions(store::rules::RuleContext& ctx, std::function<bool()> checkSupervisor, QWidget* parent);

    std::optional<qint64> chooseClient(qint64 current) override;
    std::optional<qint64> choosePayer(qint64 current) override;
    std::optional<qint64> choosePerson(qint64 current) override;
    std::optional<qint64> chooseArticle(qint64 current) override;
    std::optional<qint64> chooseMethod(qint64 current) override;
    std::optional<double> orderSum() override;
    std::optional<QDate> chooseDate(const QDate& initial) override;
    bool supervisorPassword() override;

    // Where the choosers open from here on (a window opened over another).
    void setParent(QWidget* parent) { m_parent = parent; }
    // The client directory as chooser; unset: a plain list of the clients.
    ClientDirectoryChoice clientDirectory;
    // The compact client chooser, for the payer of a payment; unset: the directory.
    ClientDirectoryChoice compactClients;

private:
    store::rules::RuleContext& m_ctx;
    std::function<bool()> m_checkSupervisor;
    QWidget* m_parent;
};

} // namespace lv::app
