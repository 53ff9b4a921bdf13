#pragma once
// The server engine: one connection to a database server. Every table
// directory is a schema of that one database, named from the directory's
// last two names (folded to lower case), so copies on machines with their
// data folders in different places meet in the same schema. The store's SQL is written for schema aliases ("d1"."Goods");
// statements are translated on preparing: aliases become the directories'
// schemas, table names their lower-case form, ? and :Name placeholders the
// server's $n.
//
// Stored values keep the embedded engine's forms: integers, doubles, text
// (dates as ISO text) and bytes, so a column reads back exactly as there.
// The name order RU_NOCASE and NOCASE are collations of the server kept in
// the engine's own schema, found through the search path; upper, lower,
// ru_prefix and ru_contains are functions there, taking precedence over
// the server's own upper and lower.

#include "store/engine/Engine.h"

#include <QHash>
#include <QMap>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lv::store {

class PgEngine;

class PgStatement final : public Statement {
public:
    PgStatement(PgEngine& engine, QString sql, int parameterCount, QStringList parameterNames, bool readOnly);
    ~PgStatement() override;
    void bind(int index, const QVariant& value) override;
    int parameterCount() const override { return m_parameterCount; }
    QString parameterName(int index) const override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QVariant column(int column) const override;
    bool readOnly() const override { return m_readOnly; }

private:
    void run();

    PgEngine& m_engine;
    QString m_sql;   // as the server reads it
    int m_parameterCount;
    QStringList m_parameterNames;   // by index - 1; empty for ?
    bool m_readOnly;
    struct Bound {
        QByteArray bytes;
        bool null = true;
        bool binary = false;
    };
    std::vector<Bound> m_bound;
    pg_result* m_result = nullptr;
    int m_row = -1;
    bool m_ran = false;
    // The statement's columns, described before it runs.
    void describe() const;
    mutable bool m_described = false;
    mutable QStringList m_columnNames;
};

class PgEngine final : public Engine {
public:
    // `connection`: a libpq connection string or postgresql:// address.
    // Throws StoreError, naming the server without its password, when the
    // server cannot be reached.
    explicit PgEngine(const QString& connection);
    ~PgEngine() override;

    // The schema a directory's tables live in: named from the directory's
    // last two names, folded to lower case.
    static QString schemaNameFor(const QString& directory);
    QString schemaFor(const QString& directory) const;
    // The server's schema behind an alias, or nothing.
    QString schemaOf(const QString& alias) const { return m_schemas.value(alias); }
    // The store's SQL as the server reads it, with its parameters' names
    // (empty for ?): what prepare() runs.
    struct Translated {
        QString sql;
        QStringList parameterNames;
    };
    Translated translate(const QString& sql) const;

    void attachDirectory(const QString& schema, const QString& directory) override;
    void detach(const QString& schema) override;
    QString fileNameInDirectory() const override { return {}; }

    std::unique_ptr<Statement> prepare(const QString& sql) override;
    Statement& cached(const QString& sql) override;
    void exec(const QString& sql) override;
    qint64 lastInsertId() const override;
    int changes() const override { return m_changes; }

    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void release(const QString& name) override;
    void rollbackTo(const QString& name) override;
    bool inTransaction() const override;
    void beginReads() override;
    void endReads() override;
    quint64 writeMark() const override { return m_writeMark; }
    // Commits of other copies to the schema, as the server has told them so far.
    std::optional<quint64> dataVersion(const QString& schema) override;
    bool dataVersionIsExact() const override { return false; }
    std::unique_ptr<Locks> makeLocks() override;
    // A statement run under a deadline is given the time left as the
    // server's statement timeout.
    void setDeadline(Deadline deadline) override;
    bool deadlinePassed() const override { return m_deadlinePassed; }
    // Grows each time the engine connects anew: what the session held is gone.
    quint64 sessionSerial() const { return m_session; }
    quint64 lastWriteOf(const QString& schema, const QString& table, qint64 id) const override;
    void setWriteListener(WriteListener listener) override { m_writeListener = std::move(listener); }

    bool keepsFiles() const override { return false; }
    std::optional<QString> installationMark() override;
    void setInstallationMark(const QString& text) override;
    bool directoryHoldsTables(const QString& directory) override;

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
    std::unique_ptr<RowLoad> loadRows(const QString& schema, const QString& table, const QStringList& columns) override;   // PgBulkLoad.cpp

    // The connection string with its password left out, for messages.
    static QString describe(const QString& connection);
    // Whether the connection string carries a password.
    static bool holdsPassword(const QString& connection);

private:
    friend class PgStatement;
    // Runs text of the engine's own, not translated; throws on failure.
    void run(const QString& sql);
    // What every connection is told first; after a reconnection too.
    void setUpSession();
    // Before each command: a connection found lost outside a transaction
    // is made anew; inside one, every command fails until the rollback.
    void ensureConnected();
    void takeNotifications();
    // Opens a write transaction, one writer at a time across copies.
    void openWriteTransaction();
    void runInOne(const QString& sql);
    [[noreturn]] void fail(pg_result* result, const QString& what);
    QString realSchema(const QString& alias) const;
    QString qualified(const QString& alias, const QString& table) const;
    void prepareServerObjects();
    bool idle() const;
    void transactionEnded();
    static void noticed(void* self, const pg_result* notice);
    void noteWrite(const QString& realSchema, const QString& table, qint64 id);

    pg_conn* m_conn = nullptr;
    quint64 m_session = 0;
    // A write transaction is open (BEGIN sent and not yet ended).
    bool m_transactionOpen = false;
    // The connection went while a transaction was open: its work is gone.
    bool m_transactionLost = false;
    QHash<QString, quint64> m_otherCommits;   // the server's schema -> commits told
    QString m_firstFailure;   // of the open transaction, which the server has ended
    Deadline m_deadline;
    bool m_deadlinePassed = false;
    bool m_timeoutSet = false;   // the session's statement timeout is not the default
    void applyDeadline();
    QString m_password;   // kept out of every message
    QString m_described;  // the server as messages name it
    QHash<QString, QString> m_schemas;   // alias -> the server's schema
    QHash<QString, std::shared_ptr<Statement>> m_cache;
    int m_changes = 0;
    bool m_readsGrouped = false;
    // A savepoint made outside a transaction opens one; its release commits it.
    QString m_openingSavepoint;
    // Rows written since the outermost transaction began, told by the
    // tables' triggers as notices while the statement runs.
    struct WrittenRow {
        QString schema;   // the alias
        QString table;
        quint64 mark = 0;
    };
    QHash<qint64, std::vector<WrittenRow>> m_written;
    quint64 m_writeMark = 0;
    WriteListener m_writeListener;
};

} // namespace lv::store
