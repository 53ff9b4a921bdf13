#pragma once
// A plain SQLite connection on a table file of the benchmarks: the twin
// that does with bare SQL what a store case does through the store.

#include "store/StoreError.h"
#include "store/engine/RussianText.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace lv::bench {

using store::StoreError;
using store::registerRussianText;

class Bare {
public:
    explicit Bare(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw StoreError(QStringLiteral("bare: cannot open %1").arg(file));
        // The file's name indexes are ordered by this collation; without it
        // the engine cannot read them.
        registerRussianText(m_db);
        // The page cache the store gives every file, so both read alike.
        exec("PRAGMA cache_size=-32768");
    }
    ~Bare()
    {
        for (sqlite3_stmt* s : m_stmts) sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "?");
            sqlite3_free(err);
            throw StoreError(QStringLiteral("bare: %1: %2").arg(QString::fromStdString(sql), msg));
        }
    }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw StoreError(QStringLiteral("bare: %1: %2").arg(QString::fromStdString(sql), QString::fromUtf8(sqlite3_errmsg(m_db))));
        m_stmts.push_back(st);
        return st;
    }
    static bool step(sqlite3_stmt* st)
    {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(QStringLiteral("bare: step failed (%1)").arg(rc));
    }
    // Reads every column of the current row, as a reader of the record would.
    static double readRow(sqlite3_stmt* st)
    {
        double acc = 0;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: acc += double(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: acc += sqlite3_column_double(st, c); break;
            case SQLITE_TEXT: sqlite3_column_text(st, c); acc += sqlite3_column_bytes(st, c); break;
            case SQLITE_BLOB: sqlite3_column_blob(st, c); acc += sqlite3_column_bytes(st, c); break;
            default: break;
            }
        }
        return acc;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_stmts;
};

// A plain connection that commits as the store does (synchronous=FULL) and
// waits for the store's locks: the twin of a case that writes.
class CommittingBare : public Bare {
public:
    explicit CommittingBare(const QString& file) : Bare(file)
    {
        exec("PRAGMA synchronous=FULL");
        sqlite3_busy_timeout(handle(), 5000);
    }
    // The first column of the first row as a number, 0 when there is none.
    qint64 scalar(const std::string& sql)
    {
        sqlite3_stmt* st = prepare(sql);
        const qint64 v = step(st) ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        return v;
    }
};

} // namespace lv::bench
