/*
 * Shows one certificate view three ways at once: a read-only grid over a ViewTableModel, a
 * RecordForm of line edits for the current record, and a ViewNavigator. When the person picks
 * another grid row, the view moves only after storePending has written the fields and posted any
 * edit; a refused store puts the grid back on the view's record. After each navigator action, and
 * on reload, showCurrent reloads the fields and puts the grid's current cell on the view's record.
 * During that move m_showing is set, so the grid's own row handler does not move the view again.
 */
#include "stock/ui/CertificatePanel.h"

#include "stock/ui/RecordForm.h"
#include "store/View.h"
#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace lv::app {

namespace {

// A view field shown by the panel, with its caption. The table's order is both the grid's column
// order and the order of the fields below it.
struct CertificateColumn {
    const char* field;
    const char* title;
};

const CertificateColumn kCertificateColumns[] = {
    {"Name", "Кем выдан наименование, адрес организации"},
    {"Date_Open", "Начало"},
    {"Date_Close", "Конец"},
    {"Num", "Учетный номер"},
    {"Reg_Num", "Рег.Номер"},
    {"Fab", "Изготовитель"},
};

} // namespace

CertificatePanel::CertificatePanel(store::View& certificates, platform::Prompt& prompt, QWidget* parent)
    : QWidget(parent), m_view(certificates)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    m_model = new ViewTableModel(m_view, this);
    m_model->setTextTips(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridSertif"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    QHeaderView* header = m_grid->horizontalHeader();
    // Every column starts hidden. Each field of the table that the view has is then shown and
    // moved to the next visual place, so the grid shows just these fields in table order; a field
    // the view lacks is skipped and the rest close up.
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, true);
    int visual = 0;
    for (const CertificateColumn& col : kCertificateColumns) {
        const QString field = QString::fromLatin1(col.field);
        const int c = m_view.fieldIndex(field);
        if (c < 0) continue;
        m_model->setCaption(field, QString::fromUtf8(col.title));
        m_grid->setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), visual++);
    }
    header->setStretchLastSection(true);
    fitColumns();
    root->addWidget(m_grid, 1);

    m_form = new RecordForm(m_view, prompt, this);
    auto* fields = new QGridLayout;
    int r = 0;
    for (const CertificateColumn& col : kCertificateColumns) {
        auto* label = new QLabel(QString::fromUtf8(col.title), this);
        QLineEdit* e = m_form->bind(QString::fromLatin1(col.field), this, false, label->text());
        label->setBuddy(e);
        // The long name takes a whole row; the short fields pair up.
        const bool wide = r == 0;
        // Field r=0 takes row 0, with its edit over columns 1 to 3; the others fill two pairs per
        // row, e.g. r=1 at row 1 column 0, r=2 at row 1 column 2, r=5 at row 3 column 0.
        const int row = wide ? 0 : 1 + (r - 1) / 2;
        const int at = wide ? 0 : ((r - 1) % 2) * 2;
        fields->addWidget(label, row, at);
        fields->addWidget(e, row, at + 1, 1, wide ? 3 : 1);
        ++r;
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    root->addLayout(fields);

    m_navigator = new ViewNavigator(m_view, *m_model, prompt, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    root->addWidget(m_navigator);

    connect(m_navigator, &ViewNavigator::acted, this, [this] { showCurrent(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Moves made by showCurrent are ignored, and so is a row that is already the
                // view's current one, so the form is not rewritten for nothing.
                if (m_showing || !current.isValid() || current.row() == m_model->rowOfCurrent()) return;
                if (!storePending()) {
                    showCurrent();
                    return;
                }
                m_model->moveViewTo(current.row());
                m_form->load();
            });
    showCurrent();
}

void CertificatePanel::reload()
{
    // Rows are reread only in Browse, so an edit or insert in progress keeps its row.
    if (m_view.state() == store::ViewState::Browse) m_model->reload();
    fitColumns();
    showCurrent();
}

// Columns fit their contents, the long name up to a width that leaves room
// for the others; its whole text shows in the tooltip and the field below.
void CertificatePanel::fitColumns()
{
    m_grid->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c)) m_grid->setColumnWidth(c, std::clamp(m_grid->columnWidth(c) + 12, 70, 360));
}

bool CertificatePanel::storePending()
{
    // The typed fields go into the view first, and a refused write ends here with the edit kept. A
    // closed or browsing view has nothing to post.
    if (!m_form->write()) return false;
    if (!m_view.isOpen() || m_view.state() == store::ViewState::Browse) return true;
    return m_navigator->run(ViewNavigator::Post);
}

void CertificatePanel::showCurrent()
{
    m_form->load();
    // An inserted record is taken as the model's last row, otherwise the view's current row is
    // used; a negative row leaves the grid as it is. The current cell goes to the first shown
    // column.
    const int row = m_view.state() == store::ViewState::Insert ? m_model->rowCount() - 1 : m_model->rowOfCurrent();
    if (row < 0) return;
    int column = 0;
    while (column < m_model->columnCount() && m_grid->isColumnHidden(column)) ++column;
    m_showing = true;
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_showing = false;
}

} // namespace lv::app
