#pragma once
// What the data module's record rules read and write besides the views:
// the current user and trading point, the settings, the journal flags, the
// typed state of the windows (set by the windows, read by filters) and the
// reactions (set by the rules, read by the windows), both in WindowState.h.
// Windows and rules meet here, so the rules never include a widget.

#include "platform/Prompt.h"
#include "store/View.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleQuestions.h"
#include "datamodule/rules/WindowState.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace lv::config {
class Settings;
}

namespace lv::store::rules {

class RuleContext {
public:
    RuleContext(DataModule& dm, platform::Prompt& prompt, config::Settings& settings)
        : dm(dm), prompt(prompt), settings(settings) {}

    DataModule& dm;
    platform::Prompt& prompt;
    config::Settings& settings;

    std::function<int()> pointCode = [] { return 0; };
    // The module-access check of the current user (shows its own refusal).
    // Until a check is wired, every module is refused.
    std::function<bool(int module)> checkModule = [](int) { return false; };
    // The same without a word (for a command that either of two rights opens).
    std::function<bool(int module)> hasModule = [](int) { return false; };
    // Who answers the rules' questions. A rule that asks before one is set
    // throws: an unanswered question is a wiring fault, not a "cancel".
    void setQuestions(RuleQuestions& questions) { m_questions = &questions; }
    RuleQuestions& questions() const;

    WindowState windows;         // set by windows, read by rules
    WindowReactions reactions;   // set by rules, read by windows

    // The journal flag of a view (Naklad, Dok) and the current operation text.
    std::map<DmView, int> journalFlags;
    int journalFlag(DmView view) const
    {
        const auto it = journalFlags.find(view);
        return it == journalFlags.end() ? 0 : it->second;
    }
    QString operationText;

    qint64 userCode() const;
    // The firm the program works for: the one the firm list stands on, whose
    // name the main window shows (0: none). Its counters number documents.
    qint64 firmCode() const;
    QString userName() const;
    int currencyCode() const;   // 1 roubles, 2 hryvnias, 3 tenge

    // Adds a rule to a hook slot after the rules already there.
    static void chain(std::function<void(View&)>& slot, std::function<void(View&)> rule);
    // A filter passes when every chained filter passes.
    static void chainFilter(std::function<bool(View&)>& slot, std::function<bool(View&)> rule);

private:
    RuleQuestions* m_questions = nullptr;
};

} // namespace lv::store::rules
