// Program entry.
//   laventa                 start; on a data folder without an installation, create one first,
//                           and complete one whose installation was interrupted
//   laventa --init          create (or complete) the installation and exit
//   laventa --init --demo   the same, and fill a fresh installation with a demo shop
//   laventa --print FORM …  one printed form of an invoice to PDF (see --help)
//   laventa --report NAME … one report over a period to PDF (see --help)
//   laventa --import DIR    move an older installation's Paradox tables into an empty data folder
//   laventa --copy-to TARGET copy the whole installation into an empty server database or data folder
//   laventa --backup FILE [--force]  back the whole installation up into one file, read back before it is kept
//   laventa --restore FILE  restore such a file into an empty data folder

#include "app/CommandLinePrint.h"
#include "app/CommandLineReport.h"
#include "app/DemoShop.h"
#include "app/MainWindow.h"
#include "app/startup/Composition.h"
#include "app/ui/ProgramWindow.h"
#include "app/ui/StartupWindows.h"
#include "report/ui/PrintDialog.h"
#include "platform/PasswordHash.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "maintenance/Backup.h"
#include "store/CopyInstallation.h"
#include "store/Database.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/legacy/LegacyImport.h"
#include "widgets/MessagePrompt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QLibraryInfo>
#include "store/SearchedTexts.h"

#include <QLocale>
#include <QTranslator>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

// Creates or completes the installation and prints what it did to stdout. A platform::Error thrown
// on the way is not caught here; main turns it into a message on stderr and exit code 1.
int initOnly(const lv::platform::PathMapper& paths, bool demo)
{
    QTextStream out(stdout);
    // The engine follows the data folder's database setting, server or embedded; the setting is
    // read again below only to decide whether to print the server line.
    lv::store::Store store(lv::store::openEngine(lv::store::databaseSetting(paths)));
    const lv::store::InstallReport r = lv::store::createInstallation(store, paths);
    out << QStringLiteral("Каталог данных: %1\n").arg(paths.dataFolder());
    // The database line is printed only for a server setting; an embedded base is already named by
    // the data folder line.
    if (const lv::store::DatabaseSetting db = lv::store::databaseSetting(paths); db.onServer())
        out << QStringLiteral("База данных: %1\n").arg(db.shown());
    out << QStringLiteral("Создано таблиц: %1, уже было: %2\n").arg(r.tablesCreated).arg(r.tablesPresent);
    if (r.boxRecordAdded) out << QStringLiteral("Добавлена торговая точка 1\n");
    if (demo) {
        // A false result is reported as a non-empty goods catalogue, and no demo data is added
        // then.
        if (lv::store::fillDemoShop(store))
            out << QStringLiteral("Заполнен демонстрационный магазин\n");
        else
            out << QStringLiteral("Справочник товаров не пуст: демонстрационные данные не добавлены\n");
    }
    // Runs last, after the demo fill, on the store as it then stands.
    lv::store::prepareSearchedTexts(store);
    return 0;
}

// Moves an older installation's tables into the data folder and prints the counts, any notes and
// the name of the transfer report.
int importOnly(const QString& source, const lv::platform::PathMapper& paths)
{
    QTextStream out(stdout);
    lv::store::legacy::ImportHooks hooks;
    // The import gets the program's own password hash and a progress sink; Qt::endl flushes each
    // progress line as it arrives.
    hooks.hash = [](const QString& password) { return lv::platform::hashPassword(password); };
    hooks.progress = [&out](const QString& line) { out << line << Qt::endl; };
    const lv::store::legacy::ImportResult r = lv::store::legacy::importInstallation(source, paths, hooks);
    out << QStringLiteral("Каталог данных: %1\n").arg(paths.dataFolder());
    if (const lv::store::DatabaseSetting db = lv::store::databaseSetting(paths); db.onServer())
        out << QStringLiteral("База данных: %1\n").arg(db.shown());
    out << QStringLiteral("Перенесено таблиц: %1, записей: %2\n").arg(r.tables).arg(r.records);
    // Notes are printed one per line, indented two spaces, and the heading is skipped when there
    // are none.
    if (!r.notes.isEmpty()) out << QStringLiteral("Не перенесено:\n  ") << r.notes.join(QStringLiteral("\n  ")) << '\n';
    out << QStringLiteral("Отчет о переносе: %1\n").arg(r.reportFile);
    return 0;
}

int copyOnly(const QString& target, const lv::platform::PathMapper& paths)
{
    QTextStream out(stdout);
    // The header is flushed before the copy starts, so it shows up ahead of a copy that may take
    // long.
    out << QStringLiteral("Копирование установки: каталог данных %1, %2\n")
               .arg(paths.dataFolder(), lv::store::databaseSetting(paths).shown())
        << Qt::flush;
    const lv::store::CopyResult r = lv::store::copyInstallation(paths, target, [&out](const lv::store::CopyProgress& p) {
        // Progress is printed only for finished tables, as "directory\table: N записей".
        if (p.finished) out << QStringLiteral("%1\\%2: %3 записей").arg(p.directory, p.table).arg(p.done) << Qt::endl;
    });
    out << QStringLiteral("Скопировано таблиц: %1, записей: %2\n").arg(r.tables).arg(r.records);
    // The closing advice depends on the kind of target: a server copy is reached through
    // LAVENTA_DATABASE or the first line of the settings file, a folder copy through LAVENTA_DATA.
    if (r.toServer)
        out << QStringLiteral("Копия в базе данных %1.\n"
                              "Чтобы работать с ней, задайте переменную окружения LAVENTA_DATABASE с адресом этой базы "
                              "или запишите адрес первой строкой в файл %2.\n")
                   .arg(r.target, lv::store::databaseSettingFile(paths));
    else
        out << QStringLiteral("Копия во встроенной базе в каталоге данных %1.\n"
                              "Чтобы работать с ней, задайте переменную окружения LAVENTA_DATA=%1 "
                              "(без LAVENTA_DATABASE и без файла database.conf в этом каталоге).\n")
                   .arg(r.target);
    return 0;
}

int backupOnly(const QString& file, bool force, const lv::platform::PathMapper& paths)
{
    QTextStream out(stdout);
    out << QStringLiteral("Резервная копия установки: каталог данных %1, %2\n")
               .arg(paths.dataFolder(), lv::store::databaseSetting(paths).shown())
        << Qt::flush;
    // --force maps to ExistingFile::Replace; without it an existing file is refused.
    const lv::maintenance::BackupResult r = lv::maintenance::backupInstallation(
        paths, file, force ? lv::platform::ExistingFile::Replace : lv::platform::ExistingFile::Refuse,
        [&out](const QString& line) { out << line << Qt::endl; });
    out << QStringLiteral("Сохранено каталогов таблиц: %1, файлов: %2 (%3 байт)\n").arg(r.directories).arg(r.files).arg(r.bytes)
        << QStringLiteral("Резервная копия записана и проверена: %1\n").arg(r.file);
    // A non-empty server name marks a backup taken from a server through the installation copy, so
    // the text also points to the server's own dump tool.
    if (!r.server.isEmpty())
        out << QStringLiteral("Копия снята с сервера %1 через копирование установки и восстанавливается во встроенную базу.\n"
                              "Полную копию самой базы данных делают средствами сервера (pg_dump).\n")
                   .arg(r.server);
    return 0;
}

int restoreOnly(const QString& file, const lv::platform::PathMapper& paths)
{
    QTextStream out(stdout);
    // Restore lines stream to stdout as they come; the totals follow once restoreInstallation has
    // returned.
    const lv::maintenance::RestoreResult r =
        lv::maintenance::restoreInstallation(paths, file, [&out](const QString& line) { out << line << Qt::endl; });
    out << QStringLiteral("Восстановлено файлов: %1, из них баз: %2\n").arg(r.files).arg(r.databases)
        << QStringLiteral("Установка восстановлена в каталог данных %1.\n").arg(r.folder);
    return 0;
}

// The value after `option`, or nothing (said, with the usage) when missing.
std::optional<QString> valueOf(const QStringList& args, qsizetype at, const QString& usage)
{
    // The value is taken only when a next argument exists and does not start with "--". For
    // "--backup --force", usage goes to stderr and the result is nullopt.
    if (at + 1 < args.size() && !args[at + 1].startsWith(QLatin1String("--"))) return args[at + 1];
    std::fprintf(stderr, "%s\n", usage.toLocal8Bit().constData());
    return std::nullopt;
}

} // namespace

// Options are checked in a fixed order and the first that matches decides: --help,
// --print/--report, --import, --copy-to, --backup/--restore, --init, and otherwise the window
// program. With "--init --import X" the import runs. Exit codes: 0 done, 1 on a platform::Error, 2
// on a missing argument.
int main(int argc, char** argv)
{
    QStringList args;
    // argv[0] is skipped; the arguments are decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const lv::platform::PathMapper paths;

    // --help wins wherever it appears, and no Qt application is made for it.
    if (args.contains(QStringLiteral("--help"))) {
        QTextStream out(stdout);
        out << QStringLiteral("laventa                 запуск программы\n"
                              "laventa --init [--demo] создать установку (и заполнить демонстрационный магазин)\n"
                              "laventa --import КАТАЛОГ перенести установку прежней версии (таблицы Paradox) в пустой каталог данных\n"
                              "laventa --copy-to КУДА  скопировать всю установку в пустую базу данных на сервере\n"
                              "                        (postgresql://сервер/база) или в пустой каталог данных\n"
                              "laventa --backup ФАЙЛ [--force]\n"
                              "                        резервная копия всей установки в один файл (tar.gz), проверенная\n"
                              "                        чтением; существующий файл заменяется только с --force\n"
                              "laventa --restore ФАЙЛ  восстановить резервную копию в пустой каталог данных\n"
                              "laventa --print ФОРМА --invoice КОД --pdf ФАЙЛ --user ИМЯ [--point N] [--force]\n"
                              "                        форма накладной в PDF; пароль — первая строка стандартного ввода;\n"
                              "                        существующий файл заменяется только с --force, ссылка — никогда\n"
                              "laventa --report ОТЧЕТ --from ДАТА --to ДАТА --pdf ФАЙЛ --user ИМЯ [--client КОД] [--point N] [--force]\n"
                              "                        отчет за период в PDF; даты — ГГГГ-ММ-ДД или ДД.ММ.ГГГГ;\n"
                              "                        пароль — первая строка стандартного ввода\n"
                              "Формы:\n  ")
            << lv::app::printableForms().join(QStringLiteral("\n  ")) << Qt::endl
            << QStringLiteral("Отчеты:\n  ") << lv::app::reportNames().join(QStringLiteral("\n  ")) << Qt::endl;
        return 0;
    }
    // Printing needs a QGuiApplication. With neither QT_QPA_PLATFORM nor DISPLAY set it draws
    // offscreen. When both --print and --report are given, the report runs.
    if (args.contains(QStringLiteral("--print")) || args.contains(QStringLiteral("--report"))) {
        // Drawing needs no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication gui(argc, argv);
        QTextStream input(stdin);
        QTextStream errors(stderr);
        if (args.contains(QStringLiteral("--report"))) return lv::app::reportFromCommandLine(args, paths, input, errors);
        return lv::app::printFromCommandLine(args, paths, input, errors);
    }
    // Unlike valueOf, the argument after --import is taken even if it starts with "--"; only its
    // absence gives exit code 2.
    if (const qsizetype at = args.indexOf(QStringLiteral("--import")); at >= 0) {
        QCoreApplication core(argc, argv);
        if (at + 1 >= args.size()) {
            std::fprintf(stderr, "%s\n", QStringLiteral("Укажите каталог прежней установки: laventa --import КАТАЛОГ").toLocal8Bit().constData());
            return 2;
        }
        // A platform::Error becomes its message on stderr and exit code 1, so a failed run is told
        // apart from the missing-argument code 2.
        try {
            return importOnly(args[at + 1], paths);
        } catch (const lv::platform::Error& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--copy-to")); at >= 0) {
        QCoreApplication core(argc, argv);
        if (at + 1 >= args.size()) {
            std::fprintf(stderr, "%s\n",
                         QStringLiteral("Укажите, куда копировать установку: laventa --copy-to postgresql://сервер/база "
                                        "или laventa --copy-to КАТАЛОГ").toLocal8Bit().constData());
            return 2;
        }
        try {
            return copyOnly(args[at + 1], paths);
        } catch (const lv::platform::Error& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }
    // --backup is looked for before --restore. Each branch returns, so only the first option found
    // runs. --force counts wherever it appears among the arguments.
    for (const char* option : {"--backup", "--restore"}) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        if (at < 0) continue;
        QCoreApplication core(argc, argv);
        const bool backup = QLatin1String(option) == QLatin1String("--backup");
        const std::optional<QString> file =
            valueOf(args, at, backup ? QStringLiteral("Укажите файл резервной копии: laventa --backup ФАЙЛ [--force]")
                                     : QStringLiteral("Укажите файл резервной копии: laventa --restore ФАЙЛ"));
        if (!file) return 2;
        try {
            return backup ? backupOnly(*file, args.contains(QStringLiteral("--force")), paths) : restoreOnly(*file, paths);
        } catch (const lv::platform::Error& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }
    if (args.contains(QStringLiteral("--init"))) {
        QCoreApplication core(argc, argv);
        try {
            // --demo matters only together with --init.
            return initOnly(paths, args.contains(QStringLiteral("--demo")));
        } catch (const lv::platform::Error& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Лавента 2007"));
    QApplication::setApplicationDisplayName(QStringLiteral("Лавента 2007"));
    // Standard buttons and dialogs speak Russian, as the rest of the program does.
    QTranslator qtTranslator;
    // Loads Qt's Russian qtbase translation from Qt's own translations folder; if it is not found,
    // the standard texts stay untranslated. The translator must live through app.exec(), so it is
    // a local of main.
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    lv::app::MessagePrompt prompt;
    // A PDF printed from a preview is proposed in the data folder.
    lv::report::setFileFolder(paths.dataFolder());

    // The parts the program stands on, made in order and undone in reverse.
    lv::app::StartupWindows* ui = nullptr;
    // The maker below runs inside the Composition constructor. It sets ui to the windows the
    // composition then owns, so ui is a non-owning view that is valid only once the construction
    // has succeeded.
    std::unique_ptr<lv::app::Composition> parts;
    try {
        parts = std::make_unique<lv::app::Composition>(
            paths, prompt, QCoreApplication::applicationFilePath(),
            [&](lv::platform::SettingsStore& registry, const lv::platform::PathMapper& at) {
                auto windows = std::make_unique<lv::app::StartupWindows>(prompt, registry, at);
                ui = windows.get();
                return windows;
            });
    } catch (const lv::platform::Error& e) {
        // Reached when the store cannot be opened; the error is shown in a dialog, since no window
        // exists yet.
        prompt.error(QStringLiteral("Ошибка"), e.message());
        return 1;
    }
    try {
        // true: an installation missing from the data folder is created. A false run ends the
        // program with code 0 and no error message.
        parts->prepareInstallation(true);
        if (!parts->run(QDir::currentPath())) return 0;
    } catch (const lv::platform::Error& e) {
        prompt.error(QStringLiteral("Ошибка"), e.message());
        return 1;
    }
    // The main window with every subsystem's commands attached.
    lv::app::ProgramWindow program(*parts, *ui);
    lv::app::MainWindow& w = program.window();
    prompt.setParent(&w);
    // The window is shown before the first login is asked for. A refused first login ends the
    // program before the event loop starts.
    w.showMaximized();
    if (!w.firstLogin()) return 0;
    return app.exec();
}
