#pragma once
// The SQL a view needs for its order: order expressions, and the
// lexicographic "after" / "before" predicates used for keyset paging, so a
// view never holds more than a page of records however big the table.

#include "store/TableFile.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace lv::store {

struct OrderColumn {
    QString expression;   // SQL expression, including COLLATE where text
    int field = -1;       // field index, -1 for the record id
};

enum class Seek { After, AtOrAfter, Before };

class ViewOrder {
public:
    // `fields`: ordering fields; the record id is appended as a tie-breaker.
    void set(const TableInfo& info, const std::vector<int>& fields);
    const std::vector<OrderColumn>& columns() const { return m_columns; }
    std::vector<int> fields() const;

    // ORDER BY list, skipping the first `fixed` columns (pinned by equality).
    QString orderBy(int fixed, bool descending) const;
    // Predicate comparing the row to `key` (one value per column) in order,
    // skipping the `fixed` leading columns; appends its parameters.
    QString seekPredicate(Seek seek, int fixed, const QVariantList& key, QVariantList& params) const;

    // The same seek split into parts an engine can each seek on an index of
    // the order: part k pins the columns before it by equality and bounds
    // column k strictly (loosely for the last column of an AtOrAfter seek).
    // Read one after the other, the parts list the rows past the key in the
    // order; the one predicate above only bounds the first column, so its
    // engine walks every row sharing that column's value.
    struct SeekPart {
        QString predicate;
        QVariantList params;
        int pinned = 0;   // leading columns the part fixes by equality
    };
    std::vector<SeekPart> seekParts(Seek seek, int fixed, const QVariantList& key) const;

private:
    std::vector<OrderColumn> m_columns;
};

} // namespace lv::store
