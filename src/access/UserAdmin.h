#pragma once
// Administering the users: their module rights, name, password, and the
// period and hours they may work. The users editor of the settings window
// gathers what is typed and shows the result; every change is made here.
//
// Invariants:
//  1. A user's access string changes only at the hands of a logged-in user
//     holding the administrator's right (module 255), one character or the
//     whole string alike; a refusal writes nothing and leaves the User view
//     in the state it was in.
//  2. A user is renamed only after the supervisor password.
//  3. A password is kept only as a hash of a whole number of up to 15 digits.
//
// The operations work on the data module's User view, which the editor
// stands on a user; they take the user's code (0: the user being added,
// while the view inserts him). The access string, the name and the rights
// are posted at once; the password, period and hours join the record's
// other typed changes, which the editor's navigator posts or cancels.

#include "store/schema/FieldKey.h"

#include <QVariant>
#include <functional>

namespace lv::platform {
class Prompt;
}
namespace lv::store {
class DataModule;
class View;
}

namespace lv::access {

class Access;

inline constexpr int kAdministratorRight = 255;

class UserAdmin {
public:
    UserAdmin(Access& access, store::DataModule& dm, platform::Prompt& prompt);

    // Character `module` of the user's access string to "1" or "0", posted.
    bool setRight(qint64 user, int module, bool allowed);
    // Every "0" to "1" (`full`) or every "1" to "0", posted.
    bool setWholeAccess(qint64 user, bool full);
    // The supervisor password, then the new name; a wrong password or a
    // cancel changes nothing and says nothing.
    bool rename(qint64 user);
    // The typed password into the user's record; anything but a whole
    // number of up to 15 digits is refused with a message.
    bool typePassword(qint64 user, const QString& typed);
    // One of the fields the editor types directly (the period and hours)
    // into the user's record.
    bool typeField(qint64 user, store::FieldKey field, const QVariant& value);

private:
    store::View& users();
    // Stands the User view on `user` without dropping an edit under way; false when it cannot.
    bool standOn(qint64 user);
    // Opens the record for editing when it is not already; false (shown) when refused.
    bool editing();
    bool changeAccess(qint64 user, const std::function<QString(const QString&)>& change);

    Access& m_access;
    store::DataModule& m_dm;
    platform::Prompt& m_prompt;
};

} // namespace lv::access
