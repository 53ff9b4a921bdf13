// Writes the older installation of the import tests into the folder given,
// for the test of the program's own --import.

#include "LegacyInstallation.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: legacy_fixture_writer FOLDER\n");
        return 2;
    }
    lv::test::OldInstallation::write(QString::fromLocal8Bit(argv[1]));
    return 0;
}
