#pragma once
// Several figure reads (store/Figures.h) as one statement whose rows come
// in one order, read a row at a time and none kept: a long report read
// twice (once to count its pages, once to draw them) holds one row, not all
// of them. Each read places its group fields and figures in the columns its
// rows share with the others'; a column a read leaves alone holds 0 or the
// empty text. The engine sorts, spilling to its temporary files as it must.

#include "store/Figures.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace lv::store {

struct FiguresInOrder {
    enum class Kind { Text, Number };
    // What one read puts in one column.
    struct Placed {
        enum class Of { Nothing, Group, Figure, LessFigure };   // LessFigure: the figure taken from 0
        Of of = Of::Nothing;
        int index = 0;   // of the read's groupBy or figures
    };
    struct Part {
        FiguresRead read;              // its orderBy is not used
        std::vector<Placed> columns;   // one per column of the rows
    };
    std::vector<Kind> columns;
    std::vector<Part> parts;
    // Columns, ascending; a text column in the name order (case aside).
    // Rows that tie on them come in the order of the parts, then of their
    // texts as written.
    std::vector<int> orderBy;
};

// The statement's rows one at a time. The reader prepares the statement
// once and keeps it; it is reset when the rows end, on start() again and
// when the reader goes.
class FigureRowsInOrder {
public:
    FigureRowsInOrder(Store& store, FiguresInOrder read);
    ~FigureRowsInOrder();
    FigureRowsInOrder(const FigureRowsInOrder&) = delete;
    FigureRowsInOrder& operator=(const FigureRowsInOrder&) = delete;

    // Runs the statement (again) and stands on its first row.
    void start();
    bool atEnd() const { return m_statement == nullptr; }
    void next();
    // The column's value in the row stood on (storage form; 0 or the
    // empty text for an empty one); nothing at the end.
    QVariant value(int column) const;

private:
    void stop();

    Store& m_store;
    FiguresInOrder m_read;
    QString m_sql;
    std::unique_ptr<Statement> m_prepared;   // the reader's own: the engine's cache may let its go
    Statement* m_statement = nullptr;        // while a row is stood on
};

// The SQL of the read, its parameters those of the parts' conditions in order.
QString figuresInOrderSql(Store& store, const FiguresInOrder& read);

} // namespace lv::store
