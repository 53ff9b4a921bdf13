/*
 * Builds the SQL a view's order needs from a column list that always ends with the record id, so
 * no two rows share a key. set fills the list and must run before the other methods, which index
 * its last entry. orderBy, seekPredicate and seekParts each skip the first `fixed` columns, which
 * the caller pins by equality, and take `key` as one value per column, indexed like the columns.
 */
#include "store/ViewOrder.h"

namespace lv::store {

void ViewOrder::set(const TableInfo& info, const std::vector<int>& fields)
{
    m_columns.clear();
    for (int f : fields) m_columns.push_back({info.fields[size_t(f)].ordered, f});
    // Closing every order on the id breaks ties between equal field values; its field -1 keeps it
    // out of fields().
    m_columns.push_back({info.idColumn(), -1});
}

std::vector<int> ViewOrder::fields() const
{
    std::vector<int> out;
    for (const OrderColumn& c : m_columns)
        if (c.field >= 0) out.push_back(c.field);
    return out;
}

QString ViewOrder::orderBy(int fixed, bool descending) const
{
    QStringList parts;
    for (size_t i = size_t(fixed); i < m_columns.size(); ++i)
        parts << m_columns[i].expression + (descending ? QStringLiteral(" DESC") : QString());
    return parts.join(QStringLiteral(", "));
}

QString ViewOrder::seekPredicate(Seek seek, int fixed, const QVariantList& key, QVariantList& params) const
{
    // Built from the last column outwards:
    //   e1 >= v1 AND (e1 > v1 OR (e2 >= v2 AND (e2 > v2 OR id > vid)))
    // The leading ">=" lets the engine seek on an index of the order.
    const bool down = seek == Seek::Before;
    const QString strict = down ? QStringLiteral("<") : QStringLiteral(">");
    const QString loose = down ? QStringLiteral("<=") : QStringLiteral(">=");
    const int last = int(m_columns.size()) - 1;

    // Traced for columns (name, id), fixed 0, After: inner starts as id > ? with [vid], and one
    // round gives name >= ? AND (name > ? OR id > ?) with [vname, vname, vid]. Each round puts its
    // own values in front, so the parameters follow the placeholders from left to right.
    QString inner = QStringLiteral("%1 %2 ?").arg(m_columns[last].expression,
                                                  seek == Seek::AtOrAfter ? loose : strict);
    QVariantList innerParams{key.value(last)};
    for (int i = last - 1; i >= fixed; --i) {
        const QString& e = m_columns[i].expression;
        inner = QStringLiteral("%1 %2 ? AND (%1 %3 ? OR %4)").arg(e, loose, strict, inner);
        QVariantList p{key.value(i), key.value(i)};
        p += innerParams;
        innerParams = p;
    }
    params += innerParams;
    return QLatin1Char('(') + inner + QLatin1Char(')');
}

std::vector<ViewOrder::SeekPart> ViewOrder::seekParts(Seek seek, int fixed, const QVariantList& key) const
{
    const bool down = seek == Seek::Before;
    const int last = int(m_columns.size()) - 1;
    std::vector<SeekPart> parts;
    for (int k = last; k >= fixed; --k) {
        SeekPart part;
        part.pinned = k;
        QStringList conds;
        for (int i = fixed; i < k; ++i) {
            conds << m_columns[size_t(i)].expression + QStringLiteral(" = ?");
            part.params << key.value(i);
        }
        // Only the part that pins every earlier column may match the key's own row; the other
        // parts stay strict, so no row is listed twice.
        const bool loose = seek == Seek::AtOrAfter && k == last;
        conds << QStringLiteral("%1 %2 ?").arg(m_columns[size_t(k)].expression,
                                              down ? QStringLiteral("<") : loose ? QStringLiteral(">=") : QStringLiteral(">"));
        part.params << key.value(k);
        part.predicate = conds.join(QStringLiteral(" AND "));
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace lv::store
