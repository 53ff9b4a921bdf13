#pragma once
// The questions a record rule asks a person beyond the prompt's yes/no and
// messages: a window answers them in the program, a script in the tests.
// A subsystem's question interface extends this one, so one object answers
// a desk's operations and the rules they set off.

#include <QtGlobal>
#include <optional>

namespace lv::store::rules {

// The one question every subsystem's operations may ask: the password window
// "Введите пароль", true when the typed text is the firm's supervisor password.
class SupervisorQuestion {
public:
    virtual ~SupervisorQuestion() = default;
    virtual bool supervisorPassword() = 0;
};

class RuleQuestions : public SupervisorQuestion {
public:

    // The goods catalogue as a chooser (a new order line takes the chosen
    // item): the chosen TOVAR code, or none when cancelled.
    virtual std::optional<qint64> chooseGoods() = 0;
};

} // namespace lv::store::rules
