#pragma once
// The program's start-up, from the flash-drive question to an open data
// module, and the switch to another trading point while it runs.
//
//   ask flash mode → open BOX → selection (modal) → [maintenance] →
//   bind the four databases → open every view in order → ready
//
// Everything it asks of a person goes through the Prompt; the selection
// window and the progress window through StartupUi, so the whole sequence
// runs headless in tests.

#include "app/startup/SelectionModel.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "store/Store.h"
#include "datamodule/DataModule.h"

#include <QFile>
#include <functional>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace lv::config {
class Settings;
}

namespace lv::app {

class StartupUi {
public:
    virtual ~StartupUi() = default;
    // Shows the selection window modally; returns when it closes.
    virtual void runSelection(SelectionModel& model, bool atStartup) = 0;
    virtual platform::Progress& showProgress() = 0;
    virtual void hideProgress() = 0;
    // Where the switch of trading point reports the table being opened.
    virtual void showStatus(const QString& text) = 0;
};

class Startup {
public:
    Startup(store::Store& store, const platform::PathMapper& paths, platform::SettingsStore& settings,
            platform::Prompt& prompt, StartupUi& ui);
    ~Startup();

    // Before anything is opened: an installation the installer began and
    // did not finish is completed now, with the progress shown and the
    // person told; a data folder without any installation gets a fresh one
    // when `installWhenAbsent` (the program's own start), else false is
    // returned and nothing is made. A complete installation is left alone.
    // (Installer.h states the rule.) Throws platform::Error when the
    // installer fails.
    bool prepareInstallation(bool installWhenAbsent);
    // The sequence up to an open data module. False: the program ends
    // (BOX could not be opened, no trading point was chosen, a database
    // could not be bound, or the person stopped after a table failed to
    // open). Nothing is created on the way: binding and opening refuse what
    // is missing and report it.
    bool run(const QString& currentDirectory);
    // The same without windows: BOX of the data folder, the point with this
    // code chosen, its databases bound and the data module open. Throws
    // platform::Error when BOX cannot be opened, the point is not in it, or
    // its databases cannot be bound. A view that fails to open is reported
    // through the prompt and journalled, as at the start, and the person is
    // asked whether to go on; a stop throws the first failure.
    void openPoint(int pointCode);

    // "Перейти в другую БД". Does nothing in flash-drive mode.
    void switchPoint();

    // The system parameters, loaded for the chosen point once the data
    // module is open, and again after every switch.
    void setSettings(config::Settings* settings) { m_parameters = settings; }
    // Runs once the data module exists and before its views open: the place
    // where the record rules are bound.
    void setOnDataModuleCreated(std::function<void(store::DataModule&)> f) { m_onCreated = std::move(f); }
    // Runs each time the data module has opened on a point (at the start
    // and after every switch): the place where work a crash left half-done
    // in the point's files is settled.
    void setOnPointOpened(std::function<void()> f) { m_onPointOpened = std::move(f); }

    SelectionModel& selection() { return *m_selection; }
    store::DataModule& dataModule() { return *m_dm; }
    int pointCode() const { return m_pointCode; }
    QString pointDirectory() const { return m_selection->caption().trimmed(); }
    // Local directory bound to each logical database.
    QString boundDirectory(store::Db db) const { return m_store.directory(db); }
    store::Store& store() { return m_store; }
    QString logFilePath() const { return m_logPath; }

    // Tables of one directory (as written in BOX) that maintenance could
    // not take for exclusive use.
    struct RefusedTables {
        QString directory;
        QStringList tables;
    };

private:
    // A logical database, its directory as written in BOX (or on the
    // flash drive) and where that is locally.
    struct Binding {
        store::Db db;
        QString shown;
        QString local;
    };
    void runMaintenance();
    // Rebuilds (and packs) every table of a directory but BOX; the tables
    // it could not take are added to `refused`, `tried` counts them all.
    void maintenancePass(const QString& windowsDir, platform::Progress& progress, std::vector<RefusedTables>& refused,
                         int& tried);
    bool bindDatabases();      // reports a failure through the prompt
    void bindDatabasesOrThrow();
    // The directories of the chosen point, in the order they are connected
    // (RedoRazuSpider, Basa, Account, BuhOVR), each checked to hold its
    // tables; throws naming the database and the cause, having changed
    // nothing bound.
    std::vector<Binding> checkedDirectories();
    QString boxError() const;
    // False when the person stopped after a failure (only when `mayStop`).
    bool openDataModule(bool atStartup, platform::Progress* progress, bool mayStop);
    void loadSettings();
    QString userName();
    void log(const QString& line);

    store::Store& m_store;
    const platform::PathMapper& m_paths;
    platform::SettingsStore& m_registry;
    platform::Prompt& m_prompt;
    StartupUi& m_ui;
    std::unique_ptr<SelectionModel> m_selection;
    std::unique_ptr<store::DataModule> m_dm;
    int m_pointCode = 0;
    QString m_logPath;
    std::unique_ptr<QFile> m_log;
    config::Settings* m_parameters = nullptr;
    QString m_firstOpenFailure;   // of the last opening of the data module, with its cause
    std::function<void(store::DataModule&)> m_onCreated;
    std::function<void()> m_onPointOpened;
};

} // namespace lv::app
