#pragma once
// "Name contains" searches of the embedded engine, fast enough to run at
// every keystroke.
//
// A case-insensitive containment test cannot use an ordinary index, so
// testing every record reads the whole table. Names repeat, though: many
// records (stock lots) share a few distinct names. For each searched column
// the database file keeps the distinct texts of the column with the number
// of records holding each, in "_<table>_<column>_texts", and a generation
// row in "_<table>_<column>_gen" (generation, record count). Triggers on the
// table keep both in step inside the writing transaction, whichever program
// copy writes; they call no function of ours, so any connection may write.
// The structure is built before the first search where the program can say
// so (store/SearchedTexts.h: when an installation is made, filled from an
// older one, or opened), and otherwise on the first search when a trigger is
// missing: in a file made before it existed, or after the table was dropped
// and made again (the triggers go with the table).
//
// The distinct texts carry a code, the row of a trigram index of the
// engine's full-text module over them (kept by triggers on the texts), so a
// part of three letters or more finds its texts without testing them all.
//
// A search tests the distinct texts only, and keeps its result in TEMP
// tables of this connection under the generation it was made at: the
// matching texts and, unless a large part of the table holds them, the
// codes of those records, read from the column's collated index. A later
// search with the same text, or a longer text containing the previous one,
// reuses or narrows that result while the generation is unchanged. The
// state row lives in TEMP too, so a rolled-back transaction takes the
// result and its state back together.

#include "store/engine/Engine.h"

namespace lv::store {

class ContainsSearch {
public:
    explicit ContainsSearch(Engine& engine) : m_engine(engine) {}

    // See Engine::containsCondition.
    SqlCondition condition(const QString& schema, const QString& table, const QString& idColumn,
                           const QString& column, const QString& text);
    // Builds what the searches of the column keep when it is missing; true
    // when it was built now.
    bool prepare(const QString& schema, const QString& table, const QString& idColumn, const QString& column);
    bool missing(const QString& schema, const QString& table, const QString& column);
    // Forgets every result: the schema is about to name another file.
    void forget();

private:
    struct Names;
    // Builds the texts, the generation and the triggers when a trigger is
    // missing. False when the file cannot take them (read-only).
    bool ensureTracked(const Names& n, const QString& table, const QString& idColumn, const QString& column);
    bool tracked(const Names& n);
    void build(const Names& n, const QString& table, const QString& idColumn, const QString& column);
    void ensureTemp(const Names& n);
    // Whether a sample of the texts shows a large share of the records holding `text`.
    bool heldByMany(const Names& n, const QString& text, qint64 total);

    Engine& m_engine;
};

} // namespace lv::store
