/*
 * Builds a store error from a message meant for the user, keeping the text as both a Qt string and
 * a standard exception message.
 */
#include "store/StoreError.h"

namespace lv::store {

StoreError::StoreError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace lv::store
