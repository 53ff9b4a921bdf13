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
//   - ":Name" parameters stay named parameters; quoted column names stay.
// Only single SELECT statements are accepted.

#include <QString>
#include <QStringList>
#include <functional>

namespace lv::store {

struct TranslatedQuery {
    QString sql;
    QStringList parameters;   // names without the colon, in order of first use
};

class QueryTranslator {
public:
    // Maps a logical database name ("Basa") or an empty name (the database
    // the query runs on) and a table name to the qualified engine name.
    using TableResolver = std::function<QString(const QString& database, const QString& table)>;

    static TranslatedQuery translate(const QString& text, const TableResolver& resolve);
};

} // namespace lv::store
