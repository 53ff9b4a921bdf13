#include "access/UserChange.h"

#include "access/Access.h"

namespace lv::access {

std::optional<QString> changeUser(Access& access, const AskLogin& askLogin)
{
    if (!access.checkModule(kChangeUserRight)) return std::nullopt;
    const qint64 previous = access.userCode();
    std::optional<QString> typed = askLogin();
    if (!typed) access.locateUser(previous);   // the login window may have moved the users' view
    return typed;
}

} // namespace lv::access
