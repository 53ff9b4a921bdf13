// The window tests that need a screen of a given size: the offscreen
// platform is given one screen of LAVENTA_SCREEN ("1024x768" unless set)
// before the application object exists.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QString size = qEnvironmentVariable("LAVENTA_SCREEN", QStringLiteral("1024x768"));
    bool wide = false;
    bool high = false;
    const int width = size.section(QLatin1Char('x'), 0, 0).toInt(&wide);
    const int height = size.section(QLatin1Char('x'), 1, 1).toInt(&high);
    if (!wide || !high || width <= 0 || height <= 0) {
        std::fprintf(stderr, "LAVENTA_SCREEN is WIDTHxHEIGHT, not %s\n", qPrintable(size));
        return 2;
    }
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) return 2;
    file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
