#pragma once
// The printed lists of a receipt document: the agent's control list at
// factory prices, the appendix at sale prices, the distribution over the
// trading points (all of them, or one), the sales made from the receipt's
// goods, and the journal of every receipt with its payment.

#include "forms/PreparedForm.h"

#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

enum class ReceiptList {
    ControlList,   // "База (накладная по закупке)"
    BySale,        // "Склад (накладная по продаже)"
    AllPoints,     // "Общая (с разноской по складам)"
    OnePoint,      // "По складу распределение "
    Sales,         // "Расход товара (с документа)"
};

// The module right of each list and of the journal.
int receiptListRight(ReceiptList kind);
inline constexpr int kReceiptJournalRight = 105;

// The right to list `kind`, its refusal said: a window asks it before its
// own questions (the trading point of OnePoint).
bool admitReceiptList(store::rules::RuleContext& ctx, ReceiptList kind);

// The list `kind` of receipt `receipt`; `point` is the trading point of
// OnePoint. None, said through the prompt, without the list's right, when
// there is no such receipt or the point's code is not above 0.
std::optional<PreparedForm> receiptList(store::rules::RuleContext& ctx, qint64 receipt, ReceiptList kind, int point = 0);

// "ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ" over every receipt of the trading point;
// none without its right.
std::optional<PreparedForm> receiptJournal(store::rules::RuleContext& ctx);

} // namespace lv::print
