/*
 * Wraps libsodium's password-hash string functions, which turn a UTF-8 password into an ASCII hash
 * and check a password against such a hash, initialising the library first.
 */
#include "platform/PasswordHash.h"

#include "platform/Error.h"

#include <sodium.h>

namespace lv::platform {

namespace {

void initSodium()
{
    // The static runs sodium_init once per process, so a failure is remembered and every later
    // call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw lv::platform::Error(QStringLiteral("Не удалось инициализировать криптографическую библиотеку"));
}

} // namespace

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays quick on a shop computer.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw lv::platform::Error(QStringLiteral("Недостаточно памяти для вычисления пароля"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& stored)
{
    initSodium();
    const QByteArray hash = stored.toLatin1();
    // A stored string too long to fit crypto_pwhash_STRBYTES together with its terminating zero is
    // refused before the library reads it.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace lv::platform
