// The folders of src/ are layers, lower never including higher:
//   platform → store → config → datamodule → access → widgets and the
//   report engine → the subsystems (each with its windows in ui/) → app.
// The report engine stands below the subsystems, as the widgets do: the
// forms each subsystem prints are drawn by it.
// Logic (anything outside a ui/ folder, widgets/ and app/) never includes a
// window header. This test reads every #include "…" line and names each
// include that breaks the order.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(LAVENTA_SOURCE_DIR);

// The rank of a top folder of src/; -1 for a folder nobody placed.
int layerOf(const QString& top)
{
    static const QHash<QString, int> ranks{
        {"platform", 0}, {"store", 1},    {"config", 2},     {"datamodule", 3}, {"access", 4},
        {"widgets", 5},  {"sales", 6},    {"receipts", 6},   {"stock", 6},      {"money", 6},
        {"reports", 6},  {"print", 6},    {"exchange", 6},   {"production", 6}, {"orders", 6},
        {"goods", 6},    {"maintenance", 6}, {"report", 5}, {"app", 8},
    };
    return ranks.value(top, -1);
}

bool isWindowCode(const QString& path)
{
    const QStringList parts = path.split('/');
    return parts.contains(QStringLiteral("ui")) || parts.first() == QLatin1String("widgets") || path == QLatin1String("app/main.cpp") ||
           path.startsWith(QLatin1String("app/MainWindow"));
}

struct Include {
    QString file;   // relative to src/
    int line;
    QString target;
};

std::vector<Include> projectIncludes()
{
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    std::vector<Include> out;
    QDirIterator it(kSource, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        const QString rel = QDir(kSource).relativeFilePath(path);
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            const auto m = includeLine.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch()) out.push_back({rel, n, m.captured(1)});
        }
    }
    return out;
}

TEST(Layers, NoIncludeClimbsALayerAndNoLogicIncludesAWindow)
{
    const std::vector<Include> includes = projectIncludes();
    // The tree was found and read: hundreds of includes, not none.
    ASSERT_GT(includes.size(), 300u);
    QStringList broken;
    for (const Include& inc : includes) {
        const QString where = QStringLiteral("%1:%2 includes %3").arg(inc.file).arg(inc.line).arg(inc.target);
        const QString fromTop = inc.file.section('/', 0, 0);
        const int from = layerOf(fromTop);
        if (from < 0) {
            broken << where + QStringLiteral(" — folder ") + fromTop + QStringLiteral(" has no layer");
            continue;
        }
        // Includes without a folder are the file's own neighbours (moc output, local headers).
        if (!inc.target.contains('/')) continue;
        const int to = layerOf(inc.target.section('/', 0, 0));
        if (to < 0) {
            broken << where + QStringLiteral(" — not a folder of src/");
            continue;
        }
        if (to > from) broken << where + QStringLiteral(" — climbs a layer");
        if (!isWindowCode(inc.file) && isWindowCode(inc.target)) broken << where + QStringLiteral(" — logic includes a window");
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString();
}

TEST(Layers, TheRuleCatchesWhatItMustCatch)
{
    EXPECT_LT(layerOf("store"), layerOf("datamodule"));
    EXPECT_LT(layerOf("config"), layerOf("access"));
    EXPECT_LT(layerOf("widgets"), layerOf("sales"));
    EXPECT_EQ(layerOf("gui"), -1);
    EXPECT_TRUE(isWindowCode("sales/ui/SalesDesk.cpp"));
    EXPECT_TRUE(isWindowCode("widgets/MessagePrompt.h"));
    EXPECT_FALSE(isWindowCode("sales/WriteOff.cpp"));
    EXPECT_FALSE(isWindowCode("app/startup/Startup.cpp"));
    // The sales desk's window lives beside its logic.
    EXPECT_TRUE(QFile::exists(kSource + "/sales/ui/SalesDesk.h"));
}

} // namespace
