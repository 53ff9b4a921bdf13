/*
 * Checks how PathMapper turns drive-letter paths into paths under one data folder, and which paths
 * it refuses. A drive letter becomes a lower-case first folder, and existing names are matched
 * whatever their case. Both slash kinds, surrounding spaces and ".." steps are handled. Any path
 * that would end outside the folder throws platform::Error, whether by "..", a server path, an
 * empty string or a symlink at any step. The tests also check that binding a store or creating an
 * installation through such a link creates nothing outside, and where the default data folder
 * comes from.
 */
#include "platform/PathMapper.h"
#include "platform/Error.h"
#include "store/Installer.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::platform::PathMapper;

TEST(PathMapper, MapsDriveAndMatchesExistingNamesIgnoringCase)
{
    QTemporaryDir tmp;
    // Only "c/Ziviz.Db/Db" exists, so inputs in any case reuse that spelling. Names that are not
    // on disk, such as "out" or "super.db", keep the spelling they were given.
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("c/Ziviz.Db/Db")));
    const PathMapper m(tmp.path());
    const QString root = QDir(tmp.path()).absolutePath();

    // Each case pairs an input with the absolute path expected under the temporary folder. A
    // trailing separator and the surrounding spaces drop, and "x\..\Db" folds to "Db" even though
    // "x" was never made.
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
    // Climbing above the drive folder or the data folder, a "\\server\share" path and the empty
    // string must each throw, not map to something.
    for (const char* bad : {"c:\\..\\..\\etc", "..\\secret", "c:\\db\\..\\..\\..\\x", "\\\\server\\share\\db", ""})
        EXPECT_THROW(m.map(QString::fromUtf8(bad)), lv::platform::Error) << bad;
}

TEST(PathMapper, RefusesSymlinkOutOfTheDataFolder)
{
    QTemporaryDir tmp, outside;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("c")));
    // The link itself is the last name in the path, so naming it alone is enough to be refused.
    ASSERT_TRUE(QFile::link(outside.path(), tmp.filePath(QStringLiteral("c/escape"))));
    const PathMapper m(tmp.path());
    EXPECT_THROW(m.map(QStringLiteral("c:\\escape")), lv::platform::Error);
}

// Every name on the way is checked where it leads, whether what follows
// it exists yet or not.
TEST(PathMapper, ALinkAnywhereOnThePathMayNotLeadOutOfTheDataFolder)
{
    QTemporaryDir tmp, outside;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("c/Ziviz.Db/Db")));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("c/outlink"))));
    // "dangling" leads outside to a name that does not exist, and "inlink" leads back inside the
    // data folder.
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QStringLiteral("gone")), root.filePath(QStringLiteral("c/dangling"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("c/Ziviz.Db")), root.filePath(QStringLiteral("c/inlink"))));
    const PathMapper m(tmp.path());

    // The last case goes out through "inlink" and back through "..", so it ends at "outlink" and
    // must be refused like the others.
    for (const char* bad : {"c:\\outlink\\newdir", "C:\\OUTLINK\\newdir\\deeper", "c:\\outlink", "c:\\dangling\\db",
                            "c:\\inlink\\..\\outlink\\x"}) {
        try {
            m.map(QString::fromUtf8(bad));
            ADD_FAILURE() << "mapped " << bad;
        } catch (const lv::platform::Error& e) {
            // The message quotes the input exactly as given, not the mapped path.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Путь выходит за пределы каталога данных: ") + QString::fromUtf8(bad)))
                << e.message().toStdString();
        }
    }
    // A link that stays inside is followed as before, also to names not made yet.
    EXPECT_EQ(m.map(QStringLiteral("C:\\INLINK\\db")), root.filePath(QStringLiteral("c/inlink/Db")));
    // Names below an inside link keep the input's spelling when they do not exist yet.
    EXPECT_EQ(m.map(QStringLiteral("c:\\inlink\\new\\sub")), root.filePath(QStringLiteral("c/inlink/new/sub")));
}

// A path through such a link is refused before anything is made: binding
// it, or installing into it, leaves the folder it leads to as it was.
TEST(PathMapper, NothingIsCreatedThroughALinkLeavingTheDataFolder)
{
    QTemporaryDir data, outside;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("c")));
    ASSERT_TRUE(QFile::link(outside.path(), data.filePath(QStringLiteral("c/outlink"))));
    const PathMapper m(data.path());
    lv::store::Store store;
    try {
        // Create would make the missing folder, so the refusal must come from map() before bind()
        // runs. The message adds the link and its canonical target in parentheses.
        store.bind(lv::store::Db::Basa, m.map(QStringLiteral("c:\\outlink\\newdir")), lv::store::Store::IfMissing::Create);
        ADD_FAILURE() << "bound";
    } catch (const lv::platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Путь выходит за пределы каталога данных: c:\\outlink\\newdir (c:\\outlink ведёт в %1)")
                                   .arg(QFileInfo(outside.path()).canonicalFilePath()));
    }
    ASSERT_TRUE(QFile::link(outside.path(), data.filePath(QStringLiteral("c/super.db"))));
    EXPECT_THROW(lv::store::createInstallation(store, m), lv::platform::Error);
    // Hidden and system entries count too: the outside folder must hold nothing at all after both
    // calls.
    EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

TEST(PathMapper, DataFolderFromEnvironment)
{
    QTemporaryDir tmp;
    // LAVENTA_DATA is unset again before the fallback check, which then must end in
    // ".local/share/laventa".
    qputenv("LAVENTA_DATA", tmp.path().toUtf8());
    EXPECT_EQ(PathMapper::defaultDataFolder(), QDir(tmp.path()).absolutePath());
    qunsetenv("LAVENTA_DATA");
    EXPECT_TRUE(PathMapper::defaultDataFolder().endsWith(QStringLiteral("/.local/share/laventa")));
}
