#pragma once
// What the firm's operations ask a person beyond the prompt's yes/no and
// messages: one typed question each, with a typed answer where "none" means
// the person cancelled. The firm's windows answer through their dialogs
// (firm/ui/FirmDialogs), the tests through a script that fails on any
// question it was not told to expect.

#include <QString>
#include <optional>

namespace lv::firm {

// The input window of an account ("Новый счет"): the owner account it
// stands under, and what the boxes start with.
struct AccountAsk {
    QString caption;     // "Новый счет", "Редактировать"
    QString owner;       // "Счет-владелец": the owner's code, empty at the top
    QString ownerName;   // "Наименование счета-владельца", when the owner exists
    QString code;        // "Счет"
    QString name;        // "Наименование счета"
};

// What was typed: the whole code (the owner's code, a point and the typed
// part; empty when nothing was typed after the owner's code) and the name.
struct TypedAccount {
    QString code;
    QString name;
};

class FirmQuestions {
public:
    virtual ~FirmQuestions() = default;

    // The client directory "Клиенты" standing on `current` (0: none): the chosen client's Kod.
    virtual std::optional<qint64> chooseClient(qint64 current) = 0;
    // The input window of an account: what was typed, or none when cancelled.
    virtual std::optional<TypedAccount> account(const AccountAsk& ask) = 0;
};

} // namespace lv::firm
