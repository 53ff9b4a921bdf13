#pragma once
#include "platform/Error.h"

namespace lv::report {

// A report that cannot be laid out or written: the message is for the user.
class ReportError : public platform::Error {
public:
    using platform::Error::Error;
};

} // namespace lv::report
