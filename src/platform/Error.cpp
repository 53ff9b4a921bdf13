/*
 * what() gets the message as UTF-8, and message() returns it unchanged.
 */
#include "platform/Error.h"

namespace lv::platform {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace lv::platform
