#pragma once
// The trading point selection window: moves over BOX, chooses a point,
// shows the reference directory and the start-up options; the extended
// part (behind the administrator password) edits BOX.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace lv::platform {
class PathMapper;
class Prompt;
}

namespace lv::app {

class AliasRegistry;
class SelectionModel;
class ViewTableModel;

class SelectionWindow : public QDialog {
    Q_OBJECT
public:
    SelectionWindow(SelectionModel& model, platform::Prompt& prompt, AliasRegistry& aliases,
                    const platform::PathMapper& paths, QWidget* parent = nullptr);

    // Called before each modal show.
    void prepare(bool atStartup);

private:
    void refresh();
    void onChoose();
    void onMore();
    void onNavigate(int action);
    void onDatabaseWork();
    void onSettings();
    void syncGridSelection();

    SelectionModel& m_model;
    platform::Prompt& m_prompt;
    AliasRegistry& m_aliases;
    const platform::PathMapper& m_paths;
    ViewTableModel* m_grid = nullptr;

    QLabel* m_name;
    QLabel* m_dir;
    QPushButton* m_choose;
    QPushButton* m_more;
    QLineEdit* m_edit1;
    QCheckBox* m_journal;
    QCheckBox* m_reports;
    QCheckBox* m_regIdx;
    QCheckBox* m_pack;
    QWidget* m_extended;
    QTableView* m_table;
    std::vector<QPushButton*> m_nav;
};

} // namespace lv::app
