#pragma once
// The record filters of the data module's views. Each filter is an
// onFilterRecord rule that reads the typed state of the window that owns it
// (RuleContext::windows, WindowState.h); a window sets its state and
// refreshes (or switches filtering of) the view.
//
// Views whose filter is always on (Naklad, KartaOborot, OstatDay, ZDetail,
// Love, RashodLove, SkladLove, DokKassaAvansKXO) are left filtered; the
// others are filtered while their window switches the view's filtering on.
// Text tests are case-insensitive containment: both sides upper-cased.

#include "store/View.h"

#include <QString>

namespace lv::store::rules {

class RuleContext;

// Search mode labels shared by the client and receipt-line searches.
inline constexpr const char* kModeName = ">>Имя==>";
inline constexpr const char* kModeCode = ">>Код==>";
inline constexpr const char* kModeInn = ">>ИНН==>";

// Shown when the client search cannot test a record (an unknown mode).
inline constexpr const char* kBadSearchParameter = "Неправильное значение параметра поиска!";

// The records of `v`'s table whose text `column` holds `text`, as the rules'
// case-insensitive contains, found through the engine's search of kept texts.
View::Prefilter containingText(RuleContext& ctx, const View& v, const QString& column, const QString& text);

// Chains every record filter into its view's onFilterRecord and switches
// filtering on for the views filtered always. Bind before the views open.
void bindRecordFilters(RuleContext& ctx);

} // namespace lv::store::rules
