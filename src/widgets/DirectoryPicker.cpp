/*
 * Shows a dialog for choosing a database directory inside the mapped data folder. It has a drive
 * combo built from the folder's one-letter subfolders, a directory tree, and a list of the table
 * files in the directory highlighted in the tree. Moving in the tree re-roots the file list, and
 * picking a drive moves the tree through setStartDirectory. The result is the tree's current
 * directory, given as a local path or converted to Windows form by the PathMapper.
 */
#include "widgets/DirectoryPicker.h"

#include "widgets/ScreenFit.h"
#include "platform/PathMapper.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

namespace lv::app {

DirectoryPicker::DirectoryPicker(const platform::PathMapper& paths, QWidget* parent) : QDialog(parent), m_paths(paths)
{
    setWindowTitle(QStringLiteral("Выбор пути к БД"));
    const QString root = m_paths.dataFolder();
    // The folder is created first so that the models and the tree have a root to show even when it
    // did not exist yet.
    QDir().mkpath(root);

    m_drives = new QComboBox(this);
    for (const QString& d : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (d.size() == 1) m_drives->addItem(d.toUpper() + QStringLiteral(":"), QDir(root).filePath(d));

    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(root);
    m_tree = new QTreeView(this);
    m_tree->setModel(m_dirs);
    m_tree->setRootIndex(m_dirs->index(root));
    // Only the name column stays visible; the model's other columns are hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c) m_tree->hideColumn(c);
    m_tree->setHeaderHidden(true);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters({QStringLiteral("*.DB"), QStringLiteral("*.DBF"), QStringLiteral("*.db"),
                             QStringLiteral("*.dbf"), QStringLiteral("tables.sqlite")});
    // Files that fail the name filters are hidden rather than shown greyed out.
    m_files->setNameFilterDisables(false);
    m_list = new QListView(this);
    m_list->setModel(m_files);

    auto* filter = new QComboBox(this);
    filter->addItem(QStringLiteral("DB;DBF|*.DB;*.DBF;"));
    auto* choose = new QPushButton(QStringLiteral("Выбор"), this);
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_drives, 0, 0);
    grid->addWidget(filter, 0, 1);
    grid->addWidget(m_tree, 1, 0);
    grid->addWidget(m_list, 1, 1);
    grid->addWidget(choose, 2, 0);
    grid->addWidget(exit, 2, 1);
    lv::app::fitToScreen(*this, {560, 380});

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        const QString p = m_dirs->filePath(i);
        // setRootPath returns the index of the new root, which the list then shows.
        m_list->setRootIndex(m_files->setRootPath(p));
    });
    connect(m_drives, &QComboBox::currentIndexChanged, this, [this](int i) {
        setStartDirectory(m_drives->itemData(i).toString());
    });
    connect(choose, &QPushButton::clicked, this, [this] {
        m_tag = 1;
        accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void DirectoryPicker::setStartDirectory(const QString& localPath)
{
    m_tag = 0;
    QString p = localPath;
    while (!p.isEmpty() && !QFileInfo(p).isDir()) p = QFileInfo(p).absolutePath();
    // An empty result, or any path not under the data folder by string prefix, falls back to the
    // data folder itself, so the tree is never asked for a place outside its root.
    if (p.isEmpty() || !p.startsWith(m_paths.dataFolder())) p = m_paths.dataFolder();
    const QModelIndex i = m_dirs->index(p);
    m_tree->setCurrentIndex(i);
    m_tree->scrollTo(i);
}

QString DirectoryPicker::chosenLocalPath() const
{
    return m_dirs->filePath(m_tree->currentIndex());
}

QString DirectoryPicker::chosenWindowsPath() const
{
    return m_paths.toWindows(chosenLocalPath());
}

} // namespace lv::app
