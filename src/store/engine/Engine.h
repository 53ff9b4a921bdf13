#pragma once
// The database engine behind the table store. The store speaks to it only
// through these two interfaces and writes portable SQL (double-quoted names,
// COALESCE, LIMIT); DDL and maintenance are the engine's own business.
// The embedded engine keeps one database file per table directory and
// reaches each directory under a schema name; a server engine maps the same
// schema names onto schemas of one database.

#include "store/Locks.h"
#include "store/Value.h"
#include "store/schema/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lv::store {

class Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(int index, const QVariant& value) = 0;          // 1-based
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;               // ":Name" or empty
    virtual bool step() = 0;                                          // true: a row is there
    virtual void reset() = 0;                                         // also clears bindings
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QVariant column(int column) const = 0;                    // storage form; null = empty
    // The column as a field of `type` holds it: fromStorage(column(c), type).
    virtual QVariant storedColumn(int column, FieldType type) const { return fromStorage(this->column(column), type); }
    virtual bool readOnly() const = 0;
};

// Column description used to create a table from outside the catalogue
// (result tables of queries, scratch tables).
// How a statement wrote a row, as far as the engine tells it.
enum class RowWrite { Updated, Inserted, Deleted, Unknown };

struct ColumnSpec {
    QString name;
    FieldType type;
    int width = 0;
};

// A condition in SQL with the values it binds, to be joined to a WHERE
// clause with AND; an empty text is no condition.
struct SqlCondition {
    QString sql;
    QVariantList params;
};

// Rows written straight into a table just made in the open transaction,
// for filling a copy of another table: each row holds the storage forms
// of the columns named when the load began, record codes and row numbers
// included. No rule and no listener hears of these rows. finish() ends the
// load and leaves the table's code counter past every code written; a load
// dropped unfinished leaves the transaction to be rolled back.
class RowLoad {
public:
    virtual ~RowLoad() = default;
    virtual void add(const std::vector<QVariant>& row) = 0;
    virtual void finish() = 0;
};

class Engine {
public:
    virtual ~Engine() = default;

    // Makes the tables of `directory` reachable as `schema`; creates the
    // directory's database file when it does not exist yet.
    virtual void attachDirectory(const QString& schema, const QString& directory) = 0;
    virtual void detach(const QString& schema) = 0;
    virtual QString fileNameInDirectory() const = 0;

    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // A statement kept by the engine for repeated use; reset before it is returned.
    virtual Statement& cached(const QString& sql) = 0;
    virtual void exec(const QString& sql) = 0;
    virtual qint64 lastInsertId() const = 0;
    virtual int changes() const = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(const QString& name) = 0;
    virtual void release(const QString& name) = 0;
    virtual void rollbackTo(const QString& name) = 0;
    virtual bool inTransaction() const = 0;
    // A read-only grouping of statements outside any transaction: they see
    // one state of the files and take its read lock once, not each. A write
    // transaction begun inside ends the grouping first; inTransaction() is
    // false while only reads are grouped.
    virtual void beginReads() {}
    virtual void endReads() {}

    // Rows this connection wrote in the open transaction, so a record read
    // inside it can be known to be still as read: writeMark() grows with
    // every row written (triggers included), lastWriteOf() is the mark of
    // the last write to one row, 0 when it was not written. An engine that
    // does not track writes answers so that every record counts as changed.
    virtual quint64 writeMark() const { return 0; }
    // Counts the commits other connections made to the schema's file, as
    // this connection's current view of it shows (inside a transaction, the
    // transaction's view). Equal readings: nobody else wrote in between.
    // Nothing when the engine cannot tell.
    virtual std::optional<quint64> dataVersion(const QString& schema)
    {
        Q_UNUSED(schema)
        return std::nullopt;
    }
    // Whether equal dataVersion readings prove, at the moment of the second,
    // that nobody else wrote in between (the record cache relies on it). A
    // version told by messages of a server arrives a moment late: it serves
    // to tell views of other copies' changes, not to trust a kept record.
    virtual bool dataVersionIsExact() const { return true; }
    // The locks between program copies for a store on this engine; nothing:
    // lock files in the table directories, shared by the copies of one machine.
    virtual std::unique_ptr<Locks> makeLocks() { return nullptr; }
    // Told of every row this connection inserts, updates or deletes, as it
    // happens, and how (Unknown where the engine cannot tell).
    using WriteListener = std::function<void(const QString& schema, const QString& table, qint64 rowid, RowWrite how)>;
    virtual void setWriteListener(WriteListener listener) { Q_UNUSED(listener) }
    virtual quint64 lastWriteOf(const QString& schema, const QString& table, qint64 id) const
    {
        Q_UNUSED(schema) Q_UNUSED(table) Q_UNUSED(id)
        return ~quint64(0);
    }

    // A statement still running at `deadline` stops with an error, until the
    // deadline is lifted (nothing). deadlinePassed() tells whether the last
    // deadline set stopped a statement, also after it is lifted. An engine
    // that cannot stop a statement ignores deadlines.
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    virtual void setDeadline(Deadline deadline) { Q_UNUSED(deadline) }
    virtual bool deadlinePassed() const { return false; }

    // True for an engine whose tables live in files inside the table
    // directories, which must then exist on this machine; false for a
    // server, where a directory only names a schema.
    virtual bool keepsFiles() const { return true; }
    // A server keeps an installation's completion mark itself (an engine of
    // files leaves it to a file in the data folder): the text written last
    // by the installer, nothing before.
    virtual std::optional<QString> installationMark() { return std::nullopt; }
    virtual void setInstallationMark(const QString& text) { Q_UNUSED(text) }
    // On a server: whether the directory's schema holds the program's tables.
    virtual bool directoryHoldsTables(const QString& directory)
    {
        Q_UNUSED(directory)
        return false;
    }

    virtual bool tableExists(const QString& schema, const QString& table) = 0;
    virtual QStringList tables(const QString& schema) = 0;
    virtual void createTable(const QString& schema, const QString& table, const QString& key,
                             const std::vector<ColumnSpec>& columns) = 0;
    // A unique index refuses a second row with the same values of its expressions.
    virtual void createIndex(const QString& schema, const QString& table, const QString& indexName,
                             const QStringList& orderExpressions, bool unique = false) = 0;
    virtual void rebuildIndexes(const QString& schema, const QString& table) = 0;
    virtual void pack(const QString& schema, const QString& table) = 0;

    // Keeps the records of `schema`.`table` whose text `column` contains
    // `text`, case-insensitively, exactly as ru_contains(column, text);
    // `idColumn` identifies a record. The engine may answer from structures
    // of its own kept in step with the table, which it builds here when they
    // are missing. The condition is for a statement run right after the
    // call: a later call may change what it refers to.
    // Starts a load of rows into `schema`.`table` (see RowLoad). The engine
    // that has nothing faster inserts each row with a prepared statement.
    virtual std::unique_ptr<RowLoad> loadRows(const QString& schema, const QString& table, const QStringList& columns);

    virtual SqlCondition containsCondition(const QString& schema, const QString& table, const QString& idColumn,
                                           const QString& column, const QString& text) = 0;
    // Whether what containsCondition keeps for the column is missing, and
    // makes it ready so no search waits for it; true when it was made now.
    // An engine that keeps nothing of its own misses and makes nothing.
    virtual bool containsSearchMissing(const QString& /*schema*/, const QString& /*table*/, const QString& /*column*/) { return false; }
    virtual bool prepareContainsSearch(const QString& /*schema*/, const QString& /*table*/, const QString& /*idColumn*/,
                                       const QString& /*column*/)
    {
        return false;
    }

    static QString quote(const QString& identifier);
};

} // namespace lv::store
