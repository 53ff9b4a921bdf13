/*
 * Opens a point and logs a user in with no windows. The composition receives a NoWindows object as
 * its start-up UI, so point selection does nothing and progress is only counted.
 * SessionOpener::open checks that an installation exists, completes an unfinished one, opens the
 * point by its code, resolves the user through a callback, logs in and journals the login. Any
 * throw before the return destroys the half-built Session through its unique_ptr. The two
 * openSession overloads differ only in the callback: one looks the user up by name in the User
 * view, the other checks a code through Access.
 */
#include "app/startup/Session.h"

#include "store/Installer.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QCoreApplication>

using lv::store::DmView;

namespace lv::app {

namespace {

// The point is chosen by its code, so no window is ever asked for.
class NoWindows : public StartupUi, public platform::Progress {
public:
    // Does nothing, so the point is chosen by openPoint's code and not by a window.
    void runSelection(SelectionModel&, bool) override {}
    platform::Progress& showProgress() override { return *this; }
    void hideProgress() override {}
    void showStatus(const QString&) override {}
    // The value is kept so that callers reading it back, such as the table counter while views
    // open, see what they set.
    void setValue(int v) override { m_value = v; }
    int value() const override { return m_value; }
    void setLabel(const QString&) override {}

private:
    int m_value = 0;
};

QString programPathOr(const QString& given)
{
    if (!given.isEmpty()) return given;
    // applicationFilePath needs an application object, so without one a fixed name is passed
    // instead.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QStringLiteral("laventa");
}

} // namespace

// The factory ignores the settings and paths it is given and always supplies a NoWindows.
Session::Session(const QString& dataFolder, platform::Prompt& prompt, const QString& programPath)
    : m_parts(platform::PathMapper(dataFolder), prompt, programPathOr(programPath),
              [](platform::SettingsStore&, const platform::PathMapper&) { return std::make_unique<NoWindows>(); })
{
}

Session::~Session() = default;

// Opens a session step by step; the only one allowed to make a Session.
class SessionOpener {
public:
    static std::unique_ptr<Session> open(const QString& dataFolder, int pointCode, const QString& programPath,
                                         platform::Prompt& prompt, const std::function<qint64(Session&)>& userCode,
                                         const QString& password)
    {
        // Checked first: the start-up writes settings into the data folder.
        if (!store::installationExists(platform::PathMapper(dataFolder)))
            throw store::StoreError(QStringLiteral("В каталоге %1 нет установленной базы данных").arg(dataFolder));
        // new is used because the constructor is private and open reaches it as a friend.
        std::unique_ptr<Session> s(new Session(dataFolder, prompt, programPath));
        // With false, an absent installation is not created. Absence was already rejected above,
        // so this step can only complete an unfinished installation.
        s->m_parts.prepareInstallation(false);
        s->m_parts.openPoint(pointCode);
        access::Access& access = s->access();
        // The user is resolved only after the point's data module is open, because the lookup by
        // name reads the User view.
        const qint64 code = userCode(*s);
        if (!access.login(code, password)) {
            // The name is read from Access after the failed login, to be placed in the message.
            const QString name = access.userName().trimmed();
            // The refusal kind selects the message. Any kind other than waiting or a closed access
            // is reported as a wrong password.
            switch (access.lastRefusal()) {
            case access::Access::Refusal::Waiting:
                throw store::StoreError(QStringLiteral("Вход в систему не выполнен: после неудачной попытки вход временно закрыт"));
            case access::Access::Refusal::AccessClosed:
                throw store::StoreError(QStringLiteral("Вход в систему не выполнен: доступ пользователя %1 заблокирован").arg(name));
            default:
                throw store::StoreError(QStringLiteral("Вход в систему не выполнен: неверный пароль пользователя %1").arg(name));
            }
        }
        access.journalFirstLogin(true);
        return s;
    }
};

std::unique_ptr<Session> openSession(const QString& dataFolder, int pointCode, const QString& userName,
                                     const QString& password, platform::Prompt& prompt, const QString& programPath)
{
    auto byName = [&userName](Session& s) -> qint64 {
        store::View& users = s.dataModule().view(DmView::User);
        // A closed User view counts as "not found" in the same way as a missing name.
        if (!users.isOpen() || !users.locate(store::keys::User::Name, userName))
            throw store::StoreError(QStringLiteral("Пользователь %1 не найден").arg(userName));
        return users.recordId();
    };
    return SessionOpener::open(dataFolder, pointCode, programPath, prompt, byName, password);
}

std::unique_ptr<Session> openSession(const QString& dataFolder, int pointCode, qint64 userCode,
                                     const QString& password, platform::Prompt& prompt, const QString& programPath)
{
    auto byCode = [userCode](Session& s) -> qint64 {
        // A code of 0 or below is rejected before any lookup.
        if (userCode <= 0 || !s.access().locateUser(userCode))
            throw store::StoreError(QStringLiteral("Пользователь с кодом %1 не найден").arg(userCode));
        return userCode;
    };
    return SessionOpener::open(dataFolder, pointCode, programPath, prompt, byCode, password);
}

} // namespace lv::app
