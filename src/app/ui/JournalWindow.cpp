/*
 * Builds the "Журнал операций" dialog: a bar with a search box, a filter button, a period check
 * box and two date pickers above a read-only grid. The grid shows the data module's Gurnal view
 * through a ViewTableModel, with the current entry's full text in a pane below it. Every handler
 * first takes the view through gurnal() and acts only when the view is open (and, for changes, in
 * Browse state). Each handler ends with reloadGrid, which re-reads the model, selects the view's
 * current row and refreshes the pane. The search text is also mirrored into
 * m_ctx.windows.journal.text. Showing the window resyncs everything; done() switches filtering
 * off.
 */
#include "app/ui/JournalWindow.h"
#include "widgets/ScreenFit.h"
#include "platform/Clock.h"

#include "widgets/ViewTableModel.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

namespace {

// The filter button's label doubles as its state. It is set from View::filtered() in showEvent and
// onToggleFilter, and reset to "off" in done().
const QString kFilterOff = QStringLiteral("]...[");
const QString kFilterOn = QStringLiteral("[.]");

// The journal's columns as the grid shows them, in this order; each date
// stands beside its time.
const struct {
    // Field name as the view knows it, looked up with fieldIndex; a field the view lacks is
    // skipped.
    const char* field;
    const char* caption;
    int width;   // 0: fitted to the contents
} kColumns[] = {
    {"Kod", "Код", 0},
    {"DateTimeOpen", "Дата", 0},
    {"TimeOpen", "Время", 0},
    {"InfoOld", "Запись", 420},
    {"InfoNew", "Запись после изменения", 300},
    {"DateTimeClose", "Дата закрытия", 0},
    {"TimeClose", "Время закрытия", 0},
    {"TipOper", "Тип операции", 0},
    {"KodOperator", "Оператор", 0},
    {"NumSklad", "Точка", 0},
    {"KodSystem", "Подсистема", 0},
};

} // namespace

JournalWindow::JournalWindow(store::rules::RuleContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormGurnal"));
    setWindowTitle(QStringLiteral("Журнал операций"));

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setToolTip(QStringLiteral("Поиск"));
    bar->addWidget(m_search, 1);
    m_filter = new QPushButton(kFilterOff, this);
    m_filter->setObjectName(QStringLiteral("Button1"));
    m_filter->setToolTip(QStringLiteral("Фильтр"));
    bar->addWidget(m_filter);
    m_period = new QCheckBox(QStringLiteral("За период"), this);
    m_period->setObjectName(QStringLiteral("CheckBox1"));
    bar->addWidget(m_period);
    m_start = new QDateEdit(platform::Clock::today(), this);
    m_end = new QDateEdit(platform::Clock::today(), this);
    int tag = 1;
    for (QDateEdit* picker : {m_start, m_end}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setProperty("tag", tag++);
        bar->addWidget(picker);
    }
    root->addLayout(bar);

    m_grid = new QTableView(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The model is bound to the view at construction, whether or not the view is open yet. Later
    // access goes through gurnal(), which checks isOpen.
    m_model = new ViewTableModel(m_ctx.dm.view(DmView::Gurnal), this);
    m_model->setTextTips(true);
    for (const auto& c : kColumns) m_model->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
    m_grid->setModel(m_model);
    root->addWidget(m_grid, 1);

    // The grid cuts long entries: the current one is shown whole below it.
    m_detail = new QPlainTextEdit(this);
    m_detail->setObjectName(QStringLiteral("Detail"));
    m_detail->setReadOnly(true);
    // Seven lines of text plus a 12-pixel margin. For example, a line spacing of 16 gives 7 × 16 +
    // 12 = 124 pixels.
    m_detail->setFixedHeight(m_detail->fontMetrics().lineSpacing() * 7 + 12);
    root->addWidget(m_detail);
    lv::app::fitToScreen(*this, {900, 520});

    connect(m_search, &QLineEdit::textChanged, this, &JournalWindow::onSearch);
    connect(m_filter, &QPushButton::clicked, this, &JournalWindow::onToggleFilter);
    connect(m_period, &QCheckBox::toggled, this, [this] { applyPeriod(); });
    // The start picker reports tag 1 and then rebuilds the period filter.
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (periodChanged) periodChanged(1, d);
        applyPeriod();
    });
    // The end picker only reports tag 2. The filter picks up the new end the next time applyPeriod
    // runs.
    connect(m_end, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (periodChanged) periodChanged(2, d);
    });
    // Moving the view to the chosen row keeps the view's current record in step with the grid. The
    // pane is refreshed even for an invalid index, which clears it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_model->moveViewTo(current.row());
                showDetail();
            });
}

// Walks kColumns in order and moves each field's section to the next visual place, so listed
// fields take places 0, 1, 2… and unlisted fields follow. A field missing from the view does not
// use up a place. Widths are either fixed or fitted to the contents, so this has to run after rows
// are loaded.
void JournalWindow::arrangeColumns()
{
    store::View* g = gurnal();
    if (!g) return;
    QHeaderView* header = m_grid->horizontalHeader();
    int place = 0;
    for (const auto& c : kColumns) {
        const int column = g->fieldIndex(QLatin1String(c.field));
        if (column < 0) continue;
        header->moveSection(header->visualIndex(column), place++);
        if (c.width > 0)
            m_grid->setColumnWidth(column, c.width);
        else
            m_grid->resizeColumnToContents(column);
    }
}

// Reads the display text of InfoOld and InfoNew for the current grid row. The "after" part is
// appended under a heading only when it is non-empty. With no row, or with the view closed, the
// pane is cleared.
void JournalWindow::showDetail()
{
    QString text;
    const int row = m_grid->currentIndex().row();
    store::View* g = gurnal();
    if (g && row >= 0) {
        const auto cell = [&](const char* field) {
            const int column = g->fieldIndex(QLatin1String(field));
            return column < 0 ? QString() : m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
        };
        text = cell("InfoOld");
        if (const QString after = cell("InfoNew"); !after.isEmpty())
            text += QStringLiteral("\n\nЗапись после изменения:\n") + after;
    }
    m_detail->setPlainText(text);
}

// Null when the view is not open; every handler checks for this before touching the view.
store::View* JournalWindow::gurnal() const
{
    store::View& v = m_ctx.dm.view(DmView::Gurnal);
    return v.isOpen() ? &v : nullptr;
}

// Order matters here. The search text and filter label are synced first. syncPickers then applies
// the period, the grid is reloaded, and the columns are arranged only on the first show, after a
// reload, so fitted widths see rows.
void JournalWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ctx.windows.journal.text = m_search->text().trimmed();
    store::View* g = gurnal();
    m_filter->setText(g && g->filtered() ? kFilterOn : kFilterOff);
    syncPickers();
    reloadGrid();
    if (!m_arranged) {
        arrangeColumns();
        m_arranged = true;
    }
}

// Signals are blocked while both dates are set. This stops periodChanged from echoing the
// program's own period back and stops the filter from being applied for each date. The filter is
// applied once afterwards. Without a source, or when the source returns nothing, the pickers keep
// their dates.
void JournalWindow::syncPickers()
{
    if (!periodSource) return;
    const auto period = periodSource();
    if (!period) return;
    {
        const QSignalBlocker blockStart(m_start);
        const QSignalBlocker blockEnd(m_end);
        m_start->setDate(period->first);
        m_end->setDate(period->second);
    }
    applyPeriod();
}

// The text is stored even when the view is closed or not browsing. Otherwise it locates, by
// partial key on InfoOld, the first entry beginning with the text, and then refreshes. Errors are
// shown, and the grid is reloaded either way.
void JournalWindow::onSearch(const QString& text)
{
    m_ctx.windows.journal.text = text.trimmed();
    store::View* g = gurnal();
    if (!g || g->state() != store::ViewState::Browse) return;
    try {
        store::LocateOptions partial;
        partial.partialKey = true;
        g->locate(store::keys::Gurnal::InfoOld, text, partial);
        g->refresh();
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    reloadGrid();
}

// The label is read back from the view after the attempt, so a failed setFiltered leaves the label
// matching the view's real state.
void JournalWindow::onToggleFilter()
{
    store::View* g = gurnal();
    if (!g || g->state() != store::ViewState::Browse) return;
    m_ctx.windows.journal.text = m_search->text().trimmed();
    try {
        g->setFiltered(!g->filtered());
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    m_filter->setText(g->filtered() ? kFilterOn : kFilterOff);
    reloadGrid();
}

// Builds a filter only when the box is checked and the end is not before the start. Both bounds
// are inclusive and written as yyyy-MM-dd on DateTimeOpen. In every other case, including a
// reversed range, an empty expression is passed to setFilter.
void JournalWindow::applyPeriod()
{
    store::View* g = gurnal();
    if (!g || g->state() != store::ViewState::Browse) return;
    const QDate start = m_start->date();
    const QDate end = m_end->date();
    QString expression;
    if (m_period->isChecked() && end >= start) {
        const QString iso = QStringLiteral("yyyy-MM-dd");
        expression = QStringLiteral("DateTimeOpen>='") + start.toString(iso) + QLatin1Char('\'') +
                     QStringLiteral(" and DateTimeOpen<=") + QLatin1Char('\'') + end.toString(iso) + QLatin1Char('\'');
    }
    try {
        g->setFilter(expression);
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    reloadGrid();
}

// The model is re-read first, then the view's current row is selected and scrolled into view. A
// row of -1 leaves the selection as it is; the pane is refreshed either way.
void JournalWindow::reloadGrid()
{
    m_model->reload();
    const int row = m_model->rowOfCurrent();
    if (row >= 0) {
        m_grid->selectRow(row);   // the view is already on this row: moving it again does nothing
        m_grid->scrollTo(m_model->index(row, 0));
    }
    showDetail();
}

// Filtering is switched off only while the view is browsing. Errors are ignored so the dialog
// always closes, and the label is reset in every case.
void JournalWindow::done(int result)
{
    if (store::View* g = gurnal()) {
        try {
            if (g->state() == store::ViewState::Browse) g->setFiltered(false);
        } catch (const lv::platform::Error&) {
        }
    }
    m_filter->setText(kFilterOff);
    QDialog::done(result);
}

} // namespace lv::app
