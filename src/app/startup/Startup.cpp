/*
 * Runs the program's start and later point switches. prepareInstallation creates or completes the
 * databases. run asks whether to work from a flash drive, opens BOX, lets the window choose a
 * point, optionally rebuilds and packs tables, binds the four databases to that point's
 * directories, opens every data-module view and applies settings. openPoint does the same for a
 * given code without a window and throws where run would prompt. switchPoint rebinds to another
 * point and keeps the previous one when the new one cannot be bound. All of these share
 * m_selection, m_pointCode and one data module that is created once and then reused.
 */
#include "app/startup/Startup.h"
#include "platform/Clock.h"

#include "config/Settings.h"
#include "store/Installer.h"
#include "store/Maintenance.h"
#include "store/SearchedTexts.h"
#include "store/StoreError.h"
#include "datamodule/Journal.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <QDir>
#include <QTextStream>

using lv::store::DmView;

namespace lv::app {

using store::Db;
using store::StoreError;

namespace {

const QString kConfirm = QStringLiteral("Подтверждение");
const QString kError = QStringLiteral("Ошибка");
const QString kInfo = QStringLiteral("Сообщение");

// Names listed for one directory in the maintenance report; the rest are counted.
constexpr int kRefusedNamesShown = 15;

// One message for every table that maintenance could not take for
// exclusive use: another copy open on the data holds every table, and a box
// for each would be a hundred boxes to close.
QString refusedTablesMessage(const std::vector<Startup::RefusedTables>& refused, int tried, bool packing)
{
    // Refusals are counted across all directories. For example, 3 and 20 refused tables out of 40
    // tried give "23 из 2"-style counts of 23 and 40, and the 20 are listed as 15 names plus "и
    // ещё 5".
    int count = 0;
    for (const auto& r : refused) count += int(r.tables.size());
    QString text = QStringLiteral("Ошибка открытия монопольного доступа к таблицам: %1 из %2. ").arg(count).arg(tried) +
                   (packing ? QStringLiteral("Регенерация индексов и упаковка этих таблиц не выполнены.")
                            : QStringLiteral("Регенерация индексов этих таблиц не выполнена.")) +
                   QStringLiteral("\nВозможно, с ними работает другая копия программы: закройте её и повторите.\n");
    for (const auto& r : refused) {
        const int shown = std::min(int(r.tables.size()), kRefusedNamesShown);
        QString names = r.tables.mid(0, shown).join(QStringLiteral(", "));
        if (shown < r.tables.size()) names += QStringLiteral(" и ещё %1").arg(r.tables.size() - shown);
        text += QLatin1Char('\n') + r.directory + QStringLiteral(":\n") + names;
    }
    return text;
}

} // namespace

Startup::Startup(store::Store& store, const platform::PathMapper& paths, platform::SettingsStore& settings,
                 platform::Prompt& prompt, StartupUi& ui)
    : m_store(store), m_paths(paths), m_registry(settings), m_prompt(prompt), m_ui(ui)
{
}

Startup::~Startup() = default;

bool Startup::prepareInstallation(bool installWhenAbsent)
{
    const store::InstallationState state = store::installationState(m_paths, m_store);
    // A complete installation returns at once, without showing progress.
    if (state == store::InstallationState::Complete) return true;
    if (state == store::InstallationState::Absent && !installWhenAbsent) return false;

    // The installer's steps: the five databases and the trading point.
    constexpr int kSteps = 6;
    int done = 0;
    platform::Progress& progress = m_ui.showProgress();
    progress.setValue(0);
    store::InstallReport report;
    try {
        report = store::createInstallation(m_store, m_paths, [&](const QString& step) {
            progress.setLabel(QStringLiteral("Установка базы данных: ") + step);
            progress.setValue(++done * 100 / kSteps);
        });
    } catch (...) {
        // The progress is hidden before rethrowing so that it does not stay on screen after a
        // failed installation.
        m_ui.hideProgress();
        throw;
    }
    m_ui.hideProgress();
    // The message appears only when an interrupted installation actually gained tables or a BOX
    // record.
    if (state == store::InstallationState::Unfinished && (report.tablesCreated > 0 || report.boxRecordAdded))
        m_prompt.inform(kInfo, QStringLiteral("Установка базы данных в каталоге %1 была прервана и теперь завершена.\n"
                                              "Создано таблиц: %2, уже было: %3.")
                                   .arg(m_paths.dataFolder())
                                   .arg(report.tablesCreated)
                                   .arg(report.tablesPresent));
    return true;
}

bool Startup::run(const QString& currentDirectory)
{
    m_selection = std::make_unique<SelectionModel>(m_store, m_paths, m_registry, m_prompt);
    // An installed program works on its data folder: Enter answers No.
    const bool flash = m_prompt.askYesNo(kConfirm, QStringLiteral("Работаем с флешки?"), platform::Prompt::Answer::No);
    try {
        // On a flash drive the current directory is taken as the flash root.
        m_selection->openBox(flash, currentDirectory);
    } catch (const lv::platform::Error&) {
        m_prompt.error(kError, boxError());
        return false;
    }
    // Start options can be changed only in this first selection, not in later switches.
    m_selection->setStartOptionsEnabled(true);
    m_ui.runSelection(*m_selection, true);
    m_selection->setStartOptionsEnabled(false);
    if (!m_selection->chosen()) return false;
    // The mark is cleared so that a later switchPoint's chosen() reflects only its own window.
    m_selection->setMark(false);
    m_pointCode = m_selection->tag();

    platform::Progress& progress = m_ui.showProgress();
    // Maintenance runs before binding and reads its directories from the BOX record still current
    // after the choice.
    if (m_selection->regenerateIndexes()) runMaintenance();
    progress.setValue(0);
    progress.setLabel(QStringLiteral("Главная форма..."));
    progress.setValue(1);
    progress.setValue(2);
    progress.setLabel(QStringLiteral("Подключение баз данных..."));
    progress.setValue(3);
    if (!bindDatabases()) {
        m_ui.hideProgress();
        return false;
    }
    if (!openDataModule(true, &progress, true)) {
        // Views that did open before the refusal are closed again.
        m_dm->closeAll();
        m_ui.hideProgress();
        return false;
    }
    loadSettings();
    progress.setValue(100);
    m_ui.hideProgress();
    return true;
}

void Startup::openPoint(int pointCode)
{
    m_selection = std::make_unique<SelectionModel>(m_store, m_paths, m_registry, m_prompt);
    try {
        m_selection->openBox(false, {});
    } catch (const lv::platform::Error&) {
        throw StoreError(boxError());
    }
    if (!m_selection->locatePoint(pointCode))
        throw StoreError(QStringLiteral("Торговая точка с кодом %1 не найдена в таблице расположения БД").arg(pointCode));
    m_selection->choose();
    m_selection->setMark(false);
    // openPoint takes the same path as a choice made in the window, so tag and caption come from
    // the located record.
    m_pointCode = m_selection->tag();
    bindDatabasesOrThrow();
    if (!openDataModule(false, nullptr, true)) {
        m_dm->closeAll();
        // The message thrown is the first failure together with its cause, as recorded by
        // openDataModule.
        throw StoreError(m_firstOpenFailure);
    }
    loadSettings();
}

QString Startup::boxError() const
{
    // The message names BOX.DB inside the directory openBox used, in native separators.
    return QStringLiteral("Ошибка открытия таблицы расположения БД -!") +
           QDir::toNativeSeparators(QDir(m_selection->boxDirectory()).filePath(QStringLiteral("BOX.DB")));
}

// ------------------------------------------------------------------ maintenance

void Startup::runMaintenance()
{
    platform::Progress& progress = m_ui.showProgress();
    std::vector<RefusedTables> refused;
    int tried = 0;
    // The point's own directory is maintained first, then the BuhOVR and Account directories of
    // the same BOX record.
    const QString pointDir = m_selection->caption().trimmed();
    try {
        maintenancePass(pointDir, progress, refused, tried);
    } catch (const lv::platform::Error&) {
        m_prompt.error(kError, QStringLiteral("Оказано в доступе к Таблицам БД-") + pointDir);
    }
    for (const store::FieldKey field : {store::keys::Box::BuhOVR, store::keys::Box::Account}) {
        const QString dir = m_selection->box().asString(field).trimmed();
        try {
            maintenancePass(dir, progress, refused, tried);
        } catch (const lv::platform::Error&) {
            m_prompt.error(kError, QStringLiteral("Оказано в доступе к Таблицам БД-") + dir);
        }
    }
    // All refused tables are reported in one message after the last pass.
    if (!refused.empty()) m_prompt.error(kError, refusedTablesMessage(refused, tried, m_selection->packTables()));
}

void Startup::maintenancePass(const QString& windowsDir, platform::Progress& progress, std::vector<RefusedTables>& refused,
                              int& tried)
{
    // The passes use the directories written in the chosen BOX record, also on a flash drive.
    const QString dir = m_paths.map(windowsDir);
    progress.setValue(0);
    for (const QString& table : m_store.tablesInDirectory(dir)) {
        // BOX is never rebuilt or packed here, since the selection model holds a view on it.
        if (table.compare(QLatin1String("BOX"), Qt::CaseInsensitive) == 0) continue;
        const QString file = table.toUpper() + QStringLiteral(".DB");
        // The progress value only grows through the passes, acting as a count of tables processed.
        progress.setValue(progress.value() + 1);
        progress.setLabel(windowsDir + QLatin1Char('\\') + file);
        ++tried;
        try {
            store::maintenance::rebuildIndexes(m_store, dir, table);
            if (m_selection->packTables()) store::maintenance::pack(m_store, dir, table);
        } catch (const lv::platform::Error&) {
            // Reported once, after every pass; the pass goes on.
            if (refused.empty() || refused.back().directory != windowsDir) refused.push_back({windowsDir, {}});
            refused.back().tables << table.toUpper();
        }
    }
}

// ------------------------------------------------------------------ binding and opening

bool Startup::bindDatabases()
{
    try {
        bindDatabasesOrThrow();
        return true;
    } catch (const lv::platform::Error& e) {
        m_prompt.error(kError, e.message());
        return false;
    }
}

std::vector<Startup::Binding> Startup::checkedDirectories()
{
    const SelectionModel& s = *m_selection;
    std::vector<Binding> out;
    if (s.flashMode()) {
        const QDir root(s.flashRoot());
        // On a flash drive the point and reference databases share root/db, and the other two use
        // fixed subfolders. local is already set, so no mapping is applied.
        for (const auto& [db, sub] : {std::pair{Db::RedoRazuSpider, "db"}, std::pair{Db::Basa, "db"},
                                      std::pair{Db::Account, "Account"}, std::pair{Db::BuhOVR, "BuhOVR"}}) {
            const QString local = root.filePath(QLatin1String(sub));
            out.push_back({db, QDir::toNativeSeparators(local), local});
        }
    } else {
        const std::pair<Db, QString> written[] = {
            {Db::RedoRazuSpider, s.caption()},
            {Db::Basa, s.referenceDirectory()},
            {Db::Account, m_selection->box().asString(store::keys::Box::Account)},
            {Db::BuhOVR, m_selection->box().asString(store::keys::Box::BuhOVR)},
        };
        for (const auto& [db, dir] : written) {
            // A trading point without a directory of its own for a database
            // keeps that database in its default directory.
            const QString shown = dir.trimmed().isEmpty() ? store::defaultDirectory(db) : dir.trimmed();
            out.push_back({db, shown, {}});
        }
    }
    // Each is attached as it stands, creating nothing: a missing directory,
    // or one without its table file, is the point's fault to report.
    for (Binding& b : out) {
        try {
            // Only the directories written in BOX need mapping to local paths.
            if (b.local.isEmpty()) b.local = m_paths.map(b.shown);
            m_store.schemaForDirectory(b.local);
        } catch (const lv::platform::Error& e) {
            // The failure is rethrown with the database's name and the directory as written, so
            // the message says which binding failed.
            throw StoreError(QStringLiteral("Не удается подключить базу данных %1 (%2): %3").arg(store::dbName(b.db), b.shown, e.message()));
        }
    }
    return out;
}

void Startup::bindDatabasesOrThrow()
{
    const SelectionModel& s = *m_selection;
    // Every directory is checked before anything changes, so a failure leaves the old binding and
    // log as they were.
    const std::vector<Binding> dirs = checkedDirectories();

    m_log.reset();
    if (s.journalToFile) {
        // Named by the date as dd.MM.yy whatever the locale, so the name never holds a slash.
        m_logPath = QDir(m_paths.map(QStringLiteral("c:\\"))).filePath(platform::Clock::today().toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(".txt"));
        m_log = std::make_unique<QFile>(m_logPath);
        // If the file cannot be opened there is no log, and log() then writes nothing.
        if (!m_log->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) m_log.reset();
    }
    // The first two lines log the point directory and the reference directory. On a flash drive,
    // the first two bindings supply their local paths.
    log(QStringLiteral("PATH=") + (s.flashMode() ? dirs[0].local : s.caption().trimmed()));
    log(QStringLiteral("PATH=") + (s.flashMode() ? dirs[1].local : s.referenceDirectory().trimmed()));

    // Views of the old binding close before the directories change under them.
    if (m_dm) m_dm->closeAll();
    // Binding happens only after the check has passed, in the same order the bindings were
    // checked.
    for (const Binding& b : dirs) m_store.bind(b.db, b.local);
}

QString Startup::userName()
{
    if (!m_dm) return {};
    store::View& user = m_dm->view(DmView::User);
    // The user name is empty until the data module exists and its User view is open.
    return user.isOpen() ? user.asString(store::keys::User::Name) : QString();
}

void Startup::log(const QString& line)
{
    if (!m_log) return;
    QTextStream out(m_log.get());
    // Each line is flushed at once, so the log holds every line written before a failure.
    out << line << '\n';
    out.flush();
}

bool Startup::openDataModule(bool atStartup, platform::Progress* progress, bool mayStop)
{
    if (!m_dm) {
        // The data module is created once. m_onCreated runs only then, not again on a switch.
        m_dm = std::make_unique<store::DataModule>(m_store);
        if (m_onCreated) m_onCreated(*m_dm);
    }
    const QString pointDir = pointDirectory();
    // Table counting continues from the current progress value.
    int counter = progress ? progress->value() : 0;
    // What the name searches keep, made before anyone types into one: a file
    // from before it existed gets it here, once.
    store::prepareSearchedTexts(m_store, [&](const QString& table, const QString& field) {
        const QString label = QStringLiteral("Подготовка поиска по полю ") + field + QStringLiteral(" таблицы ") + table;
        // At start-up the label goes to the progress. After start-up it goes to the status line.
        // At start-up with no progress it is not shown.
        if (atStartup && progress) progress->setLabel(label);
        else if (!atStartup) m_ui.showStatus(label);
    });
    m_firstOpenFailure.clear();
    const bool opened = m_dm->openAll(
        [&](const store::ViewDef& def) {
            const QString name = QString::fromUtf8(def.name.data(), qsizetype(def.name.size()));
            if (atStartup) {
                progress->setLabel(QStringLiteral("Открывается таблица ") + name + QStringLiteral(" из БД ") + store::dbName(def.db));
                // Each opened table adds 1, capped at 100. For example, from 3, 97 tables reach
                // 100 and the rest stay there.
                counter = std::min(counter + 1, 100);
                progress->setValue(counter);
            } else {
                m_ui.showStatus(QStringLiteral("Oткрывается таблица ") + name + QStringLiteral(" из файла ") +
                                store::DataModule::fileName(def));
            }
        },
        [&](const store::ViewDef& def, const QString& cause) {
            const QString name = QString::fromUtf8(def.name.data(), qsizetype(def.name.size()));
            const QString file = store::DataModule::fileName(def);
            const QString text = QStringLiteral("Ошибка открытия таблицы ") + name + QStringLiteral(" из файла ") + file;
            // The first failure says why; those after it mostly share the cause.
            const bool first = m_firstOpenFailure.isEmpty();
            // Only the first failure keeps its cause, which openPoint also throws. Later ones show
            // just the table and file.
            if (first) m_firstOpenFailure = text + QLatin1Char('\n') + cause;
            m_prompt.error(kError, first ? m_firstOpenFailure : text);
            const QString context = QLatin1Char('{') + store::journalStamp() + QStringLiteral("}[") + userName() +
                                    QStringLiteral("]<") + pointDir + QLatin1Char('>');
            if (store::View* gurnal = &m_dm->view(DmView::Gurnal))
                store::writeJournal(*gurnal, text + context, m_pointCode);
            if (atStartup) log(file + QStringLiteral(" = ") + name + QStringLiteral(" из файла ") + context);
            // Returning true continues opening. Without mayStop every failure continues. With
            // mayStop the first failure asks the user, and later failures continue.
            return !(first && mayStop) || m_prompt.askYesNo(kConfirm, QStringLiteral("Продолжить загрузку программы?"));
        });
    // The start-up log ends here, so it covers binding and the first opening only.
    m_log.reset();
    if (m_onPointOpened) m_onPointOpened();
    return opened;
}

// ------------------------------------------------------------------ switching

void Startup::switchPoint()
{
    // In flash mode the point is never switched.
    if (m_selection->flashMode()) return;
    const QString previousReference = m_selection->referenceDirectory();
    qint64 userCode = 0;
    if (store::View* user = m_dm ? &m_dm->view(DmView::User) : nullptr; user && user->isOpen())
        userCode = user->recordId();
    const int previousCode = m_pointCode;
    m_selection->setMark(false);
    m_ui.runSelection(*m_selection, false);
    // Closed without a choice: the previous point stays, entirely, even if
    // the user browsed to another record meanwhile.
    if (!m_selection->chosen()) m_selection->restoreChoice(previousReference);
    // A point whose directories cannot be bound is reported and the
    // previous point stays, its tables open as they were.
    try {
        // This call only checks the directories, and its result is discarded. Binding happens
        // later through bindDatabases.
        checkedDirectories();
    } catch (const lv::platform::Error& e) {
        m_prompt.error(kError, e.message());
        m_selection->setMark(false);
        // The view is moved back and the point re-chosen, so that caption and tag name the
        // previous point again.
        if (m_selection->locatePoint(previousCode)) m_selection->choose();
        m_selection->restoreChoice(previousReference);
        m_selection->setMark(false);
        return;
    }

    if (store::View* gurnal = m_dm ? &m_dm->view(DmView::Gurnal) : nullptr)
        store::writeJournal(*gurnal, QStringLiteral("Переход в БД:<") + pointDirectory() + QStringLiteral(">{") +
                                         store::journalStamp() + QStringLiteral("}[") + userName() + QLatin1Char(']'),
                            m_selection->tag());
    m_selection->setMark(false);
    m_pointCode = m_selection->tag();
    // The start-up log belongs to the start only.
    const bool journal = m_selection->journalToFile;
    // The start-up log is turned off for this binding and the flag restored afterwards, so the
    // user's option survives the switch.
    m_selection->journalToFile = false;
    const bool bound = bindDatabases();
    m_selection->journalToFile = journal;
    if (bound) {
        // The logged-in user stays the current one across the switch.
        openDataModule(false, nullptr, false);
        if (store::View& user = m_dm->view(DmView::User); user.isOpen() && userCode > 0)
            user.locate(store::keys::User::Kod, userCode);
        loadSettings();
    }
}

void Startup::loadSettings()
{
    // Without a parameters object there is nothing to apply.
    if (!m_parameters) return;
    m_parameters->setPointCode(m_pointCode);
    // Certificates belong to a received lot or to the goods item.
    m_dm->relinkCertificates(m_parameters->checked(QStringLiteral("CheckBoxSertif")));
}

} // namespace lv::app
