#pragma once
// The stored lines of a sales invoice as the forms that list them one by
// one read them: in the order they were entered, with a running number.

#include "report/DataSource.h"

#include <QStringList>
#include <memory>

namespace lv::store {
class Store;
}

namespace lv::print {

// Rows of columns "No" (1, 2, …) followed by `columns` of RASHOD for the
// lines of invoice `invoice`, in entry order.
std::unique_ptr<report::VectorSource> invoiceRows(store::Store& store, qint64 invoice, const QStringList& columns);

} // namespace lv::print
