#pragma once
// Runs one report of the catalogue as the person asked for it: the progress
// of a run longer than a second in a window with "Отмена" (a cancelled run
// leaves nothing behind), then the preview, or straight to the default
// printer when "Экран" is off. Store failures are said as errors.

#include "forms/PreparedForm.h"
#include "reports/ReportCatalogue.h"

#include <functional>
#include <optional>

class QWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports::ui {

class ReportRunner {
public:
    ReportRunner(store::rules::RuleContext& rules, QWidget* parent) : m_rules(rules), m_parent(parent) {}

    // What the reports window shows of a run beside the progress window: the
    // step's text and value (both empty/0 at the end).
    std::function<void(const QString& text, int value)> onStep;

    // Prepares `entry` with `choices` (its right checked first) and shows it.
    // False when nothing was shown or printed.
    bool run(const ReportEntry& entry, const ReportChoices& choices);
    // Prepares through `prepare` (a report run with options of a window of
    // its own) and shows it; `right` is checked first.
    bool run(int right, const ReportChoices& choices,
             const std::function<std::optional<print::PreparedForm>(const ReportProgress&)>& prepare);
    // Shows a prepared report: preview, or the default printer without "Экран".
    void show(print::PreparedForm& form, bool screen);

private:
    store::rules::RuleContext& m_rules;
    QWidget* m_parent;
};

} // namespace lv::reports::ui
