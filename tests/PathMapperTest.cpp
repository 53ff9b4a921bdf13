#include "platform/PathMapper.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::platform::PathMapper;

TEST(PathMapper, MapsDriveAndMatchesExistingNamesIgnoringCase)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("c/Ziviz.Db/Db")));
    const PathMapper m(tmp.path());
    const QString root = QDir(tmp.path()).absolutePath();

    struct Case { const char* in; QString out; };
    const Case cases[] = {
        {"c:\\Ziviz.Db\\Db", root + QStringLiteral("/c/Ziviz.Db/Db")},
        {"C:\\Ziviz.db\\db", root + QStringLiteral("/c/Ziviz.Db/Db")},
        {"C:\\ZIVIZ.DB\\DB\\out\\", root + QStringLiteral("/c/Ziviz.Db/Db/out")},
        {"c:/super.db/db", root + QStringLiteral("/c/super.db/db")},
        {"D:\\Data", root + QStringLiteral("/d/Data")},
        {"  c:\\Ziviz.Db\\Db  ", root + QStringLiteral("/c/Ziviz.Db/Db")},
        {"c:\\Ziviz.Db\\x\\..\\Db", root + QStringLiteral("/c/Ziviz.Db/Db")},
    };
    for (const Case& c : cases) EXPECT_EQ(m.map(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(PathMapper, RefusesPathsLeavingTheDataFolder)
{
    QTemporaryDir tmp;
    const PathMapper m(tmp.path());
    for (const char* bad : {"c:\\..\\..\\etc", "..\\secret", "c:\\db\\..\\..\\..\\x", "\\\\server\\share\\db", ""})
        EXPECT_THROW(m.map(QString::fromUtf8(bad)), lv::platform::Error) << bad;
}

TEST(PathMapper, RefusesSymlinkOutOfTheDataFolder)
{
    QTemporaryDir tmp, outside;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("c")));
    ASSERT_TRUE(QFile::link(outside.path(), tmp.filePath(QStringLiteral("c/escape"))));
    const PathMapper m(tmp.path());
    EXPECT_THROW(m.map(QStringLiteral("c:\\escape")), lv::platform::Error);
}

TEST(PathMapper, DataFolderFromEnvironment)
{
    QTemporaryDir tmp;
    qputenv("LAVENTA_DATA", tmp.path().toUtf8());
    EXPECT_EQ(PathMapper::defaultDataFolder(), QDir(tmp.path()).absolutePath());
    qunsetenv("LAVENTA_DATA");
    EXPECT_TRUE(PathMapper::defaultDataFolder().endsWith(QStringLiteral("/.local/share/laventa")));
}
