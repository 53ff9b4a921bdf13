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

    // Match each name against what exists, case-insensitively; names that do
    // not exist yet keep the spelling given.
    QString current = m_root;
    for (const QString& n : parts) {
        QString chosen = n;
        QDir dir(current);
        if (dir.exists() && !QFileInfo::exists(dir.filePath(n))) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : entries)
                if (e.compare(n, Qt::CaseInsensitive) == 0) { chosen = e; break; }
        }
        current += QLatin1Char('/') + chosen;
    }

    // A symbolic link inside the data folder must not lead out of it either.
    const QFileInfo info(current);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
        if (!canonicalRoot.isEmpty() && canonical != canonicalRoot
            && !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
            throw lv::platform::Error(QStringLiteral("Путь выходит за пределы каталога данных: %1").arg(windowsPath));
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
