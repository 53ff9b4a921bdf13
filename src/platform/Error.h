#pragma once
#include <QString>
#include <stdexcept>

namespace lv::platform {

// The base of every error the program reports to a person: the message is
// the text shown to the user. Layers above derive their own errors from it.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace lv::platform
