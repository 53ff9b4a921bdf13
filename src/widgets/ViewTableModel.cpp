/*
 * Keeps a snapshot of a small view's rows and serves it to a grid: record ids in m_ids, field
 * values in m_rows. The view's current record in Edit or Insert state is read live from the view
 * instead of the snapshot. A change subscription, made in the constructor over the view's table
 * and its open master, decides for each notification whether to ignore it, patch held rows in
 * place through patchRows, or reload everything. reload walks the whole view and then puts the
 * cursor back on the record it started from. rowOfCurrent and moveViewTo translate between grid
 * rows and view records by a linear search over m_ids.
 */
#include "widgets/ViewTableModel.h"

#include "widgets/ChangeFeed.h"
#include "widgets/RowPatch.h"

#include "store/StoreError.h"
#include "store/Value.h"

#include <algorithm>

namespace lv::app {

ViewTableModel::ViewTableModel(store::View& view, QObject* parent) : QAbstractTableModel(parent), m_view(view)
{
    // reload runs even for a closed view, so the model starts empty, but the subscription is made
    // only for an open one.
    reload();
    if (!m_view.isOpen()) return;
    // A detail's rows also change with its master's record.
    std::vector<ShownTable> tables{ShownTable(m_view)};
    // The master's table is watched only if the master is open now; the table list is built once
    // here.
    if (store::View* master = m_view.master(); master && master->isOpen()) tables.emplace_back(*master);
    m_subscription = std::make_unique<ChangeSubscription>(m_view.store(), this, std::move(tables),
                                                          [this](const std::vector<TableChange>& changes) {
        const QString& own = m_view.info().storeKey;
        // Changes are matched to this view by its store key, so a notification that touches only
        // the master leaves rows at end().
        const auto rows = std::find_if(changes.begin(), changes.end(), [&own](const TableChange& c) { return c.key == own; });
        // A master changed in place leaves its details as they were.
        store::View* master = m_view.master();
        // m_masterAt holds the master record seen by the last reload; if the master moved from
        // record 5 to 7, masterStays is false and even a change to this view's own table leads to
        // a full reload.
        const bool masterStays = !master || (master->isOpen() && master->recordId() == m_masterAt);
        if (rows == changes.end() && masterStays) return;
        // A record being edited is the editor's until it is posted.
        if (!m_view.isOpen() || m_view.state() != store::ViewState::Browse) return;
        // Patching is tried only for an own-table change under an unmoved master; if patchRows
        // declines, control falls through to reload.
        if (rows != changes.end() && masterStays && patchRows(*rows)) return;
        reload();
    });
}

bool ViewTableModel::patchRows(const TableChange& change)
{
    // rowOf maps each held id to its row, so the planner can ask whether an id is shown and the
    // re-read can find that row's old values.
    QHash<qint64, int> rowOf;
    for (size_t i = 0; i < m_ids.size(); ++i) rowOf.insert(m_ids[i], int(i));
    const RowPatch plan = planRowPatch(change, m_view, [&rowOf](qint64 id) { return rowOf.contains(id); });
    // readAll means the change may add, remove or move rows, which only a reload handles.
    if (plan.readAll) return false;
    std::optional<std::vector<store::WindowRow>> fresh;
    try {
        fresh = readHeldAgain(m_view, plan.held, [&](qint64 id) -> const std::vector<QVariant>* {
            const auto it = rowOf.constFind(id);
            return it == rowOf.cend() ? nullptr : &m_rows[size_t(*it)];
        });
    } catch (const lv::platform::Error&) {
        return false;   // read again as a whole
    }
    // An empty result also sends the caller to a full reload.
    if (!fresh) return false;
    for (store::WindowRow& r : *fresh) {
        const int row = rowOf.value(r.id);
        m_rows[size_t(row)] = std::move(r.values);
        // Each patched row is announced across all its columns, so attached views repaint it
        // without a model reset.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    return true;
}

ViewTableModel::~ViewTableModel() = default;

void ViewTableModel::reload()
{
    store::View* master = m_view.isOpen() ? m_view.master() : nullptr;
    // With no open master, m_masterAt is 0, which is what the subscription compares against.
    m_masterAt = master && master->isOpen() ? master->recordId() : 0;
    beginResetModel();
    m_ids.clear();
    m_rows.clear();
    // Rows are read only in Browse state; in Edit or Insert state the model keeps no held rows.
    if (m_view.isOpen() && m_view.state() == store::ViewState::Browse) {
        // keep is the record the cursor stood on; when it is 0 the restore walk below is skipped.
        const qint64 keep = m_view.recordId();
        for (m_view.first(); !m_view.eof(); m_view.next()) {
            m_ids.push_back(m_view.recordId());
            std::vector<QVariant> row;
            for (int c = 0; c < m_view.fieldCount(); ++c) row.push_back(m_view.value(c));
            m_rows.push_back(std::move(row));
            // Reading stops at 10000 rows, so a larger view shows only its first 10000 records.
            if (m_rows.size() >= 10000) break;   // small tables only
        }
        if (keep) {
            // The cursor is found again by walking from the first record; if that record is gone,
            // the cursor ends on the first one.
            for (m_view.first(); !m_view.eof() && m_view.recordId() != keep; m_view.next()) {}
            if (m_view.eof()) m_view.first();
        }
    }
    endResetModel();
}

int ViewTableModel::rowOfCurrent() const
{
    const qint64 id = m_view.recordId();
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return int(i);
    return -1;
}

void ViewTableModel::moveViewTo(int row)
{
    // Outside Browse state the cursor is left alone, so an edit in progress is not abandoned by a
    // move.
    if (row < 0 || row >= int(m_ids.size()) || m_view.state() != store::ViewState::Browse) return;
    if (m_view.recordId() == m_ids[size_t(row)]) return;
    for (m_view.first(); !m_view.eof() && m_view.recordId() != m_ids[size_t(row)]; m_view.next()) {}
}

int ViewTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    // In Insert state one extra row after the held ones stands for the new record, whose cells
    // data reads from the view.
    const bool inserting = m_view.isOpen() && m_view.state() == store::ViewState::Insert;
    return int(m_rows.size()) + (inserting ? 1 : 0);
}

int ViewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_view.isOpen() ? 0 : m_view.fieldCount();
}

void ViewTableModel::setCaption(const QString& field, const QString& caption)
{
    m_captions.insert(field.toUpper(), caption);
    if (m_view.isOpen())
        if (const int column = m_view.fieldIndex(field); column >= 0) emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant ViewTableModel::data(const QModelIndex& index, int role) const
{
    // Tooltips are given only when switched on and only for Alpha and Memo fields, carrying the
    // display text; an empty text gives no tooltip.
    if (index.isValid() && role == Qt::ToolTipRole) {
        if (!m_textTips) return {};
        const store::FieldType type = m_view.fieldType(index.column());
        if (type != store::FieldType::Alpha && type != store::FieldType::Memo) return {};
        const QString text = data(index, Qt::DisplayRole).toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // The editing row is the current record in Edit state or the extra last row in Insert state;
    // its cells come from the view's buffer, so typed values show before they are posted.
    const bool editingRow = (m_view.state() == store::ViewState::Edit && index.row() == rowOfCurrent()) ||
                            (m_view.state() == store::ViewState::Insert && index.row() == int(m_rows.size()));
    if (!editingRow && index.row() >= int(m_rows.size())) return {};
    const QVariant& v = editingRow ? m_view.value(index.column()) : m_rows[size_t(index.row())][size_t(index.column())];
    // A flag reads as a word, as the rest of the program writes it.
    if (role == Qt::DisplayRole && m_view.fieldType(index.column()) == store::FieldType::Logical && !v.isNull())
        return store::toBool(v) ? QStringLiteral("Да") : QStringLiteral("Нет");
    return store::toText(v);
}

QVariant ViewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (!m_view.isOpen() || section >= m_view.fieldCount()) return {};
    // A title comes from setCaption first, then the field's label, and only then the field name.
    if (const auto caption = m_captions.constFind(m_view.fieldName(section).toUpper()); caption != m_captions.cend())
        return *caption;
    const auto& fields = m_view.info().fields;
    if (section < int(fields.size()) && !fields[size_t(section)].label.isEmpty()) return fields[size_t(section)].label;
    return m_view.fieldName(section);
}

Qt::ItemFlags ViewTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const bool editingRow = (m_view.state() == store::ViewState::Edit && index.row() == rowOfCurrent()) ||
                            (m_view.state() == store::ViewState::Insert && index.row() == int(m_rows.size()));
    // Only the editing row is editable, and an AutoInc field never is.
    if (editingRow && m_view.fieldType(index.column()) != store::FieldType::AutoInc) f |= Qt::ItemIsEditable;
    return f;
}

bool ViewTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags applies the same editing rule; a store error from setValue returns false
    // and no change is announced.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    try {
        m_view.setValue(index.column(), value);
    } catch (const lv::platform::Error&) {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

} // namespace lv::app
