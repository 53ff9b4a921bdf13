#pragma once
// "План счетов": the chart of accounts a level at a time. Page "Cчета" (its
// C is a Latin letter, as the program has always written it): the level's
// accounts with the folders' codes in navy, a navigator, the searches by
// name and by code, "Выбор" and "&Выход"; page "Остатки": the balances of
// the current account (OstShet), shown only. The grid's context menu and
// its keys go forward into a folder (Enter), back to the parent's level
// (Esc), make an account (Insert) or a sub-account (Ctrl+Insert), edit
// (Ctrl+Enter) and delete (Delete) through firm::ChartOfAccounts, which
// asks and checks its right; the window shows the level again after.
//
// Opened as a chooser (the cash desk's DT and KT), a double click on an
// account or "Выбор" chooses it.

#include "firm/ChartOfAccounts.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class ViewTableModel;

class ChartWindow : public QDialog {
    Q_OBJECT
public:
    enum Command { Forward, Back, NewAccount, NewSubAccount, Edit, Remove };

    // Shows the level of `current` standing on it (empty: the top level).
    // The chart's table must exist (firm::ChartOfAccounts::ensureTable).
    ChartWindow(store::rules::RuleContext& rules, firm::FirmQuestions& questions, const QString& current, bool chooser,
                QWidget* parent = nullptr);
    ~ChartWindow() override;

    // 1 once "Выбор" chose an account, 0 from the window's showing on.
    int tag() const { return m_tag; }
    // The account chosen.
    QString chosen() const { return m_chosen; }
    // The parent's code of the level shown; empty at the top.
    QString levelParent() const { return m_parent; }
    // The account the grid stands on; empty when the level is empty.
    QString currentCode();
    // The codes of the level as the grid shows them.
    QStringList shownCodes() const;

    QAction* action(Command command) const { return m_actions[command]; }
    QTableView* grid() const { return m_grid; }
    QTableView* balanceGrid() const { return m_balanceGrid; }
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* nameSearch() const { return m_nameSearch; }
    QLineEdit* codeSearch() const { return m_codeSearch; }

    // A command of the context menu, as its entry or key runs it; nothing while it is disabled.
    void run(Command command);
    // "Выбор".
    void choose();
    // The level under `parent`, standing on `standOn` (the first account
    // when empty or absent). Taken by value: a caller may pass the level's
    // own parent as the account to stand on.
    void showLevel(QString parent, QString standOn = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The grid's current row put on the view's current record.
    void standOnCurrent();
    void currentChanged();
    void updateActions();
    void search(const QString& field, const QString& text);

    store::rules::RuleContext& m_rules;
    firm::ChartOfAccounts m_chart;
    bool m_chooser;
    QString m_parent;
    QString m_chosen;
    int m_tag = 0;
    std::unique_ptr<store::View> m_level;
    std::unique_ptr<store::View> m_balances;
    ViewTableModel* m_model = nullptr;
    ViewTableModel* m_balanceModel = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableView* m_grid = nullptr;
    QTableView* m_balanceGrid = nullptr;
    QLineEdit* m_nameSearch = nullptr;
    QLineEdit* m_codeSearch = nullptr;
    QAction* m_actions[Remove + 1] = {};
};

// The chart opened as a chooser standing on `current`: the account chosen
// by "Выбор", or none when the window was left. The chart's changes made on
// the way ask through the program's dialogs.
std::optional<QString> chooseAccount(store::rules::RuleContext& rules, const QString& current, QWidget* parent);

} // namespace lv::app
