#pragma once
// The reference-book window: a grid over one small table's view, a
// navigator bound to the same view, and a choice by double click. The
// caller gives the view, the caption, the columns and the navigator's
// buttons, shows the window modally and, when tag() is 1, reads the chosen
// row as the view's current record.
//
// Invariants: the grid shows the view's current record as its current row;
// the window never closes with the view left editing.

#include "stock/ReferenceBooks.h"
#include "widgets/ViewNavigator.h"

#include <QDialog>
#include <vector>

class QTableView;

namespace lv::store {
class View;
}
namespace lv::platform {
class Prompt;
}

namespace lv::app {

class ViewTableModel;

class ReferenceBookWindow : public QDialog {
    Q_OBJECT
public:
    ReferenceBookWindow(store::View& view, const QString& caption, const std::vector<stock::BookColumn>& columns,
                        const std::vector<ViewNavigator::Action>& buttons, platform::Prompt& prompt,
                        QWidget* parent = nullptr);

    // 1 once a row was chosen, 0 from the window's showing on.
    int tag() const { return m_tag; }
    // The double click on a row: asks, and on yes chooses it and closes.
    void chooseRow(int row);

    QTableView* grid() const { return m_grid; }
    ViewNavigator* navigator() const { return m_navigator; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrent();
    bool storePending();

    store::View& m_view;
    platform::Prompt& m_prompt;
    ViewTableModel* m_model;
    QTableView* m_grid;
    ViewNavigator* m_navigator;
    int m_tag = 0;
};

} // namespace lv::app
