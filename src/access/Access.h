#pragma once
// Users, module rights and the supervisor password.
//
// Admission: the typed password matches the user's; character 1 of the
// access string is "1"; Date_Open <= now < Date_Close (the closing day
// itself is outside); Time_Open <= time of day <= Time_Close.
// Module N is allowed unless character N of the access string is "0".
// Rights fail closed: until a user has logged in, every module is refused,
// and the rights read are always those of the logged-in user, wherever the
// User view (which the users editor moves) stands.
// Passwords are kept as salted hashes and compared by hash.
// After a refused login the user's next attempt waits (LoginThrottle);
// every attempt, waited or checked, is journalled.

#include "access/LoginThrottle.h"
#include "platform/Prompt.h"
#include "platform/Clock.h"
#include "datamodule/DataModule.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace lv::access {

class Access {
public:
    // `pointCode` and `pointDirectory` name the current trading point for the journal.
    Access(store::DataModule& dm, platform::Prompt& prompt, std::function<int()> pointCode,
           std::function<QString()> pointDirectory);

    // --- login
    // Why the last login was refused: the password did not match, the user's
    // access is closed (rights, period or hours), or a failed attempt's wait
    // was still running. The login window shows one message for all of them;
    // a command-line start tells the person which.
    enum class Refusal { None, WrongPassword, AccessClosed, Waiting };
    // The rule alone, on the User view's current record.
    static bool admits(store::View& user, const QString& typed, const QDateTime& now);
    static Refusal refusalOf(store::View& user, const QString& typed, const QDateTime& now);
    Refusal lastRefusal() const { return m_lastRefusal; }
    // "ОК" of the login window on the user the view stands on: journals and
    // warns on refusal.
    bool tryLogin(const QString& typed, const QDateTime& now = platform::Clock::now());
    // The user admitted by the last successful login (0: nobody yet).
    qint64 loggedInUser() const { return m_loggedIn; }
    // Logs the user in without the window (headless start, command-line
    // tools): the same admission rule on the user with this code.
    bool login(qint64 userCode, const QString& typed, const QDateTime& now = platform::Clock::now());
    // After the first login window closed: journals entry or the failed attempt.
    void journalFirstLogin(bool admitted);
    QString userName();
    qint64 userCode();
    bool locateUser(qint64 code);

    // --- module rights
    // True when the current user may run module N; otherwise shows the refusal.
    bool checkModule(int module);
    // The same without a word: whether the logged-in user has the right.
    bool hasModule(int module);
    static bool allows(const QString& accessString, int module);
    static QString withRight(QString accessString, int module, bool allowed);
    static QString fullAccess(QString accessString);
    static QString readOnly(QString accessString);
    // Line and column (from 1) of module N in the editor's five lines of 51.
    static std::pair<int, int> lineAndColumn(int module);
    // Giving and taking rights is the administrator's: access/UserAdmin.

    // --- passwords
    // A user's password is a whole number of up to 15 digits; anything else
    // is refused (false), never cut. The view must be in edit or insert.
    static bool setUserPassword(store::View& user, const QString& password);
    static std::optional<QString> canonicalUserPassword(const QString& typed);
    // Asks the supervisor password (masked) and compares it; false on
    // mismatch, on cancel, and while no supervisor password is set.
    bool askSupervisor();
    bool verifySupervisor(const QString& typed);
    // "Сервис" / "Пароль": current password, then the new one twice.
    // Returns true when the password was changed.
    bool changeSupervisor();

private:
    store::View& user();
    store::View* systemRecord();
    void journal(const QString& text);

    store::DataModule& m_dm;
    platform::Prompt& m_prompt;
    std::function<int()> m_pointCode;
    std::function<QString()> m_pointDirectory;
    qint64 m_loggedIn = 0;
    Refusal m_lastRefusal = Refusal::None;
    LoginThrottle m_throttle;
};

} // namespace lv::access
