#pragma once
// The chart of accounts (table accplan of the accounting directory): a tree
// of ledger accounts by their codes, shown a level at a time and changed by
// four operations, each taking the codes it acts on.
//
// Invariants:
//  1. A code is held by one account (the table's unique index compares
//     codes without regard to case, as the operations do).
//  2. A new code fits the code box's mask under its owner
//     (firm/AccountCodes.h): an existing one is refused.
//  3. Each change is one transaction: an account with its sub-accounts is
//     recoded or deleted whole, or, on any failure, the chart stays as it
//     was and the operation's message is shown.
//  4. An account lies under another only by its code's prefix and a point:
//     recoding or deleting "6" never touches "60" or "600".
//  5. An account is a folder (AccIsFolder = 1) exactly while it has
//     sub-accounts: a new one makes its owner a folder, deleting the last
//     one makes it an ordinary account again.
//  6. Every change checks the chart's right (42) before it asks or writes
//     anything; a refusal writes nothing. Reading the chart needs no right:
//     the cash desk chooses its accounts in it.
//  7. An installation made before the chart was kept gains its table on
//     the first use of the chart.

#include "firm/FirmQuestions.h"

#include <QString>
#include <optional>
#include <vector>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::firm {

// The chart's messages, each with the caption "Ошибка".
inline const QString kAddAccountFailed =
    QStringLiteral("Невозможно добавить новый счет. Возможно, счет с таким кодом уже есть в плане счетов.");
inline const QString kEditAccountFailed = QStringLiteral("Невозможно редактировать счет или один из его подсчетов.");
inline const QString kRemoveAccountFailed = QStringLiteral("Невозможно удалить счет или один из его потомков.");
// Asked before a delete, captioned "Внимание!", No by default.
inline const QString kRemoveAccountQuestion = QStringLiteral("Счет будет удален вместе со всеми своими подсчетами. Удалить?");

struct Account {
    QString code, name;
    int currency = 0;   // AccVal, the column "руб."
    bool folder = false;
    QString parent, grandParent;
};

class ChartOfAccounts {
public:
    ChartOfAccounts(store::rules::RuleContext& ctx, FirmQuestions& questions);

    // The chart's table, made when the installation lacks it (7); false,
    // said, when it cannot be made.
    bool ensureTable();

    // The accounts whose parent is `parent` (empty: the top level), by code.
    std::vector<Account> level(const QString& parent);
    std::optional<Account> account(const QString& code);
    // Ranges `view`, a view of the chart not yet open, on the level under
    // `parent` in the order of codes.
    static void showLevel(store::View& view, const QString& parent);

    // "Новый счет": an account on the level under `owner` (the level shown),
    // asked in the input window. The new code, or none when refused,
    // cancelled or failed.
    std::optional<QString> addAccount(const QString& owner);
    // "Новый субсчет": a sub-account of `account`; nothing for an empty code.
    std::optional<QString> addSubAccount(const QString& account);
    // "Редактировать": the account's code and name, asked; the account's
    // code after the change, or none.
    std::optional<QString> edit(const QString& code);
    // "Удалить": the account with every account under it, after the question.
    bool remove(const QString& code);

    // The same changes with what the input window would give.
    bool add(const QString& owner, const QString& code, const QString& name);
    // `newCode` empty keeps the code. A new code is given to every account
    // under the old one too, with their parent and grandparent codes.
    bool change(const QString& code, const QString& newCode, const QString& name);
    bool removeWithDescendants(const QString& code);

private:
    std::optional<QString> askNew(const QString& owner);

    store::rules::RuleContext& m_ctx;
    FirmQuestions& m_questions;
};

} // namespace lv::firm
