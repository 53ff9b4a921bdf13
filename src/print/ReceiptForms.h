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

// The list `kind` of receipt `receipt`; `point` is the trading point of
// OnePoint. None, said through the prompt, when there is no such receipt or
// the point's code is not above 0.
std::optional<PreparedForm> receiptList(store::rules::RuleContext& ctx, qint64 receipt, ReceiptList kind, int point = 0);

// "ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ" over every receipt of the trading point.
PreparedForm receiptJournal(store::rules::RuleContext& ctx);

} // namespace lv::print
