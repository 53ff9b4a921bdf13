/*
 * Gathers every group's report entries into one list, which is built once on first use in the
 * order of the groups. It looks an entry up by its command-line name and runs an entry after
 * checking its module right.
 */
#include "reports/ReportCatalogue.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"
#include "reports/ClientDocumentLists.h"
#include "reports/ReportGroups.h"

#include <vector>

namespace lv::reports {

void ReportProgress::step(const QString& text, int value) const
{
    // Without a bar the step shows nothing, so a report calls its steps the same way whether or
    // not a bar is attached.
    if (!bar) return;
    bar->setLabel(text);
    bar->setValue(value);
}

std::span<const ReportEntry> reportEntries()
{
    static const std::vector<ReportEntry> all = [] {
        std::vector<ReportEntry> out;
        // The order of the groups here is the order of the catalogue.
        for (std::span<const ReportEntry> group : {clientBalanceReports(), clientDocumentReports(), cashReports(), tradeReports(), goodsReports()})
            out.insert(out.end(), group.begin(), group.end());
        return out;
    }();
    return all;
}

const ReportEntry* reportByName(const QString& name)
{
    // A linear scan: the first entry with the name wins, and an unknown name gives null.
    for (const ReportEntry& e : reportEntries())
        if (QString::fromUtf8(e.name) == name) return &e;
    return nullptr;
}

std::optional<print::PreparedForm> runReport(store::rules::RuleContext& ctx, const ReportEntry& entry, const ReportChoices& choices,
                                             const ReportProgress& progress)
{
    // A right of 0 or below means the report needs no right, so it is prepared without a check.
    if (entry.right > 0 && !ctx.checkModule(entry.right)) return std::nullopt;
    return entry.prepare(ctx, choices, progress);
}

} // namespace lv::reports
