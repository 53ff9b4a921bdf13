#pragma once
// "Отчеты|Журнал событий": the operations journal (GURNAL) opened for
// reading. Only a user with module right 84 may read it; without it the
// refusal is shown and nothing of the journal is opened or shown.

#include <functional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::store {

inline constexpr int kJournalRight = 84;

// Checks the right, opens the data module's journal view when it is not
// open, then runs `show` (the journal window). False, `show` not run, when
// refused.
bool browseJournal(rules::RuleContext& ctx, const std::function<void()>& show);

} // namespace lv::store
