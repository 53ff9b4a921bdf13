/*
 * Each operation first stands the User view on the given user with standOn. It then reaches edit
 * through editing, or requires browse, and changes fields of the current record. Access-string
 * changes go through changeAccess, which checks the caller's administrator right through Access,
 * applies the given string transform and posts. rename posts too, while typePassword and typeField
 * leave the record in edit for the editor to post or cancel. Store errors are shown through the
 * prompt and the method returns false.
 */
#include "access/UserAdmin.h"

#include "access/Access.h"
#include "datamodule/DataModule.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "store/View.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::access {

using store::View;
using store::ViewState;
using User = store::keys::User;

namespace {

const QString kError = QStringLiteral("Ошибка");

} // namespace

UserAdmin::UserAdmin(Access& access, store::DataModule& dm, platform::Prompt& prompt)
    : m_access(access), m_dm(dm), m_prompt(prompt)
{
}

View& UserAdmin::users()
{
    return m_dm.view(DmView::User);
}

bool UserAdmin::standOn(qint64 user)
{
    View& u = users();
    if (!u.isOpen()) return false;
    switch (u.state()) {
    // While inserting, the new record has no code yet, so only 0 names it.
    case ViewState::Insert: return user == 0;
    case ViewState::Browse:
        if (user == 0) return false;
        // Locate runs only when the view is not already there, so browsing can move to the user.
        return u.recordId() == user || u.locate(User::Kod, user);
    // In edit the view cannot move without dropping the typed changes, so only the record already
    // under edit qualifies.
    default: return u.recordId() == user;
    }
}

bool UserAdmin::editing()
{
    View& u = users();
    // Edit or insert is already under way, so nothing needs opening.
    if (u.state() != ViewState::Browse) return true;
    try {
        u.edit();
    } catch (const lv::platform::Error& e) {
        m_prompt.error(kError, e.message());
        return false;
    }
    return true;
}

bool UserAdmin::changeAccess(qint64 user, const std::function<QString(const QString&)>& change)
{
    // Rights are the administrator's to give, whatever window asks.
    if (!m_access.checkModule(kAdministratorRight)) return false;
    if (!standOn(user)) return false;
    View& u = users();
    // Remembers whether the edit starts here, so a failure cancels only an edit this call opened
    // and leaves an edit already under way as it was.
    const bool opened = u.state() == ViewState::Browse;
    if (!editing()) return false;
    try {
        u.setValue(User::XFile, change(u.asString(User::XFile)));
        u.post();
    } catch (const lv::platform::Error& e) {
        m_prompt.error(kError, e.message());
        if (opened && u.state() != ViewState::Browse) u.cancel();
        return false;
    }
    return true;
}

bool UserAdmin::setRight(qint64 user, int module, bool allowed)
{
    return changeAccess(user, [&](const QString& s) { return Access::withRight(s, module, allowed); });
}

bool UserAdmin::setWholeAccess(qint64 user, bool full)
{
    return changeAccess(user, [&](const QString& s) { return full ? Access::fullAccess(s) : Access::readOnly(s); });
}

bool UserAdmin::rename(qint64 user)
{
    View& u = users();
    // Browse only, so the post below cannot carry other typed changes still open on the record.
    if (user == 0 || !u.isOpen() || u.state() != ViewState::Browse || !standOn(user)) return false;
    if (!m_access.askSupervisor()) return false;   // a wrong password does nothing and says nothing
    const auto name =
        m_prompt.askText(QStringLiteral("Редактирование имени оператора"), QStringLiteral("Введите имя"), u.asString(User::Name));
    if (!name) return false;
    try {
        u.edit();
        u.setValue(User::Name, *name);
        u.post();
    } catch (const lv::platform::Error& e) {
        m_prompt.error(kError, e.message());
        if (u.state() != ViewState::Browse) u.cancel();
        return false;
    }
    return true;
}

bool UserAdmin::typePassword(qint64 user, const QString& typed)
{
    if (!standOn(user)) return false;
    View& u = users();
    const bool opened = u.state() == ViewState::Browse;
    if (!editing()) return false;
    if (!Access::setUserPassword(u, typed)) {
        // An edit that was already under way keeps its other typed changes.
        if (opened) u.cancel();   // the edit was opened for the password alone
        m_prompt.warn(QStringLiteral("Внимание!"),
                      QStringLiteral("Пароль пользователя - целое число до 15 цифр. Пароль не изменён."));
        return false;
    }
    return true;
}

bool UserAdmin::typeField(qint64 user, store::FieldKey field, const QVariant& value)
{
    if (!standOn(user) || !editing()) return false;
    try {
        // Not posted: the value waits with the record's other changes for the editor's post or
        // cancel.
        users().setValue(field, value);
    } catch (const lv::platform::Error& e) {
        m_prompt.error(kError, e.message());
        return false;
    }
    return true;
}

} // namespace lv::access
