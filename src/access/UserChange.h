#pragma once
// "Доступ|Смена пользователя": another user logs in while the program runs.
// Only a user with module right 17 may hand the program over; without it
// the refusal is shown and the login is never asked.

#include <QString>
#include <functional>
#include <optional>

namespace lv::access {

class Access;

inline constexpr int kChangeUserRight = 17;

// The login, as the login window asks it on the user it stands on: the
// password typed when someone was admitted; nothing when it closed without
// an admission.
using AskLogin = std::function<std::optional<QString>()>;

// The password typed by the user admitted; nothing when refused or nobody
// was admitted, and then the previous user stays current.
std::optional<QString> changeUser(Access& access, const AskLogin& askLogin);

} // namespace lv::access
