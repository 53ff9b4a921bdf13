#pragma once
// "Перенос остатков на начало": the month-start transfer of the trading
// point's stock cards (KARTA).
//
// Invariants:
//  1. A card with a remainder of 0 and nothing received beyond what was
//     issued (Begin_kol + Prihod_kol − Rashod_kol ≤ 0) is deleted, unless
//     the period end counts and the card's date is after it (kept as it is).
//  2. Every other card is folded into its second column set exactly as a
//     sale folds it, and marked not old.
//  3. The whole transfer, with its journal record, is one transaction: a
//     failure or an interruption leaves every card as it was.

#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"

#include <QDate>

namespace lv::maintenance {

// The date "2. Дата конца периода" and whether it counts ("Учитывать дату
// конца периода").
struct PeriodEnd {
    QDate date;
    bool counts = false;
};

struct TransferResult {
    bool done = false;   // committed
    int folded = 0;
    int deleted = 0;
    int kept = 0;        // empty cards kept for their date
};

// Checks the right of "Регламент БД" (ServiceCommands' kPeriodEndRight),
// then asks ("Это процедура необратима, делается один раз в месяц?");
// on No only the stock cards are read again. `progress` (may be null)
// shows the share of cards done and is reset at the end.
TransferResult transferRemainders(store::rules::RuleContext& ctx, const PeriodEnd& period,
                                  platform::Progress* progress = nullptr);

// Reads the stock card views of the data module again.
void refreshStockCards(store::rules::RuleContext& ctx);

} // namespace lv::maintenance
