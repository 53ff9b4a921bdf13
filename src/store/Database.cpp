/*
 * Reads which database the installation uses and opens the engine for it. databaseSetting takes
 * the address from LAVENTA_DATABASE when that is set, and otherwise from the first meaningful line
 * of database.conf in the data folder. It then refuses, with StoreError, a password in a file that
 * others may read, or an address isServerAddress does not accept. openEngine turns the resulting
 * setting into an SqliteEngine for an empty address and a PgEngine for any other, and shown gives
 * the address as a message may show it.
 */
#include "store/Database.h"

#include "store/StoreError.h"
#include "store/engine/PgEngine.h"
#include "store/engine/SqliteEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace lv::store {

bool isServerAddress(const QString& address)
{
    return address.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)
        || address.contains(QLatin1Char('='));   // key=value form
}

QString DatabaseSetting::shown() const
{
    return onServer() ? PgEngine::describe(address) : QStringLiteral("встроенная база в каталоге данных");
}

QString databaseSettingFile(const platform::PathMapper& paths)
{
    return QDir(paths.dataFolder()).filePath(QStringLiteral("database.conf"));
}

DatabaseSetting databaseSetting(const platform::PathMapper& paths)
{
    DatabaseSetting setting;
    QString from;
    // The variable wins even when it is set to an empty value. Trimmed to nothing, it leaves the
    // address empty, so onServer is false and the file is never read.
    if (qEnvironmentVariableIsSet("LAVENTA_DATABASE")) {
        setting.address = qEnvironmentVariable("LAVENTA_DATABASE").trimmed();
        from = QStringLiteral("LAVENTA_DATABASE");
    } else {
        QFile file(databaseSettingFile(paths));
        // With no file the embedded engine is returned and the checks below are skipped.
        if (!file.exists()) return setting;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw StoreError(QStringLiteral("Не удается прочитать настройку базы данных %1: %2")
                                 .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Only the first line that is neither blank nor a '#' comment counts, and later lines
            // are ignored.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            setting.address = line;
            break;
        }
        from = QDir::toNativeSeparators(file.fileName());
        // This runs only for an address read from the file that holds a password, and refuses it
        // when group or others may read the file. An address from the environment variable is not
        // checked here.
        if (setting.onServer() && PgEngine::holdsPassword(setting.address)
            && (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
            throw StoreError(QStringLiteral("Файл %1 содержит пароль и доступен для чтения другим пользователям. "
                                            "Перенесите пароль в файл паролей сервера (~/.pgpass) или оставьте "
                                            "чтение файла только владельцу (chmod 600).")
                                 .arg(from));
    }
    // This covers both sources, so an address with no known prefix and no '=' is refused here
    // rather than handed to the server engine.
    if (setting.onServer() && !isServerAddress(setting.address))
        throw StoreError(QStringLiteral("Адрес базы данных в %1 не понят: %2. Ожидается postgresql://сервер/база")
                             .arg(from, setting.shown()));
    return setting;
}

std::unique_ptr<Engine> openEngine(const DatabaseSetting& setting)
{
    if (!setting.onServer()) return std::make_unique<SqliteEngine>();
    return std::make_unique<PgEngine>(setting.address);
}

} // namespace lv::store
