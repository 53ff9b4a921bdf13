/*
 * Opens two INI-format QSettings files in the data folder's registry subfolder: one for the
 * machine and one named after $USER. Each call goes to the file its hive selects. The
 * registry-style key and the value name are joined into a slash-separated settings path.
 */
#include "platform/SettingsStore.h"

#include <QDir>

namespace lv::platform {

SettingsStore::SettingsStore(const QString& dataFolder)
{
    const QString dir = QDir(dataFolder).filePath(QStringLiteral("registry"));
    QDir().mkpath(dir);
    m_machine = std::make_unique<QSettings>(QDir(dir).filePath(QStringLiteral("machine.ini")), QSettings::IniFormat);
    // When USER is unset, the user file is user-user.ini.
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    m_user = std::make_unique<QSettings>(QDir(dir).filePath(QStringLiteral("user-%1.ini").arg(user)), QSettings::IniFormat);
}

QString SettingsStore::keyPath(const QString& key, const QString& name)
{
    QString k = key;
    // Backslashes become slashes and trailing slashes are dropped, so "A\B\" with "C" gives
    // "A/B/C".
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (k.endsWith(QLatin1Char('/'))) k.chop(1);
    return k + QLatin1Char('/') + name;
}

QSettings& SettingsStore::file(Hive hive) const
{
    return hive == Hive::LocalMachine ? *m_machine : *m_user;
}

bool SettingsStore::contains(Hive hive, const QString& key, const QString& name) const
{
    return file(hive).contains(keyPath(key, name));
}

QVariant SettingsStore::value(Hive hive, const QString& key, const QString& name, const QVariant& fallback) const
{
    return file(hive).value(keyPath(key, name), fallback);
}

bool SettingsStore::setValue(Hive hive, const QString& key, const QString& name, const QVariant& value)
{
    QSettings& s = file(hive);
    s.setValue(keyPath(key, name), value);
    // QSettings only queues the value, so the status and writability show whether it can be kept,
    // not whether it reached the disk.
    return s.status() == QSettings::NoError && s.isWritable();
}

void SettingsStore::remove(Hive hive, const QString& key, const QString& name)
{
    file(hive).remove(keyPath(key, name));
}

bool SettingsStore::sync()
{
    m_machine->sync();
    m_user->sync();
    return m_machine->status() == QSettings::NoError && m_user->status() == QSettings::NoError;
}

} // namespace lv::platform
