#pragma once
// "Удалить приход" / "Удалить расход": the trading point's receipts or
// sales documents dated up to a day, deleted with everything of theirs.
//
// Invariants:
//  1. Documents are chosen by their date alone: one whose client is gone
//     from the reference books goes too, one dated after the day (or with
//     no date) is never touched.
//  2. With each document go its payments, its notes, its lines and each
//     line's distribution rows; stock cards are not touched.
//  3. The whole deletion, with its journal record, is one transaction.

#include "datamodule/rules/RuleContext.h"

#include <QDate>
#include <functional>

namespace lv::maintenance {

enum class DocumentSide { Receipts, Sales };

inline constexpr int kDeleteReceiptsRight = 250;
inline constexpr int kDeleteSalesRight = 249;

struct DeletionResult {
    bool done = false;   // committed
    int documents = 0;
};

// Checks the side's right, asks ("Это процедура необратима, рекомендуется
// один раз в год?"), deletes, and says what to do next. `counted` (may be
// empty) hears the running count of documents deleted.
DeletionResult deleteDocumentsUpTo(store::rules::RuleContext& ctx, DocumentSide side, const QDate& day,
                                   const std::function<void(int)>& counted = {});

} // namespace lv::maintenance
