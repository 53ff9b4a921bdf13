#pragma once
// The firm operations' questions answered over windows: the client
// directory and the account's input window.

#include "firm/FirmQuestions.h"

#include <functional>
#include <optional>

class QWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class FirmDialogs : public firm::FirmQuestions {
public:
    FirmDialogs(store::rules::RuleContext& ctx, QWidget* parent);

    std::optional<qint64> chooseClient(qint64 current) override;
    std::optional<firm::TypedAccount> account(const firm::AccountAsk& ask) override;

    // Where the windows open from here on (a window opened over another).
    void setParent(QWidget* parent) { m_parent = parent; }
    // The client directory as the program composes it, opened on `current`;
    // unset: the plain list of the clients (app::chooseClient).
    std::function<std::optional<qint64>(qint64 current, QWidget* parent)> clientDirectory;

private:
    store::rules::RuleContext& m_ctx;
    QWidget* m_parent;
};

} // namespace lv::app
