#pragma once
// The stand-in for the registry: values under the key names the system has
// always used ("Software\Quorvex\Laventa-2000+\FormBD", value "Edit1"),
// kept in two INI files of the data folder, one for the machine and one for
// the user.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace lv::platform {

enum class Hive { LocalMachine, CurrentUser };

class SettingsStore {
public:
    explicit SettingsStore(const QString& dataFolder);

    // `key` in registry form with backslashes; `name` is the value name.
    bool contains(Hive hive, const QString& key, const QString& name) const;
    QVariant value(Hive hive, const QString& key, const QString& name, const QVariant& fallback = {}) const;
    // Returns false when the value cannot be written; sync() makes it durable.
    bool setValue(Hive hive, const QString& key, const QString& name, const QVariant& value);
    void remove(Hive hive, const QString& key, const QString& name);
    bool sync();   // false when the file could not be written

    static QString keyPath(const QString& key, const QString& name);

private:
    QSettings& file(Hive hive) const;
    std::unique_ptr<QSettings> m_machine;
    std::unique_ptr<QSettings> m_user;
};

} // namespace lv::platform
