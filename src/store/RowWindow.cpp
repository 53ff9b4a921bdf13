/*
 * Keeps a vector of rows read from a reader View around an anchor record, with flags for nothing
 * before the first row or after the last. readForward and readBackward first locate the reader on
 * the window's edge row by key, then step with next or prior, so they work however the reader was
 * moved between calls. Rows read are returned, not kept: the caller adds them with append or
 * prepend and trims by excess(). makeReader builds that reader as a separate open View copying the
 * source's settings.
 */
#include "store/RowWindow.h"

#include "store/Value.h"
#include "store/View.h"

#include <algorithm>

namespace lv::store {

using store::View;

// Capacity is never below 16.
RowWindow::RowWindow(View& reader, int capacity) : m_reader(reader), m_capacity(std::max(capacity, 16)) {}

void RowWindow::clear()
{
    m_rows.clear();
    m_atStart = m_atEnd = false;
}

WindowRow RowWindow::current() const
{
    WindowRow r;
    r.id = m_reader.recordId();
    r.values.reserve(size_t(m_reader.fieldCount()));
    // Values come in the reader's field order, calculated fields included.
    for (int c = 0; c < m_reader.fieldCount(); ++c) r.values.push_back(m_reader.value(c));
    return r;
}

bool RowWindow::standOn(qint64 id)
{
    // Skips the locate when the reader already stands on the record.
    if (m_reader.recordId() == id) return true;
    return m_reader.locate(m_reader.info().key, id);
}

int RowWindow::anchor(qint64 id, int before, int after)
{
    clear();
    if (!m_reader.isOpen()) {
        m_atStart = m_atEnd = true;
        return -1;
    }
    // A locate reads the table as it is now; so does a refresh before first().
    const bool found = id != 0 && m_reader.locate(m_reader.info().key, id);
    // Without the record the window starts on the first one, so nothing precedes it and `before`
    // is dropped below.
    if (!found) {
        m_reader.refresh();
        m_reader.first();
        if (m_reader.eof()) {
            m_atStart = m_atEnd = true;
            return -1;
        }
        m_atStart = true;
    }
    m_rows.push_back(current());
    if (!found) before = 0;
    prepend(readBackward(before));
    // `after` counts the anchor itself: after = 10 reads 9 more.
    append(readForward(std::max(after - 1, 0)));
    // Trimming the back keeps the anchor and the rows before it.
    if (int n = excess()) dropBack(n);
    return indexOf(found ? id : m_rows.front().id);
}

std::vector<WindowRow> RowWindow::readForward(int n)
{
    std::vector<WindowRow> out;
    if (m_rows.empty() || m_atEnd || n <= 0) return out;
    if (!standOn(m_rows.back().id)) {
        m_atEnd = true;   // the last row is gone: the grid reanchors on its next reset
        return out;
    }
    while (int(out.size()) < n) {
        m_reader.next();
        if (m_reader.eof()) {
            m_atEnd = true;
            break;
        }
        out.push_back(current());
    }
    return out;
}

std::vector<WindowRow> RowWindow::readBackward(int n)
{
    std::vector<WindowRow> out;
    if (m_rows.empty() || m_atStart || n <= 0) return out;
    if (!standOn(m_rows.front().id)) {
        m_atStart = true;
        return out;
    }
    while (int(out.size()) < n) {
        m_reader.prior();
        if (m_reader.bof()) {
            m_atStart = true;
            break;
        }
        out.push_back(current());
    }
    return out;
}

void RowWindow::append(std::vector<WindowRow> rows)
{
    for (WindowRow& r : rows) m_rows.push_back(std::move(r));
}

void RowWindow::prepend(std::vector<WindowRow> rows)
{
    // readBackward returns the nearest record first; reversed, the farthest lands at index 0 and
    // the nearest just before the old first row.
    std::reverse(rows.begin(), rows.end());
    m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void RowWindow::dropFront(int n)
{
    n = std::clamp(n, 0, size());
    if (n == 0) return;
    m_rows.erase(m_rows.begin(), m_rows.begin() + n);
    // Rows were dropped from the front, so records now exist before the first row.
    m_atStart = false;
}

void RowWindow::dropBack(int n)
{
    n = std::clamp(n, 0, size());
    if (n == 0) return;
    m_rows.erase(m_rows.end() - n, m_rows.end());
    m_atEnd = false;
}

void RowWindow::replace(int i, WindowRow fresh)
{
    Q_ASSERT(i >= 0 && i < size() && m_rows[size_t(i)].id == fresh.id);
    m_rows[size_t(i)] = std::move(fresh);
}

int RowWindow::indexOf(qint64 id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id) return int(i);
    return -1;
}

std::unique_ptr<View> makeReader(View& source, const QString& masterFields, const QString& indexFields)
{
    auto reader = std::make_unique<View>(source.store(), source.db(), source.tableName());
    const int own = int(source.info().fields.size());
    for (int i = own; i < source.fieldCount(); ++i) {
        const store::FieldType t = source.fieldType(i);
        // Alpha calculated fields get width 255, other types width 0.
        reader->addCalcField(source.fieldName(i), t, t == store::FieldType::Alpha ? 255 : 0);
    }
    // The hooks and prefilter are copied so the reader filters and calculates records as the
    // source does.
    reader->hooks.onFilterRecord = source.hooks.onFilterRecord;
    reader->hooks.onCalcFields = source.hooks.onCalcFields;
    reader->prefilter = source.prefilter;
    if (indexFields.isEmpty()) reader->setIndexName(source.indexName());
    else reader->setIndexFieldNames(indexFields);
    reader->setFilter(source.filter());
    reader->setFiltered(source.filtered());
    // Linked to the master only when fields are given and the source has a master.
    if (source.master() && !masterFields.isEmpty()) reader->setMaster(source.master(), masterFields);
    reader->open();
    return reader;
}

} // namespace lv::store
