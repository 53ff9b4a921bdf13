/*
 * Presents a store view as a table model that holds only a sliding window of rows. Rows are read a
 * page at a time, forward or backward, around an anchored record, and rows past the window's
 * capacity are dropped from the far end. Optional figure columns come from a caller-supplied
 * reader and are cached by record id. A change subscription on the view's table, its master and
 * the figure tables patches changed rows in place, rereads figures, or asks the grid to reload.
 * PagedGrid anchors the model on a record, fetches earlier rows at the top and later rows near the
 * bottom, and reports the record moved to.
 */
#include "widgets/PagedViewModel.h"

#include "widgets/ChangeFeed.h"
#include "widgets/RowPatch.h"

#include "store/StoreError.h"
#include "store/Value.h"
#include "store/View.h"

#include <QFont>
#include <algorithm>
#include <QHeaderView>
#include <QScrollBar>

namespace lv::app {

namespace {

// The pointers point into `rows` and stay valid only while it is unchanged; callers use them
// before moving the rows into the window.
std::vector<const store::WindowRow*> pointersTo(const std::vector<store::WindowRow>& rows)
{
    std::vector<const store::WindowRow*> out;
    out.reserve(rows.size());
    for (const store::WindowRow& r : rows) out.push_back(&r);
    return out;
}

} // namespace

PagedViewModel::PagedViewModel(std::unique_ptr<store::View> reader, std::vector<Column> columns, QObject* parent,
                               int capacity)
    : QAbstractTableModel(parent), m_reader(std::move(reader)), m_window(*m_reader, capacity), m_columns(std::move(columns))
{
    resolveColumns();
    // Subscribes the view and its master only; setFigures subscribes again with the figure tables
    // added.
    subscribe({});
}

void PagedViewModel::subscribe(std::vector<ShownTable> more)
{
    // A closed view subscribes nothing, and any earlier subscription stays in place.
    if (!m_reader->isOpen()) return;
    std::vector<ShownTable> tables{ShownTable(*m_reader)};
    if (store::View* master = m_reader->master(); master && master->isOpen()) tables.emplace_back(*master);
    for (ShownTable& t : more) tables.push_back(std::move(t));
    m_subscription.reset();
    m_subscription = std::make_unique<ChangeSubscription>(m_reader->store(), this, std::move(tables),
                                                          [this](const std::vector<TableChange>& changes) { takeChanges(changes); });
}

void PagedViewModel::takeChanges(const std::vector<TableChange>& changes)
{
    const QString& own = m_reader->info().storeKey;
    const auto rows = std::find_if(changes.begin(), changes.end(), [&own](const TableChange& c) { return c.key == own; });
    const bool figures = std::any_of(changes.begin(), changes.end(),
                                     [this](const TableChange& c) { return m_figureTables.contains(c.key); });
    // A master changed in place leaves its details as they were.
    store::View* master = m_reader->master();
    // The details need a whole reread only when the master's table changed and the master has
    // closed or stands on a different record than the one the window was anchored with
    // (m_masterAt, set by resetAround). Example: anchored at master 12, a commit on the master
    // table while it still stands on 12 leaves the rows; after a move to 15, the grid reloads.
    const bool masterMoved = master &&
                             std::any_of(changes.begin(), changes.end(),
                                         [master](const TableChange& c) { return c.key == master->info().storeKey; }) &&
                             (!master->isOpen() || master->recordId() != m_masterAt);
    // When figure tables changed too, the patch skips rereading its rows' figures, since
    // refreshFigures below rereads them for every row anyway.
    if (masterMoved || (rows != changes.end() && !patchRows(*rows, !figures))) {
        // PagedGrid answers this by reloading around the followed view's record or its own current
        // row.
        emit changedInStore();
        return;
    }
    // What the figures sum changed: the rows stay, their figures are read again.
    if (figures) refreshFigures();
}

bool PagedViewModel::patchRows(const TableChange& change, bool withFigures)
{
    // The plan knows which ids the window holds. readAll asks for a whole reload; an empty held
    // list leaves the window as it is.
    const RowPatch plan = planRowPatch(change, *m_reader, [this](qint64 id) { return m_window.indexOf(id) >= 0; });
    if (plan.readAll) return false;
    if (plan.held.empty()) return true;
    std::optional<std::vector<store::WindowRow>> fresh;
    try {
        // The callback gives the window's current values for each held id, or null when the window
        // does not hold that id.
        fresh = readHeldAgain(*m_reader, plan.held, [this](qint64 id) -> const std::vector<QVariant>* {
            const int i = m_window.indexOf(id);
            return i < 0 ? nullptr : &m_window.row(i).values;
        });
    } catch (const lv::platform::Error&) {
        return false;   // read again as a whole, which reports what fails
    }
    // No result falls back to a whole reload as well.
    if (!fresh) return false;
    std::vector<int> patched;
    for (store::WindowRow& r : *fresh) {
        const int i = m_window.indexOf(r.id);
        // Each fresh row replaces the window row with the same id in place, so the model signals
        // only dataChanged, never a reset.
        m_window.replace(i, std::move(r));
        patched.push_back(i);
    }
    // Cached figures of just the patched rows are dropped and read again.
    if (withFigures && m_figuresRead) {
        std::vector<const store::WindowRow*> shown;
        for (int i : patched) {
            m_figures.erase(m_window.row(i).id);
            shown.push_back(&m_window.row(i));
        }
        readFigures(shown);
    }
    // Each patched row is repainted across all of its columns.
    for (int i : patched) emit dataChanged(index(i, 0), index(i, columnCount() - 1));
    return true;
}

void PagedViewModel::refreshFigures()
{
    if (m_window.size() == 0) return;
    // Every cached figure is cleared and read again for all window rows in one call. Only the
    // figure columns are signalled, down the whole window.
    m_figures.clear();
    std::vector<const store::WindowRow*> shown;
    for (int i = 0; i < m_window.size(); ++i) shown.push_back(&m_window.row(i));
    readFigures(shown);
    for (size_t c = 0; c < m_figureIndex.size(); ++c)
        if (m_figureIndex[c] >= 0) emit dataChanged(index(0, int(c)), index(m_window.size() - 1, int(c)));
}

PagedViewModel::~PagedViewModel() = default;

void PagedViewModel::resolveColumns()
{
    m_fieldIndex.clear();
    m_figureIndex.clear();
    for (const Column& c : m_columns) {
        // A column whose field is among the figure fields shows that figure, by its position in
        // m_figureFields, and reads no store field. Other columns look up the view's field index,
        // or take -1 when the view is closed.
        const int figure = int(m_figureFields.indexOf(c.field));
        m_figureIndex.push_back(figure);
        m_fieldIndex.push_back(figure < 0 && m_reader->isOpen() ? m_reader->fieldIndex(c.field) : -1);
    }
}

void PagedViewModel::setFigures(QStringList fields, std::vector<ShownTable> tables, FiguresRead read)
{
    // The whole model resets, because columns may switch between store fields and figures.
    beginResetModel();
    m_figureFields = std::move(fields);
    m_figuresRead = std::move(read);
    m_figureTables.clear();
    for (const ShownTable& t : tables) m_figureTables << t.key;
    resolveColumns();
    m_figures.clear();
    std::vector<const store::WindowRow*> shown;
    for (int i = 0; i < m_window.size(); ++i) shown.push_back(&m_window.row(i));
    readFigures(shown);
    endResetModel();
    // Resubscribes after the reset so that changes to the figure tables reach takeChanges.
    subscribe(std::move(tables));
}

void PagedViewModel::readFigures(const std::vector<const store::WindowRow*>& rows)
{
    // With no figure reader or no rows, nothing is read.
    if (!m_figuresRead || rows.empty()) return;
    std::vector<std::vector<QVariant>> values;
    try {
        values = m_figuresRead(rows);
    } catch (const lv::platform::Error&) {
        return;   // the cells stay empty; the next read tries again
    }
    // The reader must return one value row per input row. A shorter answer leaves the remaining
    // rows without figures.
    Q_ASSERT(values.size() == rows.size());
    for (size_t i = 0; i < rows.size() && i < values.size(); ++i) m_figures[rows[i]->id] = std::move(values[i]);
}

void PagedViewModel::forgetFigures(int from, int to)
{
    // Must run before the rows leave the window, while row(i) still names them.
    for (int i = from; i < to; ++i) m_figures.erase(m_window.row(i).id);
}

void PagedViewModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= int(m_columns.size())) return;
    m_columns[size_t(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Rebuilds the window with `id` placed about half a page from the top, and records where the
// master stood for takeChanges. Returns the row of `id`. It returns -1 when the window is empty,
// when the read failed, or when the anchored row is not `id`; with id 0, the anchored row counts.
int PagedViewModel::resetAround(qint64 id)
{
    store::View* master = m_reader->master();
    m_masterAt = master && master->isOpen() ? master->recordId() : 0;
    beginResetModel();
    int row = -1;
    try {
        row = m_window.anchor(id, m_page / 2, m_page);
    } catch (const lv::platform::Error&) {
        // A failed read leaves an empty window rather than stale rows.
        m_window.clear();
    }
    m_figures.clear();
    std::vector<const store::WindowRow*> shown;
    for (int i = 0; i < m_window.size(); ++i) shown.push_back(&m_window.row(i));
    readFigures(shown);
    endResetModel();
    if (row < 0 || (id != 0 && m_window.row(row).id != id)) return -1;
    return row;
}

qint64 PagedViewModel::idAt(int row) const
{
    // Gives 0 for any row outside the window, including the -1 of an invalid index.
    return row >= 0 && row < m_window.size() ? m_window.row(row).id : 0;
}

QVariant PagedViewModel::fieldValue(int row, const QString& field) const
{
    const int i = m_reader->fieldIndex(field);
    if (row < 0 || row >= m_window.size() || i < 0) return {};
    const auto& values = m_window.row(row).values;
    return i < int(values.size()) ? values[size_t(i)] : QVariant();
}

bool PagedViewModel::canFetchMore(const QModelIndex& parent) const
{
    // Only a window that already holds rows can grow forward; the first rows come from
    // resetAround.
    return !parent.isValid() && m_window.size() > 0 && !m_window.atEnd();
}

void PagedViewModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid()) return;
    std::vector<store::WindowRow> rows;
    try {
        rows = m_window.readForward(m_page);
    } catch (const lv::platform::Error&) {
        return;
    }
    if (rows.empty()) return;
    // Figures are read while the rows are still in `rows`, before they move into the window.
    readFigures(pointersTo(rows));
    const int at = m_window.size();
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    m_window.append(std::move(rows));
    endInsertRows();
    // Past capacity, the oldest rows at the top are dropped, with their figures forgotten first.
    // The grid then lowers its scroll bar by the same count so the visible rows stay put.
    if (const int drop = m_window.excess()) {
        beginRemoveRows({}, 0, drop - 1);
        forgetFigures(0, drop);
        m_window.dropFront(drop);
        endRemoveRows();
        emit rowsDroppedAtTop(drop);
    }
}

bool PagedViewModel::canFetchBefore() const
{
    return m_window.size() > 0 && !m_window.atStart();
}

int PagedViewModel::fetchBefore()
{
    std::vector<store::WindowRow> rows;
    try {
        rows = m_window.readBackward(m_page);
    } catch (const lv::platform::Error&) {
        return 0;
    }
    if (rows.empty()) return 0;
    readFigures(pointersTo(rows));
    const int n = int(rows.size());
    beginInsertRows({}, 0, n - 1);
    m_window.prepend(std::move(rows));
    endInsertRows();
    if (const int drop = m_window.excess()) {
        // Here the excess leaves from the bottom, so the newly read rows at the top remain.
        beginRemoveRows({}, m_window.size() - drop, m_window.size() - 1);
        forgetFigures(m_window.size() - drop, m_window.size());
        m_window.dropBack(drop);
        endRemoveRows();
    }
    // The count lets PagedGrid move its scroll bar down by as many rows.
    return n;
}

int PagedViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_window.size();
}

int PagedViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_window.size()) return {};
    const store::WindowRow& row = m_window.row(index.row());
    const QString& field = m_columns[size_t(index.column())].field;
    // A display hook answers first for any role; an invalid result falls through to the default
    // text.
    if (m_display) {
        const QVariant v = m_display(row, field, role);
        if (v.isValid()) return v;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (const int figure = m_figureIndex[size_t(index.column())]; figure >= 0) {
        const auto it = m_figures.find(row.id);
        if (it == m_figures.end() || figure >= int(it->second.size())) return {};
        return store::toText(it->second[size_t(figure)]);
    }
    const int i = m_fieldIndex[size_t(index.column())];
    if (i < 0 || i >= int(row.values.size())) return {};
    const QVariant& v = row.values[size_t(i)];
    // A logical field shows a check mark when true and nothing when false; the edit role gets the
    // bool itself.
    if (m_reader->fieldType(i) == store::FieldType::Logical) {
        if (role == Qt::EditRole) return store::toBool(v);
        return store::toBool(v) ? QStringLiteral("✓") : QString();
    }
    return store::toText(v);
}

void PagedViewModel::setOrderColumn(int column)
{
    m_orderColumn = column;
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

QVariant PagedViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The ordering column's title is shown bold and underlined.
    if (role == Qt::FontRole && orientation == Qt::Horizontal && section == m_orderColumn) {
        QFont f;
        f.setBold(true);
        f.setUnderline(true);
        return f;
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    return section < int(m_columns.size()) ? m_columns[size_t(section)].title : QVariant();
}

void PagedViewModel::setEditing(QStringList fields, Store store)
{
    m_editable = std::move(fields);
    m_store = std::move(store);
}

Qt::ItemFlags PagedViewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when a store callback is set and its column's field is in the
    // editable list, compared case-insensitively.
    if (index.isValid() && m_store && m_editable.contains(m_columns[size_t(index.column())].field, Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}

bool PagedViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // The store callback gets the row's record id, the field and the value; its result is returned
    // as is.
    return m_store(idAt(index.row()), m_columns[size_t(index.column())].field, value);
}

// ------------------------------------------------------------------ grid

PagedGrid::PagedGrid(PagedViewModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit trigger is set, so cells do not open for editing on clicks or typing, whatever flags
    // allows.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // A column is never narrower than its title, whatever the font.
    for (int c = 0; c < int(model->columns().size()); ++c)
        setColumnWidth(c, std::max(model->columns()[size_t(c)].width, horizontalHeader()->sectionSizeHint(c)));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PagedGrid::onScrolled);
    connect(model, &PagedViewModel::changedInStore, this, &PagedGrid::reloadInPlace);
    connect(model, &PagedViewModel::rowsDroppedAtTop, this, [this](int n) {
        QScrollBar* bar = verticalScrollBar();
        // Dropping n rows at the top moves the rest up by n. Lowering the scroll value by n, but
        // never below 0, keeps the same rows in view.
        bar->setValue(std::max(0, bar->value() - n));
    });
}

void PagedGrid::reloadInPlace()
{
    // When the model follows an open view, that view's current record decides where the reload
    // lands; otherwise the grid's own current row does.
    store::View* followed = m_model->followed();
    reload(followed && followed->isOpen() ? followed->recordId() : currentId());
}

void PagedGrid::onScrolled(int value)
{
    // Only a scroll to the very top reads earlier rows, and not while the grid is positioning
    // itself (m_quiet).
    if (value != verticalScrollBar()->minimum() || m_quiet || !m_model->canFetchBefore()) return;
    const int added = m_model->fetchBefore();
    // Moving the bar down by the rows added keeps the same rows visible. Example: 30 rows
    // prepended at value 0 set the value to 30.
    if (added > 0) verticalScrollBar()->setValue(value + added);
}

qint64 PagedGrid::currentId() const
{
    return m_model->idAt(currentIndex().row());
}

void PagedGrid::showRecord(qint64 id)
{
    // m_quiet keeps onScrolled and currentChanged from fetching or reporting while the grid moves
    // its own current row.
    m_quiet = true;
    // A record already in the window is shown without rereading; otherwise the window is rebuilt
    // around it.
    int row = id ? m_model->rowOf(id) : -1;
    if (row < 0) row = m_model->resetAround(id);
    if (row >= 0) {
        // Keeps the column the person was in, or column 0 when there is none.
        const int column = std::max(currentIndex().column(), 0);
        setCurrentIndex(m_model->index(row, column));
        scrollTo(m_model->index(row, column), QAbstractItemView::EnsureVisible);
    } else {
        clearSelection();
    }
    m_quiet = false;
}

void PagedGrid::reload(qint64 id)
{
    m_quiet = true;
    // The window is rebuilt even when it already holds the record, so the rows are read fresh;
    // showRecord then finds the record in the new window.
    m_model->resetAround(id);
    m_quiet = false;
    showRecord(id);
}

void PagedGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves within the same row, and positioning done by the grid itself, report nothing.
    if (m_quiet || !current.isValid() || current.row() == previous.row()) return;
    // Rows near the ends read more of the view before the person gets there.
    if (current.row() >= m_model->rowCount() - 2 && m_model->canFetchMore({})) m_model->fetchMore({});
    emit recordChosen(m_model->idAt(current.row()));
}

} // namespace lv::app
