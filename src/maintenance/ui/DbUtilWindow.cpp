/*
 * A modal dialog with two pages. The first page lists the bound installation directories plus one
 * chosen folder of old-format files and lists the tables found there. It shows their structures in
 * two panes and runs index regeneration, packing and the import of an earlier installation. The
 * second page works the structure store: it connects or creates it, lists its databases and
 * tables, records structures into it, creates tables from it and prints it. The shared state is
 * the chosen directory row (negative when none), the folder, the chosen file name and the
 * StructureStore, and all messages go through the Setup's prompt.
 */
#include "maintenance/ui/DbUtilWindow.h"

#include "widgets/ScreenFit.h"
#include "maintenance/StructurePrints.h"
#include "report/ui/PreviewWindow.h"

#include "platform/Error.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "store/Store.h"
#include "store/legacy/LegacyImport.h"
#include "store/schema/Catalogue.h"
#include "widgets/ProgressWindow.h"

#include "platform/PasswordHash.h"

#include <QApplication>
#include <QFileDialog>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QHBoxLayout>
#include <QListWidget>
#include <optional>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lv::maintenance {

namespace {

// This is indexed by the filter combo's row, so the combo entries must stay in the same order.
const char* const kFilters[] = {"*.DB", "*.DBF"};
const char* const kCaption = "Табличная утилита";

// The hourglass while a long operation runs.
struct BusyCursor {
    // The cursor is set on construction and restored on destruction, so it comes back even when
    // the operation throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QPushButton* button(const QString& text, QWidget* parent, std::function<void()> action)
{
    auto* b = new QPushButton(text, parent);
    // The action is moved into the slot, and parent is the connection's context, so the connection
    // ends with the parent.
    QObject::connect(b, &QPushButton::clicked, parent, [action = std::move(action)] { action(); });
    return b;
}

} // namespace

DbUtilWindow::DbUtilWindow(Setup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_structures(m_setup.store)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(makeTablesPage(), QStringLiteral("Таблицы"));
    tabs->addTab(makeStorePage(), QStringLiteral("Структура БД"));
    root->addWidget(tabs);
    // The directory list is filled only after both pages exist, because fillDirectories also sets
    // the store page's label.
    fillDirectories();
    lv::app::fitToScreen(*this, {1000, 680});
}

QWidget* DbUtilWindow::makePane(Pane& pane, const QString& title)
{
    auto* box = new QGroupBox(this);
    auto* l = new QVBoxLayout(box);
    pane.title = new QLabel(title, box);
    pane.title->setWordWrap(true);
    pane.fields = new QListWidget(box);
    // There are four columns, in the order showTable fills them.
    pane.indexes = new QTableWidget(0, 4, box);
    pane.indexes->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Fields"), QStringLiteral("Expression"),
                                             QStringLiteral("Options")});
    const int widths[] = {100, 100, 100, 150};
    for (int c = 0; c < 4; ++c) pane.indexes->setColumnWidth(c, widths[c]);
    // The cells are read-only; the pane is for display only.
    pane.indexes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pane.indexes->verticalHeader()->hide();
    l->addWidget(pane.title);
    l->addWidget(pane.fields, 3);
    l->addWidget(pane.indexes, 2);
    return box;
}

QWidget* DbUtilWindow::makeTablesPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("C:\\Ziviz.db"), page));
    m_dirList = new QListWidget(page);
    left->addWidget(m_dirList, 2);
    m_filter = new QComboBox(page);
    m_filter->addItems({QStringLiteral("DB (*.DB)"), QStringLiteral("DBF(*.DBF)")});
    left->addWidget(m_filter);
    m_fileList = new QListWidget(page);
    left->addWidget(m_fileList, 3);
    grid->addLayout(left, 0, 0);

    auto* panes = new QSplitter(Qt::Horizontal, page);
    panes->addWidget(makePane(m_own, QStringLiteral("Таблица установки")));
    panes->addWidget(makePane(m_old, QStringLiteral("Файл Paradox/dBASE")));
    grid->addWidget(panes, 0, 1);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(0, 1);

    auto* buttons = new QGridLayout;
    // Each unlabelled "ВСЕ" button repeats the action to its left for every listed file.
    buttons->addWidget(button(QStringLiteral("СТРУКТУРА"), page, [this] { showStructure(); }), 0, 0);
    buttons->addWidget(button(QStringLiteral("INDEX"), page, [this] { showIndexes(); }), 0, 1);
    buttons->addWidget(button(QStringLiteral("&Регенерация индексов"), page, [this] { regenerate(false); }), 0, 2);
    buttons->addWidget(button(QStringLiteral("ВСЕ"), page, [this] { regenerate(true); }), 0, 3);
    buttons->addWidget(button(QStringLiteral("Упаковать"), page, [this] { pack(false); }), 0, 4);
    buttons->addWidget(button(QStringLiteral("ВСЕ"), page, [this] { pack(true); }), 0, 5);
    buttons->addWidget(button(QStringLiteral("Пароль"), page, [this] { setPassword(false); }), 0, 6);
    buttons->addWidget(button(QStringLiteral("ВСЕ"), page, [this] { setPassword(true); }), 0, 7);
    buttons->addWidget(button(QStringLiteral("Перенести установку прежней версии..."), page, [this] { importInstallation(); }), 1, 0, 1, 4);
    grid->addLayout(buttons, 1, 0, 1, 2);

    connect(m_dirList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The last row is the folder entry. Picking it asks for a folder whenever a chooser is
        // set, and a cancelled choice changes nothing else.
        if (row == m_dirList->count() - 1 && m_setup.chooseFolder) {
            const QString folder = m_setup.chooseFolder(QStringLiteral("Папка с таблицами Paradox/dBASE"));
            if (!folder.isEmpty()) chooseFolder(folder);
            return;
        }
        // Without a chooser, the folder row fails this bound check and is ignored; a row of -1 is
        // ignored too.
        if (row >= 0 && row < int(m_directories.size())) chooseDirectory(row);
    });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int i) { chooseFilter(i); });
    // The shown text may carry a " — не читается" suffix, so only the part before the first space
    // is taken as the file name.
    connect(m_fileList, &QListWidget::currentTextChanged, this, [this](const QString& t) { m_file = t.section(QLatin1Char(' '), 0, 0); });
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, [this] { showStructure(); });
    return page;
}

QWidget* DbUtilWindow::makeStorePage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    m_storeLabel = new QLabel(page);
    grid->addWidget(m_storeLabel, 0, 0, 1, 3);
    m_dbList = new QListWidget(page);
    m_tableList = new QListWidget(page);
    grid->addWidget(new QLabel(QStringLiteral("Базы данных (T_Db)"), page), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Таблицы (T_Table)"), page), 1, 1);
    grid->addWidget(m_dbList, 2, 0);
    grid->addWidget(m_tableList, 2, 1);
    grid->addWidget(makePane(m_stored, QStringLiteral("Поля (T_Stru) и индексы (T_Index)")), 1, 2, 2, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(button(QStringLiteral("Создать БД"), page, [this] { createStore(); }), 0, 0);
    buttons->addWidget(button(QStringLiteral("Подключить БД"), page, [this] { connectStore(); }), 0, 1);
    buttons->addWidget(button(QStringLiteral("=>Загрузить структуру"), page, [this] { recordTable(false); }), 1, 0);
    buttons->addWidget(button(QStringLiteral("=>>Загрузить структуры"), page, [this] { recordTable(true); }), 1, 1);
    buttons->addWidget(button(QStringLiteral("Создать таблицу =>"), page, [this] { createTables(false); }), 2, 0);
    buttons->addWidget(button(QStringLiteral("Создать таблицы =>>"), page, [this] { createTables(true); }), 2, 1);
    buttons->addWidget(button(QStringLiteral("Del>"), page, [this] { removeTables(false); }), 3, 0);
    buttons->addWidget(button(QStringLiteral("Del>>"), page, [this] { removeTables(true); }), 3, 1);
    // Each list's "Печать" under it; "Структура+Индексы" under the tables
    // (from the current one to the last) and under the current table.
    auto printButton = [this, page](const char* caption, const char* tip, StorePrint what) {
        QPushButton* b = button(QString::fromUtf8(caption), page, [this, what] { printStore(what); });
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    auto* dbPrints = new QHBoxLayout;
    dbPrints->addWidget(printButton("Печать", "Печать списка баз данных", StorePrint::Databases));
    auto* tablePrints = new QHBoxLayout;
    tablePrints->addWidget(printButton("Печать", "Печать списка таблиц", StorePrint::Tables));
    tablePrints->addWidget(printButton("Структура+Индексы", "Поля и индексы таблиц от текущей до последней", StorePrint::RunOfTables));
    auto* fieldPrints = new QHBoxLayout;
    fieldPrints->addWidget(printButton("Печать", "Печать полей текущей таблицы", StorePrint::Fields));
    fieldPrints->addWidget(printButton("Печать", "Печать индексов текущей таблицы", StorePrint::Indexes));
    fieldPrints->addWidget(printButton("Структура+Индексы", "Поля и индексы текущей таблицы", StorePrint::Table));
    grid->addLayout(dbPrints, 3, 0);
    grid->addLayout(tablePrints, 3, 1);
    grid->addLayout(fieldPrints, 3, 2);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    connect(m_dbList, &QListWidget::currentRowChanged, this, [this] {
        m_tableList->clear();
        // Without a connected store or a current database, the tables list stays empty.
        if (!m_structures.isConnected() || currentDatabase() == 0) return;
        for (const StructureStore::Row& t : m_structures.tables(currentDatabase())) {
            auto* item = new QListWidgetItem(t.name, m_tableList);
            item->setData(Qt::UserRole, t.kod);
        }
    });
    connect(m_tableList, &QListWidget::currentRowChanged, this, [this] {
        // Choosing a store table shows its fields and indexes in the store pane right away.
        if (currentStoreTable() != 0) showTable(m_stored, m_structures.table(currentStoreTable()), true);
    });
    return page;
}

void DbUtilWindow::fillDirectories()
{
    m_directories.clear();
    // Signals are blocked during the rebuild so that clearing and adding rows do not run the row
    // handler, which could ask for a folder.
    m_dirList->blockSignals(true);
    m_dirList->clear();
    // Directories are listed in this order. A database that is not bound, or whose directory is
    // already listed, adds no row, so rows map one to one onto m_directories.
    for (store::Db db : {store::Db::Fixed, store::Db::Basa, store::Db::RedoRazuSpider, store::Db::BuhOVR, store::Db::Account}) {
        if (!m_setup.store.isBound(db)) continue;
        const QString dir = m_setup.store.directory(db);
        if (m_directories.contains(dir)) continue;
        m_directories << dir;
        m_dirList->addItem(shownPath(dir));
    }
    // The folder entry is always last, one past m_directories, and inFolder relies on that.
    m_dirList->addItem(m_folder.isEmpty() ? QStringLiteral("Папка с таблицами Paradox/dBASE...")
                                          : QStringLiteral("Paradox/dBASE: ") + m_folder);
    m_dirList->blockSignals(false);
    m_storeLabel->setText(QStringLiteral("Структура БД: ") + shownPath(storeDirectory()));
}

void DbUtilWindow::chooseDirectory(int row)
{
    m_directory = row;
    // The row is set with signals blocked so that selecting it from code does not re-enter the row
    // handler.
    m_dirList->blockSignals(true);
    m_dirList->setCurrentRow(row);
    m_dirList->blockSignals(false);
    fillFiles();
}

void DbUtilWindow::chooseFolder(const QString& localFolder)
{
    m_folder = localFolder;
    fillDirectories();
    // After the rebuild, the folder entry is again the last row.
    chooseDirectory(m_dirList->count() - 1);
}

void DbUtilWindow::chooseFilter(int filter)
{
    m_filter->blockSignals(true);
    m_filter->setCurrentIndex(filter);
    m_filter->blockSignals(false);
    fillFiles();
}

bool DbUtilWindow::inFolder() const
{
    // Any row at or past the bound directories means the chosen folder.
    return m_directory >= int(m_directories.size());
}

QString DbUtilWindow::currentDirectory() const
{
    if (m_directory < 0) return {};
    return inFolder() ? m_folder : m_directories[m_directory];
}

void DbUtilWindow::fillFiles()
{
    m_fileList->clear();
    m_file.clear();
    // With no directory chosen, the list stays empty.
    if (m_directory < 0) return;
    if (inFolder()) {
        // A file that cannot be read is listed with the reason; the rest still are.
        for (const ListedFile& f : listFolder(m_folder, QString::fromLatin1(kFilters[m_filter->currentIndex()]))) {
            auto* item = new QListWidgetItem(f.table ? f.name : f.name + QStringLiteral(" — не читается"), m_fileList);
            if (!f.table) {
                item->setToolTip(f.error);
                item->setForeground(Qt::red);
            }
        }
        return;
    }
    // The installation's tables are all of one kind: both filters list them.
    try {
        // Installation tables are shown upper-cased with ".DB" appended, so m_file carries that
        // extension for them.
        for (const QString& t : installationTables(m_setup.store, currentDirectory())) m_fileList->addItem(t.toUpper() + QStringLiteral(".DB"));
    } catch (const platform::Error& e) {
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
    }
}

QStringList DbUtilWindow::fileList() const
{
    QStringList out;
    // These are the shown texts, including any unreadable-file suffix.
    for (int i = 0; i < m_fileList->count(); ++i) out << m_fileList->item(i)->text();
    return out;
}

void DbUtilWindow::chooseFile(const QString& name)
{
    // Every matching row is visited, so with duplicates the last one ends up current.
    for (int i = 0; i < m_fileList->count(); ++i)
        if (m_fileList->item(i)->text().section(QLatin1Char(' '), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
            m_fileList->setCurrentRow(i);
            m_file = m_fileList->item(i)->text().section(QLatin1Char(' '), 0, 0);
        }
}

std::optional<TableDescription> DbUtilWindow::describeCurrent()
{
    // An empty selection gets a hint instead of a description.
    if (m_file.isEmpty()) {
        m_setup.prompt.inform(QString::fromUtf8(kCaption), QStringLiteral("Выберите таблицу в списке файлов"));
        return std::nullopt;
    }
    try {
        // A folder file is read from its path, while an installation table is described through
        // the store under the current directory.
        if (inFolder()) return describeFile(QDir(m_folder).filePath(m_file));
        return describeInstallationTable(m_setup.store, currentDirectory(), m_file);
    } catch (const platform::Error& e) {
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
        return std::nullopt;
    }
}

void DbUtilWindow::showTable(Pane& pane, const TableDescription& table, bool indexes)
{
    // The store pane is always titled as the store. Otherwise an empty table type means an
    // installation table, and a file's type picks one of the two file-format labels.
    const QString kind = &pane == &m_stored          ? QStringLiteral("Структура БД")
                         : table.tableType.isEmpty() ? QStringLiteral("Таблица установки")
                                                     : QStringLiteral("Файл ") + (table.tableType == QLatin1String("ttBase") ? QStringLiteral("dBASE") : QStringLiteral("Paradox"));
    pane.title->setText(kind + QStringLiteral(": ") + table.name);
    pane.fields->clear();
    pane.fields->addItems(structureLines(table));
    // The index grid is cleared even when indexes are not wanted, so a structure-only view never
    // shows an earlier table's indexes.
    pane.indexes->setRowCount(0);
    if (!indexes) return;
    pane.indexes->setRowCount(int(table.indexes.size()));
    for (int r = 0; r < int(table.indexes.size()); ++r) {
        const store::legacy::LegacyIndex& i = table.indexes[size_t(r)];
        const QString cells[] = {i.name, i.fields, QString(), i.options};
        for (int c = 0; c < 4; ++c) pane.indexes->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void DbUtilWindow::showStructure()
{
    // The pane follows the source: folder files go to the right-hand pane and installation tables
    // to the left.
    if (auto t = describeCurrent()) showTable(inFolder() ? m_old : m_own, *t, false);
}

void DbUtilWindow::showIndexes()
{
    if (auto t = describeCurrent()) showTable(inFolder() ? m_old : m_own, *t, true);
}

QStringList DbUtilWindow::ownStructure() const
{
    QStringList out;
    for (int i = 0; i < m_own.fields->count(); ++i) out << m_own.fields->item(i)->text();
    return out;
}

QStringList DbUtilWindow::fileStructure() const
{
    QStringList out;
    for (int i = 0; i < m_old.fields->count(); ++i) out << m_old.fields->item(i)->text();
    return out;
}

void DbUtilWindow::report(const QString& what, const Outcome& outcome)
{
    // The count is of the tables done. Each refused entry gets its own line, and any refusal turns
    // the message into a warning.
    QString text = what + QStringLiteral(": выполнено для %1 табл.").arg(outcome.done.size());
    if (!outcome.refused.isEmpty()) text += QStringLiteral("\nНе выполнено:\n") + outcome.refused.join(QLatin1Char('\n'));
    if (outcome.refused.isEmpty()) m_setup.prompt.inform(QString::fromUtf8(kCaption), text);
    else m_setup.prompt.warn(QString::fromUtf8(kCaption), text);
}

void DbUtilWindow::regenerate(bool all)
{
    // Maintenance runs only on installation directories; for the folder of files the message from
    // maintenanceNotOfferedForFiles is shown.
    if (inFolder()) return m_setup.prompt.inform(QString::fromUtf8(kCaption), maintenanceNotOfferedForFiles());
    if (!all && m_file.isEmpty()) return m_setup.prompt.inform(QString::fromUtf8(kCaption), QStringLiteral("Выберите таблицу в списке файлов"));
    // The busy cursor lasts until report returns, so it covers both the work and the message box.
    const BusyCursor busy;
    // "ВСЕ" passes every listed name through namesForAll; otherwise only the chosen file is used.
    report(QStringLiteral("Регенерация индексов"),
           regenerateIndexes(m_setup.store, currentDirectory(), all ? namesForAll(fileList()) : QStringList{m_file}));
}

void DbUtilWindow::pack(bool all)
{
    if (inFolder()) return m_setup.prompt.inform(QString::fromUtf8(kCaption), maintenanceNotOfferedForFiles());
    if (!all && m_file.isEmpty()) return m_setup.prompt.inform(QString::fromUtf8(kCaption), QStringLiteral("Выберите таблицу в списке файлов"));
    const BusyCursor busy;
    report(QStringLiteral("Упаковка"), maintenance::pack(m_setup.store, currentDirectory(), all ? namesForAll(fileList()) : QStringList{m_file}));
}

// Both password buttons only show a message, and the all flag is not used.
void DbUtilWindow::setPassword(bool)
{
    m_setup.prompt.inform(QString::fromUtf8(kCaption), passwordsNotOffered(inFolder()));
}

void DbUtilWindow::importInstallation()
{
    // Without a folder chooser the import does nothing, and cancelling either folder stops before
    // any work.
    if (!m_setup.chooseFolder) return;
    const QString source = m_setup.chooseFolder(QStringLiteral("Папка прежней установки (таблицы Paradox)"));
    if (source.isEmpty()) return;
    const QString target = m_setup.chooseFolder(QStringLiteral("Пустой каталог данных для перенесенной установки"));
    if (target.isEmpty()) return;
    // The progress window is local and shown before the import starts, and the hooks' progress
    // callback updates it.
    app::ProgressWindow progress(this);
    progress.setWindowTitle(QStringLiteral("Перенос установки"));
    progress.show();
    // The bar has no known total: each progress line advances it by one, wrapping from 99 back to
    // 0.
    int step = 0;
    store::legacy::ImportHooks hooks;
    hooks.hash = m_setup.hashPassword;
    // The callback captures step and progress by reference, so it is valid only while this call
    // runs.
    hooks.progress = [&](const QString& line) {
        progress.setLabel(line);
        progress.setValue(step = (step + 1) % 100);
    };
    try {
        const store::legacy::ImportResult r = store::legacy::importInstallation(source, platform::PathMapper(target), hooks);
        // The progress window is closed on both paths before any message is shown.
        progress.close();
        QString text = QStringLiteral("Перенесено таблиц: %1, записей: %2.\nОтчет: %3").arg(r.tables).arg(r.records).arg(r.reportFile);
        if (!r.notes.isEmpty()) text += QStringLiteral("\nНе перенесено:\n") + r.notes.join(QLatin1Char('\n'));
        m_setup.prompt.inform(QString::fromUtf8(kCaption), text);
    } catch (const platform::Error& e) {
        progress.close();
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
    }
}

// ---- the structure store

QString DbUtilWindow::storeDirectory() const
{
    // Before a store is connected it is looked for in "C:\Ziviz.db\Stru"; then in the chosen directory.
    if (m_structures.isConnected()) return m_structures.directory();
    // With a directory chosen its path is used, even when that is the folder of files.
    if (m_directory >= 0) return currentDirectory();
    return m_setup.paths.map(QStringLiteral("C:\\Ziviz.db\\Stru"));
}

qint64 DbUtilWindow::currentDatabase() const
{
    auto* item = m_dbList->currentItem();
    // 0 stands for no current item.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

qint64 DbUtilWindow::currentStoreTable() const
{
    auto* item = m_tableList->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

QString DbUtilWindow::shownPath(const QString& local) const
{
    // A path the mapper cannot turn into Windows form is shown as it is.
    try {
        return m_setup.paths.toWindows(local);
    } catch (const platform::Error&) {
        return local;
    }
}

void DbUtilWindow::refreshStore()
{
    m_dbList->clear();
    m_storeLabel->setText(QStringLiteral("Структура БД: ") + shownPath(storeDirectory()));
    if (!m_structures.isConnected()) return;
    for (const StructureStore::Row& d : m_structures.databases()) {
        auto* item = new QListWidgetItem(d.name, m_dbList);
        item->setData(Qt::UserRole, d.kod);
    }
    // The last database is made current, which fills the tables list through the row handler.
    if (m_dbList->count() > 0) m_dbList->setCurrentRow(m_dbList->count() - 1);
}

void DbUtilWindow::createStore()
{
    // The store goes into the chosen installation directory when there is one; otherwise
    // storeDirectory decides.
    const QString dir = m_directory >= 0 && !inFolder() ? currentDirectory() : storeDirectory();
    if (!m_setup.prompt.askYesNo(QStringLiteral("Подтверждение"), createStoreQuestion(dir), platform::Prompt::Answer::No)) return;
    try {
        m_structures.create(dir);
        // The first database is named after the last part of the current directory. A failure in
        // either step is shown, and the page is refreshed either way.
        m_structures.addDatabase(QFileInfo(currentDirectory()).fileName());
    } catch (const platform::Error& e) {
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
    }
    refreshStore();
}

void DbUtilWindow::connectStore()
{
    try {
        // A failed connect leaves the store disconnected, so refreshStore then shows empty lists.
        m_structures.connect(m_directory >= 0 && !inFolder() ? currentDirectory() : storeDirectory());
    } catch (const platform::Error& e) {
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
    }
    refreshStore();
}

void DbUtilWindow::recordTable(bool all)
{
    if (!m_structures.isConnected() || currentDatabase() == 0)
        return m_setup.prompt.inform(QString::fromUtf8(kCaption), QStringLiteral("Подключите структуру БД"));
    QStringList files = all ? fileList() : QStringList{m_file};
    QStringList failed;
    for (const QString& shown : files) {
        // The unreadable-file suffix is stripped, and an empty name is skipped, so single mode
        // with nothing chosen records nothing and says nothing.
        const QString f = shown.section(QLatin1Char(' '), 0, 0);
        if (f.isEmpty()) continue;
        try {
            const TableDescription d = inFolder() ? describeFile(QDir(m_folder).filePath(f))
                                                  : describeInstallationTable(m_setup.store, currentDirectory(), f);
            m_structures.record(currentDatabase(), d);
        } catch (const platform::Error& e) {
            // Each failing file is collected and the rest are still recorded, each in its own
            // transaction.
            failed << e.message();
        }
    }
    // The current database row is kept across the refresh, which would otherwise move to the last
    // one.
    const int row = m_dbList->currentRow();
    refreshStore();
    m_dbList->setCurrentRow(row);
    if (!failed.isEmpty()) m_setup.prompt.warn(QString::fromUtf8(kCaption), failed.join(QLatin1Char('\n')));
}

void DbUtilWindow::createTables(bool all)
{
    // Tables can be created only in a bound installation directory, never in the folder of files.
    if (!m_structures.isConnected() || inFolder() || m_directory < 0)
        return m_setup.prompt.inform(QString::fromUtf8(kCaption),
                                     QStringLiteral("Подключите структуру БД и выберите каталог установки, где создавать таблицы"));
    std::vector<qint64> tables;
    if (all) {
        // Only the all mode asks first; a single table is created without a question.
        if (!m_setup.prompt.askYesNo(QStringLiteral("Подтверждение"), createStoreQuestion(m_setup.paths.toWindows(currentDirectory())),
                                        platform::Prompt::Answer::No))
            return;
        for (const StructureStore::Row& t : m_structures.tables(currentDatabase())) tables.push_back(t.kod);
    } else if (currentStoreTable() != 0) {
        tables.push_back(currentStoreTable());
    }
    try {
        // The first failure stops the loop. Tables already created stay, and the file list is
        // reloaded to show them.
        for (qint64 t : tables) m_structures.createTable(t, currentDirectory());
    } catch (const platform::Error& e) {
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
    }
    fillFiles();
}

void DbUtilWindow::printStore(StorePrint what)
{
    // Nothing is printed or said while no store is connected or while the needed current item is
    // missing.
    if (!m_structures.isConnected()) return;
    try {
        std::optional<print::PreparedForm> form;
        switch (what) {
        case StorePrint::Databases: form = databasesList(m_structures); break;
        case StorePrint::Tables:
            if (currentDatabase() != 0) form = tablesList(m_structures, currentDatabase());
            break;
        case StorePrint::Fields:
            if (currentStoreTable() != 0) form = fieldsList(m_structures.table(currentStoreTable()));
            break;
        case StorePrint::Indexes:
            if (currentStoreTable() != 0) form = indexesList(m_structures.table(currentStoreTable()));
            break;
        case StorePrint::Table:
            if (currentStoreTable() != 0) form = structureAndIndexes({m_structures.table(currentStoreTable())});
            break;
        case StorePrint::RunOfTables: {
            std::vector<TableDescription> run;
            // The run starts at the current table, or at the first when none is current, and goes
            // to the end of the list.
            for (int row = std::max(m_tableList->currentRow(), 0); row < m_tableList->count(); ++row)
                run.push_back(m_structures.table(m_tableList->item(row)->data(Qt::UserRole).toLongLong()));
            if (!run.empty()) form = structureAndIndexes(run);
            break;
        }
        }
        // The preview is modal and takes the form's reports; the form and the sources it keeps
        // live until printStore returns.
        if (form) report::PreviewWindow::showModal(form->reports, this);
    } catch (const platform::Error& e) {
        m_setup.prompt.error(QString::fromUtf8(kCaption), e.message());
    }
}

void DbUtilWindow::removeTables(bool all)
{
    if (!m_structures.isConnected()) return;
    const QString question = all ? QStringLiteral("Удалить БД(таблицы, структуры и индексы)?")
                                 : QStringLiteral("Удалить таблицу, структуру и индексы?");
    if (!m_setup.prompt.askYesNo(QStringLiteral("Подтверждение"), question, platform::Prompt::Answer::No)) return;
    // The all mode removes every table record of the current database, and the database record
    // itself stays listed.
    if (all) m_structures.removeDatabase(currentDatabase());
    else if (currentStoreTable() != 0) m_structures.removeTable(currentStoreTable());
    const int row = m_dbList->currentRow();
    refreshStore();
    m_dbList->setCurrentRow(row);
}

void openTableUtility(store::Store& store, const platform::PathMapper& paths, platform::Prompt& prompt, QWidget* parent)
{
    // The window lives on the stack and runs modally. Passwords are hashed with
    // platform::hashPassword, and folders are chosen in the standard directory dialog, which gives
    // an empty string on cancel.
    DbUtilWindow w({.store = store,
                    .paths = paths,
                    .prompt = prompt,
                    .hashPassword = [](const QString& p) { return platform::hashPassword(p); },
                    .chooseFolder = [parent](const QString& caption) { return QFileDialog::getExistingDirectory(parent, caption); }},
                   parent);
    w.exec();
}

} // namespace lv::maintenance
