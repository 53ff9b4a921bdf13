#pragma once
// Maps the Windows paths that data and settings hold ("c:\Ziviz.Db\Db")
// into the data folder: drive X becomes the folder "x" inside it,
// backslashes become slashes, and every name is matched case-insensitively
// against what exists, so "Ziviz.Db" and "Ziviz.db" are one folder.
// A path that would leave the data folder is refused: by ".." above its
// root, or through a symbolic link at any of its names, whether the rest
// of the path exists yet or not (what is created under a name lands where
// the name leads).

#include <QString>

namespace lv::platform {

class PathMapper {
public:
    // The data folder: $LAVENTA_DATA, else ~/.local/share/laventa.
    static QString defaultDataFolder();

    explicit PathMapper(QString dataFolder = defaultDataFolder());

    const QString& dataFolder() const { return m_root; }

    // The local path for a path from the data. Relative paths are taken from
    // the data folder. Throws platform::Error when the path is empty or
    // would lead outside the data folder.
    QString map(const QString& windowsPath) const;

    // The reverse for paths inside the data folder: "c:\super.db\db" form.
    QString toWindows(const QString& localPath) const;

private:
    QString m_root;
};

} // namespace lv::platform
