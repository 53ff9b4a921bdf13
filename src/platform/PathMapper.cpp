#include "platform/PathMapper.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lv::platform {

QString PathMapper::defaultDataFolder()
{
    const QString env = qEnvironmentVariable("LAVENTA_DATA");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir::homePath() + QStringLiteral("/.local/share/laventa");
}

PathMapper::PathMapper(QString dataFolder)
    : m_root(QDir::cleanPath(QDir(dataFolder).absolutePath()))
{
}

QString PathMapper::map(const QString& windowsPath) const
{
    const QString trimmed = windowsPath.trimmed();
    if (trimmed.isEmpty()) throw lv::platform::Error(QStringLiteral("Не задан путь"));

    QString rest = trimmed;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') && rest.at(0).isLetter()) {
        if (rest.at(0).unicode() > 127)
            throw lv::platform::Error(QStringLiteral("Недопустимое имя диска в пути: %1").arg(windowsPath));
        parts << rest.left(1).toLower();
        rest = rest.mid(2);
    } else if (rest.startsWith(QLatin1String("//"))) {
        throw lv::platform::Error(QStringLiteral("Сетевой путь вне каталога данных не поддерживается: %1").arg(windowsPath));
    }

    const QStringList names = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& n : names) {
        if (n == QLatin1String(".")) continue;
        if (n == QLatin1String("..")) {
            if (parts.isEmpty())
                throw lv::platform::Error(QStringLiteral("Путь выходит за пределы каталога данных: %1").arg(windowsPath));
            parts.removeLast();
            continue;
        }
        parts << n;
    }

    // Walk from the data folder down, one name at a time, matching each
    // against what exists case-insensitively (names that do not exist yet
    // keep the spelling given). Every name that exists is checked where it
    // really leads, so a symbolic link anywhere on the way cannot carry
    // what is later created or opened under it out of the data folder; a
    // link that leads nowhere is refused too, as what is made through it
    // would land wherever it points.
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    QString current = m_root;
    bool exists = !canonicalRoot.isEmpty();
    for (const QString& n : parts) {
        QString chosen = n;
        if (exists && !QFileInfo::exists(QDir(current).filePath(n))) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QString& e : entries)
                if (e.compare(n, Qt::CaseInsensitive) == 0) { chosen = e; break; }
        }
        current += QLatin1Char('/') + chosen;
        if (!exists) continue;   // below a name that does not exist nothing exists yet
        const QFileInfo info(current);
        if (!info.exists() && !info.isSymLink()) {
            exists = false;
            continue;
        }
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || (real != canonicalRoot && !real.startsWith(canonicalRoot + QLatin1Char('/'))))
            throw lv::platform::Error(QStringLiteral("Путь выходит за пределы каталога данных: %1 (%2 ведёт в %3)")
                                          .arg(trimmed, toWindows(current), real.isEmpty() ? info.symLinkTarget() : real));
    }
    return current;
}

QString PathMapper::toWindows(const QString& localPath) const
{
    const QString clean = QDir::cleanPath(QDir(localPath).absolutePath());
    if (!clean.startsWith(m_root + QLatin1Char('/'))) return localPath;
    QStringList parts = clean.mid(m_root.size() + 1).split(QLatin1Char('/'));
    if (!parts.isEmpty() && parts.first().size() == 1) {
        const QString drive = parts.takeFirst() + QLatin1Char(':');
        return drive + QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
    }
    return parts.join(QLatin1Char('\\'));
}

} // namespace lv::platform
