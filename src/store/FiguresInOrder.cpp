/*
 * Merges several figure reads into one ordered statement and steps through its rows. Each part
 * becomes a SELECT whose columns take the fixed names k0, k1, … in the places read.columns
 * defines, plus its part number n. figuresInOrderSql joins the parts with UNION ALL inside a
 * subquery and orders by the requested columns, then by part number, then by the text columns.
 * FigureRowsInOrder builds that SQL in its constructor and prepares it on the first start. Each
 * start binds every part's condition parameters and steps to the first row. m_statement points at
 * the statement only while a row is current; stop resets it, and the destructor calls stop.
 */
#include "store/FiguresInOrder.h"

#include "store/StoreError.h"

namespace lv::store {

namespace {

// Fixed names let every part's columns line up in the union whatever fields they come from.
QString columnName(int c) { return Engine::quote(QStringLiteral("k%1").arg(c)); }
QString partName() { return Engine::quote(QStringLiteral("n")); }

// A column a part leaves empty gets a filler of that column's kind: an empty string for text, 0
// otherwise.
QString emptyOf(FiguresInOrder::Kind kind) { return kind == FiguresInOrder::Kind::Text ? QStringLiteral("''") : QStringLiteral("0"); }

// One part's SELECT: its columns in the rows' places, and its number.
QString partSql(Store& store, const FiguresInOrder& read, size_t p)
{
    using Of = FiguresInOrder::Placed::Of;
    const FiguresInOrder::Part& part = read.parts[p];
    // Every part must place each output column, so a part with a different column count is
    // refused.
    if (part.columns.size() != read.columns.size()) throw StoreError(QStringLiteral("Неверное описание чтения: не все столбцы заданы"));
    const FiguresRead& r = part.read;
    const read::Tables tables(store, store.table(r.db, r.table), r.alias, r.joins);
    const auto column = [&tables](const QString& field) { return tables.column(field); };
    QStringList select, groups;
    for (const QString& g : r.groupBy) groups << tables.column(g);
    for (size_t c = 0; c < part.columns.size(); ++c) {
        const FiguresInOrder::Placed& placed = part.columns[c];
        const QString empty = emptyOf(read.columns[c]);
        QString value;
        switch (placed.of) {
        case Of::Nothing: value = empty; break;
        // placed.index picks one of the part's groupBy columns, and a null group value becomes the
        // column kind's filler.
        case Of::Group: value = QStringLiteral("COALESCE(%1,%2)").arg(groups.at(placed.index), empty); break;
        case Of::Figure: value = QStringLiteral("COALESCE(%1,0)").arg(read::figure(r.figures.at(size_t(placed.index)), column)); break;
        // The figure enters negated, so a sum of 5 reads -5 and parts can take from one another's
        // totals.
        case Of::LessFigure: value = QStringLiteral("0 - COALESCE(%1,0)").arg(read::figure(r.figures.at(size_t(placed.index)), column)); break;
        }
        select << value + QStringLiteral(" AS ") + columnName(int(c));
    }
    // The part number is a constant column. When the ordered columns tie, rows of part 0 come
    // before those of part 1.
    select << QString::number(p) + QStringLiteral(" AS ") + partName();
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), tables.from()) + read::whereClause(r.where);
    if (!groups.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    return sql;
}

} // namespace

QString figuresInOrderSql(Store& store, const FiguresInOrder& read)
{
    if (read.parts.empty()) throw StoreError(QStringLiteral("Неверное описание чтения: нет ни одной части"));
    QStringList parts, names, order, texts;
    for (size_t p = 0; p < read.parts.size(); ++p) parts << partSql(store, read, p);
    for (size_t c = 0; c < read.columns.size(); ++c) {
        names << columnName(int(c));
        // Texts as written, byte by byte: the last word on rows that tie.
        if (read.columns[c] == FiguresInOrder::Kind::Text) texts << columnName(int(c));
    }
    for (const int c : read.orderBy) {
        const QString name = columnName(c);
        order << (read.columns.at(size_t(c)) == FiguresInOrder::Kind::Text ? name + QStringLiteral(" COLLATE RU_NOCASE") : name);
    }
    // For example, columns {Text, Number} with orderBy {1} give ORDER BY "k1", "n", "k0".
    order << partName() << texts;
    // The union is a table of its own, so the order may name its columns
    // with a collation on both engines.
    return QStringLiteral("SELECT %1 FROM (%2) AS %3 ORDER BY %4")
        .arg(names.join(QStringLiteral(", ")), parts.join(QStringLiteral(" UNION ALL ")), Engine::quote(QStringLiteral("u")),
             order.join(QStringLiteral(", ")));
}

// Because the SQL is built here, a bad description throws at construction, before any start.
FigureRowsInOrder::FigureRowsInOrder(Store& store, FiguresInOrder read) : m_store(store), m_read(std::move(read))
{
    m_sql = figuresInOrderSql(m_store, m_read);
}

FigureRowsInOrder::~FigureRowsInOrder()
{
    stop();
}

void FigureRowsInOrder::stop()
{
    // m_statement is cleared before the reset, so afterwards value() gives a null QVariant and
    // next() does nothing. A second call to stop returns early.
    if (!m_statement) return;
    Statement* st = m_statement;
    m_statement = nullptr;
    st->reset();
}

void FigureRowsInOrder::start()
{
    stop();
    // The statement is prepared once and kept, so later starts reuse it.
    if (!m_prepared) m_prepared = m_store.engine().prepare(m_sql);
    Statement& st = *m_prepared;
    try {
        int n = 0;
        // Parameters are numbered from 1 across all parts, part by part in union order and, within
        // a part, in the order of its conditions.
        for (const FiguresInOrder::Part& part : m_read.parts)
            for (const SqlCondition& c : part.read.where)
                for (const QVariant& v : c.params) st.bind(++n, v);
        // m_statement is set only when a first row exists; an empty result is reset at once.
        if (st.step()) m_statement = &st;
        else st.reset();
    } catch (...) {
        st.reset();
        throw;
    }
}

void FigureRowsInOrder::next()
{
    if (!m_statement) return;
    try {
        // The statement stops after the last row and also on a throw, so m_statement is never left
        // pointing past the end or at a failed step.
        if (!m_statement->step()) stop();
    } catch (...) {
        stop();
        throw;
    }
}

QVariant FigureRowsInOrder::value(int column) const
{
    // Gives a null QVariant when no row is current.
    return m_statement ? m_statement->column(column) : QVariant();
}

} // namespace lv::store
