#pragma once
// Translates the query dialect the program's reports are written in into
// the engine's SQL, once per text:
//   - quoted file names ("Rashod.DB") name tables of the database the query
//     runs on; ":Basa:KARTEG.DB" names a table of another logical database;
//     unquoted names in FROM and JOIN are tables too;
//   - a table named without an alias keeps its name as alias;
//   - SUM over no rows reads as 0, never as NULL;
//   - SUBSTRING(x FROM a FOR b), EXTRACT(YEAR FROM d), TRIM(BOTH ' ' FROM x)
//     become the engine's functions;
//   - ":Name" parameters stay named parameters; quoted column names stay;
//   - an equality on a number field that an index keeps with an empty one
//     as 0, standing as one of the conditions a WHERE or ON joins by AND,
//     is written in the index's form too (with a test that keeps its
//     meaning exact), so the index finds the rows instead of a pass over
//     the table.
// Only single SELECT statements are accepted.
//
// Every name is resolved, wherever it stands (subqueries and function
// arguments included): tables against the store, columns against the fields
// of the tables in scope or the select list's own aliases, functions against
// a fixed list; "*" becomes the readable fields. So a query reads the
// store's own tables and fields and nothing else: not the engine's
// catalogue, and not the fields a table keeps hidden (password hashes).

#include <QString>
#include <QStringList>
#include <functional>

namespace lv::store {

struct TranslatedQuery {
    QString sql;
    QStringList parameters;   // names without the colon, in order of first use
    // Parameters compared with an indexed number field in the index's form:
    // a text given for one is bound as the number it writes, as the field's
    // own comparison would have read it.
    QStringList numberParameters;
};

// A table as a query sees it.
struct QueryTable {
    QString qualified;    // the engine's name for it
    QStringList fields;   // the fields a query may name, in table order
    QStringList hidden;   // columns a query may not name at all
    QStringList numbers;  // the fields holding numbers
    // Number fields an index keeps with an empty one as 0 ("COALESCE(f,0)"),
    // the table's own key aside: an equality on one is written in that form
    // as well, so the index serves it.
    QStringList numberKeys;
};

class QueryTranslator {
public:
    // Brackets nested deeper than this are refused, subqueries and
    // function calls included.
    static constexpr int kMaxNesting = 64;

    // Maps a logical database name ("Basa") or an empty name (the database
    // the query runs on) and a table name to the table; throws when there
    // is no such table.
    using TableResolver = std::function<QueryTable(const QString& database, const QString& table)>;

    static TranslatedQuery translate(const QString& text, const TableResolver& resolve);
};

} // namespace lv::store
