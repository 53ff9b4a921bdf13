#pragma once
// The embedded engine: one SQLite connection with an in-memory main
// database; every table directory is one file "tables.sqlite" ATTACHed
// under a schema name, in WAL mode so readers never wait for a writer.

#include "store/engine/ContainsSearch.h"
#include "store/engine/Engine.h"

#include <QHash>
#include <array>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lv::store {

class SqliteEngine;

class SqliteStatement final : public Statement {
public:
    // `engine`: told before each step, so that a grouping of reads waiting
    // for its first read begins (nothing: never told).
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, QString sql, SqliteEngine* engine = nullptr);
    ~SqliteStatement() override;
    void bind(int index, const QVariant& value) override;
    int parameterCount() const override;
    QString parameterName(int index) const override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QVariant storedColumn(int column, FieldType type) const override;
    QVariant column(int column) const override;
    bool readOnly() const override;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    QString m_sql;
    SqliteEngine* m_engine;
};

class SqliteEngine final : public Engine {
public:
    SqliteEngine();
    ~SqliteEngine() override;

    void attachDirectory(const QString& schema, const QString& directory) override;
    void detach(const QString& schema) override;
    QString fileNameInDirectory() const override { return QStringLiteral("tables.sqlite"); }

    std::unique_ptr<Statement> prepare(const QString& sql) override;
    Statement& cached(const QString& sql) override;
    void exec(const QString& sql) override;
    qint64 lastInsertId() const override;
    int changes() const override;

    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void release(const QString& name) override;
    void rollbackTo(const QString& name) override;
    bool inTransaction() const override;
    void beginReads() override;
    void endReads() override;
    // A grouping of reads as beginReads() gives, begun by the engine at the
    // first statement that reads a table: dataVersion() readings before it
    // run alone and serve the whole grouping, so a grouping whose records
    // all come from kept images runs no transaction. Records served before
    // the grouping begins are as the files held them at those readings, as
    // an ungrouped read's would be. endReads() ends it either way.
    void beginReadsAtFirstRead();
    // No transaction and no grouping is open or waiting.
    bool readsIdle() const;
    quint64 writeMark() const override { return m_writeMark; }
    quint64 lastWriteOf(const QString& schema, const QString& table, qint64 id) const override;
    std::optional<quint64> dataVersion(const QString& schema) override;
    void setWriteListener(WriteListener listener) override { m_writeListener = std::move(listener); }
    void setDeadline(Deadline deadline) override;
    bool deadlinePassed() const override { return m_deadlinePassed; }

    bool tableExists(const QString& schema, const QString& table) override;
    QStringList tables(const QString& schema) override;
    void createTable(const QString& schema, const QString& table, const QString& key,
                     const std::vector<ColumnSpec>& columns) override;
    void createIndex(const QString& schema, const QString& table, const QString& indexName,
                     const QStringList& orderExpressions, bool unique = false) override;
    void rebuildIndexes(const QString& schema, const QString& table) override;
    void pack(const QString& schema, const QString& table) override;
    SqlCondition containsCondition(const QString& schema, const QString& table, const QString& idColumn,
                                   const QString& column, const QString& text) override;
    bool containsSearchMissing(const QString& schema, const QString& table, const QString& column) override;
    bool prepareContainsSearch(const QString& schema, const QString& table, const QString& idColumn, const QString& column) override;

    sqlite3* handle() const { return m_db; }

    // Told the text of every statement this connection starts to run, as it
    // starts (a trigger's statements included); nothing: no telling. For
    // counting what a piece of work reads and writes.
    using StatementListener = std::function<void(const QString& sql)>;
    void setStatementListener(StatementListener listener);

    // Told, for every statement this connection compiles from now on (a
    // cached one once), the engine's plan of it: one line a step, as
    // "SCAN t", "SEARCH t USING INDEX i (…)". The statements kept compiled
    // are compiled again. Nothing: no telling. For checking that lookups
    // stand on indexes; compiling costs a second plan.
    using PlanListener = std::function<void(const QString& sql, const QStringList& steps)>;
    void setPlanListener(PlanListener listener);

    // ---- the change log between program copies of one file
    // From now on every commit of this connection also leaves, in the
    // file's log, which rows of which tables it wrote; the log is made when
    // the file has none. Other copies' entries count from this moment.
    // Throws when the file cannot be written.
    void keepChangeLog(const QString& schema);
    struct LoggedTable {
        QString table;               // as the engine names it
        std::vector<qint64> ids;     // rows written, when not `whole`
        bool whole = false;
    };
    // What other copies' commits wrote since the last asking (or since
    // keepChangeLog()); nothing when the log cannot tell it all: no log kept,
    // entries already trimmed away, or commits that left none (rows written
    // outside a transaction, or by a copy keeping no log).
    std::optional<std::vector<LoggedTable>> otherCopiesChanges(const QString& schema);

private:
    friend class SqliteStatement;
    // A statement is about to run: a grouping waiting for its first read begins.
    void beforeStatement()
    {
        if (m_readsWaiting) beginWaitingReads();
    }
    void beginWaitingReads();
    [[noreturn]] void fail(const QString& what) const;
    void tellPlan(const QString& sql, const QByteArray& utf8);
    void clearCache();
    void exec(Statement& st);
    static void noteWrite(void* self, int op, const char* schema, const char* table, long long rowid);
    static int authorize(void*, int action, const char*, const char*, const char* schema, const char*);
    static int progress(void* self);
    void transactionEnded();
    void logWrites();

    sqlite3* m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_cache;
    // Compiled for the files attached at the time; dropped at every attach and detach.
    std::unique_ptr<Statement> m_beginWrite;
    // The texts callers keep (a table's prepared texts) come back as the same
    // shared string: found by its address without hashing the whole text.
    // A slot holds a copy, so that address cannot pass to another text.
    struct TextSlot {
        QString sql;
        Statement* statement = nullptr;
    };
    std::array<TextSlot, 128> m_slots;
    ContainsSearch m_contains {*this};
    // Rows written since the outermost transaction began, by row id: a
    // transaction writes few tables, so the tables sharing an id are a short list.
    struct WrittenRow {
        QString schema;
        QString table;
        QByteArray tableUtf8;   // as the engine names it, to match the next write
        quint64 mark = 0;
    };
    QHash<qint64, std::vector<WrittenRow>> m_written;
    quint64 m_writeMark = 0;
    WriteListener m_writeListener;
    StatementListener m_statementListener;
    PlanListener m_planListener;
    qint64 m_copyMark = 0;               // this connection's entries in the change logs
    QHash<QString, qint64> m_logSeen;    // schema → last log entry taken
    bool m_dropping = false;   // the statement being prepared drops a table or view
    // dataVersion() readings of the open transaction, and each schema's pragma text.
    QHash<QString, quint64> m_dataVersions;
    QHash<QString, QString> m_dataVersionSql;
    bool m_readsGrouped = false;   // the open engine transaction only groups reads
    bool m_readsWaiting = false;   // a grouping of reads begins at the first statement that reads
    Deadline m_deadline;
    bool m_deadlinePassed = false;
};

} // namespace lv::store
