#pragma once
// Every report the reports window, the main menu and the command line
// (`laventa --report NAME`) run, as one table of data: its name on the
// command line, its caption, its module right and the function that reads
// its data and binds it to its layout. A report's variants that the window
// chooses by a question (debtors or creditors, "Обычный" or "Авто") are
// entries of their own, so that a report run without a window asks nothing.

#include "forms/PreparedForm.h"
#include "reports/ReportChoices.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>

namespace lv::platform {
class Progress;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports {

// Steps of a long report: the status text names the step, the value runs
// 0..100. `cancelled` is asked between steps; a report asked to stop
// returns nothing and leaves nothing behind (reports write no table).
struct ReportProgress {
    platform::Progress* bar = nullptr;
    std::function<bool()> cancelled = [] { return false; };
    void step(const QString& text, int value) const;
    bool stop() const { return cancelled && cancelled(); }
};

// Reads the data and binds the layout; nothing when there is nothing to
// print that the report itself said (a missing day record), or when it
// was cancelled. Throws platform::Error on a store failure.
using PrepareReport = std::optional<print::PreparedForm> (*)(store::rules::RuleContext& ctx, const ReportChoices& choices,
                                                             const ReportProgress& progress);

struct ReportEntry {
    const char* name;      // on the command line
    const char* caption;   // as the window's button or menu says it
    int right;             // module right; 0: none
    PrepareReport prepare;
    bool needsClient = false;   // reads ReportChoices::client
};

std::span<const ReportEntry> reportEntries();
const ReportEntry* reportByName(const QString& name);

// Checks the entry's right (its refusal said) and prepares it.
std::optional<print::PreparedForm> runReport(store::rules::RuleContext& ctx, const ReportEntry& entry, const ReportChoices& choices,
                                             const ReportProgress& progress = {});

} // namespace lv::reports
