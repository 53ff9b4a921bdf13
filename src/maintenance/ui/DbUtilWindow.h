#pragma once
// "Табличная утилита": the directories of the installation and a chosen
// folder of older Paradox/dBASE files, their tables, the structure and
// indexes of the table chosen (the installation's table and an old file side
// by side), regeneration and packing of the installation's tables, the
// transfer of an older installation, and the structure store.

#include "maintenance/DbUtil.h"
#include "maintenance/StructureStore.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace lv::platform {
class PathMapper;
class Prompt;
}

namespace lv::maintenance {

class DbUtilWindow : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        store::Store& store;
        const platform::PathMapper& paths;
        platform::Prompt& prompt;
        std::function<QString(const QString&)> hashPassword;   // for the transfer of an older installation
        std::function<QString(const QString& caption)> chooseFolder;   // a local folder, empty when cancelled
    };
    DbUtilWindow(Setup setup, QWidget* parent = nullptr);

    // The list of directories: the installation's, then the chosen folder of old files.
    void chooseDirectory(int row);
    void chooseFolder(const QString& localFolder);
    void chooseFilter(int filter);   // 0: "*.DB", 1: "*.DBF"
    QStringList fileList() const;
    void chooseFile(const QString& name);

    // The buttons.
    void showStructure();
    void showIndexes();
    void regenerate(bool all);
    void pack(bool all);
    void setPassword(bool all);
    void importInstallation();

    // What the two panes show.
    QStringList ownStructure() const;
    QStringList fileStructure() const;

    StructureStore& structures() { return m_structures; }
    void createStore();
    void connectStore();
    void recordTable(bool all);
    void createTables(bool all);
    void removeTables(bool all);
    enum class StorePrint { Databases, Tables, Fields, Indexes, Table, RunOfTables };
    // Shows the chosen list of the structure store in the preview.
    void printStore(StorePrint what);

private:
    struct Pane {
        QLabel* title;
        QListWidget* fields;
        QTableWidget* indexes;
    };
    QWidget* makePane(Pane& pane, const QString& title);
    QWidget* makeTablesPage();
    QWidget* makeStorePage();
    void fillDirectories();
    void fillFiles();
    bool inFolder() const;
    QString currentDirectory() const;
    std::optional<TableDescription> describeCurrent();
    void showTable(Pane& pane, const TableDescription& table, bool indexes);
    void report(const QString& what, const Outcome& outcome);
    void refreshStore();
    qint64 currentDatabase() const;
    qint64 currentStoreTable() const;
    QString storeDirectory() const;
    // A local path as "C:\..." when it lies in the data folder.
    QString shownPath(const QString& local) const;

    Setup m_setup;
    StructureStore m_structures;
    QStringList m_directories;   // local paths of the installation's directories
    QString m_folder;            // the chosen folder of old files
    int m_directory = -1;
    QString m_file;
    QListWidget* m_dirList;
    QComboBox* m_filter;
    QListWidget* m_fileList;
    Pane m_own{}, m_old{};
    QLabel* m_storeLabel;
    QListWidget* m_dbList;
    QListWidget* m_tableList;
    Pane m_stored{};
};

// Opens the utility modally, as "Работа с БД" and "Создание БД" do once the
// administrator password was given.
void openTableUtility(store::Store& store, const platform::PathMapper& paths, platform::Prompt& prompt, QWidget* parent);

} // namespace lv::maintenance
