/*
 * Builds a modal dialog over one store view: a grid through a ViewTableModel, a ViewNavigator on
 * the same view and model, and a hint line. Moving the grid's current row moves the view, and each
 * navigator action brings the grid back to the view's record. A double click goes to chooseRow,
 * which stores any pending edit, asks for confirmation, sets the tag to 1 and accepts. Every close
 * passes through done(), which stores or drops a pending edit first.
 */
#include "stock/ui/ReferenceBookWindow.h"

#include "widgets/ScreenFit.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "store/View.h"
#include "widgets/ViewTableModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace lv::app {

namespace {

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

ReferenceBookWindow::ReferenceBookWindow(store::View& view, const QString& caption,
                                         const std::vector<stock::BookColumn>& columns,
                                         const std::vector<ViewNavigator::Action>& buttons, platform::Prompt& prompt,
                                         QWidget* parent)
    : QDialog(parent), m_view(view), m_prompt(prompt)
{
    setObjectName(QStringLiteral("FCi"));
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);

    m_model = new ViewTableModel(view, this);
    m_model->setTextTips(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click chooses; cells are edited by typing once the record is being edited.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::SelectedClicked);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);

    // The book's columns in its order, under its titles; the view's other fields stay hidden.
    QHeaderView* header = m_grid->horizontalHeader();
    // Every column starts hidden. Each book column the view has is then shown and moved to the
    // next visual place; a field the view lacks is skipped.
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, true);
    int visual = 0;
    for (const stock::BookColumn& col : columns) {
        const int c = view.fieldIndex(text(col.field));
        if (c < 0) continue;
        m_model->setCaption(text(col.field), text(col.title));
        m_grid->setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), visual++);
    }
    // Columns fit their contents up to a width that keeps a wide book on one
    // screen; a longer text shows whole in its tooltip.
    m_grid->resizeColumnsToContents();
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c)) continue;
        // Each shown column gets 12 pixels of room, kept within 60..240: a content width of 30
        // becomes 60, 100 becomes 112, and 300 becomes 240.
        m_grid->setColumnWidth(c, std::clamp(m_grid->columnWidth(c) + 12, 60, 240));
        width += m_grid->columnWidth(c);
    }
    header->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    m_navigator = new ViewNavigator(view, *m_model, prompt, buttons, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    root->addWidget(m_navigator);
    auto* hint = new QLabel(QStringLiteral("[ Двойной клик по строке выбор и закрытие окна ]"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    hint->setAlignment(Qt::AlignCenter);
    root->addWidget(hint);

    connect(m_navigator, &ViewNavigator::acted, this, [this] { showCurrent(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_model->moveViewTo(current.row());
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) chooseRow(index.row());
    });

    // The window width is the columns plus 80, kept within 460..1200: three columns of 112 give
    // 416, which is raised to 460.
    lv::app::fitToScreen(*this, {std::clamp(width + 80, 460, 1200), 480});
    showCurrent();
}

void ReferenceBookWindow::showCurrent()
{
    // While inserting, the new record is taken as the model's last row; otherwise the model gives
    // the row of the view's current record. A negative row leaves the grid as it is.
    const int row = m_view.state() == store::ViewState::Insert ? m_model->rowCount() - 1 : m_model->rowOfCurrent();
    if (row < 0) return;
    int column = 0;
    while (column < m_model->columnCount() && m_grid->isColumnHidden(column)) ++column;
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void ReferenceBookWindow::showEvent(QShowEvent* event)
{
    // Cleared at each showing, so a window shown again reports only a choice made during this
    // showing.
    m_tag = 0;
    QDialog::showEvent(event);
}

// A pending edit is stored; a failure is shown and the edit dropped, so the
// shared view is never left editing.
bool ReferenceBookWindow::storePending()
{
    // There is nothing to store when the view is closed or only browsing; otherwise the
    // navigator's Post does the storing.
    if (!m_view.isOpen() || m_view.state() == store::ViewState::Browse) return true;
    bool stored = m_navigator->run(ViewNavigator::Post);
    if (!stored) {
        try {
            m_view.cancel();
        } catch (const lv::platform::Error& e) {
            m_prompt.error(QStringLiteral("Ошибка"), e.message());
        }
        // The model reads the view again, so the grid drops the cancelled edit.
        m_model->reload();
    }
    return stored;
}

void ReferenceBookWindow::chooseRow(int row)
{
    // A pending edit is stored before the view moves; if the store fails, the window stays open.
    if (!storePending()) return;
    if (row < 0 || row >= m_model->rowCount()) return;
    // The view stands on the chosen row even when the answer is no; on yes, the caller reads this
    // record as the choice.
    m_model->moveViewTo(row);
    if (!m_prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Выбрать информацию?"))) return;
    m_tag = 1;
    accept();
}

void ReferenceBookWindow::done(int result)
{
    // Runs on accept, reject and close alike; its result does not stop the close.
    storePending();
    QDialog::done(result);
}

} // namespace lv::app
