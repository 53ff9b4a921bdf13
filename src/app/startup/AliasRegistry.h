#pragma once
// Named aliases "RedoRazu", "BuhOVR" and "Account": a driver and a list of
// parameter lines ("DEFAULT DRIVER=PARADOX", "ENABLE BCD=TRUE", "PATH=...")
// kept in the machine settings. Only a few report components read them.

#include "platform/SettingsStore.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lv::app {

class AliasRegistry {
public:
    static const QStringList& names();                 // RedoRazu, BuhOVR, Account
    static QString defaultPath(const QString& alias);  // "C:\Ziviz.Db\db" ...

    explicit AliasRegistry(platform::SettingsStore& settings) : m_settings(settings) {}

    std::optional<QString> path(const QString& alias) const;   // without "PATH="
    QStringList parameters(const QString& alias) const;
    QString driver(const QString& alias) const;
    // Replaces the alias with driver PARADOX and the three parameter lines.
    bool set(const QString& alias, const QString& path);
    void remove(const QString& alias);

    // On show: an existing alias gives its path; a missing one is created from `editText`.
    QString pathOnShow(const QString& alias, const QString& editText);
    void resetToDefaults();   // "По умолчанию"

private:
    platform::SettingsStore& m_settings;
};

} // namespace lv::app
