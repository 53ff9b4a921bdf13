#pragma once
// Figures of the current trading point's stock lots per goods code, read in
// one query, and the catalogue item of a code on a view of its own.

#include "store/Store.h"
#include "store/View.h"
#include "store/schema/FieldKey.h"

#include <QHash>
#include <memory>

namespace lv::stock {

// The highest sale price of every goods code's lots, sold out or not.
QHash<qint64, double> highestLotPrices(store::Store& store);
// The remainder of every goods code over its lots with a positive remainder;
// codes without such a lot are absent.
QHash<qint64, double> positiveRemainders(store::Store& store);

} // namespace lv::stock
