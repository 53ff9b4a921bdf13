#pragma once
// What a grid holding some of a view's records makes of a change of the
// view's table: the rows it holds that an update wrote are read again alone
// and put in their places; anything that may add, remove or move a row
// reads the grid's rows again as a whole.

#include "store/RowWindow.h"
#include "widgets/ChangeFeed.h"

#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace lv::store {
class View;
}

namespace lv::app {

struct RowPatch {
    bool readAll = false;        // the grid reads its rows again as a whole
    std::vector<qint64> held;    // else: the rows it holds to read again alone
};

// `holds` tells whether the grid holds a record. Whole is the answer for a
// table told whole, for a row added or removed (or written in a way not
// known), and for an update of a row not held whose written fields could
// place it among the rows held (View::placingFields).
RowPatch planRowPatch(const TableChange& change, const store::View& view, const std::function<bool(qint64)>& holds);

// Reads the records of `held` again in one statement, in the order of
// `held`. Nothing when one of them is no longer shown by the view or its
// place in the view's order changed (`heldValues` gives the values the grid
// holds of a record): then the rows are read again as a whole.
using HeldValues = std::function<const std::vector<QVariant>*(qint64 id)>;
std::optional<std::vector<store::WindowRow>> readHeldAgain(store::View& view, const std::vector<qint64>& held,
                                                            const HeldValues& heldValues);

} // namespace lv::app
