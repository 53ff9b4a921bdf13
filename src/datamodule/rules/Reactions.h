#pragma once
// The current-record reactions of the data module's views. When the current
// record of a view changes (onDataChange with field -1) or one of its fields
// changes during an edit, the rules recompute what the windows show in
// RuleContext::reactions (WindowReactions, WindowState.h), and keep paired views on
// matching records. A move made by a reaction does not set off the reaction
// of the view it moved back towards the first one.

#include "datamodule/rules/RecordFilters.h"

#include <QString>

namespace lv::store::rules {

class RuleContext;

// The line list of the page "Просмотр" of the sales desk, for the invoice
// in WindowReactions::invoiceLinesShown (parameter Kod_).
inline constexpr const char* kNakladLinesQuery =
    "SELECT kod,Kod_Tovar1, Name,Sklad, Kol, Ci, PAK, CenaSkid, SumSkid, Cena, Rashod.\"No\", Country, KodTD, Artikul "
    "FROM \"RASHOD.DB\" Rashod WHERE Kod_Nakladnoi=:Kod_ ORDER BY Name, Artikul";

void bindReactions(RuleContext& ctx);

} // namespace lv::store::rules
