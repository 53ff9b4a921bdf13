#pragma once
// Locks between program copies on a database server: the server's
// session-level advisory locks, so copies on different machines meet in
// them and a copy's locks go with its connection. Each is asked for
// without waiting.
//
//   table: the one-number key   tableKey          shared while open, exclusive for maintenance
//   record: the two-number key  (tableKey, id)    exclusive while being edited
//
// tableKey is a hash of the table's schema and name, the same on every
// machine. Nesting within this copy is counted here, so only the first
// lock and the last release reach the server. A release the server cannot
// take now (the transaction failed, the connection is gone) is tried again
// with the next lock asked for; a lost connection took them all anyway.
// After the engine connects anew, the locks this copy held are asked for
// again before anything else.

#include "store/Locks.h"

#include <QHash>
#include <QList>
#include <optional>

namespace lv::store {

class PgEngine;

class PgLocks final : public Locks {
public:
    explicit PgLocks(PgEngine& engine) : m_engine(engine) {}

    QString keyFor(const QString& directory, const QString& table) const override;
    void openTable(const QString& key) override;
    void closeTable(const QString& key) override;
    bool tryExclusive(const QString& key) override;
    void endExclusive(const QString& key) override;
    bool tryLockRecord(const QString& key, qint64 id) override;
    void unlockRecord(const QString& key, qint64 id) override;
    bool lockedElsewhere(const QString& key, qint64 id) override;

    // The server's number for a table's locks.
    static qint32 tableNumber(const QString& key);

private:
    struct Held {
        int opens = 0;
        int exclusive = 0;
        QHash<qint64, int> records;   // id → nesting count
    };
    bool ask(const char* sql, qint32 table, std::optional<qint64> id = std::nullopt);
    void release(const char* sql, qint32 table, std::optional<qint64> id = std::nullopt);
    void catchUp();

    PgEngine& m_engine;
    QHash<QString, Held> m_held;
    struct Pending {
        const char* sql;
        qint32 table;
        std::optional<qint64> id;
    };
    QList<Pending> m_pendingReleases;
    quint64 m_session = 0;
};

} // namespace lv::store
