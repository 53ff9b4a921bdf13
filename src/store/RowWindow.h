#pragma once
// The rows a grid shows of a big view, read page by page and never all at
// once. A window holds a bounded run of consecutive records of a reader
// view, anchored on a record, and grows forwards or backwards as the grid
// scrolls; past its capacity it drops rows from the other end.
//
// The reader is a view of its own over the same table, order and filter as
// the view the program works on (makeReader), so that reading rows for the
// screen never moves the working view's current record nor sets off its
// reactions and detail links.

#include <QString>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <vector>

namespace lv::store {

class View;

struct WindowRow {
    qint64 id = 0;                  // identity of the record (View::recordId)
    std::vector<QVariant> values;   // every field of the reader, calculated ones included
};

class RowWindow {
public:
    explicit RowWindow(store::View& reader, int capacity = 1000);

    store::View& reader() { return m_reader; }
    int capacity() const { return m_capacity; }

    // Forgets every row; the next anchor reads afresh.
    void clear();
    // Starts the window on record `id` with up to `before` records before it
    // and `after` records from it on. A record the reader does not show (or
    // 0) anchors on the first record. Returns the row of the anchor, -1 when
    // the reader shows nothing.
    int anchor(qint64 id, int before, int after);

    // Reads up to `n` records after the last row (before the first row)
    // without adding them; add them with append (prepend).
    std::vector<WindowRow> readForward(int n);
    std::vector<WindowRow> readBackward(int n);   // nearest record last
    void append(std::vector<WindowRow> rows);
    void prepend(std::vector<WindowRow> rows);   // as readBackward returned them
    // Rows beyond the capacity after an append (prepend), to drop from the front (back).
    int excess() const { return std::max(0, int(m_rows.size()) - m_capacity); }
    void dropFront(int n);
    void dropBack(int n);
    // Puts the values of `fresh`, the record of row `i` read again, in its place.
    void replace(int i, WindowRow fresh);

    bool atStart() const { return m_atStart; }   // nothing before the first row
    bool atEnd() const { return m_atEnd; }       // nothing after the last row
    int size() const { return int(m_rows.size()); }
    const WindowRow& row(int i) const { return m_rows[size_t(i)]; }
    int indexOf(qint64 id) const;

private:
    WindowRow current() const;
    bool standOn(qint64 id);

    store::View& m_reader;
    int m_capacity;
    std::vector<WindowRow> m_rows;
    bool m_atStart = false;
    bool m_atEnd = false;
};

// A read-only view over the table of `source` with its order, filter,
// record-filter and calculation rules and calculated fields (declared as
// plain calculated fields), open. With `masterFields` it is linked to the
// source's master as the source is. A view ordered by a field list (which
// the source does not tell) passes the list as `indexFields`.
std::unique_ptr<store::View> makeReader(store::View& source, const QString& masterFields = {},
                                        const QString& indexFields = {});

} // namespace lv::store
