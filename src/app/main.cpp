// Program entry: `laventa --init` creates the installation and exits;
// otherwise the program starts on the installation in the data folder,
// creating it first when the folder holds none.

#include "app/MainWindow.h"
#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <cstdio>

namespace {

int initOnly(const lv::platform::PathMapper& paths)
{
    QTextStream out(stdout);
    lv::store::Store store;
    const lv::store::InstallReport r = lv::store::createInstallation(store, paths);
    out << QStringLiteral("Каталог данных: %1\n").arg(paths.dataFolder());
    out << QStringLiteral("Создано таблиц: %1, уже было: %2\n").arg(r.tablesCreated).arg(r.tablesPresent);
    if (r.boxRecordAdded) out << QStringLiteral("Добавлена торговая точка 1\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    const lv::platform::PathMapper paths;

    if (args.contains(QStringLiteral("--init"))) {
        QCoreApplication core(argc, argv);
        try {
            return initOnly(paths);
        } catch (const lv::store::StoreError& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Лавента 2007"));
    QApplication::setApplicationDisplayName(QStringLiteral("Лавента 2007"));
    try {
        if (!lv::store::installationExists(paths)) {
            lv::store::Store store;
            lv::store::createInstallation(store, paths);
        }
    } catch (const lv::store::StoreError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), e.message());
        return 1;
    }
    lv::app::MainWindow w(paths.dataFolder());
    w.show();
    return app.exec();
}
