/*
 * Decides how a grid responds to a change in its view's table, and re-reads the rows it can patch
 * in place. planRowPatch asks for a whole read at the first row that is not a plain update. It
 * does the same for an update of an unheld row that may have written a placing field; otherwise it
 * collects the held ids. readHeldAgain reads those ids in one call and returns nothing when any of
 * them left the view or changed an order field.
 */
#include "widgets/RowPatch.h"

#include "store/View.h"

#include <QHash>
#include <algorithm>

namespace lv::app {

RowPatch planRowPatch(const TableChange& change, const store::View& view, const std::function<bool(qint64)>& holds)
{
    RowPatch plan;
    if (change.whole) {
        plan.readAll = true;
        return plan;
    }
    std::optional<std::vector<int>> placing;
    // placingFields is asked at most once per change, and only once an unheld row appears.
    bool placingAsked = false;
    for (const store::RowChange& r : change.rows) {
        if (r.how != store::RowWrite::Updated) {
            plan.readAll = true;
            return plan;
        }
        if (holds(r.id)) {
            plan.held.push_back(r.id);
            continue;
        }
        // A row not held comes among the rows held only when what places it
        // may have been written.
        if (!placingAsked) {
            placing = view.placingFields();
            placingAsked = true;
        }
        // When no placing fields are known (nullopt), any write may move the row, so the row is
        // treated as moving.
        const bool mayMove = !placing || std::any_of(placing->begin(), placing->end(), [&r](int f) { return r.mayHaveWritten(f); });
        if (mayMove) {
            plan.readAll = true;
            // Held ids gathered before this row are dropped, so a plan is either a whole read or a
            // patch, never both.
            plan.held.clear();
            return plan;
        }
    }
    return plan;
}

std::optional<std::vector<store::WindowRow>> readHeldAgain(store::View& view, const std::vector<qint64>& held,
                                                            const HeldValues& heldValues)
{
    std::vector<store::WindowRow> read = view.readShown(held);
    QHash<qint64, size_t> byId;
    for (size_t i = 0; i < read.size(); ++i) byId.insert(read[i].id, i);
    const std::vector<int> order = view.orderFields();
    std::vector<store::WindowRow> out;
    out.reserve(held.size());
    for (qint64 id : held) {
        const auto it = byId.constFind(id);
        const std::vector<QVariant>* before = heldValues(id);
        if (it == byId.cend() || !before) return std::nullopt;   // left the view
        store::WindowRow& fresh = read[*it];
        // A missing value on either side counts as a change; for example, order field 5 when only
        // 4 values are held.
        for (int f : order)
            if (size_t(f) >= before->size() || size_t(f) >= fresh.values.size() || (*before)[size_t(f)] != fresh.values[size_t(f)])
                return std::nullopt;   // moved in the order
        out.push_back(std::move(fresh));
    }
    return out;
}

} // namespace lv::app
