#pragma once
// "Выбор пути к БД": a directory tree of the data folder with the table
// files of the selected directory. Its tag is 0 on show and 1 after "Выбор".

#include <QDialog>

class QFileSystemModel;
class QListView;
class QTreeView;
class QComboBox;

namespace lv::platform {
class PathMapper;
}

namespace lv::app {

class DirectoryPicker : public QDialog {
    Q_OBJECT
public:
    explicit DirectoryPicker(const platform::PathMapper& paths, QWidget* parent = nullptr);

    void setStartDirectory(const QString& localPath);
    int tag() const { return m_tag; }
    QString chosenLocalPath() const;
    QString chosenWindowsPath() const;   // "c:\Ziviz.Db\Db" form

private:
    const platform::PathMapper& m_paths;
    QFileSystemModel* m_dirs;
    QFileSystemModel* m_files;
    QTreeView* m_tree;
    QListView* m_list;
    QComboBox* m_drives;
    int m_tag = 0;
};

} // namespace lv::app
