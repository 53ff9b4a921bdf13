#pragma once
// A read group (store/Transaction.h) that the embedded engine begins at the
// first statement reading a table. Reads served wholly from kept images run
// no transaction: one data-version reading of each file serves them all
// until the group begins or ends. Records served before it begins are as
// the files held them at those readings, as ungrouped reads' would be; from
// then on it holds one state of the files like any group. On another
// engine it is an ordinary read group.

#include "store/Transaction.h"

#include <optional>

namespace lv::store {

class Store;

class ReadGroupAtFirstRead {
public:
    explicit ReadGroupAtFirstRead(Store& store);
    ~ReadGroupAtFirstRead();
    ReadGroupAtFirstRead(const ReadGroupAtFirstRead&) = delete;
    ReadGroupAtFirstRead& operator=(const ReadGroupAtFirstRead&) = delete;

private:
    Store& m_store;
    bool m_grouped = false;
    std::optional<ReadGroup> m_eager;   // on an engine that cannot wait
};

} // namespace lv::store
