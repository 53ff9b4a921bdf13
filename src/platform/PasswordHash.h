#pragma once
// Salted password hashes; the clear password is never stored.

#include <QString>

namespace lv::platform {

// A self-describing hash string (algorithm, parameters, salt, digest).
QString hashPassword(const QString& password);
// True when `password` matches `stored`; an empty or malformed hash matches nothing.
bool verifyPassword(const QString& password, const QString& stored);

} // namespace lv::platform
