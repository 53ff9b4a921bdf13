#pragma once
#include <QString>
#include <stdexcept>

namespace lv::store {

// An error of the table store. The message is the text shown to the user.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace lv::store
