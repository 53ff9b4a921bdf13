/*
 * Decides who may log in and which modules a logged-in user may open, and manages the user and
 * supervisor passwords. A login locates the user in the data module's User view, then passes the
 * check through LoginThrottle: a password hash, the first rights character, a date window and an
 * hours window. Refused attempts are written to the journal. The logged-in code is set only by a
 * successful tryLogin, and hasModule and checkModule depend on it, rereading the user's row from
 * the Account database on each call. Rights are a string with one '0' or '1' per module; a missing
 * character allows the module.
 */
#include "access/Access.h"

#include "platform/PasswordHash.h"
#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/Value.h"
#include "datamodule/Journal.h"

using lv::store::DmView;

namespace lv::access {

using store::StoreError;
using store::View;

namespace {

// Field names: the user's password hash and the system record's supervisor hash.
const QString kUserHash = QStringLiteral("KodModuleHash");
const QString kSystemHash = QStringLiteral("ParolHash");
// withRight changes only modules 1 to 255.
constexpr int kAccessWidth = 255;
// lineAndColumn splits module numbers into rows of 51.
constexpr int kLineWidth = 51;

} // namespace

Access::Access(store::DataModule& dm, platform::Prompt& prompt, std::function<int()> pointCode,
               std::function<QString()> pointDirectory)
    : m_dm(dm), m_prompt(prompt), m_pointCode(std::move(pointCode)), m_pointDirectory(std::move(pointDirectory)),
      m_throttle(dm.store())
{
}

View& Access::user()
{
    return m_dm.view(DmView::User);
}

QString Access::userName()
{
    // Both this and userCode fall back to empty or 0 when the view is closed; 0 also means "no
    // user" in login.
    return user().isOpen() ? user().asString(QStringLiteral("Name")) : QString();
}

qint64 Access::userCode()
{
    return user().isOpen() ? user().recordId() : 0;
}

// locate moves the User view, which tryLogin and userName read afterwards.
bool Access::locateUser(qint64 code)
{
    return user().locate(QStringLiteral("Kod"), code);
}

void Access::journal(const QString& text)
{
    // The point code is asked for again at each entry.
    store::writeJournal(m_dm.view(DmView::Gurnal), text, m_pointCode());
}

// ------------------------------------------------------------------ login

bool Access::admits(View& u, const QString& typed, const QDateTime& now)
{
    return refusalOf(u, typed, now) == Refusal::None;
}

Access::Refusal Access::refusalOf(View& u, const QString& typed, const QDateTime& now)
{
    // A view standing on no record is treated as a wrong password.
    if (u.recordId() == 0) return Refusal::WrongPassword;
    // A user without a password set has the password "0", as an empty number reads.
    const QString hash = u.asString(kUserHash);
    // An empty hash with "0" typed passes; any other text fails.
    const bool passwordOk = hash.isEmpty() ? typed == QLatin1String("0") : platform::verifyPassword(typed, hash);
    if (!passwordOk) return Refusal::WrongPassword;
    // The first character is module 1's right, and it also gates login. An empty rights string
    // refuses here, although allows would admit it.
    if (!u.asString(QStringLiteral("XFile")).startsWith(QLatin1Char('1'))) return Refusal::AccessClosed;
    // Both dates are taken at midnight, so access ends at the start of Date_Close.
    const QDateTime open(u.asDate(QStringLiteral("Date_Open")), QTime(0, 0));
    const QDateTime close(u.asDate(QStringLiteral("Date_Close")), QTime(0, 0));
    if (now < open || now > close) return Refusal::AccessClosed;
    const QTime t = now.time();
    // The hours are inclusive at both ends and compared within one day.
    const bool inHours = t >= u.asTime(QStringLiteral("Time_Open")) && t <= u.asTime(QStringLiteral("Time_Close"));
    return inHours ? Refusal::None : Refusal::AccessClosed;
}

bool Access::tryLogin(const QString& typed, const QDateTime& now)
{
    // This is the user that login's locate left the view on.
    const qint64 candidate = user().recordId();
    const QString attempt = QStringLiteral("Попытка входа в систему:{") + store::journalStamp(now) +
                            QStringLiteral("}[") + userName() + QLatin1Char(']');
    // The wait, the check and its record are one step of the throttle.
    Refusal seen = Refusal::WrongPassword;
    // The lambda records the refusal in seen, so the reason survives after the throttle runs the
    // check.
    const auto check = [&] {
        seen = refusalOf(user(), typed, now);
        return seen == Refusal::None;
    };
    const LoginThrottle::Outcome outcome =
        candidate != 0 ? m_throttle.attempt(candidate, now, check) : LoginThrottle::Outcome{0, false};
    // A wait outranks both admission and the refusal reason.
    m_lastRefusal = outcome.wait > 0 ? Refusal::Waiting : outcome.admitted ? Refusal::None : seen;
    if (outcome.wait > 0) {
        journal(attempt);
        m_prompt.inform(QStringLiteral("Предупреждение!"),
                        QStringLiteral("После неудачной попытки вход временно закрыт. Повторите через %1 с.").arg(outcome.wait));
        return false;
    }
    if (outcome.admitted) {
        // This is the only place m_loggedIn is set.
        m_loggedIn = candidate;
        return true;
    }
    journal(attempt);
    m_prompt.inform(QStringLiteral("Предупреждение!"), QStringLiteral("Доступ заблокирован - обратитесь к администратору!"));
    return false;
}

void Access::journalFirstLogin(bool admitted)
{
    journal((admitted ? QStringLiteral("Вход в систему:{") : QStringLiteral("Попытка входа в систему:{")) +
            store::journalStamp() + QStringLiteral("}[") + userName() + QStringLiteral("]<") + m_pointDirectory() +
            QLatin1Char('>'));
}

// ------------------------------------------------------------------ rights

bool Access::allows(const QString& accessString, int module)
{
    // Modules below 1 or past the string's end are allowed. With "1101", module 3 is refused and
    // module 7 allowed.
    return module < 1 || module > accessString.size() || accessString.at(module - 1) != QLatin1Char('0');
}

bool Access::login(qint64 userCode, const QString& typed, const QDateTime& now)
{
    // Reset first, so an early return below still reports WrongPassword.
    m_lastRefusal = Refusal::WrongPassword;
    if (userCode <= 0 || !locateUser(userCode)) return false;
    return tryLogin(typed, now);
}

bool Access::hasModule(int module)
{
    if (m_loggedIn == 0) return false;
    try {
        // The row is read fresh, so rights changed elsewhere take effect at once; any store error
        // gives false.
        const store::StoredRow u(m_dm.store(), store::Db::Account, QStringLiteral("USER"), m_loggedIn);
        return u.found() && allows(u.asString(QStringLiteral("XFile")), module);
    } catch (const lv::platform::Error&) {
        return false;
    }
}

bool Access::checkModule(int module)
{
    if (m_loggedIn == 0) {
        m_prompt.inform(QStringLiteral("Сообщение"),
                        QStringLiteral("Вход в систему не выполнен: доступ к модулю закрыт [ %1 ]").arg(module));
        return false;
    }
    QString access;
    QString name;
    try {
        const store::StoredRow u(m_dm.store(), store::Db::Account, QStringLiteral("USER"), m_loggedIn);
        if (!u.found()) throw store::StoreError(QStringLiteral("Пользователь не найден"));
        access = u.asString(QStringLiteral("XFile"));
        name = u.asString(QStringLiteral("Name"));
    } catch (const lv::platform::Error&) {
        m_prompt.error(QStringLiteral("Ошибка"), QStringLiteral("Ошибка системы ограничения доступа [%1]!").arg(module));
        return false;
    }
    if (allows(access, module)) return true;
    QString description;
    // The module's description is shown only when PassMod is open; otherwise it stays empty.
    if (View& mods = m_dm.view(DmView::PassMod); mods.isOpen()) {
        mods.locate(QStringLiteral("NumMod"), module);   // when absent, the record it stands on
        description = mods.asString(QStringLiteral("PS"));
    }
    // '\r' separates the lines of the message.
    m_prompt.inform(QStringLiteral("Сообщение"), name.toUpper() + QStringLiteral(" у Вас нет доступа к модулю:") +
                                                   QLatin1Char('\r') + description.toUpper() + QLatin1Char('\r') +
                                                   QStringLiteral("Код системы ограничения доступа [ %1 ]").arg(module));
    return false;
}

QString Access::withRight(QString s, int module, bool allowed)
{
    if (module < 1 || module > kAccessWidth) return s;
    // A string shorter than the module is filled with "1": missing characters allow.
    if (s.size() < module) s = s.leftJustified(module, QLatin1Char('1'));
    s[module - 1] = allowed ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString Access::fullAccess(QString s)
{
    // Every character is changed, including modules past the string's end, which already allow.
    return s.replace(QLatin1Char('0'), QLatin1Char('1'));
}

QString Access::readOnly(QString s)
{
    return s.replace(QLatin1Char('1'), QLatin1Char('0'));
}

std::pair<int, int> Access::lineAndColumn(int module)
{
    return {(module - 1) / kLineWidth + 1, (module - 1) % kLineWidth + 1};
}

// ------------------------------------------------------------------ passwords

std::optional<QString> Access::canonicalUserPassword(const QString& typed)
{
    const QString t = typed.trimmed();
    // At most 15 digits, so the number fits in a qint64.
    if (t.isEmpty() || t.size() > 15) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    // The password is a number: "01234" is kept as 1234, as the number field kept it.
    return QString::number(t.toLongLong());
}

bool Access::setUserPassword(View& u, const QString& typed)
{
    const auto password = canonicalUserPassword(typed);
    if (!password) return false;
    u.setValue(kUserHash, platform::hashPassword(*password));
    // The plain password field is cleared; only the hash stays.
    u.setValue(QStringLiteral("KodModule"), QVariant());   // never the password itself
    return true;
}

View* Access::systemRecord()
{
    View& sys = m_dm.view(DmView::system);
    // This returns null when the view is closed or stands on no record, and every supervisor
    // method then refuses.
    return sys.isOpen() && sys.recordId() != 0 ? &sys : nullptr;
}

bool Access::verifySupervisor(const QString& typed)
{
    View* sys = systemRecord();
    if (!sys) return false;
    // No supervisor password set opens nothing.
    const QString hash = sys->asString(kSystemHash);
    return !hash.isEmpty() && platform::verifyPassword(typed, hash);
}

bool Access::askSupervisor()
{
    const auto typed = m_prompt.askText(QStringLiteral("Контроль"), QStringLiteral("Введите пароль"), {}, true);
    return typed && verifySupervisor(*typed);
}

bool Access::changeSupervisor()
{
    View* sys = systemRecord();
    if (!sys) return false;
    // Whether a supervisor hash is set decides if the current password must be asked first.
    const bool none = sys->asString(kSystemHash).isEmpty();
    // The first password of a firm is set without a current one.
    if (!none && !askSupervisor()) return false;
    const auto first = m_prompt.askText(QStringLiteral("Изменение пароля"), QStringLiteral("Введите пароль"), {}, true);
    if (!first) return false;
    const auto second = m_prompt.askText(QStringLiteral("Повторение пароля"), QStringLiteral("Подтвердите пароль"), {}, true);
    // A cancelled prompt or two different entries refuse.
    if (!second || *first != *second) return false;
    // The field kept the password in 10 characters: a longer one is refused, never cut.
    if (first->size() > 10 || first->isEmpty()) {
        m_prompt.warn(QStringLiteral("Внимание!"), QStringLiteral("Пароль должен содержать от 1 до 10 символов"));
        return false;
    }
    // Parol is cleared in the same edit, so only the hash stays.
    sys->edit();
    sys->setValue(kSystemHash, platform::hashPassword(*first));
    sys->setValue(QStringLiteral("Parol"), QVariant());
    sys->post();
    return true;
}

} // namespace lv::access
