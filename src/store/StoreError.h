#pragma once
#include "platform/Error.h"

namespace lv::store {

// An error of the table store. The message is the text shown to the user.
class StoreError : public platform::Error {
public:
    using platform::Error::Error;
};

} // namespace lv::store
