#pragma once
// A record as its table stores it: identity, row version and every field of
// the table in the table's order (no calculated fields), each value in the
// form a read from the file gives it.

#include <QVariant>
#include <QtGlobal>
#include <vector>

namespace lv::store {

struct StoredRecord {
    qint64 id = 0;
    qint64 version = 0;
    std::vector<QVariant> values;
};

} // namespace lv::store
