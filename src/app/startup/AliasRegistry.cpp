/*
 * Keeps three named aliases in the local-machine hive of the settings store, one key per alias
 * holding a Driver value and a Params list of lines. set writes the driver, then the parameters,
 * then syncs, and stops at the first step that fails. path reads the PATH= line back out of
 * Params. pathOnShow and resetToDefaults are built on these: the first creates a missing alias
 * from the text on screen, the second removes every alias and writes it again with its default
 * path.
 */
#include "app/startup/AliasRegistry.h"

namespace lv::app {

namespace {

// Each alias's values sit under this prefix followed by the alias name itself.
const QString kKey = QStringLiteral("Software\\Quorvex\\Aliases\\");
const QString kPath = QStringLiteral("PATH=");

} // namespace

const QStringList& AliasRegistry::names()
{
    static const QStringList n{QStringLiteral("RedoRazu"), QStringLiteral("BuhOVR"), QStringLiteral("Account")};
    return n;
}

QString AliasRegistry::defaultPath(const QString& alias)
{
    if (alias == QLatin1String("BuhOVR")) return QStringLiteral("C:\\Ziviz.Db\\BuhOVR");
    if (alias == QLatin1String("Account")) return QStringLiteral("C:\\Ziviz.Db\\Account");
    // Every name other than the two above falls here, RedoRazu and unknown names alike.
    return QStringLiteral("C:\\Ziviz.Db\\db");
}

QStringList AliasRegistry::parameters(const QString& alias) const
{
    return m_settings.value(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Params")).toStringList();
}

QString AliasRegistry::driver(const QString& alias) const
{
    return m_settings.value(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Driver")).toString();
}

std::optional<QString> AliasRegistry::path(const QString& alias) const
{
    // Only a missing Params value gives nullopt. A Params list with no PATH= line gives an empty
    // string. The prefix is matched case-insensitively, so "path=D:\x" gives "D:\x".
    if (!m_settings.contains(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Params"))) return std::nullopt;
    for (const QString& p : parameters(alias))
        if (p.startsWith(kPath, Qt::CaseInsensitive)) return p.mid(kPath.size());
    return QString();
}

bool AliasRegistry::set(const QString& alias, const QString& path)
{
    return m_settings.setValue(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Driver"), QStringLiteral("PARADOX")) &&
           m_settings.setValue(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Params"),
                               QStringList{QStringLiteral("DEFAULT DRIVER=PARADOX"), QStringLiteral("ENABLE BCD=TRUE"), kPath + path}) &&
           m_settings.sync();
}

void AliasRegistry::remove(const QString& alias)
{
    m_settings.remove(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Driver"));
    m_settings.remove(platform::Hive::LocalMachine, kKey + alias, QStringLiteral("Params"));
}

QString AliasRegistry::pathOnShow(const QString& alias, const QString& editText)
{
    if (const auto p = path(alias)) return *p;
    set(alias, editText);   // a failure to create is of no consequence here
    return editText;
}

void AliasRegistry::resetToDefaults()
{
    for (const QString& a : names()) {
        remove(a);
        set(a, defaultPath(a));
    }
    // A final sync after the loop, so the removals are written even for an alias whose set failed.
    m_settings.sync();
}

} // namespace lv::app
